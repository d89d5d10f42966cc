#pragma once
// CScopedVariable: the script language's value reference. Wherever script
// takes a number it takes one of these: a constant, or a place where the
// value is found when the script runs in a scope (eventscope.h).
//
// Text forms (Parse). Everything but an event-target name is read in lower
// case; variable names are stored in lower case.
//
//   1.5  -3  +7            a constant (only "-+0123456789." characters; an
//                          empty text after "var:" is the constant 0 too)
//   token:arms_factory     the constant token id of the word
//   mtth:my_mtth           a named mean time to happen (meantimetohappen.h)
//   counter  var:counter   the variable counter of the current scope
//   temp_var:ratio         ratio of the thread's temporary variables
//   ROOT.counter           counter of the scope reached by ROOT; chains of
//   root.from.counter      "root", "from", "prev", "this" go on
//   GER.counter  123.x     a variable of the country GER, of the state 123
//   global.counter         the game state's global variables
//   my_target.counter      a variable of the event target my_target
//   event_target:T.x       the same; global_event_target: asks the game
//                          state's targets only
//   country_var:counter    the store of the scope that country_var's value
//                          names (a scope operand)
//   GER  GER.id  123.id    the object itself, as a scope value (below)
//   ROOT  PREV  event_target:T
//   counter?5              default 5 when the variable does not exist
//   list^2  list^var:i     an element of a variable array
//   list^num               the element count of the array
//   x@GER  x@124  x@1.5    a target: for a built-in value, its argument;
//   x@arms_factory         for a stored one, a suffix of the stored name
//   random                 a seeded draw from [0, 1) (GetScriptRandomValue)
//   ai_random              a draw from the thread's AI generator
//
// The separators are taken in this order, each at its first occurrence in
// what is left: "?" (not at position 0), "^" (not at position 0), "@", ":";
// the rest is split at ".". A target T becomes: T.id for a whole number that
// is the id of a state of the state templates, for a scope word, for a text
// with ":" (but "var:" and "token:" texts stay as they are), for a three-letter
// country tag and for a text whose part after the first "." is a scope word;
// "token:" + T for any other word without "."; T itself otherwise. Of the
// parts split at ".", scope words go to the chain wherever they stand, the
// last other part is the name and a plain word just before it an event
// target. Such a word after more parts (a.b.c, root.x.y) reports "invalid
// variable syntax" (game "Error" log) with the check "nNumTokens == 2"; the
// reference is still built, and plain words further back are ignored. An
// empty text logs "empty variable name" and changes nothing.
// A reference nests (defaults, indices, targets, scope operands) at most
// MAX_SCOPED_VARIABLE_NESTING deep; deeper text logs "Variable nested too
// deep: " and the text, and that part stays the constant 0.
//
// Evaluation (GetValue), the first rule that applies:
//   1. a constant; 2. ai_random; 3. an MTTH;
//   4. no name: the scope value of the object the reference names;
//   5. a temporary reference: the temporary variable, 0 when missing (the
//      default is not consulted); a reference without a scope chain whose key
//      the thread's temporary variables hold: that value (temporary variables
//      shadow stored ones of the same key, also global, country and event-
//      target ones, but not ROOT.x and the like);
//   6. the store the reference resolves to (ResolveVariables): "random" draws;
//      a name in the store's table of built-in variables calls its getter;
//   7. the stored value, else the default's value, else 0.
// The key (GetFullName) is the name, the target's object (a country's tag
// text in lower case, a state's id, else the raw value taken as unsigned,
// v / 1000 and, unless v % 1000 is 0, "_" and v % 1000: x@1.5 is x1_500,
// x@-1 is x4294966_296), then "^" and the rounded index or "^num". Nothing is
// cached: keys, targets and indices are evaluated on every access.
//
// Scope values. A script variable holds a raw 32-bit CFixedPoint word whose
// top two bits say what it holds:
//
//   00  a plain number (the value times 1000)
//   01  a country: the low bytes hold the tag text, first character lowest
//   10  a unit leader: the low 30 bits hold its index in the game state's list
//   11  a state: the low 30 bits hold its id
//
// A character without a unit-leader role is the plain number of its id. A
// plain whole number that names an existing state decodes as that state
// (script writes state ids as plain numbers), and a plain number in a scope
// that holds a country as that country's character of that id number.
//
// The run of a script (SVariablesGuard). Script that runs in a scope opens
// the thread's temporary-variable frame (triggers/triggerthreadstate.h) for
// the run. The outermost guard of a thread empties the temporary variables
// and seeds "random_seed" among them from the scope and from the seed pair of
// the variable store the scope reaches, so that the same script in the same
// scope with the same stored seeds draws the same numbers:
//
//   random_seed = 13 * seed(scope) + 17 * seed(FROM) + the store's state word
//
// Each "random" continues that sequence. A run that may change the game
// (effect execution, on the main thread only) writes a changed "random_seed"
// back into both words of the store's seed pair when it ends.
//
// A table of built-in variables (DynamicVariableMap) maps a name to a getter
// that computes a value from the game on every read; every variable store
// points at the table of its owner's kind (dynamicvariables.h), and a script
// reference looks the table up before the store's own variables.
//
// Threads. References are read while script data loads and only evaluated
// afterwards, from any thread: evaluation reads the calling thread's own
// temporary variables and generator and takes no lock. Writes (AccessValue,
// Clear) change the store of the scope's object, so they run where that
// object may change. Parsing interns event-target names and runs while data
// loads, one thread at a time.

