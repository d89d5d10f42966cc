#include "country.h"

#include "ai/countryai.h"
#include "characters/country_characters.h"
#include "countrymanpower.h"
#include "defines_game.h"
#include "dynamicmodifiercontainer.h"
#include "rule.h"
#include "defines_military.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/diplomaticaction.h"
#include "diplomacy/incomingdiplomaticaction.h"
#include "dynamicvariables.h"
#include "gamestate.h"
#include "intel/countryintel.h"
#include "politics/decisionstatus.h"
#include "production/productionstatus.h"
#include "supply/countrytrade.h"
#include "technology/countrytechnology.h"
#include "variables.h"

#include "qor_core/assert.h"

#include <limits>

CCountry::CCountry(CCountryTag Tag, const CString& sTagText)
    : _Tag(Tag), _TagText(sTagText), _pDiplomacyStatus(new CDiplomacyStatus(*this)),
      _pTechnology(new CCountryTechnology(*this)), _pProductionStatus(new CProductionStatus(*this)),
      _pCountryCharacters(new CCountryCharacters()),
      _pVariables(new CVariables(&CountryDynamicVariables())), _pManpower(new CCountryManpower(Tag)),
      _pRules(new CRule()), _pExtraRules(new CRule()), _pDynamicModifiers(new CDynamicModifierContainer()),
      _pDecisionStatus(new CDecisionStatus(*this)), _pIntel(new CCountryIntel(*this))
{
  _pDynamicModifiers->SetOwnerCountry(this);
  Reset();
}

CCountry::~CCountry() = default;

CString CCountry::GetNameCapitalized() const
{
  CString sName = _NameDef;
  sName.CapitalizeFirst();
  return sName;
}

// Diplomacy -----------------------------------------------------------------------

const CDiplomacyStatus& CCountry::GetDiplomacyStatus() const { return *_pDiplomacyStatus; }

CDiplomacyStatus& CCountry::AccessDiplomacyStatus() { return *_pDiplomacyStatus; }

const IDiplomacyStatus& CCountry::GetDiplomacy() const
{
  if (_pDiplomacyStandIn != nullptr)
    return *_pDiplomacyStandIn;
  return *_pDiplomacyStatus;
}

// Majors -----------------------------------------------------------------------------

bool CCountry::QualifiesAsMajor() const
{
  if (_bAlwaysMajor)
    return true;
  if (!_bMayBecomeMajor)
    return false;
  return CFixedPoint::SafeFromInt(GetFactoryTotal()) >= NDefines::NCountry::MAJOR_MIN_FACTORIES;
}

void CCountry::RefreshMajorStatus()
{
  const bool bQualifies = QualifiesAsMajor() || GetDiplomacy().IsFactionLeader();
  if (!IsAtWar(0))
    SetMajor(bQualifies);
  else if (bQualifies)
    SetMajor(true);
}

void CCountry::SetMajor(bool bMajor)
{
  if (_bIsMajor == bMajor)
    return;
  _bIsMajor = bMajor;
  CGameState* pGameState = CCurrentGameState::AccessInstance();
  if (pGameState == nullptr)
    return;
  if (bMajor)
    pGameState->AddMajorCountry(this);
  else
    pGameState->RemoveMajorCountry(this);
}

int32_t CCountry::GetFactoryTotal() const { return 0; }

// Command power ------------------------------------------------------------------------

CFixedPoint CCountry::GetMaxCommandPower() const
{
  const CFixedPoint Factor = CFixedPoint::VONE + _Modifiers.GetValue(_MODIFIER_MAX_COMMAND_POWER_MULT_);
  return Factor * (NDefines::NCountry::BASE_MAX_COMMAND_POWER + _Modifiers.GetValue(_MODIFIER_MAX_COMMAND_POWER_));
}

CFixedPoint CCountry::GetDailyCommandPowerGain() const
{
  const CFixedPoint Gain = NDefines::NCountry::BASE_COMMAND_POWER_GAIN + _Modifiers.GetValue(_MODIFIER_COMMAND_POWER_GAIN_);
  return Gain * (CFixedPoint::VONE + _Modifiers.GetValue(_MODIFIER_COMMAND_POWER_GAIN_MULT_));
}

bool CCountry::SpendCommandPower(CFixedPoint Cost)
{
  if (_CommandPower < Cost)
    return false;
  _CommandPower -= Cost;
  return true;
}

bool CCountry::CanAllocateCommandPower(CFixedPoint Amount, bool bAlsoSpend) const
{
  if (GetMaxCommandPower() - _AllocatedCommandPower < Amount)
    return false;
  return !bAlsoSpend || _CommandPower >= Amount;
}

// Research slots and accidents ---------------------------------------------------------

void CCountry::AddResearchSlots(int32_t nSlots) { StoreResearchSlots(int64_t{_ResearchSlots} + nSlots); }

void CCountry::SetResearchSlots(int32_t nSlots) { StoreResearchSlots(nSlots); }

void CCountry::StoreResearchSlots(int64_t nSlots)
{
  if (nSlots < 0)
  {
    QOR_ASSERT_FAIL("Negative number of slots.");
    nSlots = 0;
  }
  _ResearchSlots = static_cast<int32_t>(std::min<int64_t>(nSlots, std::numeric_limits<int32_t>::max()));
  // The technology's slot list follows the count once the technology exists.
}

