// The save block of a design (equipmentvariant.h).

#include "equipment/equipment.h"
#include "equipment/equipmentdatabase.h"
#include "equipment/equipmentmodule.h"
#include "equipment/equipmentscript.h"
#include "equipment/equipmentvariant.h"
#include "gamelogcategories.h"

#include "qor_parser/lexer.h"
#include "qor_parser/reader.h"
#include "tavo_tokens.h"
#include "qor_parser/writer.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"

namespace
{
void LogVariantReadError(CReader& Reader, const CString& sMessage)
{
  LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_ERROR_CATEGORY), "%s:%i: %s", Reader.GetFileName().c_str(),
               Reader.GetLine(), sMessage.c_str());
}

void WriteFlag(CWriter& Writer, int32_t nKey, bool bFlag)
{
  if (bFlag)
    Writer.WriteBool(nKey, true);
}
} // namespace

void CEquipmentVariant::WriteMembers(CWriter& Writer)
{
  CReferenceObject::WriteMembers(Writer);
  if (!_sName.IsEmpty() && !Writer.IsChecksumWriter())
    Writer.WriteString(_name_, _sName);
  if (_nVersion != 0)
  {
    QOR_ASSERT_MSG(_pParent != nullptr, "_pParent");
    Writer.WriteInt(_version_, _nVersion);
  }
  else
  {
    Writer.WriteInt(_max_version_, _nMaxVersion);
  }
  if (_pParent != nullptr)
    WriteKeyCID(Writer, _parent_id_, _pParent->GetId());
  WriteFlag(Writer, _obsolete_, _bObsolete);
  WriteFlag(Writer, _auto_upgraded_, _bAutoUpgraded);
  WriteFlag(Writer, _highlight_, _bHighlight);
  WriteCountryTag(Writer, _creator_, _Creator);
  WriteCountryTag(Writer, _origin_, _Origin);
  if (!_sDivisionNamesGroup.IsEmpty())
    Writer.WriteString(_division_names_group_, _sDivisionNamesGroup);
  WriteFlag(Writer, _can_upgrade_type_, _bCanUpgradeType);
  WriteFlag(Writer, _can_upgrade_variant_, _bCanUpgradeVariant);
  WriteFlag(Writer, _can_upgrade_modules_, _bCanUpgradeModules);
  if (_nManpower > 0)
    Writer.WriteInt(_manpower_, _nManpower);
  if (!_sOverrideModel.IsEmpty())
    Writer.WriteString(_override_model_, _sOverrideModel);
  if (_OverrideSprite.IsSet() || !_OverrideSprite.GetPathOrName().IsEmpty())
  {
    Writer.WriteIndentedKey(_override_sprite_);
    WriteIconEntry(Writer, _OverrideSprite);
  }
  if (_nRoleIconIndex > 0)
    Writer.WriteInt(_role_icon_index_, _nRoleIconIndex);
  _Upgrades.WriteMembers(Writer);
  WriteModules(Writer);
  if (!_IdeaNames.IsEmpty())
  {
    const LexerToken Space(LEXER_TOKEN_SPACE, " ");
    Writer.WriteIndentedKey(_ideas_);
    Writer.BeginInlineBlock();
    for (const CString& sIdea : _IdeaNames)
    {
      Writer.WriteRawText(sIdea);
      Writer.WriteLexerToken(Space);
    }
    Writer.EndInlineBlock();
  }
}

void CEquipmentVariant::WriteModules(CWriter& Writer) const
{
  if (_Modules._Modules.IsEmpty())
    return;
  Writer.WriteIndentedKey(_modules_);
  Writer.BeginBlock();
  for (const SModuleDesign::SSlotModule& Pair : _Modules._Modules)
    Writer.WriteTokenValue(Pair._nSlot, Pair._pModule->GetToken());
  Writer.EndBlock();
}

void CEquipmentVariant::ReadMember(CReader& Reader, int32_t nToken)
{
  if (ReadBlockMember(Reader, nToken))
    return;
  // Every other key of the block holds a plain value: a block there would
  // swallow the statements after it.
  if (nToken != _id_ && Reader.RefuseBlockValue())
    return;
  switch (nToken)
  {
  case _name_:
    Reader.ReadString(_sName);
    return;
  case _version_:
  case _max_version_:
  {
    int32_t nValue = 0;
    if (!Reader.ReadInt(nValue) || nValue < 0 || nValue > 255)
    {
      Reader.ReportMalformedToken();
      return;
    }
    (nToken == _version_ ? _nVersion : _nMaxVersion) = static_cast<uint8_t>(nValue);
    return;
  }
  case _obsolete_:
    Reader.ReadBool(_bObsolete);
    return;
  case _auto_upgraded_:
    Reader.ReadBool(_bAutoUpgraded);
    return;
  case _highlight_:
    Reader.ReadBool(_bHighlight);
    return;
  case _creator_:
    ReadCountryTag(Reader, _Creator);
    return;
  case _origin_:
    ReadCountryTag(Reader, _Origin);
    return;
  case _division_names_group_:
    Reader.ReadString(_sDivisionNamesGroup);
    return;
  case _can_upgrade_type_:
    Reader.ReadBool(_bCanUpgradeType);
    return;
  case _can_upgrade_variant_:
    Reader.ReadBool(_bCanUpgradeVariant);
    return;
  case _can_upgrade_modules_:
    Reader.ReadBool(_bCanUpgradeModules);
    return;
  case _manpower_:
    Reader.ReadInt(_nManpower);
    return;
  case _override_model_:
    Reader.ReadString(_sOverrideModel);
    return;
  case _role_icon_index_:
    Reader.ReadInt(_nRoleIconIndex);
    return;
  case _parent_:
  {
    int16_t nParent = -1;
    if (Reader.ReadInt16(nParent))
      _nParentKey = nParent;
    return;
  }
  default:
    CReferenceObject::ReadMember(Reader, nToken);
  }
}

