#include "effects/ifeffect.h"

#include "eventscope.h"

#include "qor_core/thread/qor_thread.h"
#include "qor_parser/script_fixture.h"
#include "support/assert_capture.h"

#include "source/triggers/triggertestsupport.h"
#include "tavo_tokens.h"

#include <catch2/catch.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace NTriggerTest;
using NScriptTest::CScript;
using NScriptTest::SLogRecorder;

namespace
{
// Effects run on the main thread: this one.
std::vector<std::string> Run(const std::string& sMembers)
{
  ThreadSetMainThread();
  CEffect Root;
  ReadBlock(Root, sMembers);
  SEffectLog::Get().Take();
  CEventScope Scope;
  Root.Execute(Scope);
  return SEffectLog::Get().Take();
}

using Lines = std::vector<std::string>;
} // namespace

TEST_CASE("An if chain runs the first branch whose limit holds", "[ifeffect]")
{
  struct SCase
  {
    const char* pszMembers;
    Lines Executed;
  };
  const SCase Cases[] = {
      {"if = { limit = { test_yes = yes } test_effect = a } test_effect = after", {"a", "after"}},
      {"if = { limit = { test_no = yes } test_effect = a } test_effect = after", {"after"}},
      {"if = { test_effect = a }", {"a"}},
      {"if = { limit = { test_no = yes } test_effect = a } else = { test_effect = b }", {"b"}},
      {"if = { limit = { test_no = yes } test_effect = a } else_if = { limit = { test_yes = yes } test_effect = b } "
       "else = { test_effect = c }",
       {"b"}},
      {"if = { limit = { test_no = yes } test_effect = a } else_if = { limit = { test_no = yes } test_effect = b } "
       "else = { test_effect = c }",
       {"c"}},
      // The nested form.
      {"if = { limit = { test_no = yes } test_effect = a else_if = { test_effect = b } }", {"b"}},
      // An else inside a branch belongs to the inner if before it.
      {"if = { if = { limit = { test_no = yes } test_effect = a } else = { test_effect = b } test_effect = c }",
       {"b", "c"}},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszMembers);
    CHECK(Run(Case.pszMembers) == Case.Executed);
  }
}

TEST_CASE("Branches are refused after an else and where no if comes before them", "[ifeffect]")
{
  struct SCase
  {
    const char* pszMembers;
    Lines Executed;
  };
  const SCase Cases[] = {
      {"if = { limit = { test_no = yes } test_effect = a } else = { test_effect = b } "
       "else_if = { test_effect = c }",
       {"b"}},
      {"test_effect = a else = { test_effect = b }", {"a"}},
      {"if = { limit = { test_no = yes } } else = { test_effect = b else = { test_effect = c } }", {"b"}},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszMembers);
    SLogRecorder Log;
    CHECK(Run(Case.pszMembers) == Case.Executed);
    const Lines Logged = Log.Lines();
    CHECK(std::count(Logged.begin(), Logged.end(), "Else/else if not following an if or else if in test.txt: 1\n") ==
          1);
  }
}

TEST_CASE("An if takes one limit, and an else none", "[ifeffect]")
{
  struct SCase
  {
    const char* pszMembers;
    const char* pszReport;
    Lines Executed;
  };
  const SCase Cases[] = {
      {"if = { limit = { test_yes = yes } limit = { test_no = yes } test_effect = a }",
       "Multiple limits in a 'if' effect.: limit, near line: 1", {"a"}},
      // A first limit without triggers does not count.
      {"if = { limit = { } limit = { test_no = yes } test_effect = a }", "", {}},
      {"if = { limit = { test_no = yes } } else = { limit = { test_no = yes } test_effect = b }",
       "Unexpected limit in an else block: limit, near line: 1", {"b"}},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszMembers);
    CAssertCapture Capture;
    CHECK(Run(Case.pszMembers) == Case.Executed);
    if (*Case.pszReport != '\0')
      CHECK(Capture.Count(Case.pszReport) == 1);
    else
      CHECK(Capture.Count() == 0);
  }
}

TEST_CASE("An if chain describes the branch it would run", "[ifeffect][desc]")
{
  struct SCase
  {
    const char* pszMembers;
    const char* pszText;
    bool bMultiple;
  };
  const SCase Cases[] = {
      {"if = { limit = { test_yes = yes } test_effect = a test_effect = b }", "do a\ndo b", true},
      {"if = { limit = { test_no = yes } test_effect = a } else = { test_effect = c }", "do c", false},
      {"if = { limit = { test_no = yes } test_effect = a }", "", false},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszMembers);
    CEffect Root;
    ReadBlock(Root, Case.pszMembers);
    REQUIRE(Root.GetSize() == 1);
    CEventScope Scope;
    CHECK(Root.GetDesc(Scope, 0).GetStdString() == Case.pszText);
    CHECK(Root[0]->HasMultipleDescLines(Scope) == Case.bMultiple);
  }
}

TEST_CASE("A long branch chain runs and is destroyed without deep recursion", "[ifeffect]")
{
  RegisterTestKeywords();
  auto pIf = std::make_unique<CIfEffect>();
  pIf->SetToken(_if_);
  pIf->AccessLimit().PushBack(new CNoTrigger());
  CIfEffect* pLast = pIf.get();
  bool bAppended = true;
  constexpr int32_t BRANCHES = 100000;
  for (int32_t i = 0; i < BRANCHES; ++i)
  {
    CIfEffect* pBranch = new CIfEffect();
    pBranch->SetToken(_else_if_);
    // Limits that never hold, but for the last branch.
    if (i + 1 < BRANCHES)
      pBranch->AccessLimit().PushBack(new CNoTrigger());
    bAppended = CIfEffect::AppendToChain(pLast, pBranch) && bAppended;
    pLast = pBranch;
  }
  REQUIRE(bAppended);
  pLast->PushBack(new CTestEffect());
  ThreadSetMainThread();
  CEventScope Scope;
  SEffectLog::Get().Take();
  pIf->Execute(Scope);
  CHECK(SEffectLog::Get().Take() == Lines{"effect"});
  CTriggerDataBase::GetInstance().ValidateAll();
  CEffectDataBase::GetInstance().ValidateAll();
  pIf.reset();
}
