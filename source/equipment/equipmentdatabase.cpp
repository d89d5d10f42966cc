#include "equipment/equipmentdatabase.h"

#include "equipment/duplicatearchetype.h"
#include "equipment/equipment.h"
#include "equipment/equipmentmodule.h"
#include "equipment/equipmentscript.h"
#include "equipment/equipmentupgrade.h"
#include "gamelogcategories.h"
#include "triggers/logicaltriggers.h"

#include "qor_console/console/consolecmdmanager.h"
#include "qor_parser/lexer.h"
#include "qor_parser/reader.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"
#include "qor_core/qor_array_utils.h"
#include "qor_core/virtualfilesystem_physfs.h"
#include "tavo_tokens.h"

#include <algorithm>

CEquipmentDatabase::CEquipmentDatabase()
{
  // The shared null type is every new type's archetype; it is not owned.
  CEquipmentType* pNullType = const_cast<CEquipmentType*>(&CEquipmentType::GetNullObject());
  _Types.PushBack(pNullType);
  _Archetypes.PushBack(pNullType);
  _Upgrades.PushBack(CEquipmentUpgrade::CreateNullObject());
  _Modules.PushBack(CEquipmentModule::CreateNullObject());
}

CEquipmentDatabase::~CEquipmentDatabase()
{
  for (int32_t i = 1; i < _Types.GetSize(); ++i)
    delete _Types[i];
  _Upgrades.DeleteAll();
  _Modules.DeleteAll();
}

// Loading -------------------------------------------------------------------------------------

void CEquipmentDatabase::LoadFolder(const CString& sPath)
{
  if (!_bReloading)
    _Paths.PushBack(sPath);
  const CString aFolders[3] = {sPath + "/upgrades", sPath + "/modules", sPath};
  CQorArray<CString> Files[3];
  for (int32_t i = 0; i < 3; ++i)
    VFSGetFiles(aFolders[i].c_str(), Files[i], ".txt", nullptr, 0);
  for (int32_t i = 0; i < 3; ++i)
    for (const CString& sFile : Files[i])
    {
      const CString sFilePath = aFolders[i] + "/" + sFile;
      CTextLexer Lexer(sFilePath, 1);
      CReader Reader(&Lexer);
      ReadEquipmentFile(Reader, sFilePath);
    }
  if (_bReloading)
    CompleteLoading();
}

void CEquipmentDatabase::CompleteLoading()
{
  for (int32_t i = 1; i < _Types.GetSize(); ++i)
    _Types[i]->Complete();
  for (int32_t i = 1; i < _Modules.GetSize(); ++i)
    _Modules[i]->CutParentCycle();
  for (int32_t i = 1; i < _Modules.GetSize(); ++i)
    _Modules[i]->PostLoad();
  ResolveModuleCategories();
  BuildArchetypeGroups();
}

void CEquipmentDatabase::Reload()
{
  QOR_ASSERT_MSG(!_Paths.IsEmpty(), "!_Paths.IsEmpty() && \"Cant reload when not loaded\"");
  _bReloading = true;
  const CQorArray<CString> Paths = _Paths;
  for (const CString& sPath : Paths)
    LoadFolder(sPath);
  _bReloading = false;
}

namespace
{
// "updateequipments": a developer's reload of every loaded equipment folder.
SConsoleCommandResult UpdateEquipmentsCommand(const CQorArray<CString>& /*Arguments*/, int64_t /*nUserData*/)
{
  CEquipmentDatabase::AccessInstance().Reload();
  return {true, "Equipment database updated."};
}

const bool s_bUpdateEquipmentsRegistered = []
{
  SConsoleCommandEntry Entry;
  Entry._Name = "updateequipments";
  Entry._Description = "Updates the equipment database";
  Entry._pAction = &UpdateEquipmentsCommand;
  CConsoleCmdManager::Get().AddCommand(Entry);
  return true;
}();

// The lookups shared by the three lists: entry 0 of each is its null object,
// and the name lists run one behind the object lists.
template <typename T>
const T& EntryAt(const CQorArray<T*>& Entries, int32_t nIndex, const T& Null)
{
  return nIndex <= 0 || nIndex >= Entries.GetSize() ? Null : *Entries[nIndex];
}

template <typename T>
const T& EntryWithToken(const CQorArray<T*>& Entries, int32_t nToken, const T& Null)
{
  for (int32_t i = 1; i < Entries.GetSize(); ++i)
    if (Entries[i]->GetToken() == nToken)
      return *Entries[i];
  return Null;
}

template <typename T>
const T& EntryWithName(const CQorArray<T*>& Entries, const CQorArray<CHashedString>& Names, const CString& sName,
                       const T& Null)
{
  const CHashedString Name(sName);
  for (int32_t i = 0; i < Names.GetSize(); ++i)
    if (Names[i] == Name)
      return *Entries[i + 1];
  return Null;
}

// Hands each statement of the block the reader stands on to Read; a value
// that is no block is refused.
template <typename TRead>
void ReadEachStatement(CReader& Reader, TRead Read)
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
      Read();
}
} // namespace

