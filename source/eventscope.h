#pragma once
// CEventScope: the context in which every script condition, effect, value and
// scripted text is evaluated.
//
// A scope says what THIS stands for: its current objects, any of a country, a
// state, a strategic region, a character, an operation, a combatant, an ace
// and a unit, alone or several at once (GetScopeType gives the EScopeType
// mask). It links to three other scopes:
//
//   ROOT  the scope in which the evaluation started
//   PREV  the scope that was current before the last change of scope
//   FROM  the scope that caused this one (for an event, the one that fired it)
//
// A link never is null: a scope without one points at itself, and the end of
// a chain is the first scope reached whose link points at itself. A change of
// scope copies the current scope, sets the copy's ROOT and FROM to the
// current scope's and its PREV to the current scope, then sets its object
// with the exclusive flag. The links are borrowed: a child points at scopes
// further up the stack, which outlive it.
//
// Copies share the chain: a copy of a top-level scope points at the source.
// Objects that keep a scope beyond the evaluation (delayed events, pending
// events, event-option commands) copy it and call MakeSelfContained, which
// gives the copy owned copies of every scope its chains reach; reading a
// scope from a save gives it owned scopes too. A scope owns at most those
// three scopes and its store of saved event targets.
//
// Saved event targets (savedeventtarget.h) live in the store of the scope at
// the end of the FROM chain, so every scope of an event chain sees the same
// targets; the stores of other scopes of the chain are not consulted. The
// store is made on the first save. Tooltip targets, saved while effects are
// described, live in a second list of the same store.
//
// Bounds. Every walk along the links stops after MAX_SCOPES_IN_LOOP steps
// (reporting "false && \"MAX_SCOPES_IN_LOOP\"") and treats a scope it reaches
// a second time as the end of the chain, so that a cycle in the links (which
// SetFrom reports but does not prevent) never makes a walk, a comparison, a
// deep copy or a save run forever. Reading refuses ROOT, FROM and PREV blocks
// nested deeper than MAX_SCOPES_IN_LOOP ("Scope chain nested too deep").
//
// Save form (members written only when set; a combatant is never saved):
//
//   country="GER"  state=12  character={ id=5 type=31 }  ace={...}
//   operation={...}  strategic_region=4  unit={...}
//   random={ 3 9 }                      <- state and seed; always written
//   root={ ... }  from={ ... }  prev={ ... }
//   saved_event_target={ ... }          <- only at the end of the FROM chain
//
// A scope is used by the one thread that evaluates script with it; no
// operation takes a lock.

#include "countrytag.h"
#include "savedeventtarget.h"

#include "karvanelib/ref.h"
#include "qor_parser/persistent.h"

#include "qor_core/cruderandom.h"
#include "qor_core/qor_scopedptr.h"
#include "qor_core/qorarray.h"
#include "qor_core/qoroptional.h"
#include "qor_core/text.h"

#include <cstdint>

class CAce;
class CArmy;
class CCharacter;
class CCombatant;
class CIdeology;
class COperationInstance;
class CReader;
class CStrategicRegion;
class CUnit;
class CUnitLeader;
class CWriter;

// The longest walk along scope links, and the deepest nesting of scopes.
constexpr int32_t MAX_SCOPES_IN_LOOP = 100;

// The kinds of current objects, as a bit mask; the supported-scope masks of
// triggers and effects use the same bits (0: any).
enum EScopeType : int32_t
{
  SCOPE_TYPE_NONE = 0,
  SCOPE_TYPE_STATE = 0x2,
  SCOPE_TYPE_COUNTRY = 0x4,
  SCOPE_TYPE_CHARACTER = 0x8,
  SCOPE_TYPE_COMBATANT = 0x10,
  SCOPE_TYPE_ACE = 0x20,
  SCOPE_TYPE_STRATEGIC_REGION = 0x40,
  SCOPE_TYPE_OPERATION = 0x80,
  SCOPE_TYPE_UNIT = 0x100,
};

