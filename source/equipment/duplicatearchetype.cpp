#include "equipment/duplicatearchetype.h"

#include "ai/aiunittype.h"
#include "air/airmission.h"
#include "equipment/equipment.h"
#include "equipment/equipmentdatabase.h"
#include "equipment/equipmentscript.h"
#include "gamelogcategories.h"
#include "units/unit_stats.h"

#include "qor_parser/lexer.h"
#include "qor_parser/reader.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"
#include "tavo_tokens.h"

#include <algorithm>

// CDuplicateArchetypeDefinition ------------------------------------------------------------------

CDuplicateArchetypeDefinition::CDuplicateArchetypeDefinition(int32_t nName) : _nName(nName) {}

CDuplicateArchetypeDefinition::~CDuplicateArchetypeDefinition() = default;

void CDuplicateArchetypeDefinition::WriteMembers(CWriter& /*Writer*/)
{
  QOR_ASSERT_FAIL("stub");
}

void CDuplicateArchetypeDefinition::ReadMember(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _archetype_:
    ReadWordToken(Reader, _nSource);
    break;
  case _only_duplicate_archetype_:
  {
    bool bOnly = false;
    if (!Reader.RefuseBlockValue() && Reader.ReadBool(bOnly))
      _bOnlyArchetype = bOnly;
    break;
  }
  case _type_:
    ReadUnitTypeCategories(Reader, _nTypeFlags);
    break;
  case _sprite_:
  case _picture_:
  {
    CString sText;
    if (!Reader.RefuseBlockValue() && Reader.ReadString(sText))
      (nToken == _sprite_ ? _sSprite : _sPicture) = sText;
    break;
  }
  case _substitute_:
  {
    int32_t nSubstitute = 0;
    if (ReadWordToken(Reader, nSubstitute))
      _Substitute = nSubstitute;
    break;
  }
  case _forbid_mission_type_:
    ReadAirMissionMask(Reader, _nForbiddenMissions);
    break;
  case _default_carrier_composition_weight_:
  {
    CFixedPoint Weight;
    if (!Reader.RefuseBlockValue() && Reader.ReadFixedPoint(Weight))
      _CarrierCompositionWeight = Weight;
    break;
  }
  case _air_map_icon_frame_:
  case _interface_overview_category_index_:
  {
    int32_t nValue = 0;
    if (!Reader.RefuseBlockValue() && Reader.ReadInt(nValue))
      (nToken == _air_map_icon_frame_ ? _AirMapIconFrame : _InterfaceOverviewCategoryIndex) = nValue;
    break;
  }
  case _for_each_:
    ReadForEach(Reader);
    break;
  default:
    CPersistent::ReadMember(Reader, nToken);
    break;
  }
}

template <typename TRead>
void CDuplicateArchetypeDefinition::ReadSingleStatementBlock(CReader& Reader, TRead&& Read)
{
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Expected start of block");
    return;
  }
  CReaderBlockScope Nesting(Reader);
  if (!Nesting.IsEntered())
    return;
  bool bFirst = true;
  while (Reader.NextInBlock())
  {
    if (!Reader.ReadStatement(false))
      continue;
    if (!bFirst)
    {
      Reader.AddError("Expected no more than one statement in block");
      Reader.SkipValue();
      Reader.SkipToBlockEnd();
      return;
    }
    bFirst = false;
    Read();
  }
}

void CDuplicateArchetypeDefinition::ReadForEach(CReader& Reader)
{
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Expected start of block");
    return;
  }
  CReaderBlockScope Nesting(Reader);
  if (!Nesting.IsEntered())
    return;
  while (Reader.NextInBlock())
  {
    if (!Reader.ReadStatement(false))
      continue;
    const int32_t nKey = Reader.GetLeft().GetType();
    const EUnitStat eStat = GetEquipmentStatIndex(nKey);
    if (nKey == _variant_name_)
      ReadVariantName(Reader);
    else if (eStat != UNIT_STAT_COUNT)
      ReadStatOperation(Reader, eStat);
    else
      Reader.UnexpectedToken();
    if (!Reader.HasNoErrors())
      Reader.ReportErrors();
  }
}

void CDuplicateArchetypeDefinition::ReadVariantName(CReader& Reader)
{
  ReadSingleStatementBlock(Reader, [&] {
    if (Reader.GetLeft().GetType() == _find_and_replace_)
      ReadFindAndReplace(Reader);
    else
      Reader.UnexpectedToken();
  });
}

