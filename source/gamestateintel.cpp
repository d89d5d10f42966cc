#include "gamestate.h"
#include "gamestateintel.h"

#include "country.h"
#include "defines_game.h"
#include "defines_intel.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/faction.h"
#include "intel/countryintel.h"

#include <algorithm>

namespace
{
int32_t FindRoot(const CQorArray<int32_t>& Parents, int32_t nIndex)
{
  while (Parents[nIndex] != nIndex)
    nIndex = Parents[nIndex];
  return nIndex;
}

// The index a country shares its intel through (itself for none).
int32_t GetIntelSharingLink(const CCountry& Country, int32_t nIndex)
{
  const CDiplomacyStatus& Diplomacy = Country.GetDiplomacyStatus();
  const CCountryTag Overlord = Diplomacy.GetOverlord();
  if (Overlord.IsValid())
    return Overlord.GetCountryIndex();
  const CFaction* pFaction = Diplomacy.GetFaction();
  if (pFaction != nullptr && !pFaction->GetMembers().IsEmpty() && pFaction->GetMembers()[0] != &Country)
    return pFaction->GetMembers()[0]->GetTag().GetCountryIndex();
  return nIndex;
}

SCountryIntelInstance IntelFactors(const CModifier& Modifiers)
{
  return {CFixedPoint::VONE + Modifiers.GetValue(_MODIFIER_CIVILIAN_INTEL_FACTOR_),
          CFixedPoint::VONE + Modifiers.GetValue(_MODIFIER_ARMY_INTEL_FACTOR_),
          CFixedPoint::VONE + Modifiers.GetValue(_MODIFIER_NAVY_INTEL_FACTOR_),
          CFixedPoint::VONE + Modifiers.GetValue(_MODIFIER_AIRFORCE_INTEL_FACTOR_)};
}

// Seven flat decays, then seven multipliers, by dynamic kind; kind 0 never
// decays.
CQorArray<CFixedPoint> BuildDecayTable()
{
  using namespace NDefines::NIntel;
  const CFixedPoint Flat[] = {CFixedPoint::VZERO,
                              DYNAMIC_INTEL_SOURCE_EVENT_FLAT_DECAY,
                              DYNAMIC_INTEL_SOURCE_LAND_COMBAT_FLAT_DECAY,
                              DYNAMIC_INTEL_SOURCE_NAVAL_COMBAT_FLAT_DECAY,
                              DYNAMIC_INTEL_SOURCE_AIR_COMBAT_FLAT_DECAY,
                              DYNAMIC_INTEL_SOURCE_AIR_RECON_FLAT_DECAY,
                              DYNAMIC_INTEL_SOURCE_CAPTURED_OPERATIVE_FLAT_DECAY};
  const CFixedPoint Mult[] = {CFixedPoint::VONE,
                              DYNAMIC_INTEL_SOURCE_EVENT_MULT_DECAY,
                              DYNAMIC_INTEL_SOURCE_LAND_COMBAT_MULT_DECAY,
                              DYNAMIC_INTEL_SOURCE_NAVAL_COMBAT_MULT_DECAY,
                              DYNAMIC_INTEL_SOURCE_AIR_COMBAT_MULT_DECAY,
                              DYNAMIC_INTEL_SOURCE_AIR_RECON_MULT_DECAY,
                              DYNAMIC_INTEL_SOURCE_CAPTURED_OPERATIVE_MULT_DECAY};
  CQorArray<CFixedPoint> Table;
  Table.Assign(Flat, DYNAMIC_INTEL_SOURCE_COUNT);
  Table.InsertRange(Table.GetSize(), Mult, DYNAMIC_INTEL_SOURCE_COUNT);
  return Table;
}
} // namespace

CQorArray<CQorArray<int32_t>> BuildIntelSharingGroups(const CQorArray<int32_t>& Links)
{
  const int32_t nCountries = Links.GetSize();
  CQorArray<int32_t> Parents;
  for (int32_t i = 0; i < nCountries; ++i)
    Parents.PushBack(i);
  for (int32_t i = 0; i < nCountries; ++i)
  {
    if (Links[i] != i && Links[i] >= 0 && Links[i] < nCountries)
      Parents[i] = FindRoot(Parents, Links[i]);
  }

  CQorArray<CQorArray<int32_t>> Groups;
  CQorArray<int32_t> GroupOfRoot;
  GroupOfRoot.Resize(nCountries, -1);
  for (int32_t i = 0; i < nCountries; ++i)
  {
    const int32_t nRoot = FindRoot(Parents, i);
    if (nRoot == i)
      continue;
    if (GroupOfRoot[nRoot] < 0)
    {
      GroupOfRoot[nRoot] = Groups.GetSize();
      Groups.PushBack(CQorArray<int32_t>());
      Groups.GetTailData().PushBack(nRoot);
    }
    Groups[GroupOfRoot[nRoot]].PushBack(i);
  }
  return Groups;
}

CIntelArray ComputeCryptologyIntel(int32_t nObserver, const CQorArray<CFixedPoint>& Encryption,
                                   const CQorArray<CFixedPoint>& Decryption, const SCountryIntelInstance& Factors)
{
  const int32_t nCountries = Encryption.GetSize();
  CIntelArray Bonus;
  Bonus.Resize(nCountries, SCountryIntelInstance());
  const CFixedPoint D = Decryption[nObserver];
  if (D == CFixedPoint::VZERO)
    return Bonus;
  for (int32_t i = 0; i < nCountries; ++i)
  {
    if (i == nObserver)
      continue;
    const CFixedPoint Ratio = (CFixedPoint::VONE + D) / std::max(CFixedPoint::VONE + Encryption[i], CFixedPoint::VONE);
    if (Ratio > CFixedPoint::VZERO)
      Bonus[i] = Factors.Scaled(Ratio);
  }
  return Bonus;
}

