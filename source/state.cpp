#include "state.h"

#include "country.h"
#include "dynamicvariables.h"
#include "gamestate.h"
#include "variables.h"

CState::CState(int32_t nId) : _nId(nId), _pVariables(new CVariables(&StateDynamicVariables())) {}

CState::CState(int32_t nId, const CStateTemplate& Template) : CState(nId) { _pTemplate = &Template; }

CState::~CState() = default;

const CVariables& CState::GetVariables() const { return *_pVariables; }

CVariables& CState::AccessVariables() { return *_pVariables; }

void CState::SetOwner(CCountryTag Owner)
{
  // A state outside a game (no game state) has no countries to tell.
  if (CCurrentGameState::HasInstance())
  {
    if (CCountry* pOld = _Owner.IsValid() ? _Owner.AccessCountry() : nullptr)
      pOld->RemoveOwnedState(*this);
    if (CCountry* pNew = Owner.IsValid() ? Owner.AccessCountry() : nullptr)
      pNew->AddOwnedState(*this, true);
  }
  _Owner = Owner;
}
