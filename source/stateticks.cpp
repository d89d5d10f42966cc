#include "state.h"

#include "country.h"
#include "defines_game.h"
#include "defines_military.h"
#include "event.h"
#include "eventmanager.h"
#include "eventscope.h"
#include "gamestate.h"
#include "province.h"
#include "scoppedvariable.h"

#include "qor_core/assert.h"
#include "qor_core/cruderandom.h"

// The state's daily and weekly work (state.h, "Ticks"). Still to join the
// day with their subsystems: the console's instant-events switch, the state
// flags' expiry, the resistance's active mark, and the air base's access
// check.

int32_t CState::GetEventSlot() const
{
  const int32_t nCycle = NDefines::NCountry::EVENT_PROCESS_OFFSET;
  return nCycle > 0 ? _nId % nCycle : 0;
}

bool CState::RollsEventsOn(int32_t nDayOfYear) const
{
  const int32_t nCycle = NDefines::NCountry::EVENT_PROCESS_OFFSET;
  return nCycle > 0 && nDayOfYear % nCycle == GetEventSlot();
}

void CState::UpdateDailyParallel(int32_t nRandomSeed)
{
  if (!CCurrentGameState::HasGameStarted())
    return;
  const int32_t nCycle = NDefines::NCountry::EVENT_PROCESS_OFFSET;
  if (RollsEventsOn(CCurrentGameState::GetInstance()->GetDayOfYear()))
  {
    CEventScope Scope;
    Scope.SetState(_nId, true);
    CCrudeRandom Random(_nId + nRandomSeed);
    const CEventManager& Manager = CEventManager::GetInstance();
    Manager.AddEventsToFire(Manager.GetStateEvents(), Scope, nCycle, Random, false, _PendingEvents);
  }
  ExpireTemporaryResources();
  ApplyPendingCountryModifiers();
}

void CState::UpdateDaily()
{
  if (_BestVPIndex == -2)
    UpdateBestVPProvince();
  FirePendingEvents();
  RepairProvinceControllers();
  UpdateImpassableController();
}

void CState::FirePendingEvents()
{
  // Copied: firing an event may run script that touches this state.
  const CQorArray<const CEvent*> Events = _PendingEvents;
  _PendingEvents.Clear();
  CEventScope StateScope;
  StateScope.SetState(_nId, true);
  for (const CEvent* pEvent : Events)
  {
    CEventScope Fresh;
    Fresh.SetState(_nId, true);
    const SVariablesGuard Guard(Fresh, true);
    if (pEvent->IsTriggered(StateScope))
      CEventManager::GetInstance().FireEventInScope(pEvent, StateScope, true);
  }
}

void CState::RepairProvinceControllers()
{
  for (CProvince* pProvince : _Provinces)
  {
    const CCountryTag Controller = pProvince->GetController();
    const CCountry* pController = Controller.FindCountry();
    if (Controller == _Owner || pController == nullptr || pController->IsHostileTo(_Owner))
      continue;
    if (_Owner.IsValid())
    {
      QOR_ASSERT_MSG(false, "!\"Please investigate. chances are this can be very odd (was totally invalid but now \" "
                            "\"can maybe happen during wars)\"");
      pProvince->SetController(_Owner, false, true);
    }
    else
    {
      QOR_ASSERT_MSG(false, "Province without an owner but with a controller, setting the owner to the controller");
      SetOwner(Controller, true, true);
    }
  }
}

void CState::UpdateImpassableController()
{
  const CCountry* pOwner = _Owner.FindCountry();
  if (!IsImpassable() || pOwner == nullptr || !pOwner->IsAtWar(0))
    return;
  const CCountryTag Best = GetBestNeighbourTag(true);
  if (!Best.IsValid())
  {
    // Nobody to hand the state to: it keeps its controller.
    QOR_ASSERT_IMPORTANT_MSG(false, "BestTag.IsValid() && \"Attempt to set the auto-controller of the lake as the "
                                    "invalid tag. Should be impossible.\"");
    return;
  }
  // The impassable-controller choice refines Best once the diplomacy keeps
  // it; until then Best takes the state.
  if (!(Best == _Controller))
    SetController(Best, true, true);
}

void CState::WeeklyUpdate() { UpdateSabotage(); }

// Border conflicts ----------------------------------------------------------------------------

void CState::AddBorderConflictPower(CCountryTag /*Tag*/, CFixedPoint& /*Ours*/, CFixedPoint& /*Theirs*/,
                                    CQorArray<CCountryTag>& Participants) const
{
  // The armies in each province add their combat value to the tag's side or
  // the other here once provinces keep their units.
  for (const CProvince* pProvince : _Provinces)
  {
    const CCountryTag Controller = pProvince->GetController();
    if (Controller.IsValid() && !Participants.Contains(Controller))
      Participants.PushBack(Controller);
  }
}

CFixedPoint CState::GetBorderConflictChance(CCountryTag Tag) const
{
  if (!_bBorderConflict)
    return CFixedPoint::VZERO;
  CFixedPoint Ours;
  CFixedPoint Theirs;
  CQorArray<CCountryTag> Participants;
  AddBorderConflictPower(Tag, Ours, Theirs, Participants);
  for (int32_t i = 0; i < GetNeighbourCount(); ++i)
  {
    const CState* pNeighbour = GetNeighbour(i);
    if (pNeighbour != nullptr && pNeighbour != this && !(pNeighbour->GetController() == Tag) &&
        pNeighbour->HasBorderConflict())
      pNeighbour->AddBorderConflictPower(Tag, Ours, Theirs, Participants);
  }
  // Each participant's land doctrines multiply its side (count + 1) once
  // technology counts them; until then every multiplier is 1.
  const CFixedPoint Total = Ours + Theirs;
  if (Total <= CFixedPoint::VZERO)
    return CFixedPoint::FromRaw(500);
  return CFixedPoint::VONE - Ours / Total;
}
