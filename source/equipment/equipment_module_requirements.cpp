#include "equipment/equipment_module_requirements.h"

#include "countrylocalization.h"
#include "equipment/equipment.h"
#include "equipment/equipmentdatabase.h"
#include "equipment/equipmentmodule.h"
#include "equipment/equipmentmoduleslot.h"
#include "equipment/moduledesign.h"

#include "karvanelib/localize.h"
#include "qor_parser/lexer.h"

#include "qor_core/assert.h"
#include "tavo_tokens.h"

#include <limits>

namespace
{
CString CategoryTitle(int32_t nCategory)
{
  CString sTitle;
  if (nCategory < 0)
    return sTitle;
  return Localize(sTitle, ("EQ_MOD_CAT_" + CLexer::GetTokenText(nCategory) + "_TITLE").c_str());
}

void AppendAfterParagraph(CString* pText, const CString& sMessage)
{
  pText->EnsureTrailingNewlines(2);
  *pText += sMessage;
}

void Increment(CSortedAssociativeArray<int32_t, int32_t>& Counts, int32_t nKey)
{
  ++*Counts.FindOrInsert(nKey, 0);
}
} // namespace

bool SModuleCountLimit::IsSatisfiedBy(int32_t nCount) const
{
  switch (_eKind)
  {
  case MODULE_LIMIT_EQUAL:
    return nCount == _nCount;
  case MODULE_LIMIT_LESS:
    return nCount < _nCount;
  case MODULE_LIMIT_GREATER:
    return nCount > _nCount;
  }
  QOR_ASSERT_FAIL("Invalid enum value in SModuleCountLimit");
  return false;
}

CQorOptional<EModuleLimitKind> ParseModuleLimitKind(int32_t nOperatorToken)
{
  switch (nOperatorToken)
  {
  case LEXER_TOKEN_EQUALS:
    return MODULE_LIMIT_EQUAL;
  case LEXER_TOKEN_LESS_THAN:
    return MODULE_LIMIT_LESS;
  case LEXER_TOKEN_GREATER_THAN:
    return MODULE_LIMIT_GREATER;
  default:
    return CQorOptional<EModuleLimitKind>();
  }
}

// Building ---------------------------------------------------------------------------------------

bool CEquipmentModuleRequirements::AddLimit(CLimitTable& Limits, int32_t nKey, EModuleLimitKind eKind, int32_t nCount)
{
  return Limits.InsertOrAssign(nKey, SModuleCountLimit{eKind, nCount}).second;
}

bool CEquipmentModuleRequirements::AddCategoryLimit(int32_t nCategory, EModuleLimitKind eKind, int32_t nCount)
{
  if (nCategory == _empty_ || nCategory == _any_)
    return AddLimit(_ModuleLimits, nCategory, eKind, nCount);
  return AddLimit(_CategoryLimits, nCategory, eKind, nCount);
}

bool CEquipmentModuleRequirements::AddModuleLimit(int32_t nModule, EModuleLimitKind eKind, int32_t nCount)
{
  return AddLimit(_ModuleLimits, nModule, eKind, nCount);
}

int32_t CEquipmentModuleRequirements::FindVertex(int32_t nSlot, int32_t nCategory) const
{
  for (int32_t i = 0; i < _Graph.GetSize(); ++i)
    if (_Graph[i]._nSlot == nSlot && _Graph[i]._nCategory == nCategory)
      return i;
  return -1;
}

int32_t CEquipmentModuleRequirements::FindOrAddVertex(int32_t nSlot, int32_t nCategory)
{
  const int32_t nFound = FindVertex(nSlot, nCategory);
  if (nFound >= 0)
    return nFound;
  _Graph.PushBack(SModuleDependencyNode{nSlot, nCategory, {}});
  return _Graph.GetSize() - 1;
}

void CEquipmentModuleRequirements::AddDependency(int32_t nSlotS, int32_t nCategoryC, int32_t nSlotT,
                                                 const CEquipmentModule& Module)
{
  if (nSlotS == nSlotT)
    return;
  const int32_t nTarget = FindOrAddVertex(nSlotT, Module.GetCategory());
  const int32_t nSource = FindOrAddVertex(nSlotS, nCategoryC);
  CQorArray<SModuleDependencyEdge>& Edges = _Graph[nSource]._Edges;
  for (const SModuleDependencyEdge& Edge : Edges)
    if (Edge._nTarget == nTarget && Edge._nModuleToken == Module.GetToken())
      return;
  Edges.PushBack(SModuleDependencyEdge{nTarget, Module.GetToken()});
}

