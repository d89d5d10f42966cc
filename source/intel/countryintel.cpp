#include "intel/countryintel.h"

#include "country.h"
#include "defines_intel.h"
#include "gamelogcategories.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"

namespace
{
constexpr int32_t INTEL_COMPONENTS = 4;

// What an absolute maximum is while its define is empty: the largest whole
// fixed-point value.
const CFixedPoint UNCAPPED = CFixedPoint::FromRaw(2147483000);

struct SKindDefines
{
  const CQorArray<CFixedPoint>* pMaximums;
  const char* pszMaximumsName;
};

SCountryIntelInstance FromValues(const CQorArray<CFixedPoint>& Values)
{
  return {Values[0], Values[1], Values[2], Values[3]};
}

SCountryIntelInstance AllComponents(CFixedPoint Value) { return {Value, Value, Value, Value}; }

// The first four values of a define, else Fallback; one to three values are
// reported as the define's mistake.
SCountryIntelInstance ReadIntelDefine(const CQorArray<CFixedPoint>& Values, const char* pszName,
                                      const SCountryIntelInstance& Fallback)
{
  if (Values.GetSize() >= INTEL_COMPONENTS)
    return FromValues(Values);
  if (!Values.IsEmpty())
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY)
        << "Expected " << pszName << " to contain 0 or " << INTEL_COMPONENTS << " values\n";
  return Fallback;
}

SKindDefines GetStaticKindDefines(int32_t nKind)
{
  using namespace NDefines::NIntel;
  switch (nKind)
  {
  case STATIC_INTEL_SOURCE_OPERATION_TOKENS:
    return {&STATIC_INTEL_SOURCE_OPERATION_TOKENS_MAXIMUMS, "STATIC_INTEL_SOURCE_OPERATION_TOKENS_MAXIMUMS"};
  case STATIC_INTEL_SOURCE_BROKEN_CYPHER:
    return {&STATIC_INTEL_SOURCE_BROKEN_CYPHER_MAXIMUMS, "STATIC_INTEL_SOURCE_BROKEN_CYPHER_MAXIMUMS"};
  case STATIC_INTEL_SOURCE_RADAR:
    return {&STATIC_INTEL_SOURCE_RADAR_MAXIMUMS, "STATIC_INTEL_SOURCE_RADAR_MAXIMUMS"};
  case STATIC_INTEL_SOURCE_INTEL_NETWORK:
    return {&STATIC_INTEL_SOURCE_INTEL_NETWORK_MAXIMUMS, "STATIC_INTEL_SOURCE_INTEL_NETWORK_MAXIMUMS"};
  default:
    return {nullptr, nullptr};
  }
}

struct SDynamicKindDefines
{
  const CQorArray<CFixedPoint>* pMaximums;
  const char* pszMaximumsName;
  const CQorArray<CFixedPoint>* pAbsoluteMaximums;
  const char* pszAbsoluteMaximumsName;
  CFixedPoint LogFactor;
  CFixedPoint Divisor;
};

#define KARVANE_DYNAMIC_INTEL_DEFINES(STEM)                                                                           \
  SDynamicKindDefines                                                                                                 \
  {                                                                                                                   \
    &DYNAMIC_INTEL_SOURCE_##STEM##_MAXIMUMS, "DYNAMIC_INTEL_SOURCE_" #STEM "_MAXIMUMS",                              \
        &DYNAMIC_INTEL_SOURCE_##STEM##_ABSOLUTE_MAXIMUMS, "DYNAMIC_INTEL_SOURCE_" #STEM "_ABSOLUTE_MAXIMUMS",         \
        DYNAMIC_INTEL_SOURCE_##STEM##_AGGREGAT_LOG_FACTOR, DYNAMIC_INTEL_SOURCE_##STEM##_AGGREGAT_DIVISOR             \
  }

