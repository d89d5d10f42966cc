#include "gamestate.h"

#include "careerstatistics.h"
#include "country.h"
#include "countrydatabase.h"
#include "defines_game.h"
#include "difficulty_settings.h"
#include "diplomacy/faction.h"
#include "diplomacy/worldthreat.h"
#include "dynamicvariables.h"
#include "navalcombatresults.h"
#include "state.h"
#include "strategicregion.h"
#include "sunkconvoyinfo.h"
#include "technology/technologysharinggroup.h"
#include "units/divisiontemplate.h"
#include "variables.h"

#include "qor_core/assert.h"

#include <algorithm>
#include <iterator>

namespace
{
// MT19937's customary seed: an unseeded generator would answer 0 forever.
constexpr int32_t AI_RANDOM_DEFAULT_SEED = 5489;

// The seconds per game hour while the define holds none.
constexpr float BUILT_IN_GAME_SPEED_SECONDS[] = {2.0f, 0.5f, 0.2f, 0.1f, 0.0f};
} // namespace

CGameState::CGameState()
    : _ReservedHuman(CString(), CString(), CHuman::RESERVED_MACHINE, false), _pWorldThreat(new CWorldThreat()),
      _pVariables(new CVariables(&GlobalDynamicVariables())), _pCareerStatistics(new CCareerStatistics)
{
  CGameState*& pInstance = CCurrentGameState::_pInstance;
  QOR_ASSERT_MSG(pInstance == nullptr, "_pInstance == nullptr");
  if (pInstance == nullptr)
    pInstance = this;
  _AIRand.Seed(AI_RANDOM_DEFAULT_SEED);
  _StrategicRegions.PushBack(nullptr);
  _UnitLeaders.PushBack(NOID);
  _States.PushBack(nullptr);
  UpdateDateCache();
}

CGameState::~CGameState()
{
  // Before the countries: factions and groups name them.
  _Factions.DeleteAll();
  _TechnologySharingGroups.DeleteAll();
  _DifficultySettingItems.DeleteAll();
  _ReferencedDivisionTemplates.DeleteAll();
  _SunkConvoys.DeleteAll();
  _NavalCombatResults.DeleteAll();
  DestroyEquipmentVariants();
  ClearPendingEvents();
  DestroyMap();
  _Countries.DeleteAll();
  if (CCurrentGameState::_pInstance == this)
    CCurrentGameState::_pInstance = nullptr;
}

void CGameState::SetupCountries()
{
  QOR_ASSERT(_Countries.IsEmpty());
  if (!_Countries.IsEmpty())
    return;
  const CCountryDataBase* pDatabase = CCountryDataBase::GetInstance();
  if (pDatabase == nullptr)
    return;
  const int32_t nCount = pDatabase->GetMaxNumberOfTags();
  _Countries.Reserve(nCount);
  _CountryLinkIndices.Reserve(nCount);
  _CountryLinkTags.Reserve(nCount);
  for (int32_t i = 0; i < nCount; ++i)
  {
    const CString& sTag = pDatabase->GetTagStringAt(i);
    _CountryLinkIndices.PushBack(i);
    _CountryLinkTags.PushBack(sTag);
    _Countries.PushBack(CreateCountry(CCountryTag(i), sTag));
  }
  _CountriesForOriginalTags.Resize(nCount);
  // Every country starts under the AI.
  _CountryControllersEnable.Resize(nCount, true);
  _HumanControllersCount.Resize(nCount, 0);
  _GroupsInCountries.Resize(nCount);
}

CCountry* CGameState::CreateCountry(CCountryTag Tag, const CString& sTagText) { return new CCountry(Tag, sTagText); }

const CCountry* CGameState::GetCountryByIndex(int32_t nIndex) const
{
  if (nIndex < 0 || nIndex >= _Countries.GetSize())
    return nullptr;
  return _Countries[nIndex];
}

CCountry* CGameState::AccessCountryByIndex(int32_t nIndex)
{
  if (nIndex < 0 || nIndex >= _Countries.GetSize())
    return nullptr;
  return _Countries[nIndex];
}

void CGameState::AddMajorCountry(CCountry* pCountry)
{
  QOR_ASSERT(pCountry);
  if (pCountry == nullptr)
    return;
  const bool Contains = _MajorCountries.Contains(pCountry);
  QOR_ASSERT(Contains == false);
  if (Contains)
    return;
  const int32_t nIndex = pCountry->GetTag().GetIndex();
  int32_t nLow = 0;
  int32_t nHigh = _MajorCountries.GetSize();
  while (nLow < nHigh)
  {
    const int32_t nMiddle = nLow + (nHigh - nLow) / 2;
    if (_MajorCountries[nMiddle]->GetTag().GetIndex() < nIndex)
      nLow = nMiddle + 1;
    else
      nHigh = nMiddle;
  }
  _MajorCountries.Insert(nLow, pCountry);
}

void CGameState::RemoveMajorCountry(CCountry* pCountry)
{
  const int32_t nIndex = _MajorCountries.FindIndex(pCountry);
  const bool Removed = nIndex >= 0;
  QOR_ASSERT(Removed);
  if (Removed)
    _MajorCountries.RemoveRange(nIndex, nIndex + 1);
}

void CGameState::SetPlayer(CCountryTag Tag)
{
  _PlayerTag = Tag;
  if (Tag.IsValid())
    _ObservedTag = CCountryTag();
}

