#include "triggers/logicaltriggers.h"

#include "eventscope.h"

#include "qor_parser/script_fixture.h"
#include "support/assert_capture.h"

#include "tavo_tokens.h"
#include "triggertestsupport.h"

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
std::string Text(const CString& s)
{
  return s.GetStdString();
}

// Reads "test = { <sMembers> }" and gives its single child.
const CTrigger& OnlyChild(CAndTrigger& Root, const std::string& sMembers)
{
  ReadBlock(Root, sMembers);
  REQUIRE(Root.GetSize() == 1);
  return *Root[0];
}

struct SEvaluation
{
  bool bResult;
  int32_t nYes; // evaluations of test_yes
  int32_t nNo;  // evaluations of test_no
};

SEvaluation Evaluate(const std::string& sMembers)
{
  CAndTrigger Root;
  const CTrigger& Trigger = OnlyChild(Root, sMembers);
  ResetEvaluationCounts();
  const bool bResult = Trigger.Evaluate(CEventScope());
  return {bResult, CYesTrigger::s_nEvaluations, CNoTrigger::s_nEvaluations};
}
} // namespace

TEST_CASE("AND, OR and NOT decide at the first child that settles them", "[logicaltriggers]")
{
  struct SCase
  {
    const char* pszMembers;
    bool bResult;
    int32_t nYes;
    int32_t nNo;
  };
  const SCase Cases[] = {
      {"and = { }", true, 0, 0},
      {"and = { test_yes = yes test_yes = yes }", true, 2, 0},
      {"and = { test_no = yes test_yes = yes }", false, 0, 1},
      {"and = { test_yes = yes test_no = yes test_yes = yes }", false, 1, 1},
      {"or = { }", false, 0, 0},
      {"or = { test_no = yes test_no = yes }", false, 0, 2},
      {"or = { test_yes = yes test_no = yes }", true, 1, 0},
      {"or = { test_no = yes test_yes = yes test_no = yes }", true, 1, 1},
      {"not = { }", true, 0, 0},
      {"not = { test_no = yes test_no = yes }", true, 0, 2},
      {"not = { test_no = yes test_yes = yes test_no = yes }", false, 1, 1},
      {"not = { or = { test_no = yes test_yes = yes } }", false, 1, 1},
      {"and = { not = { test_no = yes } or = { test_yes = yes } }", true, 1, 1},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszMembers);
    const SEvaluation Result = Evaluate(Case.pszMembers);
    CHECK(Result.bResult == Case.bResult);
    CHECK(Result.nYes == Case.nYes);
    CHECK(Result.nNo == Case.nNo);
  }
}

TEST_CASE("An if/else_if/else chain takes the first branch whose limit holds", "[logicaltriggers][if]")
{
  struct SCase
  {
    const char* pszMembers;
    bool bResult;
    int32_t nYes;
    int32_t nNo;
  };
  const SCase Cases[] = {
      // No else: a failing condition never blocks.
      {"if = { limit = { test_no = yes } test_no = yes }", true, 0, 1},
      {"if = { limit = { test_yes = yes } test_no = yes }", false, 1, 1},
      {"if = { test_no = yes }", false, 0, 1},
      {"if = { limit = { test_no = yes } test_no = yes } else = { test_yes = yes }", true, 1, 1},
      {"if = { limit = { test_no = yes } test_yes = yes } else_if = { limit = { test_no = yes } test_yes = yes } "
       "else = { test_no = yes }",
       false, 0, 3},
      {"if = { limit = { test_no = yes } test_no = yes } else_if = { limit = { test_yes = yes } test_yes = yes } "
       "else = { test_no = yes }",
       true, 2, 1},
      // The nested form: the branches inside the "if" block.
      {"if = { limit = { test_no = yes } test_no = yes else = { test_yes = yes } }", true, 1, 1},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszMembers);
    CAndTrigger Root;
    ReadBlock(Root, Case.pszMembers);
    ResetEvaluationCounts();
    CHECK(Root.Evaluate(CEventScope()) == Case.bResult);
    CHECK(CYesTrigger::s_nEvaluations == Case.nYes);
    CHECK(CNoTrigger::s_nEvaluations == Case.nNo);
  }
}