SDynamicKindDefines GetDynamicKindDefines(int32_t nKind)
{
  using namespace NDefines::NIntel;
  switch (nKind)
  {
  case DYNAMIC_INTEL_SOURCE_EVENT:
    return KARVANE_DYNAMIC_INTEL_DEFINES(EVENT);
  case DYNAMIC_INTEL_SOURCE_LAND_COMBAT:
    return KARVANE_DYNAMIC_INTEL_DEFINES(LAND_COMBAT);
  case DYNAMIC_INTEL_SOURCE_NAVAL_COMBAT:
    return KARVANE_DYNAMIC_INTEL_DEFINES(NAVAL_COMBAT);
  case DYNAMIC_INTEL_SOURCE_AIR_COMBAT:
    return KARVANE_DYNAMIC_INTEL_DEFINES(AIR_COMBAT);
  case DYNAMIC_INTEL_SOURCE_AIR_RECON:
    return KARVANE_DYNAMIC_INTEL_DEFINES(AIR_RECON);
  case DYNAMIC_INTEL_SOURCE_CAPTURED_OPERATIVE:
    return KARVANE_DYNAMIC_INTEL_DEFINES(CAPTURED_OPERATIVE);
  default:
    return {nullptr, nullptr, nullptr, nullptr, CFixedPoint(), CFixedPoint()};
  }
}
#undef KARVANE_DYNAMIC_INTEL_DEFINES
} // namespace

SCountryIntelInstance CCountryIntel::GetIntelOn(CCountryTag Tag) const
{
  if (!Tag.IsValid())
    return SCountryIntelInstance();
  const int32_t nIndex = Tag.GetCountryIndex();
  return nIndex >= 0 && nIndex < _Intel.GetSize() ? _Intel[nIndex] : SCountryIntelInstance();
}

SCountryIntelInstance CCountryIntel::GetIntelToOthers() const
{
  QOR_ASSERT_MSG(_pCountry->GetTag().IsValid(), "_Owner.IsValid()");
  const CModifier& Modifiers = _pCountry->GetModifiers();
  return {Modifiers.GetValue(_MODIFIER_CIVILIAN_INTEL_TO_OTHERS_), Modifiers.GetValue(_MODIFIER_ARMY_INTEL_TO_OTHERS_),
          Modifiers.GetValue(_MODIFIER_NAVY_INTEL_TO_OTHERS_), Modifiers.GetValue(_MODIFIER_AIRFORCE_INTEL_TO_OTHERS_)};
}

void CCountryIntel::AddDynamicIntel(int32_t nKind, CCountryTag Tag, const SCountryIntelInstance& Value)
{
  if (nKind <= DYNAMIC_INTEL_SOURCE_NONE || nKind >= DYNAMIC_INTEL_SOURCE_COUNT || !Tag.IsValid())
    return;
  _DynamicPools[nKind].Add(Tag.GetCountryIndex(), Value);
}

void CCountryIntel::Reset()
{
  _Intel.Clear();
  _AllianceShare.Clear();
  _DecryptionIntel.Clear();
  _DynamicBreakdown.Clear();
  _PreviousDynamicBreakdown.Clear();
  for (CDynamicIntelSourcePool& Pool : _DynamicPools)
    Pool = CDynamicIntelSourcePool();
}

SCountryIntelInstance CCountryIntel::GetCountryLevelMaximums()
{
  CQorArray<CFixedPoint>& Maximums = NDefines::NIntel::COUNTRY_LEVEL_INTEL_MAXIMUMS;
  if (Maximums.GetSize() != INTEL_COMPONENTS)
  {
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY)
        << "Expected INTEL_COUNTRY_LEVEL_MAXIMUMS to contain " << INTEL_COMPONENTS << " values\n";
    Maximums.Resize(INTEL_COMPONENTS, CFixedPoint::VONE);
  }
  return FromValues(Maximums);
}

