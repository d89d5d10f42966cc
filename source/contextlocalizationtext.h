#pragma once
// CContextLocalizationText: the text object (textbase.h) that expands the
// bracket commands of a text against an event scope. It keeps a pointer on
// one game object at a time, one slot per kind (EScopeTextKind), and moves
// it word by word:
//
//   [Root.GetName]        "Root" moves to the ROOT scope's first object,
//                         "GetName" runs that kind's command
//   [GER.Capital.GetName] a tag, then a link of the country kind
//   [my_target.GetName]   a saved event target, while on the event scope
//
// What each kind offers lives in the scope-text modules (eventscopetext.h,
// countrytext.h, statetext.h, acetext.h, unitleadertext.h, charactertext.h):
// per kind a table of links, a follower, a table of commands and a runner
// (SScopeTextKind). Names match ignoring ASCII case at their full length. A
// command a kind does not list is a scripted localisation
// (scriptedlocalization.h), chosen in a scope made from the pointed object.
//
// Code that expands in an event scope calls LocalizeInScope (textbase.h);
// code that starts from another object builds a text on the stack, points
// it with a setter and calls ProcessString:
//
//   CContextLocalizationText Text(true);
//   Text.SetState(&State);
//   CString sOut;
//   Text.ProcessString(sOut, sText, 0, false);
//
// Reports (each goes on): a setter given null ("pScope", "pCountry", ...;
// the pointer is set null all the same), a property or link before any
// setter ("_CurrentPointer != NO_POINTER"), a matched name on a null object
// ("_Pointers[ _CurrentPointer ]": a command writes "NULL"), a number that
// is no state ("!\"Unknown state\""), a word that names nothing on a kind
// other than the event scope ("!\"Unknown promotion\""), a command the
// kinds without scripted texts do not list ("!\"Unknown property\"").
//
// The event-scope links "This", "Root", "From" and "Prev" replace the
// text's scope for the rest of the expansion: [From.GetName] [This.GetName]
// names the FROM scope twice. The text owns nothing; it lives for one
// expansion on one thread.

#include "textbase.h"

#include <cstdint>

class CAce;
class CCharacter;
class CCombatant;
class CContextLocalizationText;
class CCountry;
class COperationInstance;
class CState;
class CUnitLeader;

// The pointer slots; slot 3 has no kind and slot 9 is never used.
enum EScopeTextKind : int32_t
{
  SCOPE_POINTER = 0,
  COUNTRY_POINTER = 1,
  STATE_POINTER = 2,
  ACE_POINTER = 4,
  UNIT_LEADER_POINTER = 5,
  CHARACTER_POINTER = 6,
  COMBATANT_POINTER = 7,
  OPERATION_POINTER = 8,
  NO_POINTER = 10,
};
constexpr int32_t NUM_SCOPE_TEXT_POINTERS = 9;

// A name of a scope-text table and the id its follower or runner switches
// on (mostly its row).
struct SScopeTextEntry
{
  const char* pszName;
  int32_t nId;
};

// The four entries of one kind.
struct SScopeTextKind
{
  // The link names, their count through the argument.
  const SScopeTextEntry* (*PromotionList)(int32_t& nCount);
  // Moves the text's pointer from the object along the link of the id.
  void (*Promote)(const void* pObject, CContextLocalizationText& Text, int32_t nId);
  // The command names.
  const SScopeTextEntry* (*PropertyList)(int32_t& nCount);
  // Writes the command's text for the object.
  void (*Property)(const void* pObject, CString& sOut, int32_t nId);
};

// The entries of a slot 0 to 8.
const SScopeTextKind& GetScopeTextKind(int32_t nKind);
// The id of the first entry whose name equals the segment ignoring case, or
// -1.
int32_t FindScopeTextName(const SScopeTextEntry* pEntries, int32_t nCount, const STextSegment& Segment);
// The id of the first entry whose name equals the text exactly, or -1.
int32_t FindScopeTextNameExact(const SScopeTextEntry* pEntries, int32_t nCount, const CString& sName);

class CContextLocalizationText : public CTextBase
{
public:
  // bLocalize: the text a scripted localisation chooses is a key to
  // localise, else text used as it is.
  explicit CContextLocalizationText(bool bLocalize);

  void SetScope(const CEventScope* pScope);
  void SetCountry(const CCountry* pCountry);
  void SetState(const CState* pState);
  void SetAce(const CAce* pAce);
  void SetUnitLeader(const CUnitLeader* pUnitLeader);
  void SetCharacter(const CCharacter* pCharacter);
  void SetCombatant(const CCombatant* pCombatant);
  // Null is taken without a report.
  void SetOperation(const COperationInstance* pOperation);

  // The event-scope links replace the base scope (eventscopetext.h).
  void SetBaseScope(const CEventScope* pScope) { _pScope = pScope; }
  const CEventScope* GetBaseScope() const { return _pScope; }
  int32_t GetCurrentPointer() const { return _CurrentPointer; }
  const void* GetPointer(int32_t nKind) const { return _Pointers[nKind]; }

  void RunCommand(CString& sOut, const STextSegment& Segment) override;
  void FollowLink(const STextSegment& Segment) override;
  // "<flag>:days" and "<flag>:days_left" name a flag; anything else is a
  // script value evaluated in the base scope.
  void EvaluateVariable(CFixedPoint& Value, const CString& sExpression) override;
  void CopyBaseScope(CEventScope& Scope) override;
  void SaveState() override;
  void RestoreState() override;

private:
  void SetPointer(int32_t nKind, const void* pObject);
  void RunScriptedLocalization(CString& sOut, const STextSegment& Segment) const;
  // The steps of FollowLink after the current kind's and the event scope's
  // own links.
  bool FollowCountryTag(const STextSegment& Segment);
  bool FollowCountryCharacter(const STextSegment& Segment);
  bool FollowStateId(const STextSegment& Segment);
  bool FollowSavedEventTarget(const STextSegment& Segment);

  int32_t _CurrentPointer = NO_POINTER;
  const void* _Pointers[NUM_SCOPE_TEXT_POINTERS] = {};
  int32_t _SavedCurrentPointer = NO_POINTER;
  const void* _SavedPointers[NUM_SCOPE_TEXT_POINTERS] = {};
  const CEventScope* _pScope = nullptr;
  bool _bLocalize;
};