// The names of the mask's bits joined by "|", in the order State, Country,
// Character, Combatant, Ace, StrategicRegion, Operation, Unit; "None" for 0,
// "Unknown" for a mask of no known bit.
CString GetScopeTypeNames(int32_t nMask);

// The post-load validation of script objects (eventscopescript.cpp):
// the queued database scoped variables (PostValidateScopedVariables), then
// every listed trigger (CTriggerDataBase::ValidateAll), then every listed
// effect (CEffectDataBase::ValidateAll). Run once all script is loaded, and
// again after script is read outside the regular loading (country history,
// console commands that run script, script built in memory), for the objects
// made since the last run. Before the first run it offers the value
// triggers' keywords to script as built-in variables
// (CTriggerDataBase::RegisterGameVariables).
void ValidateScriptObjects();

class CEventScope : public CPersistent
{
public:
  // No objects, every link to itself, random state and seed 0.
  CEventScope();
  // The same with random state and seed nSeed.
  explicit CEventScope(int32_t nSeed);
  // Objects, links as they are, random, valid flag and a deep copy of the
  // store; the copy owns no linked scopes.
  CEventScope(const CEventScope& Other);
  // As the copy. Owned scopes the new links do not lead into are deleted
  // (after copying, so a source owned by this scope is read whole first);
  // one that a link leads to, or to a scope it owns, stays owned, so that no
  // link is left dangling.
  CEventScope& operator=(const CEventScope& Other);
  ~CEventScope() override;

  // Takes Source over, as the resolution of a target chain moves the scope of
  // each step into the result: the objects, random, valid flag and links
  // (a link of Source to itself becomes a link of this scope to itself), then
  // Source's store and its three owned scopes, which Source no longer has.
  // The scopes this one owned are deleted unless a new link leads into one
  // and Source brings none for its place (no link is left dangling); a Source
  // that this scope owns is read whole before it goes. Moving a scope into
  // itself changes nothing.
  void MoveFrom(CEventScope& Source);

  // Links -------------------------------------------------------------------

  CEventScope* GetRoot() const { return _pRoot; }
  CEventScope* GetFrom() const { return _pFrom; }
  CEventScope* GetPrev() const { return _pPrev; }
  // Null links the scope to itself.
  void SetRoot(CEventScope* pScope);
  void SetPrev(CEventScope* pScope);
  // Reports "( pScope == this || pScope->_pFrom != this ) && \"Infinite
  // cycle in event FROM scope\"" for a scope whose FROM is this one, and
  // links it all the same.
  void SetFrom(CEventScope* pScope);

  // Gives this scope, just copied from Source, its own copies of every scope
  // Source's links reach, so that nothing outside it is referenced. A scope
  // reached along several paths is copied once per path; a link back to a
  // scope on the path being copied, or beyond MAX_SCOPES_IN_LOOP levels
  // (reported), ends the chain there. Call with nDepth 0.
  void MakeSelfContained(const CEventScope& Source, int32_t nDepth);

  // Current objects -----------------------------------------------------------
  // Each setter with bExclusive first drops every other current object.

  void SetCountry(const CCountryTag& Tag, bool bExclusive);
  void SetState(int32_t nState, bool bExclusive);
  void SetStrategicRegion(CStrategicRegion* pRegion, bool bExclusive);
  void SetCharacter(CCharacter* pCharacter, bool bExclusive);
  // The leader's character; a leader without one reports
  // "pUnitLeader->GetCharacter()" and leaves the character empty.
  void SetCharacterFromUnitLeader(CUnitLeader* pUnitLeader, bool bExclusive);
  void SetOperation(COperationInstance* pOperation, bool bExclusive);
  void SetCombatant(CCombatant* pCombatant, bool bExclusive);
  void SetAce(CAce* pAce, bool bExclusive);
  // Null reports "pUnit" and leaves the unit empty.
  void SetUnit(CUnit* pUnit, bool bExclusive);
  // Drops every current object; links, store, random and valid flag stay.
  void ClearTargets();

