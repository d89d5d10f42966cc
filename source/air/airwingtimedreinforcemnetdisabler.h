#pragma once
// CAirWingTimedReinforcemnetDisabler (sic: saves and the suite use this
// spelling): the countdown during which an air wing may not be reinforced.
// Each air wing owns one, built with the length of a disabling period.
//
// A period starts at once (StartDisabling) or when the wing's next transfer
// between land base and carrier ends (StartDisablingOnTransfer, then
// OnTransferCompleted; CancelTransfer drops the pending start). The wing calls
// Update at the end of its hourly update, one hour each time.
//
// Save form, under the wing's key "timed_disabling":
//
//   timed_disabling={
//   	remaining_hours=5
//   	should_start_on_transfer=yes
//   }
//
// The duration is not saved: it is the wing's own constant and keeps the
// value the disabler was built with.
//
// A plain value of its wing; used on the main thread.

#include <cstdint>

class CReader;
class CWriter;

class CAirWingTimedReinforcemnetDisabler
{
public:
  explicit CAirWingTimedReinforcemnetDisabler(int32_t nDuration) : _Duration(nDuration) {}

  bool IsTimerActive() const { return _RemainingHours > 0; }
  bool CanReinforce() const { return _RemainingHours <= 0; }

  // One hour passes.
  void Update()
  {
    if (_RemainingHours > 0)
      --_RemainingHours;
  }
  void StartDisabling() { _RemainingHours = _Duration; }
  // Leaves a running period as it is.
  void StartDisablingOnTransfer() { _bTransferPending = true; }
  void OnTransferCompleted()
  {
    if (!_bTransferPending)
      return;
    _RemainingHours = _Duration;
    _bTransferPending = false;
  }
  void CancelTransfer() { _bTransferPending = false; }

  int32_t GetDuration() const { return _Duration; }
  int32_t GetRemainingHours() const { return _RemainingHours; }
  bool IsTransferPending() const { return _bTransferPending; }

  // The block, braces included; the caller has written the key.
  void Write(CWriter& Writer) const;
  // One statement of the block; any other key is "Unexpected token" and its
  // value is skipped. A block where a value belongs is "Malformed token" and
  // is skipped whole.
  void ReadMember(CReader& Reader, int32_t nToken);
  // The block that the reader's current value opens, statement by statement
  // through ReadMember. False when the value is no block.
  bool Read(CReader& Reader);

private:
  int32_t _Duration;
  int32_t _RemainingHours = 0;
  bool _bTransferPending = false;
};
