// The country's stability and war support: current values with their
// tooltips, the weekly changes and steps (country.h describes the terms).
#include "country.h"

#include "defines_game.h"
#include "diplomacy/idiplomacystatus.h"
#include "gamestate.h"

#include "karvanelib/localize.h"
#include "qor_core/miscmath.h"

#include <algorithm>

namespace
{
// A tooltip line: the key with its one argument, then "\n" unless bNoBreak.
void AppendFixedLine(CString& sBody, const char* pszKey, const char* pszName, CFixedPoint Value, bool bNoBreak = false)
{
  SLocalizeArg Argument;
  Argument.SetFixed(pszName, Value);
  CString sLine;
  sBody += Localize(sLine, pszKey, &Argument, 1);
  if (!bNoBreak)
    sBody += "\n";
}

// "<KEY> VALUE=v", " ", "WEEKLY_CHANGE_NUM NUM=w", "\n": a war-event term
// with its weekly change.
void AppendWeeklyTermLine(CString& sBody, const char* pszKey, CFixedPoint Value, CPreciseFixedPoint Weekly)
{
  AppendFixedLine(sBody, pszKey, "VALUE", Value, true);
  sBody += " ";
  SLocalizeArg Argument;
  Argument.SetPrecise("NUM", Weekly);
  CString sLine;
  sBody += Localize(sLine, "WEEKLY_CHANGE_NUM", &Argument, 1);
  sBody += "\n";
}

// The modifier's description lines, one per recorded source.
void AppendModifierLines(CString& sBody, const CModifier& Modifiers, ModifierType Type)
{
  sBody += Modifiers.GetDefinitionText(Type, 1000, 2, Modifiers.GetChildDepth(), false, nullptr, nullptr, 0);
}

// A signed coloured number with two decimals (x 100 and "%" for a
// percentage), positive shown as good.
CString FormatSignedColoured(CFixedPoint Value, bool bPercent)
{
  const CFixedPoint Shown = bPercent ? Value * 100 : Value;
  CString sText = Value.GetRaw() > 0 ? "\x11G+" : (Value.GetRaw() < 0 ? "\x11R" : "\x11Y");
  sText += Shown.ToStringWithDecimals(2);
  if (bPercent)
    sText += "%";
  sText += "\x11!";
  return sText;
}

// "HEADER" (KEY = the localised mood), plus the effect header with the base
// when the body has lines; then the body.
CString BuildMoodTooltip(const char* pszMood, const char* pszEffectHeader, CFixedPoint Base, const CString& sBody)
{
  CString sMood;
  Localize(sMood, pszMood);
  CString sHeader;
  LocalizeWithArg(sHeader, "HEADER", "KEY", sMood);
  if (!sBody.IsEmpty())
    AppendFixedLine(sHeader, pszEffectHeader, "VALUE", Base, true);
  return sHeader + sBody;
}

CPreciseFixedPoint KeepInImpactBound(CPreciseFixedPoint Value, CPreciseFixedPoint Bound)
{
  return Clamp(Value, Bound, CPreciseFixedPoint());
}

struct SWeeklyMood
{
  CFixedPoint Gain;
  ModifierType Weekly;
  ModifierType WeeklyFactor;
  const char* pszTotalKey;
};

CFixedPoint GetWeeklyMoodChange(const CModifier& Modifiers, const SWeeklyMood& Mood, CString* pTooltip)
{
  CFixedPoint Value = Mood.Gain;
  CString sBody;
  if (pTooltip != nullptr && Value.GetRaw() != 0)
  {
    SLocalizeArg Argument;
    Argument.SetText("VALUE", FormatSignedColoured(Value, false));
    CString sLine;
    sBody += Localize(sLine, "BASE_VALUE", &Argument, 1);
    sBody += "\n";
  }
  Value += Modifiers.GetValue(Mood.Weekly);
  const CFixedPoint Factor = Modifiers.GetValue(Mood.WeeklyFactor);
  if (pTooltip != nullptr)
  {
    AppendModifierLines(sBody, Modifiers, Mood.Weekly);
    AppendModifierLines(sBody, Modifiers, Mood.WeeklyFactor);
  }
  Value = (Factor + CFixedPoint::VONE) * Value;
  if (pTooltip != nullptr)
  {
    CString sTotal;
    LocalizeWithArg(sTotal, Mood.pszTotalKey, "VAL", FormatSignedColoured(Value, true));
    *pTooltip += sTotal + "\n" + sBody;
  }
  return Value;
}
} // namespace