#include "countrytag.h"

#include "qor_core/fixed.h"
#include "qor_core/qor_robin_hood_table.h"
#include "qor_core/qor_scopedptr.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>
#include <functional>
#include <unordered_map>

class CCharacter;
class CCountry;
class CEventScope;
class CMeanTimeToHappen;
class CReader;
class CScopedVariable;
class CState;
class CUnitLeader;
class CVariables;
class LexerToken;

// Scope values ------------------------------------------------------------------

// The type bits of a scope value.
constexpr uint32_t INVALID_MASK = 0xC0000000u;
constexpr uint32_t SCOPE_VALUE_COUNTRY = 0x40000000u;
constexpr uint32_t SCOPE_VALUE_UNIT_LEADER = 0x80000000u;
constexpr uint32_t SCOPE_VALUE_STATE = 0xC0000000u;

// The country bits and the first four bytes of the tag's link text. A text
// whose fourth byte reaches the type bits reports
// "( INVALID_MASK & nTag ) == 0 && \"Tell Engin\"" and is or-ed all the same.
CFixedPoint ScopeValueFromTag(const CCountryTag& Tag);
CFixedPoint ScopeValueFromCountry(const CCountry& Country);
// The state bits and the id; an id reaching the type bits reports
// "( INVALID_MASK & StateID ) == 0 && \"Tell Engin\"".
CFixedPoint ScopeValueFromStateId(int32_t nStateId);
CFixedPoint ScopeValueFromState(const CState& State);
// The unit-leader bits and the leader's index in the game state's list.
CFixedPoint ScopeValueFromUnitLeader(const CUnitLeader& Leader);

// Makes Scope hold the object the value names, each setting exclusive (the
// scope's other objects are dropped) except the character of step 6:
//   1. 0 names nothing;
//   2. unit-leader bits: the listed leader's character;
//   3. state bits: the state of that id, when it exists;
//   4. country bits: the country of the tag text, when it names one;
//   5. a value not negative as int32, at most the state count times 1000, a
//      whole number n with 0 < n < state count naming an existing state: it;
//   6. with a country already in Scope: the country's character whose id
//      number is the value's integer part (the country and the rest kept).
// False when the value names nothing.
bool SetScopeFromVariableValue(CFixedPoint Value, CEventScope& Scope);

// The scope reached from Scope along the chain of scope-word token ids:
// "from", "root" and "prev" follow that link, "this" stays.
const CEventScope& ApplyScopeChain(const CEventScope& Scope, const CQorArray<int32_t>& Chain);

// Exactly one of "id", "this", "from", "root", "prev" (case counts).
bool IsScopeWord(const CString& sWord);