void CEquipmentModuleRequirements::MergeLimits(const CEquipmentModuleRequirements& Other)
{
  const auto KeepOwn = [](SModuleCountLimit& /*Own*/, const SModuleCountLimit& /*Theirs*/) {};
  _CategoryLimits.Merge(Other._CategoryLimits, KeepOwn);
  _ModuleLimits.Merge(Other._ModuleLimits, KeepOwn);
}

void CEquipmentModuleRequirements::Assign(const CEquipmentModuleRequirements& Other)
{
  if (this == &Other)
    return;
  _Graph = Other._Graph;
  _CategoryLimits = Other._CategoryLimits;
  _ModuleLimits = Other._ModuleLimits;
}

// Count limits -------------------------------------------------------------------------------

void CEquipmentModuleRequirements::CountModule(const CEquipmentModule& Module, bool bOnlyLimited,
                                               CCountTable& Categories, CCountTable& Modules) const
{
  const int32_t nCategory = Module.GetCategory();
  if (nCategory >= 0 && (!bOnlyLimited || _CategoryLimits.Contains(nCategory)))
    Increment(Categories, nCategory);
  if (!bOnlyLimited || _ModuleLimits.Contains(Module.GetToken()))
    Increment(Modules, Module.GetToken());
  if (!bOnlyLimited || _ModuleLimits.Contains(_any_))
    Increment(Modules, _any_);
}

bool CEquipmentModuleRequirements::CheckDesignLimits(const SModuleDesign& Design, CString* pText) const
{
  if (!HasLimits())
    return true;
  CCountTable Categories;
  CCountTable Modules;
  for (const SModuleDesign::SSlotModule& Pair : Design._Modules)
    if (const CEquipmentModule* pModule = Design.FindModuleInSlot(Pair._nSlot))
      CountModule(*pModule, false, Categories, Modules);
  return CheckLimitCounts(Categories, Modules, pText);
}

bool CEquipmentModuleRequirements::CheckChangeLimits(const SModuleDesign& Design, int32_t nChangedSlot,
                                                     const CEquipmentModule& New, CString* pText) const
{
  if (!HasLimits())
    return true;
  CCountTable Categories;
  CCountTable Modules;
  // The null module empties the slot.
  if (New.IsValid())
    CountModule(New, true, Categories, Modules);
  for (const SModuleDesign::SSlotModule& Pair : Design._Modules)
  {
    if (Pair._nSlot == nChangedSlot)
      continue;
    if (const CEquipmentModule* pModule = Design.FindModuleInSlot(Pair._nSlot))
      CountModule(*pModule, false, Categories, Modules);
  }
  return CheckLimitCounts(Categories, Modules, pText);
}

bool CEquipmentModuleRequirements::CheckLimitCounts(const CCountTable& Categories, const CCountTable& Modules,
                                                    CString* pText) const
{
  for (const bool bCategory : {true, false})
  {
    const CCountTable& Counts = bCategory ? Categories : Modules;
    const CLimitTable& Limits = bCategory ? _CategoryLimits : _ModuleLimits;
    for (const auto& [nKey, nCount] : Counts)
    {
      const auto* pLimit = Limits.Find(nKey);
      if (pLimit == Limits.end() || pLimit->second.IsSatisfiedBy(nCount))
        continue;
      if (pText != nullptr)
        AppendAfterParagraph(pText, GetLimitMessage(nKey, bCategory));
      return false;
    }
  }
  return true;
}

