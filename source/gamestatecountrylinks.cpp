// The country links of the game state and its lists of countries by original
// tag (gamestate.h describes both).

#include "gamestate.h"

#include "country.h"
#include "countrydatabase.h"
#include "diplomacy/diplomacystatus.h"

#include "qor_core/assert.h"

namespace
{
const CString& EmptyText()
{
  static const CString s_sEmpty;
  return s_sEmpty;
}

const CQorArray<CCountryTag>& EmptyTagList()
{
  static const CQorArray<CCountryTag> s_Empty;
  return s_Empty;
}

// Whether the slot is taken: it owns states, hosts a government in exile
// as one, or is reserved.
bool IsCountryInUse(const CCountry& Country)
{
  return !Country.GetOwnedStates().IsEmpty() || Country.GetDiplomacyStatus().IsInExile() ||
         Country.IsReservedDynamic();
}

// Removes the first entry equal to the tag (same link or same country); the
// rest keep their order.
void RemoveFirstEqual(CQorArray<CCountryTag>& Tags, CCountryTag Tag)
{
  for (int32_t i = 0; i < Tags.GetSize(); ++i)
  {
    if (Tags[i] == Tag)
    {
      Tags.RemoveRange(i, i + 1);
      return;
    }
  }
}
} // namespace

int32_t CGameState::GetCountryLinkIndexValue(int32_t nLinkIndex) const
{
  if (nLinkIndex >= 0 && nLinkIndex < _CountryLinkIndices.GetSize())
    return _CountryLinkIndices[nLinkIndex];
  if (_CountryLinkIndices.IsEmpty())
  {
    QOR_ASSERT_FAIL("Attempting to get a country link when no country links exist, this is very serious");
    return 0;
  }
  QOR_ASSERT_FAIL("Attempting to get a country link from outside of array, this is pretty serious");
  return _CountryLinkIndices[0];
}

const CString& CGameState::GetCountryLinkTagValue(int32_t nLinkIndex) const
{
  if (nLinkIndex >= 0 && nLinkIndex < _CountryLinkTags.GetSize())
    return _CountryLinkTags[nLinkIndex];
  if (_CountryLinkTags.IsEmpty())
  {
    QOR_ASSERT_FAIL("Attempting to get a country link when no country links exist, this is very serious");
    return EmptyText();
  }
  QOR_ASSERT_FAIL("Attempting to get a country link from outside of array, this is pretty serious");
  return _CountryLinkTags[0];
}

int32_t CGameState::FindCountryLinkIndexFromCountryIndex(int32_t nCountryIndex) const
{
  if (_CountryLinkIndices.IsEmpty())
  {
    QOR_ASSERT_MSG(!HasGameStarted(), "CCurrentGameState::GetInstance()->HasGameStarted() == false");
    return nCountryIndex;
  }
  const int32_t nLinkIndex = _CountryLinkIndices.FindIndex(nCountryIndex);
  if (nLinkIndex >= 0)
    return nLinkIndex;
  QOR_ASSERT_FAIL("Failed to find country link index from country index");
  return 0;
}

int32_t CGameState::FindCountryLinkIndexFromTag(const CString& sTag) const
{
  if (_CountryLinkTags.IsEmpty())
  {
    const CCountryDataBase* pDatabase = CCountryDataBase::GetInstance();
    return pDatabase != nullptr ? pDatabase->FindIndexOfTag(sTag) : -1;
  }
  const int32_t nLinkIndex = _CountryLinkTags.FindIndex(sTag);
  if (nLinkIndex >= 0)
    return nLinkIndex;
  QOR_ASSERT_FAIL("Failed to find country link index from tag");
  return 0;
}

CCountryTag CGameState::CreateCountryLink()
{
  const CCountryDataBase* pDatabase = CCountryDataBase::GetInstance();
  if (pDatabase == nullptr)
    return CCountryTag();
  for (int32_t i = pDatabase->GetFirstDynamicIndex(); i < GetNumberOfCountries(); ++i)
  {
    CCountry& Country = *_Countries[i];
    if (IsCountryInUse(Country))
      continue;
    QOR_ASSERT(_CountryLinkIndices.GetSize() == _CountryLinkTags.GetSize());
    // Copied first: the text is an element of the array it is appended to.
    const CString sTag = Country.GetTag().GetLinkTagText();
    _CountryLinkIndices.PushBack(i);
    _CountryLinkTags.PushBack(sTag);
    Country.SetTag(_CountryLinkIndices.GetSize() - 1);
    return CCountryTag::FromCountryIndex(i);
  }
  return CCountryTag();
}

CCountryTag CGameState::GetCurrentCountryOfOriginalTag(CCountryTag OriginalTag) const
{
  if (!OriginalTag.IsValid())
    return CCountryTag();
  const CQorArray<CCountryTag>& Countries = GetOriginalTagList(OriginalTag);
  for (const CCountryTag& Tag : Countries)
  {
    const CCountry* pCountry = Tag.GetCountry();
    if (pCountry != nullptr && pCountry->Exists())
      return Tag;
  }
  return Countries.IsEmpty() ? CCountryTag() : Countries[0];
}

const CQorArray<CCountryTag>& CGameState::GetOriginalTagList(CCountryTag Tag) const
{
  const int32_t nIndex = Tag.GetIndex();
  if (nIndex < 0 || nIndex >= _CountriesForOriginalTags.GetSize())
    return EmptyTagList();
  return _CountriesForOriginalTags[nIndex];
}

void CGameState::SetOriginalTag(CCountryTag CountryTag, CCountryTag NewOriginalTag)
{
  if (!CountryTag.IsValid())
    return;
  CCountry* pCountry = CountryTag.AccessCountry();
  if (pCountry == nullptr)
    return;
  const CCountryTag OldOriginalTag = pCountry->_OriginalTag;
  if (OldOriginalTag == NewOriginalTag)
  {
    QOR_ASSERT_MSG(!OldOriginalTag.IsValid() || GetOriginalTagList(OldOriginalTag).Contains(CountryTag),
                   "_CountriesForOriginalTags[ OriginalTag.GetIndex() ].Contains( Tag )");
    return;
  }
  pCountry->_OriginalTag = NewOriginalTag;
  if (OldOriginalTag.IsValid())
  {
    const int32_t nOldIndex = OldOriginalTag.GetIndex();
    if (nOldIndex >= 0 && nOldIndex < _CountriesForOriginalTags.GetSize())
      RemoveFirstEqual(_CountriesForOriginalTags[nOldIndex], CountryTag);
  }
  if (!NewOriginalTag.IsValid())
    return;
  const int32_t nNewIndex = NewOriginalTag.GetIndex();
  if (nNewIndex < 0 || nNewIndex >= _CountriesForOriginalTags.GetSize())
    return;
  CQorArray<CCountryTag>& NewList = _CountriesForOriginalTags[nNewIndex];
  if (!NewList.Contains(CountryTag))
    NewList.PushBack(CountryTag);
}

void CGameState::RemoveTagFromOriginalTagLists(CCountryTag Tag)
{
  for (CQorArray<CCountryTag>& Countries : _CountriesForOriginalTags)
    RemoveFirstEqual(Countries, Tag);
}
