#include "ingameidler.h"

namespace
{
CInGameIdler* g_pCurrentIdler = nullptr;
} // namespace

bool CInGameIdler::IsShowingEvent(int32_t nPendingEventId) const
{
  for (const SEventWindowRequest& Request : _EventWindows)
    if (Request.nPendingEventId == nPendingEventId)
      return true;
  return false;
}

void CInGameIdler::ShowEvent(const SEventWindowRequest& Request)
{
  if (!IsShowingEvent(Request.nPendingEventId))
    _EventWindows.PushBack(Request);
}

CInGameIdler::~CInGameIdler()
{
  if (g_pCurrentIdler == this)
    g_pCurrentIdler = nullptr;
}

CInGameIdler* AccessCurrentIdler() { return g_pCurrentIdler; }

void SetCurrentIdler(CInGameIdler* pIdler) { g_pCurrentIdler = pIdler; }

CSession* GetCurrentSession() { return g_pCurrentIdler != nullptr ? g_pCurrentIdler->GetSession() : nullptr; }
