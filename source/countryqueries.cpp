// The questions other code asks a country: control, war, factions, access
// and capital distance. One rule each, so that every caller gets the same
// answer.
#include "country.h"

#include "countryinterface.h"
#include "diplomacy/idiplomacystatus.h"
#include "diplomacy/irelationstatus.h"
#include "gamestate.h"
#include "map.h"
#include "province.h"
#include "provincetemplate.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace
{
// The map's width in pixels, after which it wraps east to west; 0 (nothing to
// wrap around) while no map is loaded.
int32_t GetMapWidth() { return CMap::HasInstance() ? CMap::GetInstance().GetWidth() : 0; }

// The rule switch under which a country is hostile to the countries that
// share one of its enemies. The rules join the country with its modifiers;
// until then every switch is off.
bool IsSharedEnemyRuleOn() { return false; }
} // namespace

// Control ---------------------------------------------------------------------------------

bool CCountry::IsAIControlled() const
{
  const CGameState* pGameState = CCurrentGameState::GetInstance();
  return pGameState != nullptr && pGameState->IsAIControlled(_Tag);
}

bool CCountry::IsAIControlledOrForced() const
{
  // Or the console's "human_ai" switch, which joins with the console
  // commands and is off until then.
  return IsAIControlled();
}

bool CCountry::IsHumanControlled() const
{
  const CGameState* pGameState = CCurrentGameState::GetInstance();
  return pGameState != nullptr && pGameState->IsHumanCountry(_Tag);
}

// War and factions ---------------------------------------------------------------------------

const IRelationStatus* CCountry::FindRelationStatus(CCountryTag Other) const
{
  if (!Other.IsValid())
    return nullptr;
  const CCountry* pOther = Other.GetCountry();
  if (pOther == nullptr)
    return nullptr;
  const CCountryInterface OtherCountry(*pOther);
  return GetDiplomacy().GetRelationStatus(OtherCountry.GetRef());
}

bool CCountry::CanImportFrom(CCountryTag Other) const
{
  const IRelationStatus* pRelation = FindRelationStatus(Other);
  return pRelation != nullptr && pRelation->CanImportFrom();
}

bool CCountry::IsAtWar(int32_t nMode) const { return GetDiplomacy().IsAtWar(nMode); }

bool CCountry::IsAtWarWith(CCountryTag Other) const
{
  if (!_Tag.IsValid() || Other == _Tag)
    return false;
  const IRelationStatus* pRelation = FindRelationStatus(Other);
  return pRelation != nullptr && pRelation->HasWarRelation();
}

bool CCountry::IsHostileTo(CCountryTag Other) const
{
  if (IsAtWarWith(Other))
    return true;
  return IsSharedEnemyRuleOn() && SharesEnemyAtWarWith(Other);
}

bool CCountry::SharesEnemyAtWarWith(CCountryTag Other) const
{
  const CCountry* pOther = Other.GetCountry();
  if (pOther == nullptr)
    return false;
  const CQorArray<CCountryTag>& OtherEnemies = pOther->GetDiplomacy().GetEnemiesAtWar();
  for (const CCountryTag& Enemy : GetDiplomacy().GetEnemiesAtWar())
    if (OtherEnemies.Contains(Enemy))
      return true;
  return false;
}

bool CCountry::IsInSameFactionAs(CCountryTag Other) const
{
  const CCountry* pOther = Other.IsValid() ? Other.GetCountry() : nullptr;
  if (pOther == nullptr)
    return false;
  return GetDiplomacy().HasSameNonNullFaction(CCountryInterface(*pOther).GetRef());
}

bool CCountry::IsInCivilWarWith(CCountryTag Other) const
{
  // The empty tag would otherwise match every country without a civil war.
  if (!Other.IsValid())
    return false;
  if (Other == _CivilWarInitiator || HasCivilWarTarget(Other))
    return true;
  const CCountry* pOther = Other.GetCountry();
  if (pOther == nullptr || !_Tag.IsValid())
    return false;
  return _Tag == pOther->_CivilWarInitiator || pOther->HasCivilWarTarget(_Tag);
}

