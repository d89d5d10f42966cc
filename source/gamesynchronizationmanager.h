#pragma once
// CGameSynchronizationManager: the multiplayer side of the hourly tick. It
// holds this machine's latest section checksums of the game state (85
// values, one per section) and whether the game is out of sync with the
// host, and it carries the tick's messages to the other machines: the ping
// that tells the host where this machine stands, and the report of a
// desync.
//
// Once per hour the tick (gamestate.h) compares the array the host sent with
// its hourly tick command against the local one, computed for the same hour,
// and then computes the local array for the new hour:
//
//   CGameSynchronizationManager& Sync = CGameSynchronizationManager::AccessInstance();
//   const bool bWasOutOfSync = Sync.IsOutOfSync();
//   const bool bMismatch = !Sync.CompareChecksums(Received, Differing);
//   ...
//   Sync.CalcSectionChecksums(bIncludeFullState);
//
// A desync is reported once, when the state turns from in sync to out of
// sync; while it stays out of sync later mismatches report nothing.
//
// The manager is one per process. The multiplayer layer and the tests
// install their own in its place (SetInstance); the operations the tick
// calls are virtual for that. The built-in manager compares for real; what
// it does not have yet it says at each operation.
//
// Main thread only.

#include "countrytag.h"

#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>

class CGameDate;
class CSession;

class CGameSynchronizationManager
{
public:
  static constexpr int32_t SECTION_COUNT = 85;

  CGameSynchronizationManager() = default;
  virtual ~CGameSynchronizationManager();
  CGameSynchronizationManager(const CGameSynchronizationManager&) = delete;
  CGameSynchronizationManager& operator=(const CGameSynchronizationManager&) = delete;

  // The installed manager, else the built-in one.
  static CGameSynchronizationManager& AccessInstance();
  // Puts pManager (not owned) in the built-in one's place until it is
  // replaced again; null brings the built-in one back.
  static void SetInstance(CGameSynchronizationManager* pManager);

  // 85 zeros, in sync.
  void Reset();
  // Replaces the local array with the sections' values for the current
  // hour; the full-state section only with bIncludeFullState. The flag stays.
  // The sections are fed by the game state's checksum walk, which joins with
  // the multiplayer layer; until then every section holds the value of an
  // empty hasher, 0, on every machine alike.
  virtual void CalcSectionChecksums(bool bIncludeFullState);
  // True when in sync. Arrays of different sizes, or an empty local array,
  // are not compared: the answer is the kept flag and nothing is listed.
  // Otherwise the flag becomes whether any section differs, each differing
  // section number is appended to Differing in increasing order, and the
  // answer is the new flag's negation.
  virtual bool CompareChecksums(const CQorArray<int32_t>& Other, CQorArray<int32_t>& Differing);

  const CQorArray<int32_t>& GetChecksums() const { return _Checksums; }
  bool IsOutOfSync() const { return _bOutOfSync; }

  // The localised name of a section: the key "OOS_" and its number.
  static CString GetSectionName(int32_t nSection);

  // The tick's messages, posted through Session to every machine: the ping
  // (this machine's date before the hour advances, its machine id, and the
  // latency its server measures, 0 on the host), and the report of a desync
  // (the player's country, the local human's name, the differing sections).
  // They travel as the session's ping and out-of-sync commands, which join
  // with the game's session commands; until then the built-in manager sends
  // nothing.
  virtual void PostClientPing(CSession& Session, const CGameDate& Date, int32_t nMachineId);
  virtual void PostClientOutOfSync(CSession& Session, CCountryTag Player, const CString& sHumanName,
                                   const CQorArray<int32_t>& Differing);

private:
  CQorArray<int32_t> _Checksums;
  bool _bOutOfSync = false;
};
