#include "equipment/equipmentdatabase.h"

#include "equipment/equipmentupgrade.h"
#include "gamelogcategories.h"

#include "qor_parser/lexer.h"
#include "qor_parser/reader.h"

#include "qor_core/log.h"

CEquipmentDatabase::CEquipmentDatabase()
{
  _Upgrades.PushBack(CEquipmentUpgrade::CreateNullObject());
}

CEquipmentDatabase::~CEquipmentDatabase()
{
  _Upgrades.DeleteAll();
}

const CEquipmentUpgrade& CEquipmentDatabase::GetUpgrade(int32_t nIndex) const
{
  if (nIndex <= 0 || nIndex >= _Upgrades.GetSize())
    return GetNullUpgrade();
  return *_Upgrades[nIndex];
}

const CEquipmentUpgrade& CEquipmentDatabase::FindUpgrade(int32_t nToken) const
{
  for (int32_t i = 1; i < _Upgrades.GetSize(); ++i)
    if (_Upgrades[i]->GetToken() == nToken)
      return *_Upgrades[i];
  return GetNullUpgrade();
}

const CEquipmentUpgrade& CEquipmentDatabase::FindUpgradeByName(const CString& sName) const
{
  const CHashedString Name(sName);
  for (int32_t i = 0; i < _UpgradeNames.GetSize(); ++i)
    if (_UpgradeNames[i] == Name)
      return *_Upgrades[i + 1];
  return GetNullUpgrade();
}

void CEquipmentDatabase::ReadUpgrades(CReader& Reader)
{
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Expected opening brace");
    return;
  }
  CReaderBlockScope Nesting(Reader);
  if (!Nesting.IsEntered())
    return;
  while (Reader.NextInBlock())
    if (Reader.ReadStatement(false))
      ReadUpgrade(Reader);
}

bool CEquipmentDatabase::IsUpgradeName(const CString& sName)
{
  return CLexer::IsValidDynamicTokenName(sName) && CTextLexer::IsWord(sName) &&
         sName[0] != ADVANCED_STATEMENT_PREFIX;
}

void CEquipmentDatabase::RefuseUpgrade(CReader& Reader, const char* pszReason)
{
  Reader.ErrorAndSkipValue(pszReason);
  Reader.ReportErrors();
}

void CEquipmentDatabase::ReadUpgrade(CReader& Reader)
{
  const CString sName(Reader.GetLeft().GetString());
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    RefuseUpgrade(Reader, "Expected opening brace");
    return;
  }
  const CEquipmentUpgrade& Known = FindUpgradeByName(sName);
  if (Known.IsValid())
  {
    if (!_bReloading)
      GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY)
          << "Warning: Found duplicate upgrade \"" << sName.c_str() << "\" in file \"" << Reader.GetFileName().c_str()
          << "\" line: " << Reader.GetLine() << ". Overriding old.\n";
    CEquipmentUpgrade& Upgrade = *_Upgrades[Known.GetIndex()];
    Upgrade.Reset();
    Reader.ReadObject(Upgrade);
    return;
  }
  if (!IsUpgradeName(sName))
  {
    RefuseUpgrade(Reader, "Invalid upgrade name");
    return;
  }
  CEquipmentUpgrade* pUpgrade = new CEquipmentUpgrade(sName, _Upgrades.GetSize());
  _Upgrades.PushBack(pUpgrade);
  _UpgradeNames.PushBack(CHashedString(sName));
  Reader.ReadObject(*pUpgrade);
}