// Tables of built-in variables ----------------------------------------------------

// A built-in variable's value in a scope: the scope prepared by the
// reference, the index after "^" (-1 for none or "num") and the reference's
// target after "@" (unevaluated, or null).
using DynamicVariableGetter = std::function<CFixedPoint(const CEventScope&, int32_t, const CScopedVariable*)>;

struct SDynamicVariable
{
  DynamicVariableGetter Getter;
  CString sDescription;
  // 1 for a value trigger that entered its keyword; 0 for the built-ins.
  int32_t nIsTrigger = 0;
};

// Names compare byte for byte; FNV-1 as the variable store hashes them.
struct SDynamicVariableNameHash
{
  size_t operator()(const CString& sName) const { return QorHashFnv1(sName.c_str()); }
};

using DynamicVariableMap = std::unordered_map<CString, SDynamicVariable, SDynamicVariableNameHash>;

// The reference -------------------------------------------------------------------

// How deep references may nest in one text.
constexpr int32_t MAX_SCOPED_VARIABLE_NESTING = 32;

// Where an event-target reference looks.
enum EEventTargetKind : int32_t
{
  EVENT_TARGET_NONE = 0,
  EVENT_TARGET_GLOBAL = 1,          // the game state's targets only
  EVENT_TARGET_SCOPE = 2,           // the scope's targets only (no text makes it)
  EVENT_TARGET_SCOPE_OR_GLOBAL = 3, // the scope's, else the game state's
};

class CScopedVariable
{
public:
  // The constant 0, not set.
  CScopedVariable();
  // Deep copies: the sub-references are copied, the MTTH is shared.
  CScopedVariable(const CScopedVariable& Other);
  CScopedVariable& operator=(const CScopedVariable& Other);
  virtual ~CScopedVariable();

  static CScopedVariable FromIntConstant(int32_t n);
  static CScopedVariable FromRawConstant(int32_t nRaw);

  // Syntax (see the top of this file) -----------------------------------------
  // Reads into a fresh reference: parsing only sets what the text names. Bad
  // text is logged and leaves a usable reference.

  void Parse(const CString& sText);
  // The reader's current value.
  void ReadFromReader(const CReader& Reader);
  void ReadFromToken(const LexerToken& Token);

  // What was read -----------------------------------------------------------------

  // Read from a text that was not empty: callers of optional values ask it.
  bool IsSet() const { return _bSet; }
  bool IsConstant() const { return _bConstant; }
  bool IsRandom() const { return _bRandom; }
  bool IsAIRandom() const { return _bAIRandom; }
  bool IsGlobal() const { return _bGlobal; }
  bool IsTemporary() const { return _bTemporary; }
  // Constants and draws have no slot to write.
  bool IsReadOnly() const { return _bConstant || _bRandom || _bAIRandom; }
  int32_t GetEventTargetKind() const { return _nEventTargetKind; }
  uint16_t GetEventTargetName() const { return _nEventTargetName; }
  const CCountryTagReference& GetCountry() const { return _Country; }
  int32_t GetStateId() const { return _nStateId; }
  CFixedPoint GetConstant() const { return _Constant; }
  // Scope-word token ids.
  const CQorArray<int32_t>& GetScopeChain() const { return _ScopeChain; }
  const CString& GetName() const { return _sName; }
  bool IsNum() const { return _bNum; }
  // The text after the prefix, its letter case kept.
  const CString& GetText() const { return _sText; }
  // Null when not given.
  const CScopedVariable* GetDefault() const { return _pDefault.GetRaw(); }
  const CScopedVariable* GetScopeOperand() const { return _pScopeOperand.GetRaw(); }
  const CScopedVariable* GetTarget() const { return _pTarget.GetRaw(); }
  const CScopedVariable* GetIndex() const { return _pIndex.GetRaw(); }
  const CMeanTimeToHappen* GetMeanTimeToHappen() const { return _pMeanTimeToHappen; }

  // Evaluation and access ---------------------------------------------------------
  // pIndex, when given, stands for the reference's own index (callers that
  // walk an array pass a constant they change on each step).

