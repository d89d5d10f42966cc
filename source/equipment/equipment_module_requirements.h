#pragma once
// CEquipmentModuleRequirements: the rules beyond the plain slot rules that
// decide which designs of one equipment type are legal. Each type owns one,
// filled while the types load and read-only afterwards.
//
// Count limits: how many modules of a category, of one module, or of any
// module ("any") a design may hold, from the type's "module_count_limit"
// blocks:
//
//   module_count_limit = { category = tank_flame count < 2 }   # at most one
//   module_count_limit = { module = radio_1 count = 1 }        # exactly one
//
// A kind (EModuleLimitKind) and a count c: Equal holds for c == count, Less
// for c < count, Greater for c > count. One limit per key; adding a second
// for a key keeps the new one and answers false, which the type reports
// ("A limit for category ... already exists"). Merging another type's limits
// keeps this type's own value for every key both have.
//
// Dependencies: a module category may be allowed in a slot only while
// certain modules sit in certain other slots, because those modules declare
// it ("allowed_module_categories"). They form a graph: a vertex is (slot,
// category); an edge from (S, C) to (T, D) labelled M says "category C in S
// is allowed while module M, of category D, sits in T". A vertex without
// edges sets no condition. Dependencies chain when D in T is itself allowed
// only through another module.
//
// Checks (the designer and the designs call them; each may explain a refusal
// in a text, appended after two newlines):
//
//   CheckDesignLimits    every count limit over the whole design
//   CheckChangeLimits    the same with one slot's module replaced
//   CheckCategoryInSlot  whether a category may go into a slot: the slot's
//                        own categories, else the dependencies, either only
//                        one direct requirement held (Direct) or a whole
//                        chain down to a vertex without edges (Unlimited).
//                        A chain never uses a slot twice, so a requirement
//                        met only through the slot being checked does not
//                        count.
//
// Counting: per slot of the design that holds a module, one for its category,
// one for its name and one for "any". A key with a limit but no count is not
// checked, so a limit ">" 0 passes a design without such modules and a limit
// keyed "empty" never fails. Categories are checked before modules, each in
// token order; the first failing key is explained (EQUIPMENT_MODULE_LIMIT_*
// texts).
//
// The checks keep no state and may run on any thread once the types are
// loaded.

#include "qor_core/qor_array_utils.h"
#include "qor_core/qoroptional.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>

class CEquipmentModule;
class CEquipmentModuleSlot;
class CEquipmentType;
struct SModuleDesign;

enum EModuleLimitKind : int32_t
{
  MODULE_LIMIT_EQUAL = 0,
  MODULE_LIMIT_LESS = 1,
  MODULE_LIMIT_GREATER = 2,
};

enum EModuleRequirementDepth : int32_t
{
  MODULE_REQUIREMENT_DEPTH_UNLIMITED = 0,
  MODULE_REQUIREMENT_DEPTH_DIRECT = 1,
};

struct SModuleCountLimit
{
  EModuleLimitKind _eKind = MODULE_LIMIT_EQUAL;
  int32_t _nCount = 0;

  // Whether a count satisfies the limit; an invalid kind is reported and
  // fails.
  bool IsSatisfiedBy(int32_t nCount) const;
};

// "=" Equal, "<" Less, ">" Greater; anything else none.
CQorOptional<EModuleLimitKind> ParseModuleLimitKind(int32_t nOperatorToken);

class CEquipmentModuleRequirements
{
public:
  using CLimitTable = CSortedAssociativeArray<int32_t, SModuleCountLimit>;

  struct SModuleDependencyEdge
  {
    int32_t _nTarget;      // vertex index
    int32_t _nModuleToken; // the module that must sit in the target's slot
  };

  struct SModuleDependencyNode
  {
    int32_t _nSlot;
    int32_t _nCategory;
    CQorArray<SModuleDependencyEdge> _Edges;
  };

  // Building ------------------------------------------------------------------------

  // True for a new key; false when the key had a limit, which the new one
  // replaces. "empty" and "any" are module keys.
  bool AddCategoryLimit(int32_t nCategory, EModuleLimitKind eKind, int32_t nCount);
  bool AddModuleLimit(int32_t nModule, EModuleLimitKind eKind, int32_t nCount);
  // Category C in slot S depends on module M in slot T (see the file
  // comment); nothing when S and T are the same slot.
  void AddDependency(int32_t nSlotS, int32_t nCategoryC, int32_t nSlotT, const CEquipmentModule& Module);
  // Adds the keys only Other has.
  void MergeLimits(const CEquipmentModuleRequirements& Other);
  // Becomes a copy of Other.
  void Assign(const CEquipmentModuleRequirements& Other);

  // Checks -----------------------------------------------------------------------------

  // pText may be null.
  bool CheckDesignLimits(const SModuleDesign& Design, CString* pText) const;
  // The design with New in place of whatever the slot holds.
  bool CheckChangeLimits(const SModuleDesign& Design, int32_t nChangedSlot, const CEquipmentModule& New,
                         CString* pText) const;
  bool CheckCategoryInSlot(const CEquipmentType& Type, const SModuleDesign& Design, const CEquipmentModuleSlot& Slot,
                           int32_t nCategory, EModuleRequirementDepth eDepth, CString* pText) const;
  // The explanation of the key's limit; empty without one.
  CString GetLimitMessage(int32_t nKey, bool bCategory) const;

  // Members ------------------------------------------------------------------------------

  bool HasLimits() const { return !_CategoryLimits.IsEmpty() || !_ModuleLimits.IsEmpty(); }
  const CLimitTable& GetCategoryLimits() const { return _CategoryLimits; }
  const CLimitTable& GetModuleLimits() const { return _ModuleLimits; }
  const CQorArray<SModuleDependencyNode>& GetDependencyGraph() const { return _Graph; }

private:
  using CCountTable = CSortedAssociativeArray<int32_t, int32_t>;

  static bool AddLimit(CLimitTable& Limits, int32_t nKey, EModuleLimitKind eKind, int32_t nCount);
  // The count steps of the limit checks.
  void CountModule(const CEquipmentModule& Module, bool bOnlyLimited, CCountTable& Categories,
                   CCountTable& Modules) const;
  bool CheckLimitCounts(const CCountTable& Categories, const CCountTable& Modules, CString* pText) const;
  int32_t FindVertex(int32_t nSlot, int32_t nCategory) const;
  int32_t FindOrAddVertex(int32_t nSlot, int32_t nCategory);
  // The depth-first search of CheckCategoryInSlot.
  bool IsRequirementHeld(int32_t nStart, const SModuleDesign& Design, EModuleRequirementDepth eDepth) const;
  CString GetDependencyMessage(const CEquipmentType& Type, const SModuleDesign& Design, int32_t nStart,
                               int32_t nCategory) const;

  CQorArray<SModuleDependencyNode> _Graph;
  CLimitTable _CategoryLimits;
  CLimitTable _ModuleLimits;
};