void CGameState::SetCurrentDate(const CGameDate& Date)
{
  if (Date.GetRawValue() == _CurrentDate.GetRawValue())
    return;
  _CurrentDate = Date;
  ResetRandomCache();
  AdvanceRandomCache(_CurrentDate);
  UpdateDateCache();
}

void CGameState::UpdateDateCache()
{
  const int32_t nHours = _CurrentDate.GetRawValue() - CGregorianDate::YEAR_ZERO;
  _nCurrentYear = nHours / CGregorianDate::HOURS_PER_YEAR;
  _nCurrentDayOfYear = nHours / CGregorianDate::HOURS_PER_DAY - _nCurrentYear * CGregorianDate::DAYS_PER_YEAR;
  _nCurrentMonth = _CurrentDate.GetMonthOfYear();
  _nCurrentMonthLength = CGregorianDate::GetDaysInMonth(_nCurrentMonth);
  int32_t nDaysBefore = 0;
  for (int32_t nMonth = 0; nMonth < _nCurrentMonth; ++nMonth)
    nDaysBefore += CGregorianDate::GetDaysInMonth(nMonth);
  _nCurrentDayOfMonth = _nCurrentDayOfYear - nDaysBefore;
}

void CGameState::SetGameSpeed(int32_t nSpeed)
{
  _nGameSpeed = nSpeed < 0 ? 0 : (nSpeed > MAX_GAME_SPEED ? MAX_GAME_SPEED : nSpeed);
}

float CGameState::GetGameSpeedSeconds(int32_t nSpeed)
{
  const CQorArray<float>& Defined = NDefines::NGame::GAME_SPEED_SECONDS;
  const int32_t nCount = Defined.IsEmpty() ? static_cast<int32_t>(std::size(BUILT_IN_GAME_SPEED_SECONDS))
                                           : Defined.GetSize();
  const int32_t nEntry = nSpeed < 0 ? 0 : std::min(nSpeed, nCount - 1);
  return Defined.IsEmpty() ? BUILT_IN_GAME_SPEED_SECONDS[nEntry] : Defined[nEntry];
}

CStrategicRegion* CGameState::GetStrategicRegion(int32_t nRegion) const
{
  QOR_ASSERT(nRegion);
  if (nRegion < 1 || nRegion >= _StrategicRegions.GetSize())
    return nullptr;
  return _StrategicRegions[nRegion];
}

void CGameState::AddStrategicRegion(CStrategicRegion* pRegion)
{
  const int32_t nIndex = pRegion != nullptr ? pRegion->GetIndex() : 0;
  const bool bFree = nIndex > 0 && (nIndex >= _StrategicRegions.GetSize() || _StrategicRegions[nIndex] == nullptr);
  QOR_ASSERT_MSG(bFree, "AddStrategicRegion: no free index");
  if (!bFree)
  {
    delete pRegion;
    return;
  }
  if (nIndex >= _StrategicRegions.GetSize())
    _StrategicRegions.Resize(nIndex + 1, nullptr);
  _StrategicRegions[nIndex] = pRegion;
}

const CState* CGameState::GetState(int32_t nState) const
{
  if (nState < 1 || nState >= _States.GetSize())
    return nullptr;
  return _States[nState];
}

CState* CGameState::AccessState(int32_t nState)
{
  if (nState < 1 || nState >= _States.GetSize())
    return nullptr;
  return _States[nState];
}

void CGameState::AddState(CState* pState)
{
  const int32_t nId = pState != nullptr ? pState->GetId() : 0;
  const bool bFree = nId > 0 && (nId >= _States.GetSize() || _States[nId] == nullptr);
  QOR_ASSERT_MSG(bFree, "AddState: no free id");
  if (!bFree)
  {
    delete pState;
    return;
  }
  if (nId >= _States.GetSize())
    _States.Resize(nId + 1, nullptr);
  _States[nId] = pState;
}

void CGameState::SetCountryColors(const CString& sName, const CCountryColors& Colors)
{
  const auto Found = _CountryColorsByName.FindOrInsert(sName, Colors);
  if (!Found.second)
    Found.first->GetValue() = Colors;
}

bool CGameState::LookupCountryColors(const char* pszName, CCountryColors& Out, const CCountryColors& Default) const
{
  const CCountryColors* pStored = _CountryColorsByName.FindValue(CString(pszName != nullptr ? pszName : ""));
  const CCountryColors& Source = pStored != nullptr ? *pStored : Default;
  if (Out == Source)
    return false;
  Out = Source;
  return true;
}

int32_t CGameState::GetAIRandom() { return static_cast<int32_t>(_AIRand.Next() & 0x7FFFFFFFu); }

int32_t AIRand()
{
  if (!CCurrentGameState::HasInstance())
  {
    QOR_ASSERT_FAIL("Tried to access AIRand without a gamestate");
    return 0;
  }
  return CCurrentGameState::AccessInstance()->GetAIRandom();
}

const CGameState* CCurrentGameState::GetInstance()
{
  QOR_ASSERT(_pInstance && "gamestate unitilialized");
  return _pInstance;
}

CGameState* CCurrentGameState::AccessInstance()
{
  QOR_ASSERT(_pInstance && "gamestate unitilialized");
  return _pInstance;
}
