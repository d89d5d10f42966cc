#pragma once
// CSysConfig: the system configuration singleton. It gives access to the
// system timer and keeps the position of the engine's random generator
// (random.h): the recorded seed, the generator's first state word when the
// current run of draws began, and _nRandomCount, the draws since. The pair is
// saved with the game state ("multiplayer_random_seed",
// "multiplayer_random_count"), compared in checksums and restored with
// RestoreRandomState.
//
// The application makes the one instance; this program does not. The random
// position is process-wide and does not need an instance, so random draws
// work without one.

#include "qor_core/qor_scopedptr.h"
#include "qor_core/text.h"

#include <cstdint>

// A restartable stopwatch over the core's monotonic clock
// (CStopwatch::GetNowNanoseconds), so a test's fake performance counter
// moves it too.
class CSysTimer
{
public:
  CSysTimer();
  virtual ~CSysTimer();
  virtual void Restart();
  virtual double GetElapsedSeconds() const;

private:
  int64_t _nStartNanoseconds;
};

class CSysConfig
{
public:
  // Becomes the instance (the last one made wins); the destructor clears it.
  CSysConfig();
  virtual ~CSysConfig();
  CSysConfig(const CSysConfig&) = delete;
  CSysConfig& operator=(const CSysConfig&) = delete;

  // The instance; reports "_pInstance" and gives null when there is none.
  static CSysConfig* AccessInstance();

  CSysTimer& GetTimer() { return *_pTimer; }
  // Seconds on the system timer.
  double GetElapsedTime() const;

  // A new timer, owned and deleted by the caller.
  virtual CSysTimer* CreateTimer() const;
  // Whether a file of the virtual file system exists.
  virtual bool FileExists(const CString& sPath) const;

  static uint32_t GetRandomSeed() { return _nRandomSeed; }
  static void SetRandomSeed(uint32_t nSeed) { _nRandomSeed = nSeed; }
  static int32_t GetRandomCount() { return _nRandomCount; }
  static void SetRandomCount(int32_t nCount) { _nRandomCount = nCount; }

  // After each engine draw, with the generator's first state word: the same
  // word as recorded counts one more draw; another word starts a new run at 1
  // with that word as the recorded seed. Since the word changes whenever the
  // 624-word state is regenerated, a count above 624 means the bookkeeping is
  // broken, and is reported.
  static void UpdateRandomCount(uint32_t nFirstStateWord);

private:
  static CSysConfig* _pInstance;
  // Main thread only, like every engine draw.
  static uint32_t _nRandomSeed;
  static int32_t _nRandomCount;

  TScopedPtr<CSysTimer> _pTimer;
};
