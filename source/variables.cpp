#include "variables.h"

#include "characters/character.h"
#include "dynamicvariables.h"
#include "eventscope.h"
#include "gamestate.h"
#include "state.h"
#include "characters/unitleader.h"

#include "karvanelib/localize.h"
#include "qor_parser/lexer.h"
#include "qor_parser/reader.h"
#include "qor_parser/writer.h"

#include "qor_core/MurmurHash3.h"

#include "tavo_tokens.h"

#include <algorithm>
#include <cstring>

namespace
{
// Ascending unsigned bytes, as strcmp orders.
bool NameLess(const CString& sLeft, const CString& sRight) { return std::strcmp(sLeft.c_str(), sRight.c_str()) < 0; }

void PutLittleEndian(uint8_t* pOut, uint32_t nValue)
{
  for (int32_t i = 0; i < 4; ++i)
    pOut[i] = static_cast<uint8_t>(nValue >> (8 * i));
}

// The description of the object a decoded scope holds; false when it holds
// none that a description names.
bool DescribeScope(const CEventScope& Scope, CString& sOut)
{
  if (Scope.GetCountryTag().IsValid())
  {
    const CCountryTag& Tag = Scope.GetCountryTag();
    sOut = Tag.GetTagText() + " (" + Tag.GetLinkTagText() + ")";
    return true;
  }
  if (Scope.GetStateId() > 0)
  {
    const CState* pState = CCurrentGameState::GetInstance()->GetState(Scope.GetStateId());
    sOut = pState != nullptr ? pState->GetName() : CString();
    return true;
  }
  if (const CUnitLeader* pLeader = Scope.GetUnitLeaderOfCharacter())
  {
    const CCharacter* pCharacter = pLeader->GetCharacter();
    Localize(sOut, pCharacter != nullptr ? pCharacter->GetName().c_str() : "");
    return true;
  }
  return false;
}

CString DescribeTokenValue(int32_t nValue)
{
  // Whole numbers only: the value rounds to itself.
  if (nValue % 1000 != 0)
    return CString();
  const int32_t nToken = nValue / 1000;
  if (nToken <= 0 || nToken > CLexer::GetUsedLookupIndices())
    return CString();
  const CString& sText = CLexer::GetTokenText(nToken);
  return sText.IsEmpty() ? CString() : CString("token:") + sText;
}

// The entries of one kind of a table, sorted by name (stable, bytes).
CQorArray<const DynamicVariableMap::value_type*> SortedEntries(const DynamicVariableMap& Table, bool bTriggers)
{
  CQorArray<const DynamicVariableMap::value_type*> Entries;
  for (const DynamicVariableMap::value_type& Entry : Table)
    if ((Entry.second.nIsTrigger != 0) == bTriggers)
      Entries.PushBack(&Entry);
  std::stable_sort(Entries.begin(), Entries.end(),
                   [](const auto* pLeft, const auto* pRight) { return NameLess(pLeft->first, pRight->first); });
  return Entries;
}
} // namespace

CVariables::CVariables(const DynamicVariableMap* pGameVariables)
    : _Random(0), _Variables(8), _pGameVariables(pGameVariables)
{
  _Random.SetState(1);
}

int32_t& CVariables::Access(const CString& sName, int32_t nDefault)
{
  return _Variables.try_emplace(sName, nDefault).first->second;
}

int32_t CVariables::Get(const CString& sName, int32_t nDefault) const
{
  const auto Found = _Variables.find(sName);
  return Found != _Variables.end() ? Found->second : nDefault;
}

bool CVariables::Has(const CString& sName) const { return _Variables.find(sName) != _Variables.end(); }

void CVariables::Set(const CString& sName, int32_t nValue) { _Variables.insert_or_assign(sName, nValue); }

void CVariables::Erase(const CString& sName) { _Variables.erase(sName); }

void CVariables::Clear() { _Variables.clear(); }

void CVariables::SetSeed(int32_t nSeed) { _Random = CCrudeRandom(nSeed); }

CQorArray<CVariables::SVariable> CVariables::GetSortedVariables(const CQorArray<CString>& Filter) const
{
  CQorArray<SVariable> Sorted;
  Sorted.Reserve(static_cast<int32_t>(_Variables.size()));
  for (const auto& Variable : _Variables)
    if (Filter.IsEmpty() || MatchesVariableFilter(Filter, Variable.first, 0) >= 0)
      Sorted.PushBack(SVariable(Variable.first, Variable.second));
  std::sort(Sorted.begin(), Sorted.end(),
            [](const SVariable& Left, const SVariable& Right) { return NameLess(Left.first, Right.first); });
  return Sorted;
}

uint32_t CVariables::GetChecksum() const
{
  uint32_t nHash = 0;
  uint32_t nCarry = 0;
  uint32_t nTotal = 0;
  for (const SVariable& Variable : GetSortedVariables(CQorArray<CString>()))
  {
    uint8_t aBytes[8];
    PutLittleEndian(aBytes, Variable.first.GetHash());
    PutLittleEndian(aBytes + 4, static_cast<uint32_t>(Variable.second));
    MurmurHash3Process(nHash, nCarry, aBytes, sizeof(aBytes));
    nTotal += sizeof(aBytes);
  }
  return MurmurHash3Finalize(nHash, nCarry, nTotal);
}

