#include "ingameidler.h"

namespace
{
CInGameIdler* g_pCurrentIdler = nullptr;
} // namespace

CInGameIdler* AccessCurrentIdler() { return g_pCurrentIdler; }

void SetCurrentIdler(CInGameIdler* pIdler) { g_pCurrentIdler = pIdler; }

CSession* GetCurrentSession() { return g_pCurrentIdler != nullptr ? g_pCurrentIdler->GetSession() : nullptr; }
