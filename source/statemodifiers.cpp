// The state's modifier blocks and their per-country variants (state.h).

#include "state.h"

#include "country.h"
#include "gamestate.h"
#include "staticmodifier.h"

#include <utility>

namespace
{
// The static modifier slots of a state whose owner, and whose controller,
// holds no core on it.
constexpr int32_t NON_CORE_OWNER_STATE_SLOT = 22;
constexpr int32_t NON_CORE_CONTROLLER_STATE_SLOT = 23;

void AddStaticSlot(CModifier& Target, int32_t nSlot)
{
  const CStaticModifierDatabase* pDatabase = CStaticModifierDatabase::AccessInstance();
  const CStaticModifier* pModifier = pDatabase != nullptr ? pDatabase->GetSlot(nSlot) : nullptr;
  if (pModifier != nullptr)
    Target.AddModifier(*pModifier, 1000, -1, nullptr);
}

void AppendPairs(const CModifier& Block, CQorArray<int32_t>& Values)
{
  for (const auto& Entry : Block.GetEntries())
  {
    Values.PushBack(static_cast<int32_t>(Entry._Type));
    Values.PushBack(Entry._Value.GetRaw());
  }
}

void AppendTable(const CQorRobinHoodTable<int32_t, CModifier>& Table, CQorArray<int32_t>& Values)
{
  Values.PushBack(Table.GetSize());
  for (const auto& Entry : Table)
  {
    Values.PushBack(Entry.GetKey());
    AppendPairs(Entry.GetValue(), Values);
  }
}
} // namespace

void CState::SetCategory(const CString& sName, const CModifier& Modifier)
{
  _sCategoryName = sName;
  _CategoryModifier = Modifier;
}

void CState::RecalculateModifiers()
{
  _BaseModifiers.Clear();
  _BaseModifiers.AddModifier(_CategoryModifier, 1000, -1, nullptr);
  _BaseModifiers.AddModifier(_ScriptModifiers, 1000, -1, nullptr);
  if (_Owner.IsValid() && !_Cores.Contains(_Owner))
    AddStaticSlot(_BaseModifiers, NON_CORE_OWNER_STATE_SLOT);
  if (_Controller.IsValid() && !_Cores.Contains(_Controller))
    AddStaticSlot(_BaseModifiers, NON_CORE_CONTROLLER_STATE_SLOT);
  for (const CBuilding* pBuilding : _Buildings.GetBuildings())
    _BaseModifiers.AddModifier(pBuilding->GetModifier(), 1000, -1, nullptr);
  _DynamicModifiers.ApplyTo(_BaseModifiers);
  RebuildModifierBlocks();
}

void CState::RebuildModifierBlocks()
{
  _Modifiers.Clear();
  for (const CModifier* pChild : _BaseModifiers.GetAdded())
    _Modifiers.AddModifier(*pChild, 1000, -1, nullptr);
  // The occupation modifiers of an active resistance join here once the
  // occupation subsystem keeps them; so do the resource flags with the
  // per-resource modifiers.
  _CountryModifiers.Clear();
  for (const auto& Source : _CountryModifierSources)
  {
    CModifier& Block = _CountryModifiers.FindOrInsert(Source.GetKey()).first->GetValue();
    Block = _Modifiers;
    for (const CModifier* pChild : Source.GetValue().GetAdded())
      Block.AddModifier(*pChild, 1000, -1, nullptr);
  }
}

const CModifier& CState::GetModifiersForCountry(CCountryTag Tag) const
{
  if (!Tag.IsValid() || _CountryModifiers.IsEmpty())
    return _Modifiers;
  const auto Found = _CountryModifiers.Find(Tag.GetIndex());
  return Found != _CountryModifiers.end() ? Found->GetValue() : _Modifiers;
}

CFixedPoint CState::GetModifierValueForCountry(CCountryTag Tag, ModifierType eType) const
{
  return GetModifiersForCountry(Tag).GetValue(eType);
}

void CState::AddModifierForCountry(CCountryTag Tag, const CModifier& Modifier, CFixedPoint Scale)
{
  if (!Tag.IsValid())
    return;
  CModifier& Pending = _PendingCountryModifierSources.FindOrInsert(Tag.GetIndex()).first->GetValue();
  Pending.AddModifier(Modifier, Scale.GetRaw(), -1, nullptr);
}

void CState::ApplyPendingCountryModifiers()
{
  const bool bExpired = _DynamicModifiers.DailyUpdate();
  if (!bExpired && _CountryModifierSources.IsEmpty() && _PendingCountryModifierSources.IsEmpty() &&
      !_DynamicModifiers.NeedsUpdate())
    return;
  const CFixedPoint FactoriesBefore = GetModifierValueForCountry(_Controller, _MODIFIER_LOCAL_FACTORIES_);
  std::swap(_CountryModifierSources, _PendingCountryModifierSources);
  RecalculateModifiers();
  _PendingCountryModifierSources.Clear();
  // The controller's production status recounts its factories when
  // "local_factories" changed, once production keeps the mark.
  (void)FactoriesBefore;
}

void CState::AddToChecksum(CQorArray<int32_t>& Values) const
{
  AppendPairs(_Modifiers, Values);
  AppendTable(_PendingCountryModifierSources, Values);
  AppendTable(_CountryModifiers, Values);
}
