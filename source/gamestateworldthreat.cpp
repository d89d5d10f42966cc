// The game state's door to the world threat (gamestate.h, "World threat";
// diplomacy/worldthreat.h holds the sources and totals).

#include "gamestate.h"

#include "diplomacy/worldthreat.h"
#include "gamelogcategories.h"

#include "qor_core/log.h"

#include <atomic>

namespace
{
std::atomic<bool> g_bWorldThreatLog{false};

// "Adding World Threat: "<tag>" <amount> "<reason>" - T: <total> <y-m-d>",
// with the amount as given (before the world threat holds it to its range).
void LogWorldThreat(CCountryTag Tag, CFixedPoint Amount, const CString& sReason, CFixedPoint Tension,
                    const CGameDate& Date)
{
  if (!g_bWorldThreatLog.load(std::memory_order_relaxed))
    return;
  GetLogger()->CreateStream(__FILE__, __LINE__, LOG_GAME_CATEGORY)
      << "Adding World Threat: \"" << Tag.GetLinkTagText() << "\" " << Amount.Get() << " \"" << sReason
      << "\" - T: " << (Tension + Amount).ToString() << " " << Date.ToNumericString('-') << "\n";
}
} // namespace

void CGameState::AddWorldThreat(CCountryTag Tag, CFixedPoint Amount, const CString& sReason, int32_t nDays,
                                CCountryTag Target)
{
  LogWorldThreat(Tag, Amount, sReason, GetWorldTension(), _CurrentDate);
  _pWorldThreat->AddThreatSource(Tag, Amount, sReason, _CurrentDate, nDays, Target);
}

void CGameState::UpdateWorldThreat(CCountryTag Tag, CFixedPoint Amount, const CString& sReason, CCountryTag Target)
{
  LogWorldThreat(Tag, Amount, sReason, GetWorldTension(), _CurrentDate);
  _pWorldThreat->UpdateThreatSource(Tag, Amount, sReason, _CurrentDate, Target);
}

const CWorldThreat& CGameState::GetWorldThreat() const { return *_pWorldThreat; }

CWorldThreat& CGameState::AccessWorldThreat() { return *_pWorldThreat; }

CFixedPoint CGameState::GetWorldTension() const { return _pWorldThreat->GetWorldTension(); }

CFixedPoint CGameState::GetThreatGeneratedBy(CCountryTag Tag) const { return _pWorldThreat->GetThreatGeneratedBy(Tag); }

const CQorArray<CThreatSource*>& CGameState::GetWorldThreatSources() const { return _pWorldThreat->GetSources(); }

void CGameState::SetWorldThreatLogEnabled(bool bEnabled)
{
  g_bWorldThreatLog.store(bEnabled, std::memory_order_relaxed);
}

bool CGameState::IsWorldThreatLogEnabled() { return g_bWorldThreatLog.load(std::memory_order_relaxed); }