// Seams ----------------------------------------------------------------------------

int32_t CCountry::SumWarEventHistory(int32_t /*nCounter*/) const { return 0; }

CPreciseFixedPoint CCountry::GetStrategicOperativeWeeklyStabilityChange() const { return CPreciseFixedPoint(); }

CPreciseFixedPoint CCountry::GetStrategicOperativeWeeklyWarSupportChange() const { return CPreciseFixedPoint(); }

CFixedPoint CCountry::GetRulingPartyPopularity() const { return CFixedPoint(); }

// War ----------------------------------------------------------------------------------

bool CCountry::IsInOffensiveWar() const { return GetDiplomacy().IsAtWar(1) && GetDiplomacy().HasOffensiveWarRelation(); }

bool CCountry::IsInDefensiveWar() const { return GetDiplomacy().IsAtWar(1) && GetDiplomacy().HasDefensiveWarRelation(); }

// Stability ------------------------------------------------------------------------------

void CCountry::AddStabilityWarTerm(CFixedPoint& Value, CString* pBody) const
{
  const bool bOffensive = IsInOffensiveWar();
  const bool bDefensive = IsInDefensiveWar();
  if (!bOffensive && !bDefensive)
    return;
  CFixedPoint Term = _Modifiers.GetValue(_MODIFIER_STABILITY_WAR_FACTOR_) + NDefines::NCountry::BASE_STABILITY_WAR_FACTOR;
  if (bOffensive)
    Term += _Modifiers.GetValue(_MODIFIER_STABILITY_OFFENSIVE_WAR_FACTOR_);
  if (bDefensive)
    Term += _Modifiers.GetValue(_MODIFIER_STABILITY_DEFENSIVE_WAR_FACTOR_);
  Value += Term;
  if (pBody != nullptr)
    AppendFixedLine(*pBody, "STABILITY_WAR_FACTOR", "VALUE", Term);
}

void CCountry::AddStabilityPopularityTerm(CFixedPoint& Value, CString* pBody) const
{
  const CFixedPoint Factor = _Modifiers.GetValue(_MODIFIER_STABILITY_POPULARITY_FACTOR_) +
                             NDefines::NCountry::BASE_STABILITY_PARTY_POPULARITY_FACTOR;
  const CFixedPoint Scaled = GetRulingPartyPopularity() * Factor;
  const CFixedPoint Term = Scaled / CFixedPoint::FromInt(100);
  Value += Term;
  if (pBody != nullptr)
    AppendFixedLine(*pBody, "STABILITY_POPULARITY_FACTOR", "VALUE", Term);
}

CFixedPoint CCountry::GetStability(CString* pTooltip) const
{
  CString sBody;
  CString* pBody = pTooltip != nullptr ? &sBody : nullptr;
  CFixedPoint Value = _Stability;
  if (pBody != nullptr)
    AppendFixedLine(sBody, "BASE_CONTRIBUTION", "VALUE", _Stability);
  AddStabilityWarTerm(Value, pBody);
  AddStabilityPopularityTerm(Value, pBody);
  const CFixedPoint Propaganda = _StabilityFromPropaganda.ToFixedPoint();
  Value += Propaganda;
  const CPreciseFixedPoint Weekly = GetStrategicOperativeWeeklyStabilityChange();
  if (pBody != nullptr && (Weekly < CPreciseFixedPoint() || Propaganda.GetRaw() != 0))
    AppendWeeklyTermLine(sBody, "STABILITY_PROPAGANDA", Propaganda, Weekly);
  Value += _Modifiers.GetValue(_MODIFIER_STABILITY_FACTOR_);
  if (pTooltip != nullptr)
  {
    AppendModifierLines(sBody, _Modifiers, _MODIFIER_STABILITY_FACTOR_);
    if (GetWeeklyStabilityChange().GetRaw() != 0)
      GetWeeklyStabilityChange(&sBody);
    *pTooltip = BuildMoodTooltip("STABILITY", "STABILITY_EFFECT_HEADER", _Stability, sBody);
  }
  return Clamp(Value, NDefines::NCountry::MIN_STABILITY, NDefines::NCountry::MAX_STABILITY);
}