void CEquipmentDatabase::ReadEquipmentFile(CReader& Reader, const CString& sFileName)
{
  const int32_t nTypes = _Types.GetSize();
  const int32_t nUpgrades = _Upgrades.GetSize();
  const int32_t nModules = _Modules.GetSize();
  while (Reader.ReadStatement(false))
  {
    switch (Reader.GetLeft().GetType())
    {
    case _equipments_:
      ReadTypes(Reader);
      break;
    case _upgrades_:
      ReadUpgrades(Reader);
      break;
    case _equipment_modules_:
      ReadModules(Reader);
      break;
    case _duplicate_archetypes_:
      ReadDuplicateArchetypes(Reader);
      break;
    default:
      Reader.UnexpectedToken();
      break;
    }
    if (!Reader.HasNoErrors())
      Reader.ReportErrors();
  }
  LogLoaded(sFileName, _Types.GetSize() - nTypes, _Upgrades.GetSize() - nUpgrades, _Modules.GetSize() - nModules);
}

void CEquipmentDatabase::LogLoaded(const CString& sFileName, int32_t nTypes, int32_t nUpgrades,
                                   int32_t nModules) const
{
  const struct
  {
    const char* pszWhat;
    int32_t nCount;
  } aCounts[3] = {{"Equipment(s)", nTypes}, {"Upgrade(s)", nUpgrades}, {"Module(s)", nModules}};
  for (const auto& Count : aCounts)
    if (Count.nCount > 0)
      GetLogger()->CreateStream(__FILE__, __LINE__, LOG_GAME_CATEGORY)
          << Count.pszWhat << " loaded '" << sFileName.c_str() << "' #" << Count.nCount << "\n";
}

void CEquipmentDatabase::Refuse(CReader& Reader, const char* pszReason)
{
  Reader.ErrorAndSkipValue(pszReason);
  Reader.ReportErrors();
}

// Types -----------------------------------------------------------------------------------------

void CEquipmentDatabase::ReadTypes(CReader& Reader)
{
  ReadEachStatement(Reader, [&] { ReadType(Reader); });
}

void CEquipmentDatabase::ReadType(CReader& Reader)
{
  const CString sName(Reader.GetLeft().GetString());
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Refuse(Reader, "Expected opening brace");
    return;
  }
  const int32_t* pIndex = _TypeLookup.FindValue(CHashedString(sName));
  CEquipmentType* pType = pIndex != nullptr ? _Types[*pIndex] : nullptr;
  int32_t nArchetypeIndex = -1;
  if (pType != nullptr)
  {
    if (!_bReloading)
      GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY)
          << "Warning: Found duplicate equipment \"" << sName.c_str() << "\" in file \""
          << Reader.GetFileName().c_str() << "\" line: " << Reader.GetLine() << ". Overriding old.\n";
    nArchetypeIndex = ResetType(*pType);
  }
  else if (!IsDefinitionName(sName))
  {
    Refuse(Reader, "Invalid equipment name");
    return;
  }
  else
    pType = &AddType(sName);
  Reader.ReadObject(*pType);
  RegisterType(*pType, nArchetypeIndex);
  if (pType->IsArchetype() && pType->GetInterfaceCategory() == _none_)
    Reader.AddError("Warning: Equipment archetype \"" + sName + "\" doesn't have its interface category scripted.");
}

CEquipmentType& CEquipmentDatabase::AddType(const CString& sName)
{
  CEquipmentType* pType = new CEquipmentType(sName, _Types.GetSize());
  _Types.PushBack(pType);
  _TypeLookup.FindOrInsert(pType->GetHashedName(), pType->GetIndex()).first->GetValue() = pType->GetIndex();
  return *pType;
}