void CDuplicateArchetypeDefinition::ReadFindAndReplace(CReader& Reader)
{
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Expected start of list for pair of element");
    return;
  }
  CString aTexts[2];
  int32_t nCount = 0;
  while (Reader.NextInBlock())
  {
    Reader.ReadNextToken();
    if (nCount == 2)
    {
      Reader.AddError("Encountered a third element while reading pair");
      Reader.SkipValue();
      Reader.SkipToBlockEnd();
      return;
    }
    if (Reader.RefuseBlockValue() || !Reader.ReadString(aTexts[nCount]))
      return void(Reader.SkipToBlockEnd());
    ++nCount;
  }
  if (nCount < 2)
  {
    Reader.AddError("Encountered less than two elements while reading pair");
    return;
  }
  if (aTexts[0].IsEmpty())
  {
    Reader.AddError("First string in find_and_replace must be non-empty");
    return;
  }
  _nNameTransform = _find_and_replace_;
  _sFind = aTexts[0];
  _sReplace = aTexts[1];
}

void CDuplicateArchetypeDefinition::ReadStatOperation(CReader& Reader, int32_t nStat)
{
  ReadSingleStatementBlock(Reader, [&] {
    const int32_t nOperation = Reader.GetLeft().GetType();
    if (nOperation != _set_ && nOperation != _multiply_ && nOperation != _add_)
    {
      Reader.UnexpectedToken();
      return;
    }
    CFixedPoint Value;
    if (Reader.RefuseBlockValue() || !Reader.ReadFixedPoint(Value))
      return;
    for (SStatOperation& Operation : _StatOperations)
      if (Operation._nStat == nStat)
      {
        Operation = SStatOperation{nStat, nOperation, Value};
        return;
      }
    _StatOperations.PushBack(SStatOperation{nStat, nOperation, Value});
  });
}

CFixedPoint CDuplicateArchetypeDefinition::ApplyStatOperations(int32_t nStat, CFixedPoint Value) const
{
  for (const SStatOperation& Operation : _StatOperations)
  {
    if (Operation._nStat != nStat)
      continue;
    if (Operation._nOperation == _set_)
      Value = Operation._Value;
    else if (Operation._nOperation == _multiply_)
      Value = Value * Operation._Value;
    else
      Value += Operation._Value;
  }
  return Value;
}

CString CDuplicateArchetypeDefinition::ApplyVariantNameTransform(const CString& sSource) const
{
  const int32_t nAt = sSource.Find(_sFind);
  QOR_ASSERT_MSG(nAt >= 0,
                 "Success && \"Sub-string to replace in name key as part of variant_name transform was not found.\"");
  if (nAt < 0)
    return sSource;
  return sSource.Substring(0, nAt) + _sReplace + sSource.Substring(nAt + _sFind.GetLength());
}

// Duplication ---------------------------------------------------------------------------------------

namespace
{
// The copy's name: the definition's name, then the original's name after the
// part it shares with the source archetype's name.
CString GetCopyName(const CString& sNewName, const CString& sOriginal, const CString& sArchetype)
{
  int32_t nShared = 0;
  while (nShared < sOriginal.GetLength() && nShared < sArchetype.GetLength() &&
         sOriginal[nShared] == sArchetype[nShared])
    ++nShared;
  return sNewName + sOriginal.Substring(nShared);
}

CEquipmentType* FindCopy(const CQorRobinHoodTable<const CEquipmentType*, CEquipmentType*>& Copies,
                         const CEquipmentType* pOriginal)
{
  CEquipmentType* const* ppCopy = Copies.FindValue(pOriginal);
  return ppCopy != nullptr ? *ppCopy : nullptr;
}
} // namespace

