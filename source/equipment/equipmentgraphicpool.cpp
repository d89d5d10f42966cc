#include "equipment/equipmentgraphicpool.h"

#include "equipment/equipment.h"
#include "eventscope.h"
#include "triggers/logicaltriggers.h"

#include "qor_parser/reader.h"
#include "tavo_tokens.h"

#include "qor_core/virtualfilesystem_physfs.h"

#include <algorithm>

namespace
{
// The texts of a braced list of plain tokens, one call per text.
template <typename TAppend>
void ReadTokenTexts(CReader& Reader, TAppend&& Append)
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
    Reader.ReadNextToken();
    CString sText;
    if (Reader.GetRight().GetType() == LEXER_TOKEN_OPEN_BRACE)
    {
      Reader.AddError("Failed to read token");
      Reader.SkipBlock();
      continue;
    }
    if (!Reader.ReadString(sText))
    {
      Reader.AddError("Failed to read token");
      continue;
    }
    Append(sText);
  }
}

bool IsIconUsable(const CIconEntry& Icon)
{
  if (Icon.GetType() == EIconEntryType::Sprite)
  {
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    IIconGraphics* pGraphics = GetIconGraphics();
    return pGraphics != nullptr && pGraphics->GetSpriteTextureSize(Icon.GetSpriteName(), nWidth, nHeight);
  }
  if (Icon.GetType() == EIconEntryType::Path)
    return !Icon.GetPath().IsEmpty() && VFSExists(Icon.GetPath());
  return false;
}

// The names a type is looked up by: its own, then its archetype's.
template <typename TVisit>
void ForEachLookupName(const CEquipmentType& Type, TVisit&& Visit)
{
  Visit(Type.GetName());
  if (&Type.GetArchetype() != &Type)
    Visit(Type.GetArchetype().GetName());
}

// The continent of the country's capital; -1 while states carry no
// continent index.
int32_t GetCapitalContinent(CCountryTag /*Country*/)
{
  return -1;
}
} // namespace

// CEquipmentGraphicPool ------------------------------------------------------------

CEquipmentGraphicPool::~CEquipmentGraphicPool() = default;

void CEquipmentGraphicPool::ReadMember(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _weight_:
    if (!Reader.RefuseBlockValue() && !Reader.ReadFixedPoint(_Weight))
      Reader.ReportMalformedToken();
    return;
  case _limit_:
  {
    auto pLimit = std::make_shared<CAndTrigger>();
    pLimit->Read(Reader, SCOPE_TYPE_COUNTRY);
    _pLimit = std::move(pLimit);
    return;
  }
  case _icons_:
    ReadTokenTexts(Reader, [&](const CString& sText) { _Icons.PushBack(CIconEntry(sText, false, false)); });
    return;
  case _models_:
    ReadTokenTexts(Reader, [&](const CString& sText) { _Models.PushBack(sText); });
    return;
  default:
    Reader.UnexpectedToken();
  }
}

bool CEquipmentGraphicPool::IsAllowed(const CEventScope& Scope) const
{
  return _pLimit == nullptr || _pLimit->IsEmpty() || _pLimit->Evaluate(Scope);
}

const CIconEntry* CEquipmentGraphicPool::FindUsableIcon() const
{
  for (int32_t nIcon = _Icons.GetSize() - 1; nIcon >= 0; --nIcon)
    if (IsIconUsable(_Icons[nIcon]))
      return &_Icons[nIcon];
  return nullptr;
}

// CEquipmentGraphicPoolTypeMap ------------------------------------------------------

uint32_t HashEquipmentTypeName(const CString& sName)
{
  uint32_t nHash = 2166136261u;
  for (const char c : std::string_view(sName.c_str()))
  {
    nHash *= 16777619u;
    nHash ^= static_cast<uint32_t>(static_cast<unsigned char>(c) & 0xDFu);
  }
  return nHash;
}

CEquipmentGraphicPoolTypeMap::CEquipmentGraphicPoolTypeMap() : _Pools(0.9f) {}

CEquipmentGraphicPoolTypeMap::~CEquipmentGraphicPoolTypeMap() = default;

void CEquipmentGraphicPoolTypeMap::ReadMember(CReader& Reader, int32_t /*nToken*/)
{
  const CString sName(Reader.GetLeft().GetString());
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Expected start of block");
    return;
  }
  TPools& Pools = _Pools.FindOrInsert(sName).first->GetValue();
  ReadPools(Reader, Pools);
}

void CEquipmentGraphicPoolTypeMap::ReadPools(CReader& Reader, TPools& Pools)
{
  CReaderBlockScope Nesting(Reader);
  if (!Nesting.IsEntered())
    return;
  while (Reader.NextInBlock())
  {
    if (!Reader.ReadStatement(false))
      continue;
    if (Reader.GetLeft().GetType() != _pool_)
    {
      Reader.ErrorAndSkipValue("Expected 'pool'");
      continue;
    }
    if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
    {
      Reader.ErrorAndSkipValue("Expected start of block");
      continue;
    }
    Pools.PushBack(CEquipmentGraphicPool())->Read(Reader);
  }
}