TEST_CASE("Branches link behind their if, and nothing links behind an else", "[logicaltriggers][if]")
{
  SECTION("Sibling branches take their keywords and leave the block's children alone")
  {
    CAndTrigger Root;
    ReadBlock(Root, "if = { limit = { test_yes = yes } } else_if = { test_yes = yes } else = { test_no = yes } "
                    "test_yes = yes");
    REQUIRE(Root.GetSize() == 2);
    const CIfTrigger* pIf = dynamic_cast<const CIfTrigger*>(Root[0]);
    REQUIRE(pIf != nullptr);
    CHECK(pIf->GetToken() == _if_);
    CHECK(pIf->GetLimit().GetSize() == 1);
    REQUIRE(pIf->GetNext() != nullptr);
    CHECK(pIf->GetNext()->GetToken() == _else_if_);
    REQUIRE(pIf->GetNext()->GetNext() != nullptr);
    CHECK(pIf->GetNext()->GetNext()->GetToken() == _else_);
    CHECK(pIf->GetNext()->GetNext()->GetNext() == nullptr);
  }

  SECTION("A stray else is logged and dropped")
  {
    struct SCase
    {
      const char* pszMembers;
      int32_t nChildren;
    };
    const SCase Cases[] = {
        {"else = { test_no = yes }", 0},
        {"else_if = { test_no = yes } test_yes = yes", 1},
        {"test_yes = yes else = { test_no = yes }", 1},
        // The chain already ends in "else".
        {"if = { limit = { test_no = yes } } else = { test_yes = yes } else_if = { test_no = yes }", 1},
    };
    for (const SCase& Case : Cases)
    {
      INFO(Case.pszMembers);
      SLogRecorder Log;
      CAndTrigger Root;
      ReadBlock(Root, Case.pszMembers);
      CHECK(Root.GetSize() == Case.nChildren);
      const std::vector<std::string> Lines = Log.Lines();
      CHECK(std::count(Lines.begin(), Lines.end(),
                       "Else/else if not following an if or else if in test.txt:1\n") == 1);
      // Whatever was dropped, the block still holds: the dropped else never
      // answers for it.
      CHECK(Root.Evaluate(CEventScope()));
    }
  }

  SECTION("Inside an else block a further else is refused with the check")
  {
    CAssertCapture Capture;
    CIfTrigger Else;
    Else.SetToken(_else_);
    CScript Script("test = { test_yes = yes else = { test_no = yes } }");
    Script.Reader().ReadStatement(false);
    Else.Read(Script.Reader(), 0);
    CHECK(Capture.Count("Valid") == 1);
    CHECK(Else.GetNext() == nullptr);
    CHECK(Else.GetSize() == 1);
  }

  SECTION("A second limit is refused")
  {
    CAssertCapture Capture;
    CAndTrigger Root;
    CScript Script("test = { if = { limit = { test_yes = yes } limit = { test_no = yes } test_yes = yes } }");
    ReadBlock(Script, Root);
    const CIfTrigger* pIf = dynamic_cast<const CIfTrigger*>(Root[0]);
    REQUIRE(pIf != nullptr);
    CHECK(pIf->GetLimit().GetSize() == 1);
    CHECK(Capture.Count("Multiple limits in a 'if' trigger.: limit, near line: 1") == 1);
    CHECK(Root.Evaluate(CEventScope()));
  }
}

