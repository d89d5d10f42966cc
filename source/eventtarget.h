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
// Steps own the steps after them. A target is made while script is read and
// only read afterwards; it may be read from several threads at once.

#include "countrytag.h"
#include "eventscope.h"
#include "scoppedvariable.h"

#include "qor_parser/lexertoken.h"

#include "qor_core/qor_scopedptr.h"

#include <cstdint>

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

  LexerToken _Token;
  TScopedPtr<CEventTarget> _pNext;
  int32_t _nNumber = 0;
  CCountryTagReference _Country;
  int32_t _nCharacterToken;
  uint16_t _nEventTargetName = 0;
  bool _bIsEventTarget = false;
  CScopedVariable _Variable;
};
