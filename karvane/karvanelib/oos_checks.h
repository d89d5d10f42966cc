#pragma once
// Multiplayer debugging: the settings record that switches the debugging aids
// on every machine of a game, and the checksum member logs.
//
// The settings travel with the game's set-up; Apply sets the process-wide
// switches on each machine: hard out-of-sync and checksum-member logging
// (here), the random log, the hot-join log and the random cache (random.h).
//
// A checksum member log is an object, in practice the game state, written in
// binary through a writer in checksum mode, so that the file holds exactly the
// members that feed the checksum. The logs are kept in generations under
// "logs/", with a caller's prefix P and suffix S:
//   current:  "logs/" P "cksm_members" S ".log"
//   older:    "logs/" P "cksm_members_" <n> S ".log", n = 0 (newest) .. 47
// Opening a new current log shifts the older ones up by one, deleting
// generation 47 when all 48 exist. Main thread only.

#include "qor_parser/persistent.h"

#include "qor_core/text.h"

#include <cstdint>

class CArchiveFile;
class CReader;
class CWriter;

// Older generations kept beside the current member log.
constexpr int32_t CHECKSUM_MEMBER_LOG_GENERATIONS = 48;

struct SMultiplayerDebugSettings : public CPersistent
{
  bool _bHardOutOfSync = false;      // "hardoos_setting"
  bool _bLogChecksumMembers = false; // "log_checksum_members_setting"
  bool _bRandomLog = false;          // "random_log_setting"
  bool _bHotJoinLog = false;         // "hotjoin_log_setting"
  bool _bCacheRandom = false;        // "cache_random_setting"

  // The five keys as "yes" / "no"; others are unexpected tokens.
  void ReadMember(CReader& Reader, int32_t nToken) override;
  // A block of the five keys; note that the hot-join log comes before the
  // random log here, unlike in the record.
  void Write(CWriter& Writer) override;
  // Sets the switches. The hot-join log needs the random log, so a record
  // with the hot-join log on turns the random log on too.
  void Apply() const;
};

bool IsHardOutOfSyncEnabled();
void SetHardOutOfSync(bool bOn);
bool IsLogChecksumMembersEnabled();
void SetLogChecksumMembers(bool bOn);

// Whether any of the five switches is on.
bool IsAnyMultiplayerDebugSettingOn();
// Appends "R" (random log), "r" (cache random), "j" (hot-join log), "h" (hard
// out-of-sync) and "m" (checksum members) for the switches that are on, in
// that order; the lobby shows them after the version checksum.
void AppendMultiplayerDebugLetters(CString& sText);

// The names of the current member log and of generation nGeneration.
CString GetChecksumMemberLogName(const CString& sPrefix, const CString& sSuffix);
CString GetChecksumMemberLogGenerationName(const CString& sPrefix, int32_t nGeneration, const CString& sSuffix);

// Shifts the generations and opens a new current log for binary writing; the
// caller owns it. Null when the file cannot be made.
CArchiveFile* OpenChecksumMemberLog(const CString& sPrefix, const CString& sSuffix);
// Writes the checksummed members of Object at the top level of a new current
// log. A log that cannot be made is logged as an error ("Unable to log
// checksumed members: ...") and nothing is written.
void WriteChecksumMemberLog(CPersistent& Object, const CString& sPrefix, const CString& sSuffix);
