// The state's save block (state.h, "Saving").

#include "state.h"

#include "production/buildingtemplate.h"

#include "qor_parser/lexer.h"
#include "qor_parser/reader.h"
#include "qor_parser/writer.h"
#include "tavo_tokens.h"

namespace
{
int32_t TemporaryResourceKey()
{
  static const int32_t s_nKey = CLexer::FindOrAddDynamicToken("temporary_resource");
  return s_nKey;
}

// Steps into the block at hand; a plain value is reported and skipped.
bool EnterBlock(CReader& Reader)
{
  if (Reader.GetRight().GetType() == LEXER_TOKEN_OPEN_BRACE)
    return true;
  Reader.ErrorAndSkipValue("Expected opening brace");
  return false;
}
} // namespace

void CState::WriteMembers(CWriter& Writer)
{
  bool bAnyBuilding = false;
  for (const CBuilding* pBuilding : _Buildings.GetBuildings())
    bAnyBuilding = bAnyBuilding || pBuilding->GetCurrentLevel() > 0;
  if (bAnyBuilding)
  {
    Writer.WriteIndentedKey(_buildings_);
    Writer.BeginBlock();
    for (CBuilding* pBuilding : _Buildings.GetBuildings())
    {
      if (pBuilding->GetCurrentLevel() > 0)
        Writer.WriteNamedObject(pBuilding->GetType().GetName(), pBuilding);
    }
    Writer.EndBlock();
  }
  if (_nExtraSharedSlots != 0)
    Writer.WriteInt(_extra_shared_slots_, _nExtraSharedSlots);
  bool bAnyResource = false;
  for (const SResourcePoolEntry& Entry : _ExtraResources)
    bAnyResource = bAnyResource || Entry._Amount != CFixedPoint::VZERO;
  if (bAnyResource)
  {
    Writer.WriteIndentedKey(_resources_);
    Writer.BeginBlock();
    for (const SResourcePoolEntry& Entry : _ExtraResources)
      WriteResourceEntry(Writer, Entry);
    Writer.EndBlock();
  }
  for (STemporaryResourceData& Grant : _TemporaryResources)
    Writer.WriteObject(TemporaryResourceKey(), Grant);
  if (_bBorderConflict)
    Writer.WriteBool(_is_border_conflict_, true);
}

void CState::ReadMember(CReader& Reader, int32_t nToken)
{
  if (nToken == _buildings_)
    ReadBuildings(Reader);
  else if (nToken == _extra_shared_slots_)
  {
    if (!Reader.RefuseBlockValue() && Reader.ReadInt(_nExtraSharedSlots) && _nExtraSharedSlots < 0)
    {
      Reader.AddError("Negative extra shared slots");
      _nExtraSharedSlots = 0;
    }
  }
  else if (nToken == _resources_)
    ReadExtraResources(Reader);
  else if (nToken == TemporaryResourceKey())
    ReadTemporaryResource(Reader);
  else if (nToken == _is_border_conflict_)
  {
    if (!Reader.RefuseBlockValue())
      Reader.ReadBool(_bBorderConflict);
  }
  else
    CPersistent::ReadMember(Reader, nToken);
}

void CState::ReadBuildings(CReader& Reader)
{
  if (!EnterBlock(Reader))
    return;
  CReaderBlockScope Nesting(Reader);
  if (!Nesting.IsEntered())
    return;
  while (Reader.NextInBlock())
  {
    if (!Reader.ReadStatement(false))
      continue;
    const CString sType(Reader.GetLeft().GetString());
    CBuilding* pBuilding = CBuildingTemplateDatabase::HasInstance()
                               ? GetBuilding(CBuildingTemplateDatabase::GetInstance().FindByName(sType))
                               : nullptr;
    if (pBuilding == nullptr)
    {
      Reader.ErrorAndSkipValue("not valid building type");
      continue;
    }
    if (!EnterBlock(Reader))
      continue;
    Reader.ReadObject(*pBuilding);
    const int32_t nMax = pBuilding->GetMaxLevel();
    if (pBuilding->GetCurrentLevel() > nMax && !pBuilding->GetType().IsRailway())
    {
      Reader.AddError("Building level above its maximum");
      pBuilding->SetLevel(nMax, false);
    }
  }
}

void CState::ReadExtraResources(CReader& Reader)
{
  CQorArray<SResourcePoolEntry> Entries;
  ReadResourceEntryList(Reader, Entries);
  const bool bKnown = CStrategicResourceDatabase::HasInstance();
  _ExtraResources.Clear();
  for (const SResourcePoolEntry& Entry : Entries)
  {
    if (bKnown && CStrategicResourceDatabase::GetInstance().GetByName(Entry._Key).GetIndex() > 0)
      _ExtraResources.PushBack(Entry);
    else
      Reader.AddError("Unknown strategic resource");
  }
}

void CState::ReadTemporaryResource(CReader& Reader)
{
  if (!EnterBlock(Reader))
    return;
  STemporaryResourceData Grant;
  Reader.ReadObject(Grant);
  const bool bKnown = CStrategicResourceDatabase::HasInstance() &&
                      CStrategicResourceDatabase::GetInstance().GetByName(Grant._Entry._Key).GetIndex() > 0;
  if (!bKnown || Grant._nDaysLeft <= 0)
  {
    Reader.AddError("Invalid temporary resource");
    return;
  }
  _TemporaryResources.PushBack(Grant);
}