  const CCountryTag& GetCountryTag() const { return _Tag; }
  int32_t GetStateId() const { return _nState; }
  CStrategicRegion* GetStrategicRegion() const { return _pStrategicRegion; }
  CCombatant* GetCombatant() const { return _pCombatant; }
  // Null when empty or gone; references are resolved on every call.
  CCharacter* GetCharacter() const;
  CUnit* GetUnit() const;
  CAce* GetAce() const;
  COperationInstance* GetOperation() const;
  // The unit-leader role of the character, or null; the next three narrow it
  // to army leaders (corps commanders and field marshals), navy leaders and
  // operatives.
  CUnitLeader* GetUnitLeaderOfCharacter() const;
  CUnitLeader* GetArmyLeader() const;
  CUnitLeader* GetNavyLeader() const;
  CUnitLeader* GetOperative() const;
  // The army of the unit, null for no unit or a unit that is no division.
  CArmy* GetUnitArmy() const;
  const CArmy* GetUnitArmyConst() const;

  // The country, or, without one, the owner of the state (the empty tag for
  // neither, or for a state id the game state has no state for).
  CCountryTag GetCountryTagOrStateOwner() const;
  // The ideology of the party that governs the scope's country; null
  // without a country or while its politics have no ruling party.
  const CIdeology* GetGovernmentIdeology() const;
  CCountryTag GetFromCountryTagOrStateOwner() const;
  CCountryTag GetPrevCountryTagOrStateOwner() const;
  // ROOT's country; else, when ROOT holds no state, this scope's own
  // country; else the owner of ROOT's state.
  CCountryTag GetRootCountryTagOrStateOwner() const;
  // The character is one of the scope's country's characters.
  bool IsCharacterOfCountry() const;

  int32_t GetScopeType() const;
  // A value derived from the first current object, so that one scripted seed
  // draws differently for different objects: country index * 31, state id *
  // 59, the character's id hash, region index * 37, the operation's or the
  // ace's id hash, the combat's id hash plus 1 for the attacker, the unit's
  // id number * 3; none for a scope without them.
  CQorOptional<int32_t> GetConstSeed() const;

  const CCrudeRandom& GetRandom() const { return _Random; }
  CCrudeRandom& AccessRandom() { return _Random; }
  // False once event-target resolution found that the target it resolved to
  // does not exist.
  bool IsValid() const { return _bValid; }
  void SetValid(bool bValid) { _bValid = bValid; }

  // Equal objects (countries also when two links name one country, ids word
  // by word), and equal ROOT, FROM and PREV chains, compared recursively; a
  // link to the scope itself on both sides counts as equal. The operation,
  // random, valid flag, ownership and stores take no part.
  bool operator==(const CEventScope& Other) const;
  bool operator!=(const CEventScope& Other) const { return !(*this == Other); }

  // Appends "Scope: <this>. Prev: <prev>. From: <from>. Root: <root>", each
  // scope described by its tag text, its state id or its character's name; a
  // scope with none of them leaves its part out.
  void AppendDebugText(CString& sOut) const;

  // Saved event targets ---------------------------------------------------------

  // Saves the first current object of Source under the flag into the saved
  // targets of the store at the end of the FROM chain (made when missing). An
  // existing entry is overwritten; one that is then not valid reports
  // "It->IsValid() && \"Invalid scope in SaveEventTarget\"" and stays.
  void SaveEventTarget(uint16_t nFlag, const CEventScope& Source);
  // The same into the tooltip targets.
  void SaveEventTargetTooltip(uint16_t nFlag, const CEventScope& Source);
  // Inserts a copy of a complete target, or overwrites the entry of its flag.
  // A resulting entry that is not valid reports "CRefUtils::IsDereferenceLock()
  // || ( IteratorAndInserted.first->IsValid() && \"Invalid SavedEventTarget to
  // add\" )" unless references are locked, and stays.
  void AddSavedEventTarget(const CSavedEventTarget& Target);
  // The entry of the flag in the saved (tooltip) targets of the store at the
  // end of the FROM chain, else the null target. An entry that is present but
  // not valid is returned as it is.
  const CSavedEventTarget& GetSavedEventTarget(uint16_t nFlag) const;
  const CSavedEventTarget& GetTooltipEventTarget(uint16_t nFlag) const;
  // The store at the end of the FROM chain; null before the first save.
  const SSavedEventTargets* GetEventTargetStore() const;
  // Merges both lists of Source's store into this chain's store (made when
  // missing); entries of both take Source's values.
  void CopySavedEventTargets(const CEventScope& Source);
  // Empties the tooltip targets at the end of the FROM chain, walking at most
  // MAX_SCOPES_IN_LOOP - nSteps steps (beyond, it reports and clears
  // nothing), then the game state's temporary targets.
  void ClearTooltipEventTargets(int32_t nSteps = 0);

