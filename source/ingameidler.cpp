#include "ingameidler.h"

namespace
{
CInGameIdler* g_pCurrentIdler = nullptr;
} // namespace

CInGameIdler::~CInGameIdler()
{
  if (g_pCurrentIdler == this)
    g_pCurrentIdler = nullptr;
}

CInGameIdler* AccessCurrentIdler() { return g_pCurrentIdler; }

void SetCurrentIdler(CInGameIdler* pIdler) { g_pCurrentIdler = pIdler; }

CSession* GetCurrentSession() { return g_pCurrentIdler != nullptr ? g_pCurrentIdler->GetSession() : nullptr; }