TEST_CASE("A long else chain is evaluated and destroyed without deep recursion", "[logicaltriggers][if]")
{
  RegisterTestKeywords();
  auto pIf = std::make_unique<CIfTrigger>();
  pIf->SetToken(_if_);
  pIf->PushBack(new CNoTrigger());
  CIfTrigger* pLast = pIf.get();
  constexpr int32_t LINKS = 100000;
  bool bAppended = true;
  for (int32_t i = 0; i < LINKS; ++i)
  {
    CIfTrigger* pLink = new CIfTrigger();
    pLink->SetToken(_else_if_);
    // A limit that never holds: every link is tried.
    pLink->AccessLimit().PushBack(new CNoTrigger());
    bAppended = CIfTrigger::AppendElse(pLast, pLink) && bAppended;
    pLast = pLink;
  }
  REQUIRE(bAppended);
  ResetEvaluationCounts();
  pIf->AccessLimit().PushBack(new CNoTrigger());
  CHECK(pIf->Evaluate(CEventScope()));
  CHECK(CNoTrigger::s_nEvaluations == LINKS + 1);
  CHECK(Text(pIf->GetDesc(CEventScope(), false, 0, 0)).empty());
  // Validated, as after loading, so that leaving the list is quick.
  CTriggerDataBase::GetInstance().ValidateAll();
  pIf.reset();
}

TEST_CASE("Logical tooltips: headers, levels and the negation that turns AND into OR", "[logicaltriggers][desc]")
{
  SLocalisation Localisation(TooltipKeys());
  const CEventScope Scope;
  struct SCase
  {
    const char* pszMembers;
    bool bNegated;
    int32_t nIndent;
    const char* pszText;
  };
  const SCase Cases[] = {
      // AND: no header at level 0 or with one child.
      {"and = { test_yes = yes test_no = yes }", false, 0, "(+)yes\n(-)no\n"},
      {"and = { test_yes = yes }", false, 1, "   yes\n"},
      {"and = { test_yes = yes test_no = yes }", false, 1, "   All of:\n      yes\n      no\n"},
      {"and = { test_yes = yes test_no = yes }", true, 1, "   One of:\n      NOT yes\n      NOT no\n"},
      // OR: a prefixed header at level 0, the children one level deeper.
      {"or = { test_yes = yes test_no = yes }", false, 0, "(+)One of:\n   yes\n   no\n"},
      {"or = { test_no = yes }", false, 0, "(-)One of:\n   no\n"},
      {"or = { test_yes = yes test_no = yes }", false, 2, "      One of:\n         yes\n         no\n"},
      // NOT: the children at its own level, negated and marked by their own
      // result against the negation.
      {"not = { test_yes = yes test_no = yes }", false, 0, "(-)NOT yes\n(+)NOT no\n"},
      {"not = { or = { test_yes = yes test_no = yes } }", false, 0, "(-)All of:\n   NOT yes\n   NOT no\n"},
      {"not = { and = { test_yes = yes test_no = yes } }", false, 1, "   One of:\n      NOT yes\n      NOT no\n"},
      {"not = { not = { test_no = yes } }", false, 0, "(-)no\n"},
      // IF: only the branch taken, never the condition.
      {"if = { limit = { test_no = yes } test_yes = yes }", false, 0, ""},
      {"if = { limit = { test_yes = yes } test_no = yes }", false, 0, "(-)no\n"},
      {"if = { limit = { test_no = yes } test_no = yes } else = { test_yes = yes test_no = yes }", false, 1,
       "   All of:\n      yes\n      no\n"},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszMembers << (Case.bNegated ? " negated" : "") << " at level " << Case.nIndent);
    CAndTrigger Root;
    const CTrigger& Trigger = OnlyChild(Root, Case.pszMembers);
    CHECK(Text(Trigger.GetDesc(Scope, Case.bNegated, Case.nIndent, TRIGGER_DESC_NORMAL)) == Case.pszText);
  }

  // The root block at level 0: each line with its prefix, the OR's children
  // without.
  CAndTrigger Root;
  ReadBlock(Root, "test_yes = yes or = { test_no = yes test_yes = yes }");
  CHECK(Text(Root.GetDesc(Scope, false, 0, TRIGGER_DESC_NORMAL)) == "(+)yes\n(+)One of:\n   no\n   yes\n");
}