const CEquipmentGraphicPoolTypeMap::TPools* CEquipmentGraphicPoolTypeMap::FindPools(const CString& sTypeName) const
{
  return _Pools.FindValue(sTypeName);
}

// CEquipmentGraphicPoolDatabase ------------------------------------------------------

CEquipmentGraphicPoolDatabase::CEquipmentGraphicPoolDatabase() : _ContinentMaps(0.9f), _CountryMaps(0.9f) {}

CEquipmentGraphicPoolDatabase::~CEquipmentGraphicPoolDatabase() = default;

CEquipmentGraphicPoolTypeMap& CEquipmentGraphicPoolDatabase::AccessContinentMap(int32_t nContinent)
{
  return _ContinentMaps.FindOrInsert(nContinent).first->GetValue();
}

CEquipmentGraphicPoolTypeMap& CEquipmentGraphicPoolDatabase::AccessCountryMap(const CString& sTag)
{
  return _CountryMaps.FindOrInsert(sTag).first->GetValue();
}

CQorArray<const CEquipmentGraphicPoolTypeMap*> CEquipmentGraphicPoolDatabase::GetMapsFor(CCountryTag Country) const
{
  CQorArray<const CEquipmentGraphicPoolTypeMap*> Maps;
  if (Country.IsValid())
  {
    if (const CEquipmentGraphicPoolTypeMap* pMap = _CountryMaps.FindValue(Country.GetTagText()))
      Maps.PushBack(pMap);
    const int32_t nContinent = GetCapitalContinent(Country);
    if (nContinent >= 0)
      if (const CEquipmentGraphicPoolTypeMap* pMap = _ContinentMaps.FindValue(nContinent))
        Maps.PushBack(pMap);
  }
  Maps.PushBack(&_DefaultMap);
  return Maps;
}

const CIconEntry* CEquipmentGraphicPoolDatabase::GetPoolIcon(const CEquipmentType& Type, CCountryTag Country) const
{
  CEventScope Scope;
  Scope.SetCountry(Country, true);
  const CQorArray<const CEquipmentGraphicPoolTypeMap*> Maps = GetMapsFor(Country);
  CQorArray<const CEquipmentGraphicPool*> Candidates;
  const auto Gather = [&](const CEquipmentType& Lookup) {
    for (const CEquipmentGraphicPoolTypeMap* pMap : Maps)
    {
      if (pMap->IsEmpty())
        continue;
      ForEachLookupName(Lookup, [&](const CString& sName) {
        const CEquipmentGraphicPoolTypeMap::TPools* pPools = pMap->FindPools(sName);
        if (pPools == nullptr)
          return;
        for (int32_t nPool = pPools->GetSize() - 1; nPool >= 0; --nPool)
          if ((*pPools)[nPool].IsAllowed(Scope))
            Candidates.PushBack(&(*pPools)[nPool]);
      });
    }
  };
  Gather(Type);
  if (&Type.GetParent() != &Type)
    Gather(Type.GetParent());
  std::stable_sort(Candidates.GetIterStart(), Candidates.GetIterEnd(),
                   [](const CEquipmentGraphicPool* pA, const CEquipmentGraphicPool* pB) {
                     return pA->GetWeight() > pB->GetWeight();
                   });
  for (const CEquipmentGraphicPool* pPool : Candidates)
    if (const CIconEntry* pIcon = pPool->FindUsableIcon())
      return pIcon;
  return nullptr;
}

bool CEquipmentGraphicPoolDatabase::HasPoolIcon(const CEquipmentType& Type, CCountryTag Country) const
{
  CEventScope Scope;
  Scope.SetCountry(Country, true);
  const CQorArray<const CEquipmentGraphicPoolTypeMap*> Maps = GetMapsFor(Country);
  const auto Search = [&](const CEquipmentType& Lookup) {
    bool bFound = false;
    for (const CEquipmentGraphicPoolTypeMap* pMap : Maps)
    {
      ForEachLookupName(Lookup, [&](const CString& sName) {
        const CEquipmentGraphicPoolTypeMap::TPools* pPools = bFound ? nullptr : pMap->FindPools(sName);
        if (pPools == nullptr)
          return;
        for (int32_t nPool = pPools->GetSize() - 1; nPool >= 0 && !bFound; --nPool)
          bFound = (*pPools)[nPool].IsAllowed(Scope) && (*pPools)[nPool].FindUsableIcon() != nullptr;
      });
    }
    return bFound;
  };
  return Search(Type) || (&Type.GetParent() != &Type && Search(Type.GetParent()));
}

CIconEntry GetPoolIconOrDefault(const CEquipmentType& Type, CCountryTag Country)
{
  if (CEquipmentGraphicPoolDatabase::HasInstance())
    if (const CIconEntry* pIcon = CEquipmentGraphicPoolDatabase::GetInstance().GetPoolIcon(Type, Country))
      return *pIcon;
  return TNullObject<CIconEntry>::HasInstance() ? TNullObject<CIconEntry>::GetInstance() : CIconEntry();
}
