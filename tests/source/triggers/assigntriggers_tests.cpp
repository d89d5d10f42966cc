#include "triggers/assigntriggers.h"

#include "qor_parser/script_fixture.h"
#include "support/assert_capture.h"

#include "triggertestsupport.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

using NScriptTest::CScript;

namespace
{
class CTestBoolTrigger : public CBoolTrigger
{
public:
  bool EvaluateActual(const CEventScope& /*Scope*/) const override { return GetValue(); }
  CString GetOwnDesc(const CEventScope& /*Scope*/, bool /*bNegated*/, int32_t /*nIndent*/) const override
  {
    return CString();
  }
  int32_t GetSupportedScopes() const override { return 0; }
  int32_t GetSupportedTargets() const override { return SUPPORTED_TARGET_ALL_BUT_RANDOM; }
};
} // namespace

TEST_CASE("A yes/no trigger reads yes and no in any case, or a target", "[assigntriggers]")
{
  struct SCase
  {
    const char* pszStatement;
    bool bValue;
    uint16_t nFlags;
    std::vector<std::string> Errors;
  };
  const SCase Cases[] = {
      {"key = yes", true, 0, {}},
      {"key = Yes", true, 0, {}},
      {"key = NO", false, 0, {}},
      {"key = ROOT", false, 0x402, {}},
      {"key = event_target:somebody", false, 0x600, {}},
      {"key = true", false, 0, {"Not a valid value: true, near line: 1"}},
      {"key = 1", false, 0, {"Not a valid value: 1, near line: 1"}},
      // A block is refused whole, so that its members never reach the block
      // around it.
      {"key = { yes = yes } after = yes", false, 0, {"Not a valid value: key, near line: 1"}},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszStatement);
    CScript Script(Case.pszStatement);
    Script.Reader().ReadStatement(false);
    CTestBoolTrigger Trigger;
    CHECK(Trigger.Read(Script.Reader(), 0) == Case.Errors.empty());
    CHECK(Trigger.GetValue() == Case.bValue);
    CHECK(Trigger.GetFlags() == Case.nFlags);
    CHECK(Script.Errors() == Case.Errors);
    Script.Reader().ClearErrors();
    if (std::string(Case.pszStatement).find("after") != std::string::npos)
    {
      REQUIRE(Script.Reader().ReadStatement(false));
      CHECK(std::string(Script.Reader().GetLeft().GetString()) == "after");
    }
  }
}

TEST_CASE("An assignment trigger written with a compare operator is reported and still read", "[assigntriggers]")
{
  CAssertCapture Capture;
  CScript Script("key > yes");
  Script.Reader().ReadStatement(false);
  CTestBoolTrigger Trigger;
  CHECK(Trigger.Read(Script.Reader(), 0));
  CHECK(Trigger.GetValue());
  CHECK(Capture.Count("Reader.GetMiddle().GetType() == _eq_ && \"did you mean to use a compare trigger?\"") == 1);
}