bool CEquipmentVariant::ReadBlockMember(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _parent_id_:
    ReadParent(Reader);
    return true;
  case _override_sprite_:
    ReadIconEntry(Reader, _OverrideSprite);
    return true;
  case _upgrades_:
  {
    // Over the type's own list, so that the upgrades the block lacks stay at 0.
    CEquipmentUpgradesInstance Read;
    Read.ReadMember(Reader, nToken);
    _Upgrades.InitUpgrades(_pType->GetUpgrades());
    _Upgrades.ApplyLevels(_Creator, Read, APPLY_UPGRADE_LEVELS_UNCHECKED, nullptr);
    return true;
  }
  case _modules_:
    ReadModules(Reader);
    return true;
  case _ideas_:
    ReadIdeas(Reader);
    return true;
  default:
    return false;
  }
}

void CEquipmentVariant::ReadParent(CReader& Reader)
{
  CID Id;
  ReadCID(Reader, Id);
  _pParent = nullptr;
  if (Id == NOID)
    return;
  _pParent = dynamic_cast<const CEquipmentVariant*>(CReferenceObject::GetById(Id));
  QOR_ASSERT_MSG(_pParent != nullptr, "!\"Wrong equipment variant id!\"");
}

void CEquipmentVariant::ReadModules(CReader& Reader)
{
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Malformed token");
    return;
  }
  _Modules._Modules.Clear();
  CReaderBlockScope Nesting(Reader);
  if (!Nesting.IsEntered())
    return;
  while (Reader.NextInBlock())
  {
    if (!Reader.ReadStatement(false))
      continue;
    const CString sSlot(Reader.GetLeft().GetString());
    if (Reader.GetRight().GetType() == LEXER_TOKEN_OPEN_BRACE)
    {
      Reader.ErrorAndSkipValue("Malformed token");
      continue;
    }
    const CString sModule(Reader.GetRight().GetString());
    const int32_t nSlot = CLexer::FindTokenByName(sSlot.c_str(), -1);
    if (nSlot < 0 || _pType->FindModuleSlot(nSlot) == nullptr)
    {
      LogVariantReadError(Reader, "Module \"" + sModule + "\" attached to invalid slot \"" + sSlot + "\".");
      Reader.ReportMalformedToken();
      continue;
    }
    const int32_t nModule = CLexer::FindTokenByName(sModule.c_str(), -1);
    const CEquipmentModule* pModule = nullptr;
    if (nModule >= 0 && CEquipmentDatabase::HasInstance())
      pModule = &CEquipmentDatabase::GetInstance().FindModule(nModule);
    if (pModule == nullptr || !pModule->IsValid())
    {
      LogVariantReadError(Reader, "Invalid module \"" + sModule + "\" attached to slot \"" + sSlot + "\".");
      Reader.ReportMalformedToken();
      continue;
    }
    if (_Modules.FindModuleInSlot(nSlot) != nullptr)
      LogVariantReadError(Reader, "Duplicate module assignment to slot \"" + sSlot + "\", " +
                                      "overwriting previously assigned module with \"" + sModule + "\".");
    _Modules.SetModule(nSlot, pModule);
  }
}

void CEquipmentVariant::ReadIdeas(CReader& Reader)
{
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Malformed token");
    return;
  }
  CReaderBlockScope Nesting(Reader);
  if (!Nesting.IsEntered())
    return;
  while (Reader.NextInBlock())
  {
    Reader.ReadNextToken();
    CString sIdea;
    if (Reader.RefuseBlockValue() || !Reader.ReadString(sIdea))
      continue;
    // Written back as bare words: anything else could not be read again.
    if (!IsDefinitionName(sIdea))
    {
      Reader.ReportMalformedToken();
      continue;
    }
    bool bKnown = false;
    for (const CString& sHeld : _IdeaNames)
      bKnown |= sHeld == sIdea;
    if (!bKnown)
      _IdeaNames.PushBack(sIdea);
  }
}