  // Variable dumps ----------------------------------------------------------

  // Writes the dump of the variables that this scope reaches to
  // "logs/variable_dumps/<sFile>.log", truncated or, with bAppend, appended:
  // a line of 35 "=", the header text and an empty line; with bPrintGlobal
  // "Global scope variables" and the game state's store; "Temp Variables:"
  // and the thread's temporary store; the store of the scope's country,
  // state or character; "end " and 32 "=". A non-empty filter keeps only the
  // names it matches (MatchesVariableFilter). The file name comes from
  // script: one with "/", "\", ":" or "..", or an empty one, is logged and
  // refused. A file that cannot be opened is logged; nothing is thrown.
  void DumpVariables(const CString& sFile, const CString& sText, bool bAppend, bool bPrintGlobal,
                     const CQorArray<CString>& Filter) const;
  // The text DumpVariables writes.
  CString BuildVariablesDump(const CString& sText, bool bPrintGlobal, const CQorArray<CString>& Filter) const;

  // Persistence -------------------------------------------------------------

  void WriteMembers(CWriter& Writer) override;
  void ReadMember(CReader& Reader, int32_t nToken) override;

private:
  // The scope at the end of the chain of a link (see Bounds); null, after the
  // report, when the bound is reached first.
  static const CEventScope* FindChainEnd(const CEventScope* pStart, CEventScope* CEventScope::*pLink,
                                         int32_t nMaxSteps);
  const CEventScope* GetFromChainEnd() const;
  CEventScope* AccessFromChainEnd();
  // The store at the end of the FROM chain, made when missing; null only when
  // the chain has no end within the bound.
  SSavedEventTargets* AccessEventTargetStore();

  void CopyObjectsFrom(const CEventScope& Other);
  // The scope is this one or one this one owns, directly or further down.
  bool HoldsScope(const CEventScope* pScope, int32_t nDepth) const;
  void MakeSelfContainedAlong(const CEventScope& Source, int32_t nDepth, CQorArray<const CEventScope*>& Path);
  bool EqualsAlong(const CEventScope& Other, int32_t nDepth,
                   CQorArray<std::pair<const CEventScope*, const CEventScope*>>& Compared) const;
  bool SameObjects(const CEventScope& Other) const;

  void WriteObjects(CWriter& Writer);
  void WriteLinks(CWriter& Writer);
  void ReadLinkedScope(CReader& Reader, int32_t nToken);
  void ReadRandom(CReader& Reader);
  void ReadReference(CReader& Reader, int32_t nToken);
  void ReadStrategicRegion(CReader& Reader);

  CCountryTag _Tag;
  CCrudeRandom _Random;
  CEventScope* _pRoot;
  CEventScope* _pFrom;
  CEventScope* _pPrev;
  TScopedPtr<CEventScope> _pOwnedRoot;
  TScopedPtr<CEventScope> _pOwnedFrom;
  TScopedPtr<CEventScope> _pOwnedPrev;
  CStrategicRegion* _pStrategicRegion = nullptr; // not owned
  CRef<CCharacter> _Character;
  CRef<COperationInstance> _Operation;
  CCombatant* _pCombatant = nullptr; // not owned, never saved
  CRef<CAce> _Ace;
  CRef<CUnit> _Unit;
  TScopedPtr<SSavedEventTargets> _pSavedEventTargets;
  int32_t _nState = 0;
  bool _bValid = true;
};
