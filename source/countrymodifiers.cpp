// The country's modifier rebuild and rule rebuild (country.h lists the order
// of the sources).
#include "country.h"

#include "defines_game.h"
#include "defines_military.h"
#include "dynamicmodifiercontainer.h"
#include "gamestate.h"
#include "rule.h"
#include "staticmodifier.h"

#include "qor_core/profile.h"

const CRule& CCountry::GetRules() const { return *_pRules; }

const CRule& CCountry::GetExtraRules() const { return *_pExtraRules; }

const CDynamicModifierContainer& CCountry::GetDynamicModifiers() const { return *_pDynamicModifiers; }

CDynamicModifierContainer& CCountry::AccessDynamicModifiers() { return *_pDynamicModifiers; }

void CCountry::AddScaledStaticModifier(CModifier& Target, int32_t nFactor, const CModifier& Static)
{
  CModifier Scaled(0, Static.GetCategoryMask());
  Scaled.CopyScaled(Static, 0, false, nFactor, 1000);
  Scaled.SetName(Static.GetName());
  Target.AddModifier(Scaled, 1000, -1, nullptr);
}

void CCountry::AddStaticModifierSlot(int32_t nSlot)
{
  const CStaticModifier* pStatic = CStaticModifierDatabase::GetInstance()->GetSlot(nSlot);
  if (pStatic != nullptr)
    _Modifiers.AddModifier(*pStatic, 1000, -1, nullptr);
}

void CCountry::CalculateModifiers()
{
  CProfileScope Profile(nullptr, "country.calc_modifier", 1);
  _Modifiers.Clear();
  const CGameState* pGameState = CCurrentGameState::GetInstance();
  // The political status's ideas, leader traits, ideology and timed
  // activities, the balances of power, the advisors (with their research and
  // equipment bonuses), the operations' factory use, the attache sender and
  // consumer goods shortfall entries join with their subsystems here.
  if (pGameState != nullptr)
    pGameState->ApplyDifficultyModifiers(_Modifiers, _Tag);
  AddDecisionModifiers();
  AddFocusModifier();
  // Faction, autonomy, the buildings of the controlled states and of the
  // country, technologies, the intelligence agency and the pride of the
  // fleet join here.
  AddWarPeaceModifier();
  AddPrideOfTheFleetLostModifier();
  AddDifficultyLevelModifier();
  // Active country-wide abilities and the hosted exiles' modifiers join here.
  _pDynamicModifiers->ApplyTo(_Modifiers);
  AddStabilityModifier();
  AddWarSupportModifiers();
  // The fuel status, the factory assignment (when "civilian_factory_use"
  // changed) and the operative slots follow the new block once they exist.
}

void CCountry::AddDecisionModifiers()
{
  // Active decisions and completed timed and targeted decisions and missions
  // add their modifiers, named after "MODIFIER_DECISION_PREFIX" or
  // "MODIFIER_MISSION_PREFIX" and the decision, once decisions carry one.
}

void CCountry::AddFocusModifier()
{
  // A halted focus and the continuous focus's cost factor come with the
  // national focus status; until then the base is added whole.
  _Modifiers.AddModifier(_BaseModifier, 1000, -1, nullptr);
}

void CCountry::AddWarPeaceModifier()
{
  AddStaticModifierSlot(IsAtWar(0) ? CStaticModifierDatabase::SLOT_AT_WAR : CStaticModifierDatabase::SLOT_AT_PEACE);
}

void CCountry::AddPrideOfTheFleetLostModifier()
{
  _bPrideOfTheFleetLostModifier = false;
  const int32_t nDuration = NDefines::NNavy::PRIDE_OF_THE_FLEET_LOST_TEMP_MODIFIER_DURATION;
  const CGameState* pGameState = CCurrentGameState::GetInstance();
  if (_PrideOfTheFleetLostDate == CGameDate() || nDuration < 1 || pGameState == nullptr)
    return;
  // Whole days on both sides, so a loss an hour before midnight counts as a
  // day an hour later.
  constexpr int32_t YEAR_ZERO = CGregorianDate::YEAR_ZERO;
  const int32_t nDays = (pGameState->GetCurrentDate().GetRawValue() - YEAR_ZERO) / 24 -
                        (_PrideOfTheFleetLostDate.GetRawValue() - YEAR_ZERO) / 24;
  if (nDays >= nDuration)
    return;
  AddStaticModifierSlot(CStaticModifierDatabase::SLOT_PRIDE_OF_THE_FLEET_LOST);
  _bPrideOfTheFleetLostModifier = true;
}

