#pragma once
// CEquipmentModule: one part fitted into a slot of a designable equipment (a
// ship's gun, a tank's engine, a plane's bomb bay). The equipment database
// (equipmentdatabase.h) makes one per definition of an "equipment_modules"
// block and keeps them in an array whose entry 0 is the null module, the
// answer of every lookup that finds nothing:
//
//   tank_gun_75mm = {
//     category = tank_main_armament
//     parent = tank_gun_37mm                    # the module this one improves
//     add_stats = { soft_attack = 2 build_cost_ic = 1.5 }
//     build_cost_resources = { steel = 1 }
//     dismantle_cost_ic = 0.5
//     xp_cost = 5                               # else the defines decide
//     can_convert_from = { module_category = tank_main_armament convert_cost_ic = 1 }
//     allowed_module_categories = { secondary_turret = { tank_radio } }
//     mission_type_stats = { limit = cas multiply_stats = { air_ground_attack = 0.1 } }
//     allowed = { <conditions on the country> }
//   }
//
// "allowed_module_categories" lists, per other slot of the design, module
// categories that slot may take while this module is fitted; the equipment
// types turn them into their module requirements (equipment_module_requirements.h).
//
// A redefinition in a later file is read over the same object after Reset,
// which keeps the name, its token, the design cost modifier, the abbreviation
// and the allowed slot categories (a redefinition adds to those). Once every
// module of a load is read, the database calls PostLoad on each: parents and
// conversion sources are resolved by token, the gfx and the GUI categories
// get their defaults, the build cost takes the "build_cost_ic" stat.
//
// Parents form chains. A chain that comes back to a module (a cycle in the
// data) is cut before the modules are finished: the first module of the
// cycle in database order logs "Cyclic parent chain of module ..." and keeps
// no parent (CutParentCycle), so that every ancestor walk ends. A module
// whose chain only leads into a cycle keeps its parent.
//
// Experience cost of fitting the module into a slot that held P
// (GetChangeXPCost), times (1 + the country's value of the module's modifier
// "module_<name>_design_cost_factor"):
//   no P            "xp_cost", else NProduction::EQUIPMENT_MODULE_ADD_XP_COST
//   P is this       0
//   otherwise       "xp_cost", else EQUIPMENT_MODULE_CONVERT_XP_COST when a
//                   conversion from P exists, else ..._REPLACE_XP_COST
// Removing it costs "xp_cost", else ..._REMOVE_XP_COST, times the same factor.
//
// Reading problems are reader errors (see ReadMember) and reading goes on;
// the two post-load problems are log lines. Modules are made, read and
// finished on the main thread while the game's data is read, and only read
// afterwards; IsAllowed evaluates conditions wherever conditions may be
// evaluated.

#include "countryspecificnameditem.h"
#include "countrytag.h"
#include "equipment/equipmentbonus.h"
#include "gameitemdatabase.h"
#include "production/productioncost.h"

#include "qor_core/fixed.h"
#include "qor_core/qor_scopedptr.h"
#include "qor_core/qorarray.h"
#include "qor_core/qoroptional.h"
#include "qor_core/text.h"

#include <cstdint>
#include <memory>
#include <utility>

class CAndTrigger;
class CEquipmentModule;
class CReader;

// One "can_convert_from" entry: a module, or any module of a category, that
// converts into the owner at a cost.
class CEquipmentModuleConversion : public CPersistent
{
public:
  CEquipmentModuleConversion() = default;
  ~CEquipmentModuleConversion() override;

  // "module", "module_category", "convert_cost_ic", "convert_cost_resources".
  void ReadMember(CReader& Reader, int32_t nToken) override;

  // -1 when not given.
  int32_t GetSourceModuleToken() const { return _nSourceModuleToken; }
  int32_t GetSourceCategory() const { return _nSourceCategory; }
  // Resolved by the owner's PostLoad; null before, and the null module when
  // the token names none.
  const CEquipmentModule* GetSourceModule() const { return _pSourceModule; }
  void SetSourceModule(const CEquipmentModule* pModule) { _pSourceModule = pModule; }
  const SProductionCost& GetCost() const { return _Cost; }

private:
  const CEquipmentModule* _pSourceModule = nullptr;
  int32_t _nSourceModuleToken = -1;
  int32_t _nSourceCategory = -1;
  SProductionCost _Cost;
};

// Stats that apply only while the design flies one of the missions.
struct SMissionTypeStats
{
  uint32_t _nMissionMask = 0;
  CEquipmentStatsGroup _Stats;
};

class CEquipmentModule : public THasNullObject<CEquipmentModule>, public CCountrySpecificNamedItem
{
public:
  // A pair of "allowed_module_categories": (slot name token, category token).
  using SSlotCategory = std::pair<int32_t, int32_t>;

  // The null module.
  CEquipmentModule();
  // A module of the name: its token (made when new) and its design cost
  // modifier (registered when new).
  explicit CEquipmentModule(const CString& sName);
  CEquipmentModule(const CEquipmentModule&) = delete;
  CEquipmentModule& operator=(const CEquipmentModule&) = delete;
  ~CEquipmentModule() override;

  // Before a redefinition is read (see the file comment).
  void Reset();
  void ReadMember(CReader& Reader, int32_t nToken) override;
  // Before PostLoad of any module of a load: when the parent chain comes
  // back to this module, the module drops its parent (logged), so that every
  // module of a cycle but one keeps its parent.
  void CutParentCycle();
  // After every module of a load is read (see the file comment).
  void PostLoad();

