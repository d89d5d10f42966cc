#pragma once
// Random numbers that must agree between the machines of a multiplayer game.
//
// CSimpleRandom is the Mersenne twister MT19937. The engine generator is one
// process-wide CSimpleRandom behind RandomInt and RandomFixed; every draw
// that touches the game state comes from it, in the same order on every
// machine. Other code (a country's AI, per-thread generators of threaded
// trigger evaluation) keeps CSimpleRandom objects of its own.
//
// Threads. The engine generator has no lock. It is used only on the main
// thread outside parallel passes: a pass sets the forbidden flag through
// CRandomForbiddenGuard, and a draw while it is set reports
// "!IsForbidden() && ..." (the draw still happens, and the machines will
// drift apart). The random log and the cache are main-thread only too;
// LightRandomLog checks it.
//
// Position. After each draw CSysConfig::UpdateRandomCount (sysconfig.h)
// records the run of draws; the pair (seed, count) is saved, checksummed and
// put back by RestoreRandomState, after which every machine that applied the
// same pair is in the same state.
//
// The random log, for comparing machines after an out-of-sync:
//   - with the random-log switch on, every draw and every LightRandomLog value
//     is logged under category 5 "Random" with the caller's file name (the
//     part after the last "/" or "\\") and line:
//       "random_int: <file>:<line> = <value>"
//       "random_fixed: <file>:<line> = <raw / 1000, %f>"
//       "random_state: <file>:<line> = <value>"
//   - with the cache-random switch on, the last 72 game hours of draws and
//     light values are kept in memory, one entry per hourly tick, and
//     WriteRandomCache writes them out (format there).

#include "karvanelib/gregoriandate.h"

#include "qor_core/fixed.h"
#include "qor_core/text.h"

#include <cstdint>

class CCrudeRandom;
class CReader;
class CWriter;

class CSimpleRandom
{
public:
  static constexpr int32_t STATE_SIZE = 624;

  // Index 0 over an all-zero state: seed before use.
  CSimpleRandom();

  // The MT19937 initialisation; the next draw regenerates the state.
  void Seed(int32_t nSeed);
  uint32_t Next();
  // 0 .. 2^31 - 1.
  int32_t RandomInt();
  // Raw value 0 .. 999.
  CFixedPoint RandomFixed();

  uint32_t GetFirstStateWord() const { return _aState[0]; }
  int32_t GetIndex() const { return _nIndex; }
  void SetIndex(int32_t nIndex) { _nIndex = nIndex; }

private:
  void Regenerate();

  uint32_t _aState[STATE_SIZE];
  int32_t _nIndex;
};

// Engine draws: pszFile and nLine name the caller for the log (__FILE__,
// __LINE__); pszFile must be a static text, the cache keeps the pointer.
int32_t RandomInt(const char* pszFile, int32_t nLine);
CFixedPoint RandomFixed(const char* pszFile, int32_t nLine);

// The engine generator itself, for seeding and for tests.
CSimpleRandom& GetEngineRandom();

bool IsRandomForbidden();
void SetRandomForbidden(bool bForbidden);

// Sets the forbidden flag for a parallel pass (made on the main thread) and
// puts the previous value back on every exit from the scope.
class CRandomForbiddenGuard
{
public:
  CRandomForbiddenGuard();
  ~CRandomForbiddenGuard();
  CRandomForbiddenGuard(const CRandomForbiddenGuard&) = delete;
  CRandomForbiddenGuard& operator=(const CRandomForbiddenGuard&) = delete;

private:
  bool _bWasForbidden;
};

// Seeds the engine generator with the recorded seed and skips the recorded
// count of draws, without checks, log or cache.
void RestoreRandomState();

// Random-log and hot-join-log switches, both on or both off.
void EnableRandomLog();
void DisableRandomLog();
// The random-log switch alone (the multiplayer debug settings set it so).
void SetRandomLog(bool bOn);
bool IsRandomLogEnabled();
bool IsHotJoinLogEnabled();
bool IsCacheRandomEnabled();
void SetCacheRandom(bool bCache);

// A value that must agree between machines (an id counter), logged and cached
// like a draw without drawing. Main thread only: elsewhere it reports
// "LightRandomLog isn't allowed in threaded context" and does nothing. A
// non-empty pszText goes into the cache with the value.
void LightRandomLog(int32_t nValue, const char* pszFile, int32_t nLine, const char* pszText = nullptr);
void LightRandomLogFixed(CFixedPoint Value, const char* pszFile, int32_t nLine, const char* pszText = nullptr);

// The cache of the last 72 hours; each does nothing while the cache-random
// switch is off.
//
// Moves to the next of the 72 entries and starts it empty for the date's hour
// (at every hourly tick and when the game date is set).
void AdvanceRandomCache(const CGregorianDate& Date);
// Every entry empty and unset (hour count 43800000).
void ResetRandomCache();
// Writes the cache as text, oldest entry first; entries that are unset and
// empty are left out. Per entry: the date's ToString and a line break, one
// line per record
//   "random_int: <file>:<line> = <value>"           (integers)
//   "random_fixed: <file>:<line> = <raw / 1000, %f>" (fixed point)
//   "random_float: <file>:<line> = <value, %f>"      (floats)
// each followed by "  (<text>)" when the record has a text, and after the
// records an empty line. The file is written in text mode (line breaks
// "\r\n"); CArchiveFile's CFileException passes through when it cannot be
// opened. With the switch off, an existing file at the path is deleted.
void WriteRandomCache(const CString& sPath);

// A CCrudeRandom (qor_core/cruderandom.h) in script and save text: the block
// of its two words, state then seed, on one line ("random={ 3 9 }").
//
// ReadCrudeRandom stands at the value of the statement read. Each integer of
// the block sets the next word; a third one is reported ("Expected only 2
// elements") and it and the rest are skipped. Words the block leaves out keep
// their value; a value that is no block is reported malformed and skipped.
void ReadCrudeRandom(CReader& Reader, CCrudeRandom& Random);
void WriteCrudeRandom(CWriter& Writer, int32_t nKey, const CCrudeRandom& Random);
