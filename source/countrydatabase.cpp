#include "countrydatabase.h"

#include "gamelogcategories.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"

CCountryDataBase::CCountryDataBase()
{
  QOR_ASSERT_MSG(_pInstance == nullptr, "_pInstance == nullptr");
  if (_pInstance == nullptr)
    _pInstance = this;
}

CCountryDataBase::~CCountryDataBase()
{
  if (_pInstance == this)
    _pInstance = nullptr;
}

const CCountryDataBase* CCountryDataBase::GetInstance()
{
  QOR_ASSERT(_pInstance);
  return _pInstance;
}

CCountryDataBase* CCountryDataBase::AccessInstance()
{
  QOR_ASSERT(_pInstance);
  return _pInstance;
}

bool CCountryDataBase::IsInitialized() const { return !_Tags.IsEmpty(); }

int CCountryDataBase::FindIndexOfTag(const CString& sTag) const
{
  const int32_t* pIndex = _IndexByTag.FindValue(sTag);
  return pIndex != nullptr ? *pIndex : -1;
}

CCountryTag CCountryDataBase::GetTagAt(int32_t nIndex) const
{
  if (nIndex >= 0 && nIndex < _Tags.GetSize())
    return _Tags[nIndex];
  QOR_ASSERT_FAIL("Tried to access countrytag outside of array, could be semi-serious");
  return _Tags.IsEmpty() ? CCountryTag() : _Tags[0];
}

const CString& CCountryDataBase::GetTagStringAt(int32_t nIndex) const
{
  if (nIndex >= 0 && nIndex < _TagStrings.GetSize())
    return _TagStrings[nIndex];
  QOR_ASSERT_FAIL("Tried to access tagstring outside of array, could be semi-serious");
  static const CString s_sEmpty;
  return _TagStrings.IsEmpty() ? s_sEmpty : _TagStrings[0];
}

int32_t CCountryDataBase::GetFirstDynamicIndex() const
{
  return _nFirstDynamicIndex >= 0 ? _nFirstDynamicIndex : _TagStrings.GetSize();
}

int32_t CCountryDataBase::AddTag(const CString& sTag)
{
  QOR_ASSERT_MSG(_nFirstDynamicIndex < 0, "tag-file tags come before the dynamic country slots");
  return Append(sTag);
}

int32_t CCountryDataBase::AddDynamicTag(const CString& sTag)
{
  const int32_t nIndex = Append(sTag);
  if (_nFirstDynamicIndex < 0 && nIndex == _TagStrings.GetSize() - 1)
    _nFirstDynamicIndex = nIndex;
  return nIndex;
}

int32_t CCountryDataBase::Append(const CString& sTag)
{
  const int32_t nIndex = _TagStrings.GetSize();
  const auto Inserted = _IndexByTag.FindOrInsert(sTag, nIndex);
  if (!Inserted.second)
  {
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY) << sTag << " - is already in the tag list";
    return Inserted.first->GetValue();
  }
  _TagStrings.PushBack(sTag);
  _Tags.PushBack(CCountryTag(nIndex));
  return nIndex;
}
