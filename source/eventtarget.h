#pragma once
// CEventTarget: a script target, the text that names the scope in which a
// block runs or a value is read, parsed into a chain of steps.
//
// A key or value such as "root", "GER", "var:my_country", 123 or
// "event_target:my_target.owner" names a target. Each step of the chain
// holds one kind of thing, set by the parse of its text:
//
//   a number            "123" (the leading integer, as atoi reads it)
//   a variable          "var:name"
//   a country           a three-letter text that is a country tag
//   a character         a token that names a character template
//   a scope keyword     IsScopeKeyword of the token id ("owner", "root" ...)
//   a saved target      "event_target:name"
//
// A text that is none of these is cut at its first "."; the head is this
// step, the rest parsed as the following steps:
//
//   "event_target:spy.owner"  ->  [saved target "spy"] -> [owner]
//   "root.capital_scope"      ->  [root] -> [capital_scope]
//   "foo.owner"               ->  [12 "foo"] -> [owner]    (no keyword: kept)
//   "state.owner"             ->  [state]                  (a keyword outside
//                                                           the set: the rest
//                                                           is dropped)
//
// IsValidChain says whether every step names something a scope can be, the
// test with which the trigger and effect readers make a key with a block a
// change of scope. Parsing reports nothing: a text that fits no rule leaves a
// step that IsValidChain rejects. A chain has at most MAX_EVENT_TARGET_STEPS
// steps (the resolution of scopes walks no further): the rest of a longer
// text is left as one more step, an unparsed plain word, so that the chain is
// rejected, and a key of any length is parsed in time proportional to the
// bound times its length.
//
// Resolution (Resolve) builds, from a source scope S, the scope R the target
// names: a copy of S whose object the step replaces (exclusively), whose ROOT
// is S's ROOT and whose PREV is S. A chain resolves left to right, each step
// from the scope of the step before; the objects of the last step end in R,
// whose PREV stays S. A step that finds nothing leaves R holding what S held;
// one that names something missing ("owner" of a state without owner, an
// unknown saved target once the game has started) logs and clears R's valid
// flag, which callers test. R's random pair is reseeded from its object, so
// two targets draw their own sequences.
//
//   CEventTarget Target(LexerToken(_owner_, "owner"));
//   CEventScope Owner = Target.Resolve(StateScope);   // the state's owner
//   if (Owner.IsValid()) ...
//
// Steps own the steps after them. A target is made while script is read and
// only read afterwards; it may be read and resolved from several threads at
// once.

#include "countrytag.h"
#include "eventscope.h"
#include "scoppedvariable.h"

#include "qor_parser/lexertoken.h"

#include "qor_core/qor_scopedptr.h"

#include <cstdint>

class CCharacter;

// The most steps of one chain.
constexpr int32_t MAX_EVENT_TARGET_STEPS = MAX_SCOPES_IN_LOOP;

// True for the token ids a step may be as a scope keyword: the number code
// 12 of the lexer and "owner", "controller", "from", "this", "capital_scope",
// "overlord", "root", "prev", "operation", "opponent", "faction_leader",
// "occupied", "character".
bool IsScopeKeyword(int32_t nToken);

class CEventTarget
{
public:
  // Copies the token and parses its text into this step and those after it.
  explicit CEventTarget(const LexerToken& Token);
  ~CEventTarget();
  CEventTarget(const CEventTarget&) = delete;
  CEventTarget& operator=(const CEventTarget&) = delete;

  // True when every step from this one on holds a variable that is set, a
  // country, a character, a saved target or a scope keyword.
  bool IsValidChain() const;

  // The scope R the chain names from the source scope (see the file comment).
  CEventScope Resolve(const CEventScope& Source) const;
  // The scope kind a block under the chain is read for, from its last step:
  // country for a tag, "owner", "controller", "overlord", "faction_leader"
  // and "occupied"; character for a character and "character"; state for a
  // number and "capital_scope"; operation for "operation"; combatant for
  // "opponent"; 0 (any) for variables, saved targets and "this", "root",
  // "prev", "from". Another step reports "false && \"no scope?\"" and gives 0.
  int32_t GetScopeType() const;
  // The character of the step's character token among the characters of the
  // scope's country; null without either.
  CCharacter* GetCharacter(const CEventScope& Scope) const;

  // The token of the step: the key's, or the head's after a cut at ".".
  const LexerToken& GetToken() const { return _Token; }
  // The following step; null for the last.
  const CEventTarget* GetNext() const { return _pNext.GetRaw(); }
  int32_t GetNumber() const { return _nNumber; }
  const CCountryTagReference& GetCountry() const { return _Country; }
  // The token of a character template; that of "invalid" for none.
  int32_t GetCharacterToken() const { return _nCharacterToken; }
  // The name index (eventtargetnames.h) of a saved target.
  uint16_t GetEventTargetName() const { return _nEventTargetName; }
  bool IsEventTarget() const { return _bIsEventTarget; }
  const CScopedVariable& GetVariable() const { return _Variable; }

private:
  struct SUnparsed
  {
  };
  // A new step that is not parsed yet.
  CEventTarget(const LexerToken& Token, SUnparsed);

  // Parses the chain, step after step.
  void Parse();
  // Parses this step; true, with the text of the following steps (which may
  // be empty), when there are any.
  bool ParseStep(CString& sRest);
  // The rules that end the parse of a step when one applies.
  bool ParseNumber();
  bool ParseVariable(const CString& sText);
  bool ParseCountryOrCharacter(const CString& sText);
  // The cuts at the first ".", each giving the rest as ParseStep does.
  bool ParseSavedTarget(const CString& sText, CString& sRest);
  bool ParseDottedHead(const CString& sText, CString& sRest);
  bool IsAcceptableStep() const;

  // Steps of Resolve, each on R (a copy of the source S).
  void ResolveStep(const CEventScope& Source, CEventScope& Result) const;
  void ResolveCharacter(const CEventScope& Source, CEventScope& Result) const;
  void ResolveKeyword(const CEventScope& Source, CEventScope& Result) const;
  void ResolveSavedTarget(const CEventScope& Source, CEventScope& Result) const;
  void ResolveNamedStep(CEventScope& Result) const;

  LexerToken _Token;
  TScopedPtr<CEventTarget> _pNext;
  int32_t _nNumber = 0;
  CCountryTagReference _Country;
  int32_t _nCharacterToken;
  uint16_t _nEventTargetName = 0;
  bool _bIsEventTarget = false;
  CScopedVariable _Variable;
};
