#pragma once
// CBuildingTemplate: one building type (factories, infrastructure, anti-air,
// forts ...), and CBuildingTemplateDatabase, the game-wide list of them.
//
// The database holds the null type at index 0; every failed look-up gives it
// (never null), so callers test IsValid. A type's index is its position in
// the database and indexes the slot tables of building containers
// (building.h), which store slots as bytes: at most 255 types, the null type
// included.
//
//   CBuildingTemplateDatabase Database;              // the current instance
//   CBuildingTemplate& Infra = Database.AddTemplate("infrastructure");
//   Infra.SetMaxLevel(5);
//   Infra.SetInfrastructure(true);
//   Database.FindByName("INFRASTRUCTURE");           // the same type
//
// Names are looked up by their case-folded hash (CHashedString) and then
// compared without case. The database is filled while the game's data loads
// and only read afterwards, from any thread; the fixed-name accessors look
// their name up on each call.

#include "gameitemdatabase.h"
#include "modifier.h"

#include "qor_core/fixed.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"
#include "qor_parser/hashedstring.h"

#include <cstdint>

class CBuildingTemplate
{
public:
  struct SResourceOutput
  {
    int32_t _nResourceIndex = 0;
    CFixedPoint _AmountPerLevel;
  };

  // The null type: invalid, no name, maximum level 0.
  CBuildingTemplate();
  CBuildingTemplate(const CString& sName, int32_t nKeyToken, int32_t nIndex);

  bool IsValid() const { return _bValid; }
  const CString& GetName() const { return _sName; }
  int32_t GetKey() const { return _nKey; }
  int32_t GetIndex() const { return _nIndex; }

  int32_t GetMaxLevel() const { return _nMaxLevel; }
  void SetMaxLevel(int32_t nLevel) { _nMaxLevel = nLevel; }
  // Built in provinces (province containers), else in states.
  bool IsProvinceLevel() const { return _bProvinceLevel; }
  void SetProvinceLevel(bool bSet) { _bProvinceLevel = bSet; }
  bool SharesSlots() const { return _bSharesSlots; }
  void SetSharesSlots(bool bSet) { _bSharesSlots = bSet; }
  bool IsInfrastructure() const { return _bInfrastructure; }
  void SetInfrastructure(bool bSet) { _bInfrastructure = bSet; }
  bool NeedsCoast() const { return _bNeedsCoast; }
  void SetNeedsCoast(bool bSet) { _bNeedsCoast = bSet; }
  bool IsExcludedFromRestricted() const { return _bRestrictedExclusion; }
  void SetExcludedFromRestricted(bool bSet) { _bRestrictedExclusion = bSet; }
  int32_t GetAntiAir() const { return _nAntiAir; }
  void SetAntiAir(int32_t nValue) { _nAntiAir = nValue; }
  // Non-zero for types that produce resources on their own.
  int32_t GetResourceProduction() const { return _nResourceProduction; }
  void SetResourceProduction(int32_t nValue) { _nResourceProduction = nValue; }
  // Naval, military, general and rocket production capacity per level; a
  // type with any of them above 0, or with the industry flag, is a
  // production building.
  void SetProductionCapacities(int32_t nNaval, int32_t nMilitary, int32_t nGeneral, int32_t nRocket);
  bool IsIndustry() const { return _bIndustry; }
  void SetIndustry(bool bSet) { _bIndustry = bSet; }
  bool IsProductionBuilding() const;
  int32_t GetPeaceValuePerLevel() const { return _nPeaceValue; }
  void SetPeaceValuePerLevel(int32_t nValue) { _nPeaceValue = nValue; }
  CFixedPoint GetDamageFactor() const { return _DamageFactor; }
  void SetDamageFactor(CFixedPoint Factor) { _DamageFactor = Factor; }

  // What one functioning level adds.
  const CModifier& GetModifier() const { return _Modifier; }
  CModifier& AccessModifier() { return _Modifier; }
  const CQorArray<SResourceOutput>& GetResourceOutputs() const { return _ResourceOutputs; }
  void AddResourceOutput(int32_t nResourceIndex, CFixedPoint AmountPerLevel);