void CEquipmentDatabase::DuplicateArchetype(const CEquipmentType& Archetype,
                                            const CDuplicateArchetypeDefinition& Definition)
{
  QOR_ASSERT_MSG(Archetype.IsArchetype(), "Archetype.IsArchetype()");
  CQorArray<const CEquipmentType*> Originals;
  if (Definition.IsOnlyArchetype())
    Originals.PushBack(&Archetype);
  else
    for (const CEquipmentType* pType : GetArchetypeGroup(Archetype))
      if (pType->IsValid())
        Originals.PushBack(pType);
  std::stable_sort(Originals.GetIterStart(), Originals.GetIterEnd(), SEquipmentHierarchyLess(&Archetype));
  // Duplicates sort last and are never copied again.
  const auto pFirstDuplicate = std::find_if(Originals.GetIterStart(), Originals.GetIterEnd(),
                                            [](const CEquipmentType* pType) { return pType->IsDuplicate(); });
  Originals.RemoveRange(static_cast<int32_t>(pFirstDuplicate - Originals.GetIterStart()), Originals.GetSize());

  const CString sNewName = CLexer::GetTokenText(Definition.GetName());
  CQorRobinHoodTable<const CEquipmentType*, CEquipmentType*> Copies(0.9f);
  for (const CEquipmentType* pOriginal : Originals)
  {
    QOR_ASSERT_MSG(!pOriginal->IsDuplicate(), "!pOriginal->IsDuplicate() && \"Duplicating a duplicate!\"");
    const CString sName = GetCopyName(sNewName, pOriginal->GetName(), Archetype.GetName());
    const int32_t* pKnown = _TypeLookup.FindValue(CHashedString(sName));
    CEquipmentType* pCopy = nullptr;
    int32_t nArchetypeIndex = -1;
    if (pKnown != nullptr)
    {
      if (!_bReloading)
      {
        LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_ERROR_CATEGORY),
                     "Asked to duplicate %s into %s which is already defined", Archetype.GetName().c_str(),
                     sNewName.c_str());
        continue;
      }
      pCopy = _Types[*pKnown];
      nArchetypeIndex = ResetType(*pCopy);
    }
    else
      pCopy = &AddType(sName);
    CopyForDuplicate(*pCopy, *pOriginal, Definition, Copies);
    Copies.FindOrInsert(pOriginal, pCopy).first->GetValue() = pCopy;
    if (pCopy->IsArchetype() && Definition.GetCarrierCompositionWeight().IsSet())
      SetCarrierCompositionWeight(*pCopy, Definition.GetCarrierCompositionWeight().GetValue());
    RegisterType(*pCopy, nArchetypeIndex);
  }
}

void CEquipmentDatabase::CopyForDuplicate(CEquipmentType& Copy, const CEquipmentType& Original,
                                          const CDuplicateArchetypeDefinition& Definition,
                                          const CQorRobinHoodTable<const CEquipmentType*, CEquipmentType*>& Copies)
{
  Copy.CopyMembersFrom(Original);
  const CEquipmentType* pParent =
      &Original.GetParent() != &Original ? FindCopy(Copies, &Original.GetParent()) : nullptr;
  Copy.SetDuplicateIdentity(FindCopy(Copies, &Original.GetArchetype()), pParent, &Original);
  Copy.SetTypeFlags(Definition.GetTypeFlags());
  Copy.SetModuleTypeFlags(Original.GetModuleTypeFlags());
  Copy.SetAIUnitType(GetAIUnitTypeForCategory(Definition.GetTypeFlags()));
  if (Definition.GetSubstitute().IsSet())
    Copy.SetSubstituteName(Definition.GetSubstitute().GetValue());
  if (!Definition.GetSprite().IsEmpty())
    Copy.SetSprite(Definition.GetSprite());
  if (!Definition.GetPicture().IsEmpty())
    Copy.SetPicture(Definition.GetPicture());
  if (Definition.GetAirMapIconFrame().IsSet())
    Copy.SetAirMapIconFrame(Definition.GetAirMapIconFrame().GetValue());
  if (Definition.GetInterfaceOverviewCategoryIndex().IsSet())
    Copy.SetInterfaceOverviewCategoryIndex(Definition.GetInterfaceOverviewCategoryIndex().GetValue());
  Copy.AddForbiddenMissions(Definition.GetForbiddenMissions());
  Copy.RegisterCostModifiers();
  if (!Copy.IsArchetype() && Definition.HasNameTransform())
    Copy.SetVariantName(Definition.ApplyVariantNameTransform(Copy.GetName()));
  for (const CDuplicateArchetypeDefinition::SStatOperation& Operation : Definition.GetStatOperations())
  {
    const EUnitStat eStat = static_cast<EUnitStat>(Operation._nStat);
    Copy.SetStat(eStat, Definition.ApplyStatOperations(Operation._nStat, Copy.GetStat(eStat)));
  }
}
