#include "karvanelib/loadingprogress.h"

#include <algorithm>

CLoadingProgress& CLoadingProgress::Get()
{
  static CLoadingProgress s_Tracker;
  return s_Tracker;
}

void CLoadingProgress::Reset(const CQorArray<int32_t>& aStages, int32_t nStageCount)
{
  CScopedLock<CSpinLock> Lock(&_Lock);
  _aStages = aStages;
  _aProgress.Clear();
  for (int32_t i = 0; i < nStageCount; ++i)
    _aProgress.PushBack(0.0);
}

void CLoadingProgress::SetCallback(LoadingStageCallback pCallback)
{
  CScopedLock<CSpinLock> Lock(&_Lock);
  _pCallback = pCallback;
}

void CLoadingProgress::SetStageProgress(int32_t nStage, int32_t nDone, int32_t nTotal)
{
  LoadingStageCallback pCallback = nullptr;
  {
    CScopedLock<CSpinLock> Lock(&_Lock);
    if (_pCallback != nullptr && !_aStages.IsEmpty() && !_aStages.Contains(nStage))
      pCallback = _pCallback;
  }
  // Outside the lock: a callback that reports progress would spin on it for
  // ever.
  if (pCallback != nullptr)
    pCallback(*this, nStage);

  CScopedLock<CSpinLock> Lock(&_Lock);
  if (nStage < 0 || nStage >= _aProgress.GetSize())
    return;
  const double fFraction =
      nTotal > 0 ? std::clamp(static_cast<double>(nDone) / static_cast<double>(nTotal), 0.0, 1.0) : 1.0;
  if (fFraction > _aProgress[nStage])
    _aProgress[nStage] = fFraction;
}

double CLoadingProgress::GetOverallProgress(double fScale)
{
  CScopedLock<CSpinLock> Lock(&_Lock);
  const int32_t nCount = _aStages.GetSize();
  if (nCount == 0)
    return fScale;
  double fSum = 0.0;
  for (int32_t nStage : _aStages)
    if (nStage >= 0 && nStage < _aProgress.GetSize())
      fSum += _aProgress[nStage];
  return fScale * std::min(static_cast<double>(nCount), fSum) / static_cast<double>(nCount);
}

double CLoadingProgress::GetStageProgress(int32_t nStage)
{
  CScopedLock<CSpinLock> Lock(&_Lock);
  return nStage >= 0 && nStage < _aProgress.GetSize() ? _aProgress[nStage] : 0.0;
}