void ShareIntelInGroup(const CQorArray<int32_t>& Group, CQorArray<CIntelArray>& Raw, CFixedPoint Factor,
                       CQorArray<CIntelArray>& Shares)
{
  // The best of the group is taken before any member changes.
  CIntelArray Best;
  for (int32_t nMember : Group)
  {
    const CIntelArray& Intel = Raw[nMember];
    if (Intel.IsEmpty())
      continue;
    if (Best.IsEmpty())
    {
      Best = Intel;
      continue;
    }
    for (int32_t t = 0; t < Best.GetSize() && t < Intel.GetSize(); ++t)
      Best[t] = SCountryIntelInstance::Max(Best[t], Intel[t]);
  }
  for (int32_t nMember : Group)
  {
    CIntelArray& Intel = Raw[nMember];
    if (Intel.IsEmpty())
      continue;
    CIntelArray& Share = Shares[nMember];
    Share.Resize(Intel.GetSize(), SCountryIntelInstance());
    for (int32_t t = 0; t < Intel.GetSize() && t < Best.GetSize(); ++t)
    {
      const SCountryIntelInstance Gap = SCountryIntelInstance::Max(
          SCountryIntelInstance(),
          {Best[t]._Civilian - Intel[t]._Civilian, Best[t]._Army - Intel[t]._Army, Best[t]._Navy - Intel[t]._Navy,
           Best[t]._Air - Intel[t]._Air});
      Share[t] = Gap.Scaled(Factor);
      Intel[t] += Share[t];
    }
  }
}

void CGameState::UpdateCountryIntel(const CQorArray<int32_t>& Existing)
{
  const int32_t nCountries = _Countries.GetSize();
  for (int32_t nIndex : Existing)
  {
    CCountry& Country = *_Countries[nIndex];
    Country.UpdateRadarIntel();
    Country.DailyOperationsStep();
    Country.DailyDecryptionStep();
  }

  const CQorArray<SDynamicIntelKindParameters> KindParameters = CCountryIntel::GetDynamicKindParameters();
  const CQorArray<SCountryIntelInstance> Maximums = CCountryIntel::GetComputationParameters();
  const CQorArray<CFixedPoint> DecayTable = BuildDecayTable();
  for (int32_t nIndex : Existing)
    _Countries[nIndex]->AccessCountryIntel().AggregateDynamicPools(KindParameters);

  // What each country gives away and its effective encryption and
  // decryption; zero for the countries that do not exist.
  CIntelArray ToOthers;
  ToOthers.Resize(nCountries, SCountryIntelInstance());
  CQorArray<CFixedPoint> Encryption;
  Encryption.Resize(nCountries, CFixedPoint::VZERO);
  CQorArray<CFixedPoint> Decryption;
  Decryption.Resize(nCountries, CFixedPoint::VZERO);
  for (int32_t nIndex : Existing)
  {
    const CCountry& Country = *_Countries[nIndex];
    const CModifier& Modifiers = Country.GetModifiers();
    ToOthers[nIndex] = Country.GetCountryIntel().GetIntelToOthers();
    Encryption[nIndex] = Modifiers.GetValue(_MODIFIER_ENCRYPTION_) *
                         (CFixedPoint::VONE + Modifiers.GetValue(_MODIFIER_ENCRYPTION_FACTOR_));
    Decryption[nIndex] = Modifiers.GetValue(_MODIFIER_DECRYPTION_) *
                         (CFixedPoint::VONE + Modifiers.GetValue(_MODIFIER_DECRYPTION_FACTOR_));
  }

  CQorArray<CIntelArray> Raw;
  Raw.Resize(nCountries);
  for (int32_t nIndex : Existing)
  {
    CCountry& Country = *_Countries[nIndex];
    CCountryIntel& Intel = Country.AccessCountryIntel();
    CIntelArray& Observed = Raw[nIndex];
    Observed = Intel.CombineSources(Maximums, nCountries);
    const CIntelArray Decrypted =
        ComputeCryptologyIntel(nIndex, Encryption, Decryption, NDefines::NIntel::ENCRYPTION_DECRYPTION_INTEL_FACTORS);
    const SCountryIntelInstance Factors = IntelFactors(Country.GetModifiers());
    for (int32_t t = 0; t < nCountries; ++t)
    {
      Observed[t] += ToOthers[t];
      Observed[t] += Decrypted[t];
      Observed[t] = Observed[t].Scaled(Factors);
    }
    Intel.StoreBreakdowns();
    Intel.SetDecryptionIntel(Decrypted);
    Intel.ClearAllianceShare();
  }

  CQorArray<int32_t> Links;
  for (int32_t i = 0; i < nCountries; ++i)
    Links.PushBack(i);
  for (int32_t nIndex : Existing)
    Links[nIndex] = GetIntelSharingLink(*_Countries[nIndex], nIndex);
  CQorArray<CIntelArray> Shares;
  Shares.Resize(nCountries);
  for (const CQorArray<int32_t>& Group : BuildIntelSharingGroups(Links))
    ShareIntelInGroup(Group, Raw, NDefines::NCountry::INTEL_FROM_ALLIANCE_FACTOR, Shares);

  for (int32_t nIndex : Existing)
  {
    CCountryIntel& Intel = _Countries[nIndex]->AccessCountryIntel();
    if (!Shares[nIndex].IsEmpty())
      Intel.SetAllianceShare(Shares[nIndex]);
    Intel.SetIntel(Raw[nIndex]);
    Intel.DecayDynamicPools(DecayTable);
  }
}
