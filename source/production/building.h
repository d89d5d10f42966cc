#pragma once
// CBuilding: one building type as it stands in one state, one province or a
// country's set of offsite buildings; CBuildingContainer holds one building
// per type that fits the container, all made at once and kept for the
// container's life (a level-0 building is an ordinary building with no
// levels).
//
// Health. Every level has a health from 0 to 100; level n keeps it in
// slot n - 1. The current level is the number of levels; a level functions
// only at 100. The functioning level is the highest fully healthy level, the
// damaged levels those above it (all of them when none is healthy).
//
// Changes. Levels change only through SetLevel, healths through AddHealth,
// RemoveHealth and ApplyDamage (and reading). After a change the building's
// modifier (the type's modifier times the functioning level) is renewed and,
// with notify, the listeners hear of it, and for a level change so does the
// state the building stands in (CState::OnBuildingChanged).
//
// Pending and queued levels come from the construction lines that work on
// the building (buildingproductionline.h, not owned): the own lines (the
// building's country's) and the allied lines (another country building
// here). Pending = the largest own non-conversion line + the sum of the
// allied non-conversion lines; queued = the largest own conversion line.
//
//   CBuildingContainer& Container = State.AccessBuildings();
//   CBuilding* pInfra = Container.GetBuilding(Database.GetInfrastructureBuildingType());
//   if (pInfra != nullptr)
//     pInfra->SetLevel(3, true);
//
// Save form: "offsite_building" = yes/no, then "level" = { h1 h2 ... } from
// the bottom level up when the building has levels. Read healths outside
// 0 .. 100 are clamped and a level list longer than the container allows is
// cut (MAX_READ_LEVELS).
//
// Buildings change on the main thread; the queries may run in the parallel
// passes.

#include "countrytag.h"
#include "listenertrait.h"
#include "modifier.h"

#include "qor_core/fixed.h"
#include "qor_core/qorarray.h"
#include "qor_parser/persistent.h"

#include <cstdint>

class CBuilding;
class CBuildingContainer;
class CBuildingProductionLine;
class CBuildingTemplate;
class CState;

// Why a health changed: kind 0 plain (combat, effects), 1 air attack, 4 a
// level repaired to full health, 5 scorched earth; the source may be null.
struct SBuildingChangeReason
{
  int32_t _nKind = 0;
  const void* _pSource = nullptr;
};

class CBuildingListener : public TListenerTrait<CBuilding>
{
public:
  // The building is being destroyed; the listener is already off its list.
  virtual void OnListenableDestroyed(CBuilding& /*Building*/) {}
  virtual void OnLevelChanged(CBuilding& Building, int32_t nOldLevel) = 0;
  virtual void OnHealthChanged(CBuilding& Building, const SBuildingChangeReason& Reason, int32_t nLevel,
                               int32_t nOldHealth) = 0;
};

class CBuilding : public CPersistent
{
public:
  static constexpr int32_t FULL_HEALTH = 100;
  // Reading takes at most this many levels (the largest level a save may
  // hold for one building).
  static constexpr int32_t MAX_READ_LEVELS = 10000;

  CBuilding(CBuildingContainer& Container, int32_t nSlot, const CBuildingTemplate& Type);
  ~CBuilding() override;
  CBuilding(const CBuilding&) = delete;
  CBuilding& operator=(const CBuilding&) = delete;

  const CBuildingTemplate& GetType() const { return *_pType; }
  int32_t GetSlot() const { return _nSlot; }
  bool IsOffsite() const { return _bOffsite; }
  void SetOffsite(bool bOffsite) { _bOffsite = bOffsite; }

  // Levels and health --------------------------------------------------------------

  int32_t GetCurrentLevel() const { return _Health.GetSize(); }
  // The health of level 1 .. current level; 0 outside.
  int32_t GetHealth(int32_t nLevel) const;
  int32_t GetFunctioningLevel() const;
  int32_t GetDamagedLevels() const;
  // The lowest level not at 100, 0 when all are healthy.
  int32_t GetFirstDamagedLevel() const;
  // The lowest level at 100, 0 when none is.
  int32_t GetFirstHealthyLevel() const;
  // The average health / 100; 0 without levels.
  CFixedPoint GetHealthFraction() const;
  CFixedPoint GetHealthRatio() const { return GetHealthFraction(); }

  // Queued levels (see the header comment) -------------------------------------------

  int32_t GetMaxPendingLevel() const;
  int32_t GetMaxQueuedLevel() const;
  int32_t GetQueuedLevels() const { return GetMaxPendingLevel() + GetMaxQueuedLevel(); }
  int32_t GetPlannedLevel() const { return GetCurrentLevel() + GetQueuedLevels(); }