bool CCountry::IsAlliedWith(CCountryTag Other) const
{
  const CCountry* pOther = Other.IsValid() ? Other.GetCountry() : nullptr;
  if (pOther == nullptr)
    return false;
  if (GetDiplomacy().HasFactionMember(CCountryInterface(*pOther).GetRef()))
    return true;
  const IRelationStatus* pRelation = FindRelationStatus(Other);
  if (pRelation == nullptr)
    return false;
  return pRelation->IsTargetSubject() || pRelation->IsTargetOverlord() || pRelation->HasFriendlyRelation();
}

// Access ------------------------------------------------------------------------------------

bool CCountry::HasAccessTo(CCountryTag Other, bool bMilitaryAccess, bool bSecondAccess) const
{
  if (Other == _Tag)
    return true;
  const IRelationStatus* pRelation = FindRelationStatus(Other);
  if (pRelation != nullptr)
  {
    if (pRelation->HasWarRelation())
      return false;
    if (bMilitaryAccess && (pRelation->HasMilitaryAccess() || (bSecondAccess && pRelation->HasSecondAccess())))
      return true;
  }
  if (IsInSameFactionAs(Other))
    return true;
  return pRelation != nullptr && (pRelation->IsTargetSubject() || pRelation->IsTargetOverlord());
}

namespace
{
// The controller lets the country through: it fights the country, or gives
// it military access.
bool GivesPassage(const IRelationStatus* pRelation)
{
  return pRelation != nullptr && (pRelation->HasWarRelation() || pRelation->HasMilitaryAccess());
}
} // namespace

bool CCountry::IsHomeOrUnowned(const CProvince& Province) const
{
  const CCountryTag Owner = Province.GetOwner();
  return !Owner.IsValid() || Owner == _Tag || Province.GetController() == _Tag;
}

bool CCountry::IsTiedToController(const CProvince& Province, const IRelationStatus* pRelation) const
{
  if (IsInSameFactionAs(Province.GetController()))
    return true;
  return pRelation != nullptr && (pRelation->IsTargetSubject() || pRelation->IsTargetOverlord());
}

bool CCountry::HasAccessToProvince(const CProvince& Province, bool bSecondAccess) const
{
  if (Province.IsImpassable())
    return false;
  if (IsHomeOrUnowned(Province))
    return true;
  const IRelationStatus* pRelation = FindRelationStatus(Province.GetController());
  if (GivesPassage(pRelation) || (bSecondAccess && pRelation != nullptr && pRelation->HasSecondAccess()))
    return true;
  if (Province.GetTemplate().IsLand())
    return IsTiedToController(Province, pRelation);
  return bSecondAccess;
}

void CCountry::GetProvinceAccess(const CProvince& Province, bool& bAccess, bool& bSecond) const
{
  if (Province.IsImpassable())
  {
    bAccess = bSecond = false;
    return;
  }
  if (IsHomeOrUnowned(Province))
  {
    bAccess = bSecond = true;
    return;
  }
  const IRelationStatus* pRelation = FindRelationStatus(Province.GetController());
  const bool bLand = Province.GetTemplate().IsLand();
  if (GivesPassage(pRelation) || (bLand && IsTiedToController(Province, pRelation)))
  {
    bAccess = bSecond = true;
    return;
  }
  bAccess = false;
  bSecond = !bLand || (pRelation != nullptr && pRelation->HasSecondAccess());
}

// Capital distance -----------------------------------------------------------------------------

CFixedPoint CCountry::GetCapitalDistance(CCountryTag Other) const
{
  const CCountry* pOther = Other.GetCountry();
  if (pOther == nullptr)
    return -CFixedPoint::VONE;
  return GetCapitalPositionDistance(_CapitalPosition, pOther->_CapitalPosition, GetMapWidth());
}

CFixedPoint CCountry::GetCapitalPositionDistance(const SCapitalPosition& From, const SCapitalPosition& To,
                                                 int32_t nMapWidth)
{
  if (!From.IsSet() || !To.IsSet())
    return -CFixedPoint::VONE;
  const int64_t nDy = int64_t{From._nY} - To._nY;
  int64_t nDx = std::llabs(int64_t{From._nX} - To._nX);
  if (2 * nDx > nMapWidth)
    nDx = nMapWidth - nDx;
  const int64_t nSquared = nDx * nDx + nDy * nDy;
  return CFixedPoint::SqrtOfInt(static_cast<int32_t>(std::min<int64_t>(nSquared, std::numeric_limits<int32_t>::max())));
}