void CVariables::Dump(CString& sOut) const { Dump(sOut, CQorArray<CString>()); }

void CVariables::Dump(CString& sOut, const CQorArray<CString>& Filter) const
{
  if (_Variables.empty())
  {
    sOut += "No variables set\n";
    return;
  }
  for (const SVariable& Variable : GetSortedVariables(Filter))
  {
    CString sDescription;
    DescribeVariableValue(Variable.second, sDescription);
    const CString sValue = CFixedPoint::FromRaw(Variable.second).ToString();
    sOut += Variable.first;
    sOut += " = ";
    if (sDescription.IsEmpty())
      sOut += sValue;
    else
      sOut += sDescription + " (" + sValue + ")";
    sOut += '\n';
  }
}

void CVariables::WriteMembers(CWriter& Writer)
{
  Writer.WriteInt(_random_, _Random.GetState());
  for (const SVariable& Variable : GetSortedVariables(CQorArray<CString>()))
    Writer.WriteNamedFixedPoint(Variable.first, CFixedPoint::FromRaw(Variable.second));
}

void CVariables::ReadMember(CReader& Reader, int32_t nToken)
{
  if (Reader.RefuseBlockValue())
    return;
  if (nToken == _random_)
  {
    int32_t nSeed = 0;
    if (Reader.ReadInt(nSeed))
      SetSeed(nSeed);
    return;
  }
  CFixedPoint Value;
  if (Reader.ReadFixedPoint(Value))
    Set(CString(Reader.GetLeft().GetString()), Value.GetRaw());
}

int32_t MatchesVariableFilter(const CQorArray<CString>& Filter, const CString& sName, int32_t nStart)
{
  for (int32_t i = std::max(nStart, 0); i < Filter.GetSize(); ++i)
  {
    const CString& sEntry = Filter[i];
    if (sName == sEntry)
      return i;
    if (sName.GetLength() > sEntry.GetLength() && sName.StartsWith(sEntry) && sName[sEntry.GetLength()] == '^')
      return i;
  }
  return -1;
}

void DescribeVariableValue(int32_t nValue, CString& sOut)
{
  sOut.Clear();
  CEventScope Scope;
  if (SetScopeFromVariableValue(CFixedPoint::FromRaw(nValue), Scope) && DescribeScope(Scope, sOut))
    return;
  sOut = DescribeTokenValue(nValue);
}

CString DescribeGameVariables(const DynamicVariableMap& Table)
{
  CString sText;
  for (const bool bTriggers : {false, true})
    for (const DynamicVariableMap::value_type* pEntry : SortedEntries(Table, bTriggers))
    {
      if (bTriggers)
        sText += "(Trigger) ";
      sText += pEntry->first + " : " + pEntry->second.sDescription + "\n\n";
    }
  return sText;
}

HJSONObject GameVariablesToJson(const DynamicVariableMap& Table)
{
  HJSONObject hTable = JSONCreateObject();
  for (const DynamicVariableMap::value_type& Entry : Table)
  {
    HJSONObject hEntry = JSONCreateObject();
    JSONAddString(hEntry, Entry.second.sDescription.c_str(), "description");
    if (Entry.second.nIsTrigger != 0)
      JSONAddBool(hEntry, true, "is_trigger");
    JSONAddChild(hTable, hEntry, Entry.first.c_str());
  }
  return hTable;
}

HJSONObject DynamicVariablesToJson()
{
  HJSONObject hTables = JSONCreateObject();
  JSONAddChild(hTables, GameVariablesToJson(GlobalDynamicVariables()), "global");
  JSONAddChild(hTables, GameVariablesToJson(CountryDynamicVariables()), "country");
  JSONAddChild(hTables, GameVariablesToJson(StateDynamicVariables()), "state");
  JSONAddChild(hTables, GameVariablesToJson(UnitLeaderDynamicVariables()), "unit_leader");
  return hTables;
}

CString DescribeAllDynamicVariables()
{
  const std::pair<const char*, const DynamicVariableMap*> Tables[] = {
      {"\n== Global Dynamic Variables ==\n", &GlobalDynamicVariables()},
      {"\n== Country Dynamic Variables ==\n", &CountryDynamicVariables()},
      {"\n== State Dynamic Variables ==\n", &StateDynamicVariables()},
      {"\n== Unit Leader Dynamic Variables ==\n", &UnitLeaderDynamicVariables()},
  };
  CString sText("\n== DYNAMIC VARIABLE DOCUMENTATION ==\n ");
  for (const auto& [pszHeading, pTable] : Tables)
    sText += CString(pszHeading) + DescribeGameVariables(*pTable) + "\n=================";
  return sText;
}
