// The built-in script variables of states (dynamicvariables.h: the state
// table) and the unwrapped distance between two states.

#include "dynamicvariables.h"
#include "eventscope.h"
#include "gamestate.h"
#include "production/buildingtemplate.h"
#include "state.h"
#include "statetemplate.h"
#include "strategicresource.h"

#include "karvanelib/qormodifier.h"
#include "qor_parser/lexer.h"

#include "qor_core/assert.h"

#include <cmath>
#include <initializer_list>
#include <utility>

namespace
{
const CState* ScopeState(const CEventScope& Scope)
{
  const CGameState* pGameState = CCurrentGameState::HasInstance() ? CCurrentGameState::GetInstance() : nullptr;
  const int32_t nId = Scope.GetStateId();
  if (pGameState == nullptr || nId < 1 || nId >= pGameState->GetNumberOfStates())
    return nullptr;
  return pGameState->GetState(nId);
}

const CBuilding* NamedBuilding(const CState& State, const CScopedVariable* pTarget)
{
  if (pTarget == nullptr || !CBuildingTemplateDatabase::HasInstance())
    return nullptr;
  return State.GetBuilding(CBuildingTemplateDatabase::GetInstance().FindByName(pTarget->GetText()));
}

const CBuilding* FixedBuilding(const CState& State, const CBuildingTemplate& (CBuildingTemplateDatabase::*Type)() const)
{
  if (!CBuildingTemplateDatabase::HasInstance())
    return nullptr;
  return State.GetBuilding((CBuildingTemplateDatabase::GetInstance().*Type)());
}

CFixedPoint Level(const CBuilding* pBuilding)
{
  return pBuilding != nullptr ? CFixedPoint::SafeFromInt(pBuilding->GetCurrentLevel()) : CFixedPoint::VZERO;
}

// A getter reading the scope's state; 0 without one.
template <typename TValue>
DynamicVariableGetter OfState(TValue Value)
{
  return [Value](const CEventScope& Scope, int32_t nIndex, const CScopedVariable* pTarget)
  {
    const CState* pState = ScopeState(Scope);
    return pState != nullptr ? Value(*pState, Scope, nIndex, pTarget) : CFixedPoint::VZERO;
  };
}

CFixedPoint DistanceTo(const CEventScope& Scope, int32_t /*nIndex*/, const CScopedVariable* pTarget)
{
  const CGameState* pGameState = CCurrentGameState::HasInstance() ? CCurrentGameState::GetInstance() : nullptr;
  const CState* pOther = nullptr;
  if (pGameState != nullptr && pTarget != nullptr)
  {
    const int32_t nId = pTarget->GetValue(Scope).ToIntRounded();
    if (nId >= 1 && nId < pGameState->GetNumberOfStates())
      pOther = pGameState->GetState(nId);
  }
  return CState::GetUnwrappedDistance(ScopeState(Scope), pOther);
}

CFixedPoint ModifierValue(const CState& State, const CEventScope& /*Scope*/, int32_t /*nIndex*/,
                          const CScopedVariable* pTarget)
{
  if (pTarget == nullptr)
    return CFixedPoint::VZERO;
  int32_t nType = 0;
  const int32_t nToken = CLexer::GetTokenId(pTarget->GetText());
  if (nToken == 0 || !FindModifierDefinitionIndex(nToken, nType) || nType == 0)
    return CFixedPoint::VZERO;
  return State.GetModifierValueForCountry(CCountryTag(), static_cast<ModifierType>(nType));
}

CFixedPoint CoreCountries(const CState& State, const CEventScope& /*Scope*/, int32_t nIndex,
                          const CScopedVariable* /*pTarget*/)
{
  const CQorArray<CCountryTag>& Cores = State.GetCores();
  if (nIndex == -1)
    return CFixedPoint::SafeFromInt(Cores.GetSize());
  if (nIndex < 0 || nIndex >= Cores.GetSize())
    return CFixedPoint::VZERO;
  return ScopeValueFromTag(Cores[nIndex]);
}

CFixedPoint Resource(const CState& State, const CEventScope& /*Scope*/, int32_t /*nIndex*/,
                     const CScopedVariable* pTarget)
{
  if (pTarget == nullptr || !CStrategicResourceDatabase::HasInstance())
    return CFixedPoint::VZERO;
  const CStrategicResourceDatabase& Database = CStrategicResourceDatabase::GetInstance();
  const CStrategicResource& Found = Database.GetByToken(CLexer::GetTokenId(pTarget->GetText()));
  if (Found.GetIndex() == 0)
  {
    QOR_ASSERT_IMPORTANT_MSG(false, "nResourceIndex != 0");
    return CFixedPoint::VZERO;
  }
  CStrategicResourcePool Pool;
  State.GetResources(Pool);
  return Pool.GetAmount(Found);
}

CFixedPoint TagValue(CCountryTag Tag) { return Tag.IsValid() ? ScopeValueFromTag(Tag) : CFixedPoint::VZERO; }
} // namespace

