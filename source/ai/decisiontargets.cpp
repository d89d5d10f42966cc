#include "ai/decisiontargets.h"

#include "country.h"
#include "countrydatabase.h"
#include "gamestate.h"

#include "qor_core/profile.h"

void CDecisionTargets::SetTargeted(bool bTargeted, bool bStateTarget)
{
  _bIsTargeted = bTargeted;
  _bStateTarget = bStateTarget;
}

bool CDecisionTargets::IsValidRoot(CCountryTag /*Owner*/) const { return true; }

bool CDecisionTargets::IsValidCountryTarget(CCountryTag /*Owner*/, CCountryTag Target) const
{
  if (!Target.IsValid())
    return false;
  const CCountry* pTarget = Target.GetCountry();
  if (pTarget == nullptr)
    return false;
  if (!_bTargetNonExisting && !pTarget->Exists())
    return false;
  CProfileScope Scope(nullptr, "is_valid_target", 1);
  return true;
}

bool CDecisionTargets::IsValidStateTarget(CCountryTag /*Owner*/, int32_t /*nStateId*/) const { return true; }

CQorArray<CCountryTag> CDecisionTargets::CollectCountryTargets(CCountryTag Owner) const
{
  CQorArray<CCountryTag> Targets;
  const CGameState* pGameState = CCurrentGameState::GetInstance();
  if (pGameState == nullptr || !_bIncludeDynamicCountries || !IsValidRoot(Owner) || !CCountryDataBase::HasInstance())
    return Targets;
  for (int32_t i = CCountryDataBase::GetInstance()->GetFirstDynamicIndex(); i < pGameState->GetNumberOfCountries();
       ++i)
  {
    const CCountryTag Target = CCountryTag::FromCountryIndex(i);
    if (IsValidCountryTarget(Owner, Target))
      Targets.PushBack(Target);
  }
  return Targets;
}

CQorArray<int32_t> CDecisionTargets::CollectStateTargets(CCountryTag /*Owner*/) const { return CQorArray<int32_t>(); }
