#pragma once
// The expansion of localised texts in a script scope.
//
// A localised text carries commands in square brackets that are filled in
// from the scope it is shown in:
//
//   [Root.GetName]          links ("Root"), then a command ("GetName")
//   [From.Capital.GetName]  any number of links before the command
//   [GER.GetTag] [12.GetID] a country tag or a state id as a link
//   [my_scripted_text]      a scripted localisation (scriptedlocalization.h)
//   [?my_var] [?x|2%]       a script variable, with format codes after "|"
//   [?x.GetName]            a command on the scope the variable names
//   [?date.GetDateString]   a named value formatter (ScopeValueFormatters)
//
// CTextBase::ProcessString walks the text and hands every bracket to a text
// object, a CTextBase, which keeps a pointer on one game object at a time
// and answers six operations (CContextLocalizationText answers them against
// an event scope, contextlocalizationtext.h):
//
//   RunCommand      runs the last segment of a bracket on the pointed object
//   FollowLink      moves the pointer along one segment
//   EvaluateVariable  the value of a "?" expression
//   CopyBaseScope   a copy of the text object's base scope
//   SaveState       records the pointer (once, before the first bracket)
//   RestoreState    returns to it (before every bracket, and at the end)
//
// so every bracket starts again from the recorded pointer. What a command
// writes is expanded again one level deeper; the depth is bounded by the
// define NGame::MAX_SCRIPTED_LOC_RECURSION and never goes beyond
// MAX_TEXT_EXPANSION_DEPTH, so a cycle of scripted texts naming each other
// stops there: the text of the level reached is returned unexpanded, with
// the log line "Too deep recursion in ProcessString. Key <text>". A "["
// without its "]" reports "!\"Unterminated '[' or '{' when generating
// property\"" and drops the text from the "[" on.
//
// Texts come from localisation and script files: any text is expanded
// without reading outside it. One outermost expansion (with all it expands
// in turn on the thread) handles at most MAX_TEXT_EXPANSION_BRACKETS
// brackets; from there on brackets are left as they are, once logged ("Too
// many brackets in ProcessString. Key <text>"), so scripted texts that name
// themselves several times cannot make the work grow exponentially with
// the depth. Expansion runs on the calling thread and touches
// only the text object, scopes on its stack and read-only tables.

#include "qor_core/fixed.h"
#include "qor_core/text.h"

#include <cstdint>
#include <functional>
#include <unordered_map>

class CEventScope;

// The hard bound of nested expansion, whatever the define says.
constexpr int32_t MAX_TEXT_EXPANSION_DEPTH = 32;
// The most brackets one outermost expansion handles.
constexpr int32_t MAX_TEXT_EXPANSION_BRACKETS = 4096;

// One segment of a bracket: a slice of the text being expanded, not
// terminated.
struct STextSegment
{
  const char* pText = nullptr;
  int32_t nLength = 0;

  CString ToString() const { return CString(pText, nLength); }
  // Equal to the name ignoring ASCII case, at the name's full length.
  bool EqualsNoCase(const char* pszName) const;
  // Equal to the name byte for byte.
  bool Equals(const char* pszName) const;
};

class CTextBase
{
public:
  virtual void RunCommand(CString& sOut, const STextSegment& Segment) = 0;
  virtual void FollowLink(const STextSegment& Segment) = 0;
  virtual void EvaluateVariable(CFixedPoint& Value, const CString& sExpression) = 0;
  virtual void CopyBaseScope(CEventScope& Scope) = 0;
  virtual void SaveState() = 0;
  virtual void RestoreState() = 0;

  // Expands sText at the recursion depth (callers start at 0) into sOut and
  // returns sOut; the text and the output may be one string. bForceSave
  // records the state also at a depth above 0.
  CString& ProcessString(CString& sOut, const CString& sText, int32_t nDepth, bool bForceSave);

protected:
  // Text objects live on the stack or in their owner; nobody deletes one
  // through this interface.
  ~CTextBase() = default;

private:
  // The depth from which ProcessString expands nothing.
  static int32_t GetDepthLimit();
  void ExpandCommand(CString& sOut, const char* pBegin, const char* pEnd, int32_t nDepth);
  // Appends the expansion of one "?" bracket, whose inner text runs from
  // pBegin (after the "?") to pEnd (the "]").
  void ExpandVariableExpression(const char* pBegin, const char* pEnd, CString& sOut, int32_t nDepth);
  void ExpandOnVariableScope(const CString& sPath, const CString& sName, CString& sOut, int32_t nDepth);
};

// The named formatters of values in texts ("[?x.GetDateString]"): a name to
// a function of the scope and the value. Filled before the program's entry
// and only read afterwards.
using ScopeValueFormatter = std::function<CString(const CEventScope&, CFixedPoint)>;
struct SScopeValueFormatterNameHash
{
  size_t operator()(const CString& sName) const { return std::hash<std::string>()(sName.GetStdString()); }
};
using ScopeValueFormatterTable = std::unordered_map<CString, ScopeValueFormatter, SScopeValueFormatterNameHash>;

// The six formatters: "GetDateString", "GetDateStringShortMonth",
// "GetDateStringNoHour", "GetDateStringNoHourLong" take the value's raw word
// as a date's hour count; "GetTokenKey" and "GetTokenLocalizedKey" round the
// value (halves away from zero) to a token id and give its text, localised
// for the second; the empty text for an id outside the token table.
const ScopeValueFormatterTable& GetScopeValueFormatters();
// The formatter of the name, exact case, or null.
const ScopeValueFormatter* FindScopeValueFormatter(const CString& sName);

// The text with its scope commands expanded in the scope (a
// CContextLocalizationText that localises scripted texts). Callers localise
// their key first:
//
//   CString sText;
//   LocalizeInScope(Scope, Localize(sText, "MY_TOOLTIP"));
CString LocalizeInScope(const CEventScope& Scope, const CString& sText);
// The same expansion, the arguments in the other order: into sOut, which is
// returned.
CString& ProcessStringInScope(const CEventScope& Scope, CString& sOut, const CString& sText);