  // The type's maximum; the largest int for an offsite building.
  int32_t GetMaxLevel() const;
  // GetMaxLevel; for a slot-sharing type in a state further limited to the
  // state's free shared slots + the planned level.
  int32_t GetCurrentMaxLevel() const;
  bool IsAtMaxLevel() const { return GetCurrentLevel() >= GetCurrentMaxLevel(); }
  bool IsFullyPlanned() const { return GetPlannedLevel() >= GetCurrentMaxLevel(); }
  // Clamped to 0 .. GetCurrentMaxLevel.
  int32_t GetFreeConstructionLevels() const;
  int32_t GetFreeLevels() const;

  // Where it stands ---------------------------------------------------------------------

  bool IsProvinceBuilding() const;
  bool IsStateBuilding() const;
  int32_t GetContainerId() const;
  // The container's country when set, else the state's controller.
  CCountryTag GetCountryTag() const;
  // The state with the container's id; null for a province building or an id
  // that names no state.
  CState* GetState() const;

  // Changes ----------------------------------------------------------------------------------

  // New levels come at full health, a lower level drops the top ones. A
  // negative level, a level above the type's maximum (but for the railway
  // and offsite buildings) or a coastal type in a state is reported and
  // refused (false).
  bool SetLevel(int32_t nLevel, bool bNotify);
  // Repair: health added to a level (1-based), clamped to 100.
  void AddHealth(int32_t nLevel, int32_t nHealth, bool bNotify);
  // Damage to a level, clamped at 0; gives the part of the damage that did
  // not fit into the level.
  int32_t RemoveHealth(int32_t nLevel, int32_t nDamage, bool bNotify, const SBuildingChangeReason& Reason);
  // Damage from the top level down, each level passing on what it could not
  // take; gives the health removed.
  int32_t ApplyDamage(int32_t nDamage, bool bNotify, const SBuildingChangeReason& Reason);
  // The type's modifier times the functioning level (empty when none).
  void UpdateModifier();
  const CModifier& GetModifier() const { return _Modifier; }

  // Construction lines, not owned; a line listed twice is reported and kept
  // once.
  void AddConstructionLine(CBuildingProductionLine& Line);
  void RemoveConstructionLine(CBuildingProductionLine& Line);

  void AddListener(CBuildingListener& Listener);
  void RemoveListener(CBuildingListener& Listener);

  // Reading and writing ------------------------------------------------------------------------

  void WriteMembers(CWriter& Writer) override;
  void ReadMember(CReader& Reader, int32_t nToken) override;
  void PostReadValidate(const CString& sFileName, int32_t nFirstLine, int32_t nLastLine) override;

private:
  void NotifyLevelChanged(int32_t nOldLevel);
  void NotifyHealthChanged(const SBuildingChangeReason& Reason, int32_t nLevel, int32_t nOldHealth);
  void ReadLevels(CReader& Reader);

  CQorArray<CBuildingListener*> _Listeners;              // not owned
  CQorArray<CBuildingProductionLine*> _ConstructionLines; // not owned
  CQorArray<CBuildingProductionLine*> _AlliedConstructionLines;
  CQorArray<int32_t> _Health;
  CModifier _Modifier;
  CBuildingContainer* _pContainer;
  const CBuildingTemplate* _pType;
  int32_t _nSlot;
  bool _bOffsite = false;
};

class CBuildingContainer
{
public:
  // Kind flags: which types the container takes.
  enum EKind : uint32_t
  {
    KIND_PROVINCE = 1,
    KIND_STATE = 2,
    KIND_RESTRICTED = 4,
  };
  static constexpr uint8_t NO_SLOT = 255;

  CBuildingContainer() = default;
  ~CBuildingContainer();
  CBuildingContainer(const CBuildingContainer&) = delete;
  CBuildingContainer& operator=(const CBuildingContainer&) = delete;

  // Sets kind, id and (for offsite buildings) country, then clears and
  // creates the buildings.
  void Initialise(uint32_t nKind, int32_t nId, CCountryTag Country);
  // One building for every valid type from index 1 that fits the kind;
  // false (nothing done) when the container holds buildings.
  bool CreateBuildings();
  // Destroys every building; the slot table empties.
  void Clear();

  // Null for an invalid type, an empty container or a type it does not hold.
  CBuilding* GetBuilding(const CBuildingTemplate& Type) const;
  const CQorArray<CBuilding*>& GetBuildings() const { return _Buildings; }

  uint32_t GetKind() const { return _nKind; }
  int32_t GetId() const { return _nId; }
  CCountryTag GetCountry() const { return _Country; }

private:
  bool Takes(const CBuildingTemplate& Type) const;

  CQorArray<uint8_t> _Slots;
  CQorArray<CBuilding*> _Buildings; // owned, in type order
  uint32_t _nKind = 0;
  int32_t _nId = 0;
  CCountryTag _Country;
};