void CCountry::AddDifficultyLevelModifier()
{
  // The database keeps keys in upper case ("diff_normal_player" in script).
  static constexpr const char* LEVEL_NAMES[] = {"DIFF_VERY_EASY", "DIFF_EASY", "DIFF_NORMAL", "DIFF_HARD",
                                                "DIFF_VERY_HARD"};
  const CGameState* pGameState = CCurrentGameState::GetInstance();
  if (pGameState == nullptr)
    return;
  const int32_t nLevel = pGameState->GetGamePlaySettings()._nDifficulty;
  if (nLevel < 0 || nLevel > 4)
    return;
  const CString sKey = CString(LEVEL_NAMES[nLevel]) + (IsAIControlled() ? "_AI" : "_PLAYER");
  _Modifiers.AddModifier(*CStaticModifierDatabase::GetInstance()->FindStaticModifier(sKey, true), 1000, -1, nullptr);
}

namespace
{
// |value - default| / default as a fixed-point factor; 0 for a default of 0
// (rather than the raw -1 of a division by zero).
int32_t MoodFactor(CFixedPoint Value, CFixedPoint Default)
{
  if (Default.GetRaw() == 0)
    return 0;
  const CFixedPoint Distance = Value < Default ? Default - Value : Value - Default;
  return (Distance / Default).GetRaw();
}
} // namespace

void CCountry::AddStabilityModifier()
{
  const CFixedPoint Stability = GetStability();
  const CFixedPoint Default = NDefines::NCountry::DEFAULT_STABILITY;
  const int32_t nSlot =
      Stability < Default ? CStaticModifierDatabase::SLOT_LOW_STABILITY : CStaticModifierDatabase::SLOT_HIGH_STABILITY;
  if (const CStaticModifier* pStatic = CStaticModifierDatabase::GetInstance()->GetSlot(nSlot))
    AddScaledStaticModifier(_Modifiers, MoodFactor(Stability, Default), *pStatic);
}

void CCountry::AddWarSupportModifiers()
{
  const CFixedPoint WarSupport = GetWarSupport();
  const CFixedPoint Default = NDefines::NCountry::DEFAULT_WAR_SUPPORT;
  const CStaticModifierDatabase& Database = *CStaticModifierDatabase::GetInstance();
  const int32_t nSlot = WarSupport < Default ? CStaticModifierDatabase::SLOT_LOW_WAR_SUPPORT
                                             : CStaticModifierDatabase::SLOT_HIGH_WAR_SUPPORT;
  if (const CStaticModifier* pStatic = Database.GetSlot(nSlot))
    AddScaledStaticModifier(_Modifiers, MoodFactor(WarSupport, Default), *pStatic);
  if (!IsAtWar(0))
    return;
  if (const CStaticModifier* pAtWar = Database.GetSlot(CStaticModifierDatabase::SLOT_WAR_SUPPORT_AT_WAR))
    AddScaledStaticModifier(_Modifiers, 1000 - WarSupport.GetRaw(), *pAtWar);
}

CFixedPoint CCountry::GetModifierValueAgainst(ModifierType Type, CCountryTag /*Target*/) const
{
  // The relation modifier toward another valid country adds its value here
  // once relation statuses carry modifier blocks.
  return _Modifiers.GetValue(Type);
}

void CCountry::RecalculateRules()
{
  _pRules->Reset();
  // The ruling party's ideology group and party, the faction, the autonomy
  // level, the ideas and the balances of power add their rule sets here,
  // in this order, as their subsystems come.
  _pRules->AddRule(*_pExtraRules);
}

void CCountry::AddScriptedRules(const CRule& Rules)
{
  _pExtraRules->AddRule(Rules);
  RecalculateRules();
}