CQorArray<SCountryIntelInstance> CCountryIntel::GetComputationParameters()
{
  const SCountryIntelInstance CountryLevel = GetCountryLevelMaximums();
  CQorArray<SCountryIntelInstance> Rows;
  Rows.Resize(MAXIMUMS_ROWS, SCountryIntelInstance());
  Rows[COUNTRY_LEVEL_ROW] = CountryLevel;
  for (int32_t nKind = STATIC_INTEL_SOURCE_NONE + 1; nKind < STATIC_INTEL_SOURCE_COUNT; ++nKind)
  {
    const SKindDefines Defines = GetStaticKindDefines(nKind);
    Rows[FIRST_STATIC_ROW + nKind] = Defines.pMaximums != nullptr
                                         ? ReadIntelDefine(*Defines.pMaximums, Defines.pszMaximumsName, CountryLevel)
                                         : CountryLevel;
  }
  for (int32_t nKind = DYNAMIC_INTEL_SOURCE_NONE + 1; nKind < DYNAMIC_INTEL_SOURCE_COUNT; ++nKind)
  {
    const SDynamicKindDefines Defines = GetDynamicKindDefines(nKind);
    Rows[FIRST_DYNAMIC_ROW + nKind] = ReadIntelDefine(*Defines.pMaximums, Defines.pszMaximumsName, CountryLevel);
  }
  return Rows;
}

CQorArray<SDynamicIntelKindParameters> CCountryIntel::GetDynamicKindParameters()
{
  CQorArray<SDynamicIntelKindParameters> Rows;
  Rows.Resize(DYNAMIC_INTEL_SOURCE_COUNT, SDynamicIntelKindParameters());
  for (int32_t nKind = DYNAMIC_INTEL_SOURCE_NONE + 1; nKind < DYNAMIC_INTEL_SOURCE_COUNT; ++nKind)
  {
    const SDynamicKindDefines Defines = GetDynamicKindDefines(nKind);
    Rows[nKind] = {Defines.LogFactor, Defines.Divisor,
                   ReadIntelDefine(*Defines.pAbsoluteMaximums, Defines.pszAbsoluteMaximumsName,
                                   AllComponents(UNCAPPED))};
  }
  return Rows;
}

void CCountryIntel::AggregateDynamicPools(const CQorArray<SDynamicIntelKindParameters>& Parameters)
{
  for (int32_t nKind = 0; nKind < DYNAMIC_INTEL_SOURCE_COUNT && nKind < Parameters.GetSize(); ++nKind)
    _DynamicPools[nKind].Aggregate(Parameters[nKind]);
}

CQorArray<SCountryIntelInstance> CCountryIntel::CombineSources(const CQorArray<SCountryIntelInstance>& Maximums,
                                                               int32_t nCountries) const
{
  CQorArray<SCountryIntelInstance> Raw;
  Raw.Resize(nCountries, SCountryIntelInstance());
  for (int32_t nKind = 0; nKind < DYNAMIC_INTEL_SOURCE_COUNT; ++nKind)
  {
    const SCountryIntelInstance& Cap = Maximums[FIRST_DYNAMIC_ROW + nKind];
    for (const CCountryIntelList::Pair& Entry : _DynamicPools[nKind].GetValues())
    {
      QOR_ASSERT_MSG(Entry.first >= 0 && Entry.first < nCountries, "Invalid country index in intel source");
      if (Entry.first < 0 || Entry.first >= nCountries)
        continue;
      Raw[Entry.first] += SCountryIntelInstance::Min(Entry.second, Cap);
    }
  }
  for (SCountryIntelInstance& Value : Raw)
    Value = SCountryIntelInstance::Min(Value, Maximums[COUNTRY_LEVEL_ROW]);
  return Raw;
}

void CCountryIntel::StoreBreakdowns()
{
  _PreviousDynamicBreakdown = std::move(_DynamicBreakdown);
  _DynamicBreakdown.Clear();
  for (const CDynamicIntelSourcePool& Pool : _DynamicPools)
    _DynamicBreakdown.PushBack(Pool.GetValues());
}

void CCountryIntel::DecayDynamicPools(const CQorArray<CFixedPoint>& DecayTable)
{
  if (DecayTable.GetSize() < 2 * DYNAMIC_INTEL_SOURCE_COUNT)
    return;
  for (int32_t nKind = 0; nKind < DYNAMIC_INTEL_SOURCE_COUNT; ++nKind)
    _DynamicPools[nKind].Decay(DecayTable[nKind], DecayTable[DYNAMIC_INTEL_SOURCE_COUNT + nKind]);
}