CString CEquipmentModuleRequirements::GetLimitMessage(int32_t nKey, bool bCategory) const
{
  const CLimitTable& Limits = bCategory ? _CategoryLimits : _ModuleLimits;
  const auto* pLimit = Limits.Find(nKey);
  if (pLimit == Limits.end())
    return CString();

  CString sTitle;
  if (nKey == _empty_)
    Localize(sTitle, "EQUIPMENT_MODULE_LIMIT_TITLE_EMPTY");
  else if (nKey == _any_)
    Localize(sTitle, "EQUIPMENT_MODULE_LIMIT_TITLE_ANY");
  else if (CEquipmentDatabase::HasInstance())
  {
    const CEquipmentDatabase& Database = CEquipmentDatabase::GetInstance();
    const CEquipmentModule& Module = Database.FindModule(nKey);
    if (Database.IsModuleCategory(nKey) != -1)
      LocalizeWithArg(sTitle, "EQUIPMENT_MODULE_LIMIT_TITLE_NAME", "NAME", CategoryTitle(nKey));
    else if (Module.IsValid())
      LocalizeWithArg(sTitle, "EQUIPMENT_MODULE_LIMIT_TITLE_NAME", "NAME",
                      LocalizeShortForPlayerCountry(Module.GetName()));
  }

  SLocalizeArg Args[2];
  Args[0].SetText("TITLE", sTitle);
  const SModuleCountLimit& Limit = pLimit->second;
  const char* pszKey = nullptr;
  switch (Limit._eKind)
  {
  case MODULE_LIMIT_EQUAL:
    pszKey = "EQUIPMENT_MODULE_LIMIT_NOT_EQUAL";
    Args[1].SetInt("REQ_COUNT", Limit._nCount);
    break;
  case MODULE_LIMIT_LESS:
    pszKey = "EQUIPMENT_MODULE_LIMIT_MAX_EXCEEDED";
    Args[1].SetInt("MAX", Limit._nCount - 1);
    break;
  case MODULE_LIMIT_GREATER:
    pszKey = "EQUIPMENT_MODULE_LIMIT_MIN_EXCEEDED";
    Args[1].SetInt("MIN", Limit._nCount + 1);
    break;
  default:
    QOR_ASSERT_FAIL("Invalid enum value in SModuleCountLimit");
    return CString();
  }
  CString sMessage;
  return Localize(sMessage, pszKey, Args, 2);
}

// Dependencies ------------------------------------------------------------------------------------

bool CEquipmentModuleRequirements::CheckCategoryInSlot(const CEquipmentType& Type, const SModuleDesign& Design,
                                                       const CEquipmentModuleSlot& Slot, int32_t nCategory,
                                                       EModuleRequirementDepth eDepth, CString* pText) const
{
  const int32_t nStart = FindVertex(Slot.GetNameToken(), nCategory);
  if (nStart < 0)
  {
    bool bOwn = false;
    for (const int32_t nAllowed : Slot.GetAllowedCategories())
      bOwn = bOwn || nAllowed == nCategory;
    if (!bOwn && pText != nullptr)
    {
      SLocalizeArg Args[2];
      Args[0].SetText("CATEGORY", CategoryTitle(nCategory));
      Args[1].SetText("SLOT", Slot.GetTitle());
      CString sMessage;
      AppendAfterParagraph(pText, Localize(sMessage, "EQUIPMENT_MODULE_CATEGORY_NOT_ALLOWED", Args, 2));
    }
    return bOwn;
  }
  if (_Graph[nStart]._Edges.IsEmpty())
    return true;
  const bool bHeld = IsRequirementHeld(nStart, Design, eDepth);
  if (!bHeld && pText != nullptr)
    AppendAfterParagraph(pText, GetDependencyMessage(Type, Design, nStart, nCategory));
  return bHeld;
}