  // With bPreferCharacter, a reference to a scope that holds both a country
  // and a character gives the character.
  CFixedPoint GetValue(const CEventScope& Scope, const CScopedVariable* pIndex = nullptr,
                       bool bPreferCharacter = false) const;
  // The stored value in the given store, else the default: no temporary
  // shadowing, no built-in table, no draw.
  CFixedPoint GetValueIn(const CVariables* pVariables, const CEventScope& Scope,
                         const CScopedVariable* pIndex = nullptr) const;

  // The raw word of the variable in the store the reference resolves to (the
  // thread's temporary variables for a temporary reference), inserted with
  // the default's value when missing. A read-only reference reports
  // "IsReadOnly() == false" and gets the slot of its key all the same; with
  // no store the report is "pVariables != nullptr && \"invalid event scope to
  // get variable\"" and the slot a scratch word of the calling thread, holding
  // the default, whose writes are lost.
  int32_t& AccessValue(const CEventScope& Scope, const CScopedVariable* pIndex = nullptr) const;
  int32_t& AccessValueIn(CVariables* pVariables, const CEventScope& Scope,
                         const CScopedVariable* pIndex = nullptr) const;

  // True for a constant; else whether the store holds the key. Exists asks
  // the thread's temporary variables for a temporary reference, else the
  // resolved store and then the temporary variables. A missing store is
  // reported as for AccessValue.
  bool Exists(const CEventScope& Scope) const;
  bool ExistsIn(const CVariables* pVariables, const CEventScope& Scope) const;

  // Removes the key from the resolved store (also for a temporary reference:
  // temporary variables are cleared with ClearIn). A missing store is
  // reported as for AccessValue.
  void Clear(const CEventScope& Scope, const CScopedVariable* pIndex = nullptr) const;
  void ClearIn(CVariables* pVariables, const CEventScope& Scope, const CScopedVariable* pIndex = nullptr) const;

  // The key under which the value is stored.
  CString GetFullName(const CEventScope& Scope, const CScopedVariable* pIndex = nullptr) const;

  // The store the reference addresses, or null: the global store; a written
  // country's; a written state's; that of the object the scope operand's
  // value names; an event target's (the scope's tooltip and saved targets,
  // then, unless only the scope's are asked, the game state's); else, along
  // the scope chain, the country's, the state's, the character's of a
  // combatant's best leader, the character's, or the global store. The out
  // values name the country, state or character the store belongs to (a
  // country scope's character comes with its country).
  CVariables* ResolveVariables(const CEventScope& Scope, CCountryTag& OutCountry, int32_t& nOutState,
                               CCharacter*& pOutCharacter) const;

  // The value decoded as a scope: its country (the empty tag for none); its
  // state id, else the value rounded; its character, else the character of
  // the scope's country whose script name is the text, else the scope's own.
  CCountryTag GetAsCountryTag(const CEventScope& Scope, const CScopedVariable* pIndex = nullptr) const;
  int32_t GetAsStateId(const CEventScope& Scope, const CScopedVariable* pIndex = nullptr) const;
  CCharacter* GetAsCharacter(const CEventScope& Scope, const CScopedVariable* pIndex = nullptr) const;

  // "Error in variable '<name or text>' " and, with a scope, the value as
  // text and " ", for log lines.
  CString GetErrorText(const CEventScope* pScope) const;

private:
  void ParseNested(const CString& sText, int32_t nDepth);
  // The prefix's part of the reading; false when the prefix settled it all.
  bool ReadPrefix(const CString& sText, CString& sNamePart);
  void ReadMeanTimeToHappen(const CString& sName);
  // Cuts the part after the first cSeparator (past position 0) off the
  // working text into a new sub-reference.
  void CutSubReference(CString& sWork, char cSeparator, TScopedPtr<CScopedVariable>& pSub, int32_t nDepth);
  void CutTarget(CString& sWork, int32_t nDepth);
  // The position after the ":", 0 without one.
  int32_t CutScopePrefix(CString& sWork, int32_t nDepth);
  void ReadParts(const CString& sWork, const CString& sNamePart, int32_t nNameOffset);
  bool ReadSinglePart(const CString& sPart);
  bool ReadTwoParts(const CString& sFirst, const CString& sSecond);
  void ReadGeneralParts(const CQorArray<CString>& Parts, const CString& sNamePart, int32_t nNameOffset);

