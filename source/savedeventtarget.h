#pragma once
// CSavedEventTarget: one game object remembered under a name, so that script
// can refer to it later from other scopes ("save_event_target_as = name",
// "event_target:name"). CNullSavedEventTarget: the shared null target that
// every failed lookup returns (GetNullSavedEventTarget), never valid.
//
// A target holds one object of the kinds a scope holds (eventscope.h): a
// state, a country, a character, an operation, a strategic region, a
// combatant, an ace or a unit. Its constructors and setters give it exactly
// one (each setter empties the others first with Reset); only reading a save
// can combine several. The name is a flag, the 16-bit index of the
// event-target name table (graphics/eventtargetnames.h); targets compare and
// sort by it only.
//
// Target lists. A scope's store (SSavedEventTargets) and the game state keep
// targets by value in arrays. The store's two lists are sorted by flag with
// each flag once, so lookups are binary searches and a merge walks both
// lists once (MergeSavedEventTargets).
//
// Save form (written in this order, each key only when it holds something):
//
//   saved_event_target={
//       state=12
//       country="GER"
//       character={ id=5 type=31 }
//       strategic_region=4
//       ace={ id=2 type=40 }
//       operation={ id=3 type=72 }
//       unit={ id=8 type=4713 }
//       name="my_target"
//   }
//
// Reading "state" and "country" resets the target first; the other keys set
// their member beside what is there. A character or unit whose id is missing
// or malformed is logged ("Invalid id for character in saved event target")
// and left empty; an operation is read as a namespaced id
// (namespacemanager.h). A combatant is never saved.
//
// Validity (IsValid): a name that is not empty and at least one object;
// references that no longer resolve count as absent.
//
// No lock: the lists belong to the scope chain of one evaluation, or to the
// game state, and are changed by one thread.

#include "countrytag.h"

#include "karvanelib/ref.h"
#include "qor_parser/persistent.h"

#include "qor_core/qorarray.h"

#include <cstdint>
#include <utility>

class CAce;
class CCharacter;
class CCombatant;
class CEventScope;
class COperationInstance;
class CReader;
class CStrategicRegion;
class CUnit;
class CUnitLeader;
class CWriter;

class CSavedEventTarget : public CPersistent
{
public:
  // Flag 0, nothing held.
  CSavedEventTarget();
  // The flag, nothing held.
  explicit CSavedEventTarget(uint16_t nFlag);
  CSavedEventTarget(uint16_t nFlag, CCountryTag Tag);
  CSavedEventTarget(uint16_t nFlag, int32_t nState);
  CSavedEventTarget(uint16_t nFlag, CStrategicRegion* pRegion);
  CSavedEventTarget(uint16_t nFlag, CCombatant* pCombatant);
  // The pointer forms keep a reference to the object (empty for null).
  CSavedEventTarget(uint16_t nFlag, CAce* pAce);
  CSavedEventTarget(uint16_t nFlag, CCharacter* pCharacter);
  CSavedEventTarget(uint16_t nFlag, CUnit* pUnit);
  // The leader's character; empty when it has none.
  CSavedEventTarget(uint16_t nFlag, CUnitLeader* pLeader);

  CSavedEventTarget(const CSavedEventTarget&) = default;
  CSavedEventTarget& operator=(const CSavedEventTarget&) = default;
  ~CSavedEventTarget() override;

  virtual bool IsValid() const;

  // Empties every object; the flag stays.
  void Reset();
  void SetState(int32_t nState);
  void SetCountry(CCountryTag Tag);
  void SetCharacter(CCharacter* pCharacter);
  void SetCharacterFromUnitLeader(CUnitLeader* pLeader);
  void SetOperation(COperationInstance* pOperation);
  void SetStrategicRegion(CStrategicRegion* pRegion);
  void SetCombatant(CCombatant* pCombatant);
  void SetAce(CAce* pAce);
  void SetUnit(CUnit* pUnit);
  // Reset, then the first object the scope holds of: a state, a country, a
  // character, a strategic region, a combatant, an ace, an operation, a unit
  // (references only when they resolve).
  void SetFromScope(const CEventScope& Scope);