CFixedPoint CCountry::GetWeeklyStabilityChange(CString* pTooltip) const
{
  return GetWeeklyMoodChange(_Modifiers,
                             {NDefines::NCountry::WEEKLY_STABILITY_GAIN, _MODIFIER_STABILITY_WEEKLY_,
                              _MODIFIER_STABILITY_WEEKLY_FACTOR_, "STABILITY_WEEKLY_TOTAL_CHANGE"},
                             pTooltip);
}

// War support ---------------------------------------------------------------------------

void CCountry::AddWarSupportWarTerms(CFixedPoint& Value, CString* pBody) const
{
  if (IsInOffensiveWar())
  {
    Value += NDefines::NCountry::WAR_SUPPORT_OFFNSIVE_WAR;
    if (pBody != nullptr)
      AppendFixedLine(*pBody, "WAR_SUPPORT_AT_OFFENSIVE_WAR", "VALUE", NDefines::NCountry::WAR_SUPPORT_OFFNSIVE_WAR);
  }
  if (IsInDefensiveWar())
  {
    Value += NDefines::NCountry::WAR_SUPPORT_DEFENSIVE_WAR;
    if (pBody != nullptr)
      AppendFixedLine(*pBody, "WAR_SUPPORT_AT_DEFENSIVE_WAR", "VALUE", NDefines::NCountry::WAR_SUPPORT_DEFENSIVE_WAR);
  }
}

void CCountry::AddWarSupportTensionTerm(CFixedPoint& Value, CString* pBody) const
{
  const CGameState* pGameState = CCurrentGameState::GetInstance();
  const CFixedPoint Tension = pGameState != nullptr ? pGameState->GetWorldTension() : CFixedPoint();
  const CFixedPoint Term = Tension * NDefines::NCountry::WAR_SUPPORT_TENSION_IMPACT;
  Value += Term;
  if (pBody != nullptr && Term.GetRaw() != 0)
    AppendFixedLine(*pBody, "WAR_SUPPORT_TENSION", "VALUE", Term);
}

void CCountry::AddWarSupportInterceptionTerm(CFixedPoint& Value, CString* pBody) const
{
  CPreciseFixedPoint Interceptions(CFixedPoint::SafeFromInt(SumWarEventHistory(1)));
  Interceptions *= NDefines::NCountry::INTERCEPTION_WAR_SUPPORT_SCALE;
  const CFixedPoint Bound = NDefines::NCountry::INTERCEPTION_BOMBING_WAR_SUPPORT_IMPACT;
  const CFixedPoint Term = Clamp(Interceptions.ToFixedPoint(), -Bound, Bound);
  Value += Term;
  if (pBody != nullptr && Term.GetRaw() != 0)
    AppendFixedLine(*pBody, "WAR_SUPPORT_INTERCEPTION", "VALUE", Term);
}

