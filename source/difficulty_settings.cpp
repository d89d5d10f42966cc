#include "difficulty_settings.h"

#include "country.h"

#include "karvanelib/localize.h"
#include "qor_parser/reader.h"
#include "qor_parser/writer.h"

#include "qor_core/assert.h"

#include "tavo_tokens.h"

CDifficultySetting::CDifficultySetting(const CString& sKey, CModifier* pModifier,
                                       const CQorArray<CCountryTag>& Countries)
    : _Key(sKey), _pModifier(pModifier), _Countries(Countries)
{
}

CDifficultySetting::~CDifficultySetting() = default;

bool CDifficultySetting::ListsCountry(CCountryTag OriginalTag) const { return _Countries.Contains(OriginalTag); }

CNullDifficultySetting::CNullDifficultySetting() : CDifficultySetting(CString(), nullptr, CQorArray<CCountryTag>()) {}

const CNullDifficultySetting& CNullDifficultySetting::Get()
{
  static const CNullDifficultySetting s_Null;
  return s_Null;
}

CDifficultySettingDatabase::CDifficultySettingDatabase() { _Settings.PushBack(&CNullDifficultySetting::Get()); }

CDifficultySettingDatabase::~CDifficultySettingDatabase()
{
  for (int32_t i = 1; i < _Settings.GetSize(); ++i)
    delete _Settings[i];
}

int32_t CDifficultySettingDatabase::AddSetting(CDifficultySetting* pSetting)
{
  _Settings.PushBack(pSetting);
  return _Settings.GetSize() - 1;
}

const CDifficultySetting& CDifficultySettingDatabase::GetByIndex(int32_t nIndex) const
{
  if (nIndex < 1 || nIndex >= _Settings.GetSize())
    return *_Settings[0];
  return *_Settings[nIndex];
}

const CDifficultySetting& CDifficultySettingDatabase::FindByKey(const CString& sKey) const
{
  for (int32_t i = 1; i < _Settings.GetSize(); ++i)
    if (_Settings[i]->GetKey() == sKey)
      return *_Settings[i];
  return *_Settings[0];
}

CDifficultySettingItem::CDifficultySettingItem(const CDifficultySetting& Setting) : _pSetting(&Setting)
{
  CString sName;
  Localize(sName, Setting.GetKey().c_str());
  _Modifier.SetName(sName);
  SetMultiplier(CFixedPoint());
}

CDifficultySettingItem::~CDifficultySettingItem() = default;

void CDifficultySettingItem::SetMultiplier(CFixedPoint Multiplier)
{
  _Multiplier = Multiplier;
  _Modifier.Clear();
  const CModifier* pSource = _pSetting->GetModifier();
  if (_pSetting->IsReal() && pSource != nullptr && Multiplier.GetRaw() != 0)
    _Modifier.AddModifier(*pSource, Multiplier.GetRaw(), -1, nullptr);
}

bool CDifficultySettingItem::AppliesTo(CCountryTag Tag) const
{
  if (_Multiplier.GetRaw() <= 0)
    return false;
  const CCountry* pCountry = Tag.GetCountry();
  if (pCountry == nullptr)
    return false;
  return _pSetting->ListsCountry(pCountry->GetOriginalTag());
}

void CDifficultySettingItem::WriteMembers(CWriter& Writer)
{
  Writer.WriteString(_difficulty_setting_, _pSetting->GetKey());
  Writer.WriteFixedPoint(_multiplier_, _Multiplier);
}

void CDifficultySettingItem::ReadMember(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _multiplier_:
  {
    CFixedPoint Multiplier;
    if (!Reader.RefuseBlockValue() && Reader.ReadFixedPoint(Multiplier))
      SetMultiplier(Multiplier);
    return;
  }
  case _difficulty_setting_:
  {
    CString sKey;
    if (Reader.RefuseBlockValue() || !Reader.ReadString(sKey))
      return;
    _pSetting = CDifficultySettingDatabase::HasInstance() ? &CDifficultySettingDatabase::GetInstance().FindByKey(sKey)
                                                          : &CNullDifficultySetting::Get();
    if (_pSetting->IsReal())
    {
      CString sName;
      Localize(sName, _pSetting->GetKey().c_str());
      _Modifier.SetName(sName);
    }
    return;
  }
  default:
    CPersistent::ReadMember(Reader, nToken);
    return;
  }
}

void CDifficultySettingItem::InitPostRead()
{
  if (_pSetting != nullptr && _pSetting->IsReal())
    return;
  QOR_ASSERT_MSG(_pSetting == &CNullDifficultySetting::Get(), "_pSetting == &CNullDifficultySetting::Get()");
  _pSetting = &CNullDifficultySetting::Get();
  SetMultiplier(CFixedPoint());
}