bool CEquipmentModuleRequirements::IsRequirementHeld(int32_t nStart, const SModuleDesign& Design,
                                                     EModuleRequirementDepth eDepth) const
{
  int32_t nLimit = std::numeric_limits<int32_t>::max();
  if (eDepth == MODULE_REQUIREMENT_DEPTH_DIRECT)
    nLimit = 1;
  else
    QOR_ASSERT_MSG(eDepth == MODULE_REQUIREMENT_DEPTH_UNLIMITED,
                   "MaxDepth > 0 && \"Invalid max depth, enum value not handled ?\"");

  enum EColour : uint8_t
  {
    WHITE,
    GREY,
    BLACK
  };
  struct SFrame
  {
    int32_t nVertex;
    int32_t nNextEdge;
  };
  CQorArray<uint8_t> Colours;
  Colours.Resize(_Graph.GetSize(), WHITE);
  // The slots of the vertices on the path from the start, one per depth.
  CQorArray<int32_t> PathSlots;
  CQorArray<SFrame> Frames;
  const auto Discover = [&](int32_t nVertex) {
    Colours[nVertex] = GREY;
    for (const int32_t nSlot : PathSlots)
      QOR_ASSERT_MSG(nSlot != _Graph[nVertex]._nSlot, "Inserted.first && \"Duplicate slot in set\"");
    PathSlots.PushBack(_Graph[nVertex]._nSlot);
    Frames.PushBack(SFrame{nVertex, 0});
  };
  const auto IsOnPath = [&](int32_t nSlot) {
    for (const int32_t nPathSlot : PathSlots)
      if (nPathSlot == nSlot)
        return true;
    return false;
  };

  Discover(nStart);
  while (!Frames.IsEmpty())
  {
    const int32_t nVertex = Frames.GetTailData().nVertex;
    const CQorArray<SModuleDependencyEdge>& Edges = _Graph[nVertex]._Edges;
    if (Frames.GetTailData().nNextEdge >= Edges.GetSize())
    {
      Colours[nVertex] = BLACK;
      PathSlots.RemoveRange(PathSlots.GetSize() - 1, PathSlots.GetSize());
      Frames.RemoveRange(Frames.GetSize() - 1, Frames.GetSize());
      continue;
    }
    const SModuleDependencyEdge& Edge = Edges[Frames.GetTailData().nNextEdge++];
    const SModuleDependencyNode& Target = _Graph[Edge._nTarget];
    const int32_t nDepth = Frames.GetSize();
    if (Colours[Edge._nTarget] != WHITE || nDepth > nLimit || IsOnPath(Target._nSlot))
      continue;
    const CEquipmentModule* pModule = Design.FindModuleInSlot(Target._nSlot);
    if (pModule == nullptr || pModule->GetToken() != Edge._nModuleToken)
      continue;
    if (Target._Edges.IsEmpty() || nDepth >= nLimit)
      return true;
    Discover(Edge._nTarget);
  }
  return false;
}

CString CEquipmentModuleRequirements::GetDependencyMessage(const CEquipmentType& Type, const SModuleDesign& Design,
                                                           int32_t nStart, int32_t nCategory) const
{
  const CQorArray<SModuleDependencyEdge>& Edges = _Graph[nStart]._Edges;
  for (const SModuleDependencyEdge& Edge : Edges)
  {
    const CEquipmentModule* pModule = Design.FindModuleInSlot(_Graph[Edge._nTarget]._nSlot);
    if (pModule != nullptr && pModule->GetToken() == Edge._nModuleToken)
    {
      CString sMessage;
      return Localize(sMessage, "EQUIPMENT_MODULE_MISSING_INDIRECT_REQUIREMENT");
    }
  }

  CString sMessage;
  LocalizeWithArg(sMessage, "EQUIPMENT_MODULE_MISSING_DIRECT_REQUIREMENT_HEADER", "CATEGORY",
                  CategoryTitle(nCategory));
  AppendNewlineIfMissing(sMessage);
  for (const SModuleDependencyEdge& Edge : Edges)
  {
    const CEquipmentModuleSlot* pSlot = Type.FindModuleSlot(_Graph[Edge._nTarget]._nSlot);
    QOR_ASSERT_MSG(pSlot != nullptr, "Unknown slot in module dependency graph");
    const CEquipmentModule* pModule =
        CEquipmentDatabase::HasInstance() ? &CEquipmentDatabase::GetInstance().FindModule(Edge._nModuleToken) : nullptr;
    const bool bModule = pModule != nullptr && pModule->IsValid();
    QOR_ASSERT_MSG(bModule, "Unknown module in module dependency graph");
    if (pSlot == nullptr || !bModule)
      continue;
    SLocalizeArg Args[2];
    Args[0].SetText("SLOT", pSlot->GetTitle());
    Args[1].SetText("MODULE", LocalizeShortForPlayerCountry(pModule->GetName()));
    CString sLine;
    sMessage += Localize(sLine, "EQUIPMENT_MODULE_MISSING_DIRECT_REQUIREMENT_ENTRY", Args, 2);
    AppendNewlineIfMissing(sMessage);
  }
  return sMessage;
}