int32_t CEquipmentDatabase::ResetType(CEquipmentType& Type)
{
  for (const int32_t nAlias : Type.GetAliases())
    RemoveAlias(nAlias);
  int32_t nArchetypeIndex = -1;
  if (Type.IsArchetype())
  {
    const int32_t nIndex = Type.GetArchetypeIndex();
    const bool bValid = nIndex >= 0 && nIndex < _Archetypes.GetSize();
    QOR_ASSERT_MSG(bValid, "Equipment archetype index is invalid");
    if (bValid)
    {
      _Archetypes[nIndex] = _Types[0];
      nArchetypeIndex = nIndex;
    }
  }
  Type.ResetForRedefinition();
  return nArchetypeIndex;
}

void CEquipmentDatabase::RemoveAlias(int32_t nAlias)
{
  const CHashedString Alias(CLexer::GetTokenText(nAlias));
  _TypeLookup.Erase(Alias);
  // The alias may have hidden a type of that name, which is found by its
  // name again.
  for (int32_t i = 1; i < _Types.GetSize(); ++i)
    if (_Types[i]->GetHashedName() == Alias)
    {
      _TypeLookup.FindOrInsert(Alias, i);
      return;
    }
}

void CEquipmentDatabase::RegisterType(CEquipmentType& Type, int32_t nArchetypeIndex)
{
  if (Type.IsArchetype())
  {
    if (nArchetypeIndex >= 0 && nArchetypeIndex < _Archetypes.GetSize())
      _Archetypes[nArchetypeIndex] = &Type;
    else
    {
      nArchetypeIndex = _Archetypes.GetSize();
      _Archetypes.PushBack(&Type);
    }
    Type.SetArchetypeIndex(nArchetypeIndex);
    Type.RegisterCostModifiers();
  }
  for (const int32_t nAlias : Type.GetAliases())
    _TypeLookup.FindOrInsert(CHashedString(CLexer::GetTokenText(nAlias)), Type.GetIndex()).first->GetValue() =
        Type.GetIndex();
  Type.ClampBuildCost();
}

const CEquipmentType& CEquipmentDatabase::FindType(const CString& sName) const
{
  return FindType(CHashedString(sName));
}

const CEquipmentType& CEquipmentDatabase::FindType(const CHashedString& Name) const
{
  const int32_t* pIndex = _TypeLookup.FindValue(Name);
  if (pIndex == nullptr)
    return GetNullType();
  QOR_ASSERT_MSG(*pIndex > 0 && *pIndex < _Types.GetSize(),
                 "IndexIterator->second > 0 && IndexIterator->second < Array.GetSize()");
  return GetType(*pIndex);
}

const CEquipmentType& CEquipmentDatabase::GetEntry(int32_t nToken) const
{
  if (nToken < 0)
    return GetNullType();
  return FindType(CLexer::GetTokenText(nToken));
}

const CEquipmentType& CEquipmentDatabase::GetType(int32_t nIndex) const
{
  return EntryAt(_Types, nIndex, GetNullType());
}

const CEquipmentType& CEquipmentDatabase::FindArchetype(int32_t nToken) const
{
  for (int32_t i = 1; i < _Archetypes.GetSize(); ++i)
    if (_Archetypes[i]->GetToken() == nToken)
      return *_Archetypes[i];
  return *_Archetypes[0];
}

CEquipmentDatabase::CTypeRange CEquipmentDatabase::GetArchetypeGroup(const CEquipmentType& Type) const
{
  const CEquipmentType& Archetype = Type.IsArchetype() ? Type : Type.GetArchetype();
  const int32_t nIndex = Archetype.GetArchetypeIndex();
  if (nIndex < 0 || nIndex >= _ArchetypeGroups.GetSize())
    return CTypeRange();
  const SRange& Range = _ArchetypeGroups[nIndex];
  return CTypeRange(_GroupSortedTypes.GetIterStart() + Range._nBegin, _GroupSortedTypes.GetIterStart() + Range._nEnd);
}

CEquipmentDatabase::CTypeRange CEquipmentDatabase::GetSameOriginTypes(const CEquipmentType& Type) const
{
  const int32_t nOrigin = Type.GetOriginIndex();
  struct SOriginLess
  {
    bool operator()(const CEquipmentType* pType, int32_t nKey) const { return pType->GetOriginIndex() < nKey; }
    bool operator()(int32_t nKey, const CEquipmentType* pType) const { return nKey < pType->GetOriginIndex(); }
  };
  const auto [pBegin, pEnd] =
      EqualRange(_OriginSortedTypes.GetIterStart(), _OriginSortedTypes.GetIterEnd(), nOrigin, SOriginLess());
  return CTypeRange(pBegin, pEnd);
}