  uint16_t GetFlag() const { return _nFlag; }
  int32_t GetState() const { return _nState; }
  CCountryTag GetCountryTag() const { return _Tag; }
  CStrategicRegion* GetStrategicRegion() const { return _pStrategicRegion; }
  CCombatant* GetCombatant() const { return _pCombatant; }
  // Null when empty or gone.
  CCharacter* GetCharacter() const;
  CAce* GetAce() const;
  COperationInstance* GetOperation() const;
  CUnit* GetUnit() const;
  // The unit-leader role of the character, or null.
  CUnitLeader* GetUnitLeaderOfCharacter() const;

  // Exchanges every member, the flag included.
  void Swap(CSavedEventTarget& Other);

  void WriteMembers(CWriter& Writer) override;
  void ReadMember(CReader& Reader, int32_t nToken) override;

private:
  void ReadCharacterOrUnit(CReader& Reader, int32_t nToken);
  void ReadOperation(CReader& Reader);
  void ReadStrategicRegion(CReader& Reader);

  int32_t _nState = 0;
  CCountryTag _Tag;
  CRef<CCharacter> _Character;
  CRef<COperationInstance> _Operation;
  CStrategicRegion* _pStrategicRegion = nullptr; // not owned
  CCombatant* _pCombatant = nullptr;             // not owned, never saved
  CRef<CAce> _Ace;
  CRef<CUnit> _Unit;
  uint16_t _nFlag = 0;
};

class CNullSavedEventTarget : public CSavedEventTarget
{
public:
  bool IsValid() const override { return false; }
};

// The one null target, made on first use and kept until the process ends.
const CSavedEventTarget& GetNullSavedEventTarget();

// The store of a scope (CEventScope::GetEventTargetStore).
struct SSavedEventTargets
{
  // Saved by execution, and saved with the scope.
  CQorArray<CSavedEventTarget> _SavedTargets;
  // Saved while tooltips are built; never saved, emptied after each
  // outermost tooltip.
  CQorArray<CSavedEventTarget> _TooltipTargets;
};

using SavedEventTargetList = CQorArray<CSavedEventTarget>;
using AssignSavedEventTargetCallback = void (*)(CSavedEventTarget& Target, const CSavedEventTarget& Source);

// Operations on one list sorted by flag ---------------------------------------

// The index of the entry with the flag, -1 when none.
int32_t FindSavedEventTargetIndex(const SavedEventTargetList& List, uint16_t nFlag);
// The index of the entry with the target's flag and false when one exists
// (the list is unchanged); else a copy is inserted in order, and true.
std::pair<int32_t, bool> InsertSavedEventTarget(SavedEventTargetList& List, const CSavedEventTarget& Target);
// Inserts a copy before nPosition when that keeps the order, else where it
// belongs (found by search); the index it went to. Used by merges, which know
// the place.
int32_t InsertSavedEventTargetBefore(SavedEventTargetList& List, int32_t nPosition, const CSavedEventTarget& Target);
// Merges Source into Target, both sorted: flags only in Source are inserted
// in order, entries of flags in both are handed to the callback with the
// Target entry first. The result is sorted with each flag once.
void MergeSavedEventTargets(SavedEventTargetList& Target, const SavedEventTargetList& Source,
                            AssignSavedEventTargetCallback Assign);
// The strategic region of the index the reader's value holds, through the
// game state (reading 0 reports "nRegion"); null for an index of no region.
// Scopes read their region so as well.
CStrategicRegion* ReadStrategicRegionIndex(CReader& Reader);

// Copies Source onto Target, flag included; reports
// "Target.GetFlag() == Source.GetFlag()" when the flags differ and
// "Target.IsValid()" when the result is not valid.
void AssignSavedEventTarget(CSavedEventTarget& Target, const CSavedEventTarget& Source);