int32_t CCountry::AddAccidents(CFixedPoint Amount)
{
  const int64_t nDue = int64_t{_nAccidentRemainder} +
                       int64_t{Amount.GetRaw()} * NDefines::NAir::ACCIDENT_EFFECT_MULT.GetRaw() / 1000;
  // Truncated toward zero, so the remainder keeps the sign of the sum.
  int64_t nWhole = nDue / 1000;
  nWhole = std::clamp<int64_t>(nWhole, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  _nAccidentRemainder = static_cast<int32_t>(nDue - nWhole * 1000);
  return static_cast<int32_t>(nWhole);
}

// Civil wars and revolutions -------------------------------------------------------------

namespace
{
// The first position in the sorted list whose country index is not below
// nIndex.
int32_t LowerBoundByCountryIndex(const CQorArray<CCountryTag>& Tags, int32_t nIndex)
{
  int32_t nLow = 0;
  int32_t nHigh = Tags.GetSize();
  while (nLow < nHigh)
  {
    const int32_t nMiddle = nLow + (nHigh - nLow) / 2;
    if (Tags[nMiddle].GetIndex() < nIndex)
      nLow = nMiddle + 1;
    else
      nHigh = nMiddle;
  }
  return nLow;
}

// The position of the tag's country in the sorted list, or -1.
int32_t FindByCountryIndex(const CQorArray<CCountryTag>& Tags, CCountryTag Tag)
{
  if (!Tag.IsValid())
    return -1;
  const int32_t nIndex = Tag.GetIndex();
  const int32_t nPosition = LowerBoundByCountryIndex(Tags, nIndex);
  if (nPosition < Tags.GetSize() && Tags[nPosition].GetIndex() == nIndex)
    return nPosition;
  return -1;
}
} // namespace

void CCountry::AddCivilWarCountry(CCountryTag Other)
{
  if (!Other.IsValid() || HasCivilWarTarget(Other))
    return;
  _CivilWarCountries.Insert(LowerBoundByCountryIndex(_CivilWarCountries, Other.GetIndex()), CCountryTag(Other));
}

void CCountry::RemoveCivilWarCountry(CCountryTag Other)
{
  const int32_t nPosition = FindByCountryIndex(_CivilWarCountries, Other);
  if (nPosition >= 0)
    _CivilWarCountries.RemoveRange(nPosition, nPosition + 1);
}

bool CCountry::HasCivilWarTarget(CCountryTag Other) const
{
  return FindByCountryIndex(_CivilWarCountries, Other) >= 0;
}

namespace
{
template <typename TPair>
TPair* FindIdeology(CQorArray<TPair>& Pairs, const CIdeology* pIdeology)
{
  for (TPair& Pair : Pairs)
    if (Pair._pIdeology == pIdeology)
      return &Pair;
  return nullptr;
}

template <typename TPair>
const TPair* FindIdeology(const CQorArray<TPair>& Pairs, const CIdeology* pIdeology)
{
  for (const TPair& Pair : Pairs)
    if (Pair._pIdeology == pIdeology)
      return &Pair;
  return nullptr;
}
} // namespace

CCountryTag CCountry::GetRevolutionaryTag(const CIdeology* pIdeology) const
{
  if (const SRevolutionaryTag* pPair = FindIdeology(_HistoryRevolutionaryTags, pIdeology))
    return pPair->_Tag;
  if (const SRevolutionaryTag* pPair = FindIdeology(_ScriptRevolutionaryTags, pIdeology))
    return pPair->_Tag;
  return CCountryTag();
}

void CCountry::SetRevolutionaryTag(const CIdeology* pIdeology, CCountryTag Tag)
{
  if (SRevolutionaryTag* pPair = FindIdeology(_HistoryRevolutionaryTags, pIdeology))
    pPair->_Tag = Tag;
  else
    _HistoryRevolutionaryTags.PushBack(SRevolutionaryTag{pIdeology, Tag});
}

void CCountry::AddRevolutionaryTag(const CIdeology* pIdeology, CCountryTag Tag)
{
  if (FindIdeology(_HistoryRevolutionaryTags, pIdeology) != nullptr)
    return;
  if (SRevolutionaryTag* pPair = FindIdeology(_ScriptRevolutionaryTags, pIdeology))
    pPair->_Tag = Tag;
  else
    _ScriptRevolutionaryTags.PushBack(SRevolutionaryTag{pIdeology, Tag});
}

// Other countries ---------------------------------------------------------------------------

int32_t CCountry::GetTradeFactor(CCountryTag Other) const
{
  const int32_t nIndex = Other.GetIndex();
  if (nIndex < 0 || nIndex >= _TradeFactorCache.GetSize())
    return 0;
  return _TradeFactorCache[nIndex];
}

void CCountry::AddIncomingDiplomaticAction(CDiplomaticAction* pAction)
{
  QOR_ASSERT(pAction);
  if (pAction == nullptr)
    return;
  _IncomingDiplomaticActions.PushBack(TScopedPtr<CIncomingDiplomaticAction>(new CIncomingDiplomaticAction(pAction)));
}

void CCountry::ClearIncomingDiplomaticActions() { _IncomingDiplomaticActions.Clear(); }

// Sub-objects ---------------------------------------------------------------------------

const CCountryTechnology& CCountry::GetTechnology() const { return *_pTechnology; }

CCountryTechnology& CCountry::AccessTechnology() { return *_pTechnology; }

const CCountryCharacters& CCountry::GetCountryCharacters() const { return *_pCountryCharacters; }

CCountryCharacters& CCountry::AccessCountryCharacters() { return *_pCountryCharacters; }

const CVariables& CCountry::GetVariables() const { return *_pVariables; }

CVariables& CCountry::AccessVariables() { return *_pVariables; }

const CCountryManpower& CCountry::GetManpower() const { return *_pManpower; }

CCountryManpower& CCountry::AccessManpower() { return *_pManpower; }

const CCountryIntel& CCountry::GetCountryIntel() const { return *_pIntel; }

CCountryIntel& CCountry::AccessCountryIntel() { return *_pIntel; }