void CEquipmentDatabase::RebuildOriginSortedTypes()
{
  _OriginSortedTypes.Clear();
  _OriginSortedTypes.InsertRange(0, _Types.GetIterStart() + 1, _Types.GetSize() - 1);
  std::stable_sort(_OriginSortedTypes.GetIterStart(), _OriginSortedTypes.GetIterEnd(), EquipmentOriginLess);
}

CFixedPoint CEquipmentDatabase::GetCarrierCompositionWeight(const CEquipmentType& Type) const
{
  for (const SCarrierWeight& Entry : _CarrierCompositionWeights)
    if (Entry._pType == &Type)
      return Entry._Weight;
  return CFixedPoint();
}

void CEquipmentDatabase::SetCarrierCompositionWeight(const CEquipmentType& Type, CFixedPoint Weight)
{
  for (SCarrierWeight& Entry : _CarrierCompositionWeights)
    if (Entry._pType == &Type)
    {
      Entry._Weight = Weight;
      return;
    }
  _CarrierCompositionWeights.PushBack(SCarrierWeight{&Type, Weight});
}

// Upgrades ------------------------------------------------------------------------------------------

const CEquipmentUpgrade& CEquipmentDatabase::GetUpgrade(int32_t nIndex) const
{
  return EntryAt(_Upgrades, nIndex, GetNullUpgrade());
}

const CEquipmentUpgrade& CEquipmentDatabase::FindUpgrade(int32_t nToken) const
{
  return EntryWithToken(_Upgrades, nToken, GetNullUpgrade());
}

const CEquipmentUpgrade& CEquipmentDatabase::FindUpgradeByName(const CString& sName) const
{
  return EntryWithName(_Upgrades, _UpgradeNames, sName, GetNullUpgrade());
}

void CEquipmentDatabase::ReadUpgrades(CReader& Reader)
{
  ReadEachStatement(Reader, [&] { ReadUpgrade(Reader); });
}

void CEquipmentDatabase::ReadUpgrade(CReader& Reader)
{
  const CString sName(Reader.GetLeft().GetString());
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Refuse(Reader, "Expected opening brace");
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
  if (!IsDefinitionName(sName))
  {
    Refuse(Reader, "Invalid upgrade name");
    return;
  }
  CEquipmentUpgrade* pUpgrade = new CEquipmentUpgrade(sName, _Upgrades.GetSize());
  _Upgrades.PushBack(pUpgrade);
  _UpgradeNames.PushBack(CHashedString(sName));
  Reader.ReadObject(*pUpgrade);
}

// Modules ---------------------------------------------------------------------------------------------

const CEquipmentModule& CEquipmentDatabase::GetModule(int32_t nIndex) const
{
  return EntryAt(_Modules, nIndex, GetNullModule());
}

const CEquipmentModule& CEquipmentDatabase::FindModule(int32_t nToken) const
{
  return EntryWithToken(_Modules, nToken, GetNullModule());
}

const CEquipmentModule& CEquipmentDatabase::FindModule(const CString& sName) const
{
  return EntryWithName(_Modules, _ModuleNames, sName, GetNullModule());
}

int32_t CEquipmentDatabase::GetModuleCategory(const CString& sName) const
{
  const CHashedString Name(sName);
  for (const SModuleCategory& Category : _ModuleCategories)
    if (Category._Name == Name)
      return Category._nToken;
  return -1;
}

int32_t CEquipmentDatabase::IsModuleCategory(int32_t nToken) const
{
  for (const SModuleCategory& Category : _ModuleCategories)
    if (Category._nToken == nToken)
      return nToken;
  return -1;
}