  // The rounded index, -1 for none or "num".
  static int32_t GetIndexNumber(const CScopedVariable* pIndex, const CEventScope& Scope);
  const CScopedVariable* EffectiveIndex(const CScopedVariable* pIndex) const
  {
    return pIndex != nullptr ? pIndex : _pIndex.GetRaw();
  }
  CFixedPoint GetDefaultValue(const CEventScope& Scope) const;
  CFixedPoint GetScopeValue(const CEventScope& Scope, bool bPreferCharacter) const;
  // Rule 6 of GetValue: a draw or a built-in value, when the store has one.
  bool GetStoreValue(const CEventScope& Scope, const CScopedVariable* pIndex, const CVariables& Variables,
                     const CCountryTag& Country, int32_t nState, CFixedPoint& Value) const;
  CVariables* ResolveEventTarget(const CEventScope& Scope, CCountryTag& OutCountry, int32_t& nOutState,
                                 CCharacter*& pOutCharacter) const;
  // ResolveVariables without the owner.
  CVariables* ResolveStore(const CEventScope& Scope) const;

  // The four flags read together are 256 in a default reference.
  bool _bSet = false;
  bool _bConstant = true;
  bool _bRandom = false;
  bool _bAIRandom = false;
  bool _bGlobal = false;
  bool _bTemporary = false;
  int32_t _nEventTargetKind = EVENT_TARGET_NONE;
  uint16_t _nEventTargetName = 0;
  CCountryTagReference _Country;
  int32_t _nStateId = 0;
  CFixedPoint _Constant;
  TScopedPtr<CScopedVariable> _pDefault;
  TScopedPtr<CScopedVariable> _pScopeOperand;
  CQorArray<int32_t> _ScopeChain;
  CString _sName;
  TScopedPtr<CScopedVariable> _pTarget;
  bool _bNum = false;
  TScopedPtr<CScopedVariable> _pIndex;
  const CMeanTimeToHappen* _pMeanTimeToHappen = nullptr; // not owned
  CString _sText;
};

// The run of a script -----------------------------------------------------------------

// Opens the calling thread's temporary-variable frame for a run of script in
// a scope (see the top of this file). Only the thread's outermost guard does
// anything: it empties the temporary variables and seeds "random_seed" from
// the scope and the store the scope reaches (the country's; without a state,
// the character's or that of a combatant's best leader's character; the
// state's; else the global store). With bChangeGameStateSeed, which only the
// main thread may give ("ChangeGameStateSeed == false ||
// ThreadIsMainThread()"), the guard's end writes a changed "random_seed"
// back into both words of that store's seed pair.
struct SVariablesGuard
{
  SVariablesGuard(const CEventScope& Scope, bool bChangeGameStateSeed);
  ~SVariablesGuard();
  SVariablesGuard(const SVariablesGuard&) = delete;
  SVariablesGuard& operator=(const SVariablesGuard&) = delete;

  bool _bOwnsFrame;
  bool _bChangeSeed;
  CVariables* _pVariables = nullptr; // not owned
  int32_t _nSeed = 0;
};

// The seed of the scope's object (CEventScope::GetConstSeed), else the
// scope's random seed word. A required seed that is neither reports "HasSeed
// && \"const seed for scope is not calculated\"" and logs "const seed for
// scope is not calculated. this effect will get same seeds for different
// scopes" (engine error log) on every call.
int32_t GetConstSeedForScope(const CEventScope& Scope, bool bSeedRequired);

// The next draw of the run's "random_seed" sequence, from 0 to 0.999 in
// steps of 0.001; a scope outside any run starts a sequence of its own.
CFixedPoint GetScriptRandomValue(const CEventScope& Scope);
