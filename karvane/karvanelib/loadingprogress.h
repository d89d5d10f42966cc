#pragma once
// CLoadingProgress: turns the progress of the loading stages into the one
// fraction the loading screen shows.
//
// Loading threads report SetStageProgress(stage, done, total); the main
// thread's loading screen reads GetOverallProgress. Both hold the tracker's
// spin lock for their whole work, except the stage callback, which runs
// outside it so that it may report progress itself.
//
// The stage list names the stages that make up the loading; the progress
// array has one fraction in [0, 1] per stage index and never goes back.

#include "qor_core/qorarray.h"
#include "qor_core/thread/qor_thread_util.h"

#include <cstdint>

class CLoadingProgress;

// Told of a reported stage that is not in the stage list.
using LoadingStageCallback = void (*)(CLoadingProgress& Tracker, int32_t nStage);

// The state that tells the caller to stop loading.
constexpr int32_t LOADING_STATE_STOP = -1;

class CLoadingProgress
{
public:
  CLoadingProgress() = default;

  // The process-wide tracker.
  static CLoadingProgress& Get();

  // Listed stages, and nStageCount stage entries all at 0.
  void Reset(const CQorArray<int32_t>& aStages, int32_t nStageCount);
  void SetCallback(LoadingStageCallback pCallback);

  int32_t GetState() const { return _nState; }
  void SetState(int32_t nState) { _nState = nState; }

  // The stage's fraction becomes done / total (clamped to [0, 1]; 1 when
  // total is not above 0) when that is larger. A stage outside the progress
  // array changes nothing.
  void SetStageProgress(int32_t nStage, int32_t nDone, int32_t nTotal);
  // fScale times the mean fraction of the listed stages; fScale itself with
  // no stage listed.
  double GetOverallProgress(double fScale);
  double GetStageProgress(int32_t nStage);

private:
  CSpinLock _Lock{"loading progress"};
  CQorArray<int32_t> _aStages;
  CQorArray<double> _aProgress;
  int32_t _nState = 0;
  LoadingStageCallback _pCallback = nullptr;
};