CFixedPoint CCountry::GetWarSupport(CString* pTooltip) const
{
  CString sBody;
  CString* pBody = pTooltip != nullptr ? &sBody : nullptr;
  CFixedPoint Value = _WarSupport;
  if (pBody != nullptr)
    AppendFixedLine(sBody, "BASE_CONTRIBUTION", "VALUE", _WarSupport);
  AddWarSupportWarTerms(Value, pBody);
  AddWarSupportTensionTerm(Value, pBody);

  struct SEventTerm
  {
    CPreciseFixedPoint Accumulated;
    CPreciseFixedPoint Weekly;
    const char* pszKey;
  };
  const SEventTerm Bombing{_WarSupportFromBombing, GetWeeklyBombingWarSupportChange(), "WAR_SUPPORT_BEING_BOMBED"};
  const SEventTerm Losses{_WarSupportFromHeroesKilled, GetWeeklyHeroesKilledWarSupportChange(),
                          "WAR_SUPPORT_HEROES_BEING_KILLED"};
  const SEventTerm Convoys{_WarSupportFromConvoysRaided, GetWeeklyConvoysRaidedWarSupportChange(),
                           "WAR_SUPPORT_CONVOYS_BEING_RAIDED"};
  const SEventTerm Propaganda{_WarSupportFromPropaganda, GetStrategicOperativeWeeklyWarSupportChange(),
                              "WAR_SUPPORT_PROPAGANDA"};
  const auto AddEventTerm = [&](const SEventTerm& Term) {
    const CFixedPoint Amount = Term.Accumulated.ToFixedPoint();
    Value += Amount;
    if (pBody != nullptr && (Term.Weekly < CPreciseFixedPoint() || Amount.GetRaw() < 0))
      AppendWeeklyTermLine(sBody, Term.pszKey, Amount, Term.Weekly);
  };
  AddEventTerm(Bombing);
  AddWarSupportInterceptionTerm(Value, pBody);
  AddEventTerm(Losses);
  AddEventTerm(Convoys);
  AddEventTerm(Propaganda);

  Value += _Modifiers.GetValue(_MODIFIER_WAR_SUPPORT_FACTOR_);
  if (pTooltip != nullptr)
  {
    AppendModifierLines(sBody, _Modifiers, _MODIFIER_WAR_SUPPORT_FACTOR_);
    if (GetWeeklyWarSupportChange().GetRaw() != 0)
      GetWeeklyWarSupportChange(&sBody);
    *pTooltip = BuildMoodTooltip("WAR_SUPPORT", "WAR_SUPPORT_EFFECT_HEADER", _WarSupport, sBody);
  }
  return Clamp(Value, NDefines::NCountry::MIN_WAR_SUPPORT, NDefines::NCountry::MAX_WAR_SUPPORT);
}

CFixedPoint CCountry::GetWeeklyWarSupportChange(CString* pTooltip) const
{
  return GetWeeklyMoodChange(_Modifiers,
                             {NDefines::NCountry::WEEKLY_WAR_SUPPORT_GAIN, _MODIFIER_WAR_SUPPORT_WEEKLY_,
                              _MODIFIER_WAR_SUPPORT_WEEKLY_FACTOR_, "WAR_SUPPORT_WEEKLY_TOTAL_CHANGE"},
                             pTooltip);
}

CPreciseFixedPoint CCountry::GetWeeklyWarEventChange(int32_t nCounter, CPreciseFixedPoint Scale,
                                                     CPreciseFixedPoint Floor, CPreciseFixedPoint Decay,
                                                     ModifierType Type) const
{
  CPreciseFixedPoint Change(CFixedPoint::SafeFromInt(SumWarEventHistory(nCounter)));
  Change *= Scale;
  Change /= CPreciseFixedPoint(1000);
  Change = std::max(Change, Floor);
  Change += Decay;
  Change += CPreciseFixedPoint::FromFixedPoint(_Modifiers.GetValue(Type));
  return Change;
}

CPreciseFixedPoint CCountry::GetWeeklyBombingWarSupportChange() const
{
  return GetWeeklyWarEventChange(0, NDefines::NCountry::BOMBING_WAR_SUPPORT_PENALTY_SCALE,
                                 NDefines::NCountry::MAX_BOMBING_WEEKLY_WAR_SUPPORT_PENALTY,
                                 NDefines::NCountry::BOMBING_WEEKLY_WAR_SUPPORT_PENALTY_DECAY,
                                 _MODIFIER_WEEKLY_BOMBING_WAR_SUPPORT_);
}