void RegisterStateVariables()
{
  DynamicVariableMap& Table = StateDynamicVariables();
  const std::initializer_list<std::pair<const char*, SDynamicVariable>> Entries = {
      {"arms_factory_level",
       {OfState([](const CState& S, const CEventScope&, int32_t, const CScopedVariable*)
                { return Level(FixedBuilding(S, &CBuildingTemplateDatabase::GetArmsFactoryBuildingType)); }),
        "military factory level in the state", 0}},
      // "factor" is the documentation's own spelling.
      {"industrial_complex_level",
       {OfState([](const CState& S, const CEventScope&, int32_t, const CScopedVariable*)
                { return Level(FixedBuilding(S, &CBuildingTemplateDatabase::GetIndustrialComplexBuildingType)); }),
        "civilian factor level in the state", 0}},
      {"infrastructure_level",
       {OfState([](const CState& S, const CEventScope&, int32_t, const CScopedVariable*)
                { return Level(FixedBuilding(S, &CBuildingTemplateDatabase::GetInfrastructureBuildingType)); }),
        "infrastructure level in the state", 0}},
      {"modifier",
       {OfState(ModifierValue),
        "value of modifier stored in this state, uses target as modifier token, example: "
        "123.modifier@local_manpower",
        0}},
      {"distance_to",
       {DistanceTo, "distance to another state, uses target as another state. example: 123.distance_to@124", 0}},
      {"building_level",
       {OfState([](const CState& S, const CEventScope&, int32_t, const CScopedVariable* pTarget)
                { return Level(NamedBuilding(S, pTarget)); }),
        "building level of a building with type, uses target as building type. example "
        "building_level@arms_factory",
        0}},
      {"non_damaged_building_level",
       {OfState(
            [](const CState& S, const CEventScope&, int32_t, const CScopedVariable* pTarget)
            {
              const CBuilding* pBuilding = NamedBuilding(S, pTarget);
              return pBuilding != nullptr
                         ? CFixedPoint::SafeFromInt(pBuilding->GetCurrentLevel() - pBuilding->GetDamagedLevels())
                         : CFixedPoint::VZERO;
            }),
        "non damaged building level of a building with type, uses target as building type. example "
        "non_damaged_building_level@arms_factory",
        0}},
      {"damaged_building_level",
       {OfState(
            [](const CState& S, const CEventScope&, int32_t, const CScopedVariable* pTarget)
            {
              const CBuilding* pBuilding = NamedBuilding(S, pTarget);
              return pBuilding != nullptr ? CFixedPoint::SafeFromInt(pBuilding->GetDamagedLevels())
                                          : CFixedPoint::VZERO;
            }),
        "damaged building level of a building with type, uses target as building type. example "
        "damaged_building_level@arms_factory",
        0}},
      {"core_countries", {OfState(CoreCountries), "countries that cores the state", 0}},
      {"resource", {OfState(Resource), "resources produced in state. example resource@steel", 0}},
      {"owner",
       {OfState([](const CState& S, const CEventScope&, int32_t, const CScopedVariable*)
                { return TagValue(S.GetOwner()); }),
        "owner of the state", 0}},
      {"controller",
       {OfState([](const CState& S, const CEventScope&, int32_t, const CScopedVariable*)
                { return TagValue(S.GetController()); }),
        "controller of the state", 0}},
  };
  for (const auto& [pszName, Entry] : Entries)
    Table[CString(pszName)] = Entry;
}

CFixedPoint CState::GetUnwrappedDistance(const CState* pFrom, const CState* pTo)
{
  if (pFrom == nullptr || pTo == nullptr)
    return CFixedPoint::FromInt(-1);
  const int64_t nDx = static_cast<int64_t>(pFrom->GetTemplate().GetCentreX().GetRaw()) -
                      pTo->GetTemplate().GetCentreX().GetRaw();
  const int64_t nDy = static_cast<int64_t>(pFrom->GetTemplate().GetCentreY().GetRaw()) -
                      pTo->GetTemplate().GetCentreY().GetRaw();
  // The integer square root of the raw values' squares.
  const uint64_t nSquared = static_cast<uint64_t>(nDx * nDx + nDy * nDy);
  uint64_t nRoot = static_cast<uint64_t>(std::sqrt(static_cast<double>(nSquared)));
  while (nRoot * nRoot > nSquared)
    --nRoot;
  while ((nRoot + 1) * (nRoot + 1) <= nSquared)
    ++nRoot;
  return CFixedPoint::FromRaw(static_cast<int32_t>(nRoot));
}