  // Experience costs (see the file comment); pPrevious may be null.
  CFixedPoint GetChangeXPCost(const CEquipmentModule* pPrevious, CCountryTag Country) const;
  CFixedPoint GetRemoveXPCost(CCountryTag Country) const;
  // The conversion whose source module is Previous, else the last one of
  // Previous's category; null when none.
  const CEquipmentModuleConversion* FindConversionFrom(const CEquipmentModule& Previous) const;
  // False when the database's shared condition of the module's block fails;
  // otherwise "allowed" (an empty one holds) in a scope of the country.
  bool IsAllowed(CCountryTag Country) const;
  // Whether Module is met walking up the parents; the module itself does
  // not count.
  bool HasAncestor(const CEquipmentModule& Module) const;
  // The token is the name's or the category.
  bool MatchesToken(int32_t nToken) const;

  // Members --------------------------------------------------------------------------

  // -1 when not given.
  int32_t GetCategory() const { return _nCategory; }
  const CQorArray<int32_t>& GetGuiCategories() const { return _GuiCategories; }
  int32_t GetParentToken() const { return _nParentToken; }
  // Null without a resolved parent.
  const CEquipmentModule* GetParent() const { return _pParent; }
  int32_t GetAncestorCount() const { return _nAncestorCount; }
  uint32_t GetAllowedMissionTypes() const { return _nAllowedMissionTypes; }
  uint32_t GetAddedEquipmentTypes() const { return _nAddedEquipmentTypes; }
  uint32_t GetAllowedEquipmentTypes() const { return _nAllowedEquipmentTypes; }
  uint32_t GetForbiddenEquipmentTypes() const { return _nForbiddenEquipmentTypes; }
  uint32_t GetForbiddenExactEquipmentTypes() const { return _nForbiddenExactEquipmentTypes; }
  // (other module category, unit-type bits) pairs.
  const CQorArray<std::pair<int32_t, uint32_t>>& GetForbiddenExactTypesPerCategory() const
  {
    return _ForbiddenExactTypesPerCategory;
  }
  const CQorArray<int32_t>& GetForbiddenModuleCategories() const { return _ForbiddenModuleCategories; }
  const CString& GetAbbreviation() const { return _sAbbreviation; }
  const CString& GetGfx() const { return _sGfx; }
  const CString& GetSfx() const { return _sSfx; }
  const CEquipmentStatsGroup& GetStats() const { return _Stats; }
  const CQorArray<SMissionTypeStats>& GetMissionTypeStats() const { return _MissionTypeStats; }
  const SProductionCost& GetBuildCost() const { return _BuildCost; }
  const SProductionCost& GetDismantleCost() const { return _DismantleCost; }
  const CQorOptional<CFixedPoint>& GetXPCost() const { return _XPCost; }
  // Sorted by slot token, then category token; each pair once.
  const CQorArray<SSlotCategory>& GetAllowedSlotCategories() const { return _AllowedSlotCategories; }
  const CQorArray<CEquipmentModuleConversion>& GetConversions() const { return _Conversions; }
  const CQorArray<CString>& GetCriticalParts() const { return _CriticalParts; }
  int32_t GetManpower() const { return _nManpower; }
  int32_t GetDesignCostModifier() const { return _nDesignCostModifier; }
  // The "limit" the database attaches to every module of a block; may be
  // null.
  void SetSharedCondition(std::shared_ptr<const CAndTrigger> pCondition) { _pSharedCondition = std::move(pCondition); }
  const CAndTrigger* GetSharedCondition() const { return _pSharedCondition.get(); }

private:
  // The steps of ReadMember.
  static void ReadTokenList(CReader& Reader, CQorArray<int32_t>& Tokens);
  void ReadForbiddenExactTypesPerCategory(CReader& Reader);
  void ReadAllowedSlotCategories(CReader& Reader);
  void ReadMissionTypeStats(CReader& Reader);
  // The steps of PostLoad.
  void ResolveParent();
  void ResolveConversions();

  int32_t _nCategory = -1;
  CQorArray<int32_t> _GuiCategories;
  int32_t _nParentToken = -1;
  const CEquipmentModule* _pParent = nullptr;
  int32_t _nAncestorCount = 0;
  uint32_t _nAllowedMissionTypes = 0;
  uint32_t _nAddedEquipmentTypes = 0;
  uint32_t _nAllowedEquipmentTypes = 0;
  uint32_t _nForbiddenEquipmentTypes = 0;
  uint32_t _nForbiddenExactEquipmentTypes = 0;
  CQorArray<std::pair<int32_t, uint32_t>> _ForbiddenExactTypesPerCategory;
  CQorArray<int32_t> _ForbiddenModuleCategories;
  CString _sAbbreviation;
  CString _sGfx;
  CString _sSfx;
  CEquipmentStatsGroup _Stats;
  CQorArray<SMissionTypeStats> _MissionTypeStats;
  SProductionCost _BuildCost;
  SProductionCost _DismantleCost;
  CQorOptional<CFixedPoint> _XPCost;
  CQorArray<SSlotCategory> _AllowedSlotCategories;
  CQorArray<CEquipmentModuleConversion> _Conversions;
  CQorArray<CString> _CriticalParts;
  TScopedPtr<CAndTrigger> _pAllowed;
  std::shared_ptr<const CAndTrigger> _pSharedCondition;
  int32_t _nManpower = 0;
  int32_t _nDesignCostModifier = 0;
};

// Add the module's build or dismantle cost, or the conversion's cost, to a
// cost record.
void AddModuleBuildCost(const CEquipmentModule& Module, SProductionCost& Cost);
void AddModuleDismantleCost(const CEquipmentModule& Module, SProductionCost& Cost);
void AddConversionCost(const CEquipmentModuleConversion& Conversion, SProductionCost& Cost);