void CEquipmentDatabase::ReadModules(CReader& Reader)
{
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Expected opening brace");
    return;
  }
  CReaderBlockScope Nesting(Reader);
  if (!Nesting.IsEntered())
    return;
  CQorArray<CEquipmentModule*> BlockModules;
  std::shared_ptr<const CAndTrigger> pLimit;
  while (Reader.NextInBlock())
  {
    if (!Reader.ReadStatement(false))
      continue;
    if (Reader.GetLeft().GetType() == _limit_)
    {
      std::shared_ptr<CAndTrigger> pRead = std::make_shared<CAndTrigger>();
      pRead->Read(Reader, 0);
      _ModuleLimitConditions.PushBack(pRead);
      pLimit = std::move(pRead);
      continue;
    }
    CEquipmentModule* pModule = ReadModule(Reader);
    if (pModule == nullptr)
      continue;
    if (!BlockModules.Contains(pModule))
      BlockModules.PushBack(pModule);
    const int32_t nCategory = pModule->GetCategory();
    if (nCategory < 0)
      continue;
    const CHashedString Name(CLexer::GetTokenText(nCategory));
    SModuleCategory* pKnown = nullptr;
    for (SModuleCategory& Category : _ModuleCategories)
      if (Category._Name == Name)
        pKnown = &Category;
    if (pKnown != nullptr)
      pKnown->_nToken = nCategory;
    else
      _ModuleCategories.PushBack(SModuleCategory{Name, nCategory});
  }
  if (pLimit != nullptr)
    for (CEquipmentModule* pModule : BlockModules)
      pModule->SetSharedCondition(pLimit);
}

CEquipmentModule* CEquipmentDatabase::ReadModule(CReader& Reader)
{
  const CString sName(Reader.GetLeft().GetString());
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Refuse(Reader, "Expected opening brace");
    return nullptr;
  }
  const CEquipmentModule& Known = FindModule(sName);
  CEquipmentModule* pModule = nullptr;
  if (Known.IsValid())
  {
    if (!_bReloading)
      GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY)
          << "Warning: Found duplicate module \"" << sName.c_str() << "\" in file \"" << Reader.GetFileName().c_str()
          << "\" line: " << Reader.GetLine() << ". Overriding old.\n";
    pModule = const_cast<CEquipmentModule*>(&Known);
    pModule->Reset();
  }
  else if (!IsDefinitionName(sName))
  {
    Refuse(Reader, "Invalid module name");
    return nullptr;
  }
  else
  {
    pModule = new CEquipmentModule(sName);
    _Modules.PushBack(pModule);
    _ModuleNames.PushBack(CHashedString(sName));
  }
  Reader.ReadObject(*pModule);
  return pModule;
}

// Duplication ------------------------------------------------------------------------------------------

void CEquipmentDatabase::ReadDuplicateArchetypes(CReader& Reader)
{
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Expected start of block");
    return;
  }
  CQorArray<CDuplicateArchetypeDefinition*> Definitions;
  {
    CReaderBlockScope Nesting(Reader);
    if (!Nesting.IsEntered())
      return;
    CQorRobinHoodTable<int32_t, int32_t> ByName;
    while (Reader.NextInBlock())
    {
      if (!Reader.ReadStatement(false))
        continue;
      int32_t nName = -1;
      if (!IsDefinitionName(CString(Reader.GetLeft().GetString())) ||
          !MakeWordToken(CString(Reader.GetLeft().GetString()), nName))
      {
        Reader.ErrorAndSkipValue("Invalid equipment name");
        continue;
      }
      if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
      {
        Reader.ErrorAndSkipValue("Expected start of block");
        continue;
      }
      const auto [Found, bNew] = ByName.FindOrInsert(nName, Definitions.GetSize());
      if (bNew)
        Definitions.PushBack(new CDuplicateArchetypeDefinition(nName));
      else if (!_bReloading)
        Reader.AddError("Duplicate entry for " + CLexer::GetTokenText(nName) + ", overriding the previous definition");
      Reader.ReadObject(*Definitions[Found->GetValue()]);
    }
  }
  if (!Definitions.IsEmpty())
    ApplyDuplications(Definitions);
  Definitions.DeleteAll();
}

void CEquipmentDatabase::ApplyDuplications(const CQorArray<CDuplicateArchetypeDefinition*>& Definitions)
{
  BuildArchetypeGroups();
  for (const CDuplicateArchetypeDefinition* pDefinition : Definitions)
  {
    const CEquipmentType& Source = GetEntry(pDefinition->GetSource());
    const char* pszProblem = nullptr;
    if (!Source.IsValid())
      pszProblem = "Asked to duplicate %s which is not a known archetype into %s";
    else if (!Source.IsArchetype())
      pszProblem = "Asked to duplicate %s which is not an archetype into %s";
    if (pszProblem != nullptr)
    {
      LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_ERROR_CATEGORY), pszProblem,
                   pDefinition->GetSource() >= 0 ? CLexer::GetTokenText(pDefinition->GetSource()).c_str() : "",
                   CLexer::GetTokenText(pDefinition->GetName()).c_str());
      continue;
    }
    DuplicateArchetype(Source, *pDefinition);
  }
  RebuildOriginSortedTypes();
}