CPreciseFixedPoint CCountry::GetWeeklyHeroesKilledWarSupportChange() const
{
  return GetWeeklyWarEventChange(2, NDefines::NCountry::HEROES_BEING_KILLED_WAR_SUPPORT_PENALTY_SCALE,
                                 NDefines::NCountry::MAX_HEROES_BEING_KILLED_WEEKLY_WAR_SUPPORT_PENALTY,
                                 NDefines::NCountry::HEROES_BEING_KILLED_WEEKLY_WAR_SUPPORT_PENALTY_DECAY,
                                 _MODIFIER_WEEKLY_CASUALTIES_WAR_SUPPORT_);
}

CPreciseFixedPoint CCountry::GetWeeklyConvoysRaidedWarSupportChange() const
{
  return GetWeeklyWarEventChange(3, NDefines::NCountry::CONVOYS_BEING_RAIDED_WAR_SUPPORT_PENALTY_SCALE,
                                 NDefines::NCountry::MAX_CONVOYS_BEING_RAIDED_WEEKLY_WAR_SUPPORT_PENALTY,
                                 NDefines::NCountry::CONVOYS_BEING_RAIDED_WEEKLY_WAR_SUPPORT_PENALTY_DECAY,
                                 _MODIFIER_WEEKLY_CONVOYS_WAR_SUPPORT_);
}

// Changes ------------------------------------------------------------------------------

void CCountry::SetStability(CFixedPoint Value)
{
  _Stability = Clamp(Value, NDefines::NCountry::MIN_STABILITY, NDefines::NCountry::MAX_STABILITY);
}

void CCountry::SetWarSupport(CFixedPoint Value)
{
  _WarSupport = Clamp(Value, NDefines::NCountry::MIN_WAR_SUPPORT, NDefines::NCountry::MAX_WAR_SUPPORT);
}

void CCountry::AddStability(CFixedPoint Delta) { SetStability(_Stability + Delta); }

void CCountry::AddWarSupport(CFixedPoint Delta) { SetWarSupport(_WarSupport + Delta); }

void CCountry::UpdateStabilityWeekly()
{
  _StabilityFromPropaganda = KeepInImpactBound(_StabilityFromPropaganda + GetStrategicOperativeWeeklyStabilityChange(),
                                               NDefines::NCountry::MAX_PROPAGANDA_STABILITY_IMPACT);
  AddStability(GetWeeklyStabilityChange());
  UpdateWarSupportWeekly();
}

void CCountry::UpdateWarSupportWeekly()
{
  _WarSupportFromHeroesKilled =
      KeepInImpactBound(_WarSupportFromHeroesKilled + GetWeeklyHeroesKilledWarSupportChange(),
                        NDefines::NCountry::MAX_HEROES_BEING_KILLED_WAR_SUPPORT_IMPACT);
  _WarSupportFromConvoysRaided =
      KeepInImpactBound(_WarSupportFromConvoysRaided + GetWeeklyConvoysRaidedWarSupportChange(),
                        NDefines::NCountry::MAX_CONVOYS_BEING_RAIDED_WAR_SUPPORT_IMPACT);
  _WarSupportFromBombing = KeepInImpactBound(_WarSupportFromBombing + GetWeeklyBombingWarSupportChange(),
                                             NDefines::NCountry::MAX_BOMBING_WAR_SUPPORT_IMPACT);
  _WarSupportFromPropaganda =
      KeepInImpactBound(_WarSupportFromPropaganda + GetStrategicOperativeWeeklyWarSupportChange(),
                        NDefines::NCountry::MAX_PROPAGANDA_WAR_SUPPORT_IMPACT);
  AddWarSupport(GetWeeklyWarSupportChange());
}