  // The key is the token "rail_way".
  bool IsRailway() const;

private:
  CString _sName;
  CModifier _Modifier;
  CQorArray<SResourceOutput> _ResourceOutputs;
  int32_t _nKey = 0;
  int32_t _nIndex = 0;
  int32_t _nMaxLevel = 0;
  int32_t _nAntiAir = 0;
  int32_t _nResourceProduction = 0;
  int32_t _nPeaceValue = 0;
  int32_t _aProductionCapacity[4] = {};
  CFixedPoint _DamageFactor = CFixedPoint::VONE;
  bool _bValid = false;
  bool _bProvinceLevel = false;
  bool _bSharesSlots = false;
  bool _bInfrastructure = false;
  bool _bNeedsCoast = false;
  bool _bRestrictedExclusion = false;
  bool _bIndustry = false;
};

class CBuildingTemplateDatabase : public TGameItemDatabase<CBuildingTemplateDatabase>
{
public:
  // Holds the null type only.
  CBuildingTemplateDatabase();
  ~CBuildingTemplateDatabase();
  CBuildingTemplateDatabase(const CBuildingTemplateDatabase&) = delete;
  CBuildingTemplateDatabase& operator=(const CBuildingTemplateDatabase&) = delete;

  // Loading: appends a type with the next index (its key the name's token).
  // A name already taken (without case) is reported and the existing type
  // given back; so is a 256th type, which a container's byte slots cannot
  // hold (the null type is given back).
  CBuildingTemplate& AddTemplate(const CString& sName);

  // Counting the null type.
  int32_t GetNumTemplates() const { return _Templates.GetSize(); }
  // The type at 1 .. count - 1, else the null type.
  const CBuildingTemplate& GetByIndex(int32_t nIndex) const;
  // The first type from index 1 whose key is the token.
  const CBuildingTemplate& GetById(int32_t nToken) const;
  const CBuildingTemplate& FindByName(const CString& sName) const;
  const CBuildingTemplate& FindByName(const CHashedString& Name) const;
  const CBuildingTemplate& GetNullTemplate() const { return *_Templates[0]; }

  // The fixed types the program looks up by name.
  const CBuildingTemplate& GetArmsFactoryBuildingType() const;
  const CBuildingTemplate& GetDockyardBuildingType() const;
  const CBuildingTemplate& GetIndustrialComplexBuildingType() const;
  const CBuildingTemplate& GetBunkerBuildingType() const;
  const CBuildingTemplate& GetCoastalBunkerBuildingType() const;
  const CBuildingTemplate& GetSyntheticRefineryBuildingType() const;
  // The first type with the infrastructure flag; the null type when none.
  const CBuildingTemplate& GetInfrastructureBuildingType() const;

  // Role lists other subsystems read, in index order: the state-level types
  // (every type not built in provinces), the province-level types and the
  // types sabotage aims at first.
  const CQorArray<const CBuildingTemplate*>& GetStateBuildingTypes() const { return _StateTypes; }
  const CQorArray<const CBuildingTemplate*>& GetProvinceBuildingTypes() const { return _ProvinceTypes; }
  const CQorArray<const CBuildingTemplate*>& GetSabotageTargetTypes() const { return _SabotageTypes; }
  // Rebuilds the state and province lists from the types' flags; call after
  // the types are set up.
  void RebuildRoleLists();
  void AddSabotageTargetType(const CBuildingTemplate& Type) { _SabotageTypes.PushBack(&Type); }

private:
  CQorArray<CBuildingTemplate*> _Templates; // owned; entry 0 the null type
  // Entry i names type i + 1.
  CQorArray<CHashedString> _NameLookup;
  CQorArray<const CBuildingTemplate*> _StateTypes;
  CQorArray<const CBuildingTemplate*> _ProvinceTypes;
  CQorArray<const CBuildingTemplate*> _SabotageTypes;
};
