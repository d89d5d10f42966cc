#pragma once
// Keyword classes of the tests' own, registered under dynamic tokens, and
// helpers that read trigger and effect blocks from text, for the trigger and
// effect tests and the fuzz target of the block readers.
//
//   RegisterTestKeywords();                       // once; any order
//   CAndTrigger Root;
//   ReadBlock(Root, "test_yes = yes test_no = yes");
//
// Test triggers (tooltip line: "yes", "no", prefixed "NOT " when negated):
//   test_yes / test_no          always true / false, any scope
//   test_country_yes            true, Country scopes only
//   test_combatant_yes          true, Combatant scopes only
// Each class counts its evaluations (thread-safe), so tests see where
// evaluation stopped. The test effect "test_effect" logs its execution as
// "<line>" in the executed log (its line is the block's value text after
// "=", or "effect") and describes itself as "do <line>".

#include "effects/effect.h"
#include "eventscope.h"
#include "triggers/logicaltriggers.h"
#include "triggers/trigger.h"

#include "karvanelib/localize.h"
#include "qor_localize/qor_localize.h"
#include "qor_parser/lexer.h"
#include "../../qor_parser/script_fixture.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace NTriggerTest
{
template <bool RESULT, int32_t SCOPES>
class TConstTrigger : public CTrigger
{
public:
  bool EvaluateActual(const CEventScope& /*Scope*/) const override
  {
    ++s_nEvaluations;
    return RESULT;
  }
  CString GetOwnDesc(const CEventScope& /*Scope*/, bool bNegated, int32_t /*nIndent*/) const override
  {
    return CString(bNegated ? "NOT " : "") + (RESULT ? "yes\n" : "no\n");
  }
  int32_t GetSupportedScopes() const override { return SCOPES; }
  int32_t GetSupportedTargets() const override { return SUPPORTED_TARGET_NONE; }
  // A value is taken as it is (a target keyword sets its flags); a block is
  // skipped.
  bool Read(CReader& Reader, int32_t /*nScopeType*/) override
  {
    if (Reader.GetRight().GetType() == LEXER_TOKEN_OPEN_BRACE)
      Reader.SkipValue();
    else
      ReadValue(Reader.GetRight());
    return true;
  }

  static inline std::atomic<int32_t> s_nEvaluations{0};
};

using CYesTrigger = TConstTrigger<true, 0>;
using CNoTrigger = TConstTrigger<false, 0>;
using CCountryYesTrigger = TConstTrigger<true, SCOPE_TYPE_COUNTRY>;
using CCombatantYesTrigger = TConstTrigger<true, SCOPE_TYPE_COMBATANT>;

inline void ResetEvaluationCounts()
{
  CYesTrigger::s_nEvaluations = 0;
  CNoTrigger::s_nEvaluations = 0;
  CCountryYesTrigger::s_nEvaluations = 0;
  CCombatantYesTrigger::s_nEvaluations = 0;
}

// What test effects did, in order.
struct SEffectLog
{
  std::mutex Mutex;
  std::vector<std::string> Executed;

  static SEffectLog& Get()
  {
    static SEffectLog s_Log;
    return s_Log;
  }
  std::vector<std::string> Take()
  {
    std::lock_guard<std::mutex> Lock(Mutex);
    return std::exchange(Executed, {});
  }
};

class CTestEffect : public CEffect
{
public:
  bool Read(CReader& Reader, int32_t /*nScopeType*/) override
  {
    if (Reader.GetRight().GetType() == LEXER_TOKEN_OPEN_BRACE)
      Reader.SkipValue();
    else
      _sLine = Reader.GetRight().GetString();
    return true;
  }
  void ExecuteActual(CEventScope& /*Scope*/) const override
  {
    SEffectLog& Log = SEffectLog::Get();
    std::lock_guard<std::mutex> Lock(Log.Mutex);
    Log.Executed.push_back(_sLine);
  }
  CString GetOwnDesc(CEventScope& /*Scope*/) const override { return CString(("do " + _sLine).c_str()); }

private:
  std::string _sLine = "effect";
};

struct STokens
{
  int32_t nYes;
  int32_t nNo;
  int32_t nCountryYes;
  int32_t nCombatantYes;
  int32_t nEffect;
};

// Registers the test keywords once and gives their tokens.
inline const STokens& RegisterTestKeywords()
{
  static const STokens s_Tokens = []
  {
    BuildStaticTokenTable();
    STokens Tokens;
    Tokens.nYes = CLexer::FindOrAddDynamicToken("test_yes");
    Tokens.nNo = CLexer::FindOrAddDynamicToken("test_no");
    Tokens.nCountryYes = CLexer::FindOrAddDynamicToken("test_country_yes");
    Tokens.nCombatantYes = CLexer::FindOrAddDynamicToken("test_combatant_yes");
    Tokens.nEffect = CLexer::FindOrAddDynamicToken("test_effect");
    RegisterTrigger<CYesTrigger>(Tokens.nYes, "always true");
    RegisterTrigger<CNoTrigger>(Tokens.nNo, "always false");
    RegisterTrigger<CCountryYesTrigger>(Tokens.nCountryYes, "true in a country");
    RegisterTrigger<CCombatantYesTrigger>(Tokens.nCombatantYes, "true in a combat");
    RegisterEffect<CTestEffect>(Tokens.nEffect, "logs its line");
    return Tokens;
  }();
  return s_Tokens;
}

// Reads "test = { <sMembers> }" into the root (trigger or effect), after
// registering the test keywords; the script keeps the reader for errors.
template <typename TRoot>
void ReadBlock(NScriptTest::CScript& Script, TRoot& Root, int32_t nScopeType = 0)
{
  RegisterTestKeywords();
  Script.Reader().ReadStatement(false);
  Root.Read(Script.Reader(), nScopeType);
}

template <typename TRoot>
void ReadBlock(TRoot& Root, const std::string& sMembers, int32_t nScopeType = 0)
{
  NScriptTest::CScript Script("test = { " + sMembers + " }");
  ReadBlock(Script, Root, nScopeType);
}

// Fresh localisation tables in which each key reads as its text.
struct SLocalisation
{
  explicit SLocalisation(const std::vector<std::pair<const char*, const char*>>& Entries)
  {
    LocalizeDestroyTables();
    LocalizeCreateTables();
    LocalizeSetCurrentLanguage("l_english");
    for (const auto& [pszKey, pszText] : Entries)
      LocalizeGetData()->GetCurrentLanguage()->AddEntry(pszKey, pszText, -1, -1, false);
    LocalizeSortAll();
  }
  ~SLocalisation() { LocalizeDestroyTables(); }
  SLocalisation(const SLocalisation&) = delete;
  SLocalisation& operator=(const SLocalisation&) = delete;
};

// The prefixes and headers of trigger tooltips, short.
inline std::vector<std::pair<const char*, const char*>> TooltipKeys()
{
  return {{"TRIGGER_FULLFILLED_PREFIX", "(+)"},
          {"TRIGGER_UNFULLFILLED_PREFIX", "(-)"},
          {"TRIGGER_AND_STARTS", "All of"},
          {"TRIGGER_OR_STARTS", "One of"}};
}
} // namespace NTriggerTest
