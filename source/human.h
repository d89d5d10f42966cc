#pragma once
// CHuman: one human player taking part in the game. The game state keeps the
// list of current humans (gamestate.h, "Humans and controllers"); the save
// meta record keeps a list of its own so that per-user data survives a save
// and a reload (savegamemeta.h).
//
// A player is known three ways: the user name identifies the account across
// sessions and machines, the display name is what others see, and the
// machine id is the player's machine in the session (1 the host, -1 unknown).
// The played country is the empty tag for an observer.
//
// The flag byte:
//   1  leads the players of its country (several players may share one)
//   2  joined a running game (hot join); fixed when the record is made
//   4  ready in the lobby
//   8  in sync with the host
// A new record carries 1 and 8.
//
// Save form (the lobby's save meta and the player commands): "user", then
// "country_leader" (flag 1), then "id" unless it is -1, then
// "pinned_strategic_regions" as a list of ids when there are any. The display
// name, the country and the other flags are not saved. Reading skips the
// block of the old "pinned_theatres" key.

#include "countrytag.h"
#include "gamedate.h"

#include "qor_parser/persistent.h"

#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>

class CHuman : public CPersistent
{
public:
  static constexpr uint8_t FLAG_COUNTRY_LEADER = 1;
  static constexpr uint8_t FLAG_HOT_JOINED = 2;
  static constexpr uint8_t FLAG_READY = 4;
  static constexpr uint8_t FLAG_IN_SYNC = 8;

  static constexpr int32_t NO_MACHINE = -1;
  // The machine id of the game state's reserved human.
  static constexpr int32_t RESERVED_MACHINE = -2;
  static constexpr int32_t HOST_MACHINE = 1;

  // No user, no country, flags 1 and 8, machine id -1.
  CHuman();
  // Flags 1 and 8, and 2 when bHotJoined.
  CHuman(const CString& sUser, const CString& sName, int32_t nMachineId, bool bHotJoined);
  CHuman(const CHuman&) = default;
  CHuman& operator=(const CHuman&) = default;
  ~CHuman() override;

  const CString& GetUser() const { return _User; }
  const CString& GetName() const { return _Name; }
  void SetName(const CString& sName) { _Name = sName; }
  int32_t GetMachineId() const { return _nMachineId; }
  bool IsHost() const { return _nMachineId == HOST_MACHINE; }

  CCountryTag GetCountry() const { return _Country; }
  void SetCountry(CCountryTag Country) { _Country = Country; }

  uint8_t GetFlags() const { return _nFlags; }
  bool HasFlags(uint8_t nFlags) const { return (_nFlags & nFlags) == nFlags; }
  void SetFlags(uint8_t nFlags) { _nFlags |= nFlags; }
  void ClearFlags(uint8_t nFlags) { _nFlags &= static_cast<uint8_t>(~nFlags); }

  // A date and a value the code that keeps the players' pings sets and reads.
  const CGameDate& GetDate() const { return _Date; }
  void SetDate(const CGameDate& Date) { _Date = Date; }
  int32_t GetValue() const { return _nValue; }
  void SetValue(int32_t nValue) { _nValue = nValue; }

  // Strategic region ids in the player's order.
  const CQorArray<int32_t>& GetPinnedStrategicRegions() const { return _PinnedStrategicRegions; }
  void SetPinnedStrategicRegions(const CQorArray<int32_t>& Regions) { _PinnedStrategicRegions = Regions; }
  void ClearPinnedStrategicRegions() { _PinnedStrategicRegions.Clear(); }

  void WriteMembers(CWriter& Writer) override;
  void ReadMember(CReader& Reader, int32_t nToken) override;

private:
  CQorArray<int32_t> _PinnedStrategicRegions;
  CString _User;
  CString _Name;
  CCountryTag _Country;
  CGameDate _Date;
  int32_t _nValue = 0;
  uint8_t _nFlags = FLAG_COUNTRY_LEADER | FLAG_IN_SYNC;
  int32_t _nMachineId = NO_MACHINE;
};
