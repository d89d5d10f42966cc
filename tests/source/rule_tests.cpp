// Rule sets: defaults, merging with its sources, the explanations and the
// script and save forms.
#include "rule.h"

#include "persistent_block.h"
#include "testlocalisation.h"

#include "qor_core/log.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

namespace
{
using NScriptRoundTrip::EForm;

class CRuleLogLines : public CLogger
{
public:
  explicit CRuleLogLines(std::vector<std::string>& Lines) : _Lines(Lines) {}
  void Log(int32_t /*nCategory*/, const CString& /*sFile*/, int32_t /*nLine*/, const CString& sText) override
  {
    std::string sLine = sText.GetStdString();
    while (!sLine.empty() && sLine.back() == '\n')
      sLine.pop_back();
    _Lines.push_back(sLine);
  }
  int32_t GetLoggerKind() const override { return 102; }

private:
  std::vector<std::string>& _Lines;
};

// Prefixes and names localise to short texts; a source key wraps its line.
struct SRuleTexts
{
  CTestLocalisation Texts{{"TRIGGER_FULLFILLED_PREFIX", "+"},
                          {"TRIGGER_UNFULLFILLED_PREFIX", "-"},
                          {"CAN_SEND_VOLUNTEERS", "volunteers"},
                          {"CAN_NOT_DECLARE_WAR", "no war"},
                          {"CAN_PUPPET", "puppet"},
                          {"IDEOLOGY_RULES", "ideology: $DESC$"},
                          {"IDEA_RULES", "idea: $DESC$"}};
};

std::vector<std::string> Read(CRule& Rule, const std::string& sBlock, EForm eForm = EForm::Text)
{
  return NPersistentBlock::ReadBlock(eForm, "test_block={ " + sBlock + " }", Rule);
}
} // namespace

TEST_CASE_METHOD(SRuleTexts, "A new rule set holds the defaults and describes nothing", "[rule]")
{
  const CRule Rule;
  CHECK(Rule.GetValue(CRule::RULE_CAN_DECLARE_WAR_ON_SAME_IDEOLOGY));
  CHECK_FALSE(Rule.GetValue(CRule::RULE_CAN_SEND_VOLUNTEERS));
  CHECK_FALSE(Rule.IsSet(CRule::RULE_CAN_SEND_VOLUNTEERS));
  CHECK(Rule.GetDescription().IsEmpty());
  CHECK(CRule::GetDefinition(8).GetName() == "CAN_GENERATE_FAMALE_ACES");
  CHECK(CRule::GetDefinition(14).GetName() == "CAN_USE_ROCKET_SITES_FOR_NUKES");
  for (int32_t i = 0; i < CRule::RULE_COUNT; ++i)
    CHECK(CRule::GetDefinition(i).GetType() == i);
}

TEST_CASE_METHOD(SRuleTexts, "Merging a source sets its switches, their source texts and the prefixed lines",
                 "[rule]")
{
  CRule Source;
  REQUIRE(Read(Source, "can_send_volunteers = yes can_not_declare_war = yes desc = IDEA_RULES").empty());
  CRule Combined;
  Combined.AddRule(Source);

  CHECK(Combined.GetValue(CRule::RULE_CAN_SEND_VOLUNTEERS));
  CHECK(Combined.GetOverride(CRule::RULE_CAN_SEND_VOLUNTEERS) == "IDEA_RULES");
  CHECK(Combined.GetDescription() == "-no war\n+volunteers");
  CHECK(Combined.GetRuleDescription(CRule::RULE_CAN_SEND_VOLUNTEERS, false) == "+volunteers");
  CHECK(Combined.GetRuleDescription(CRule::RULE_CAN_SEND_VOLUNTEERS, true) == "idea: +volunteers");

  SECTION("the same source twice is reported and changes nothing")
  {
    CAssertCapture Capture;
    Combined.AddRule(Source);
    CHECK(Capture.Count("\"bad rule added\" && false") == 1);
    CHECK(Combined.GetAddedRules().GetSize() == 1);
    CHECK(Combined.GetValue(CRule::RULE_CAN_SEND_VOLUNTEERS));
  }
  SECTION("a reset empties the sources and brings the defaults back")
  {
    Combined.Reset();
    CHECK(Combined.GetAddedRules().IsEmpty());
    CHECK_FALSE(Combined.GetValue(CRule::RULE_CAN_SEND_VOLUNTEERS));
    CHECK(Combined.GetOverride(CRule::RULE_CAN_SEND_VOLUNTEERS).IsEmpty());
    Combined.AddRule(Source); // accepted again
    CHECK(Combined.GetAddedRules().GetSize() == 1);
  }
}

TEST_CASE_METHOD(SRuleTexts, "A later source overrides, and the explanation falls back to the merged sources",
                 "[rule]")
{
  CRule Ideology;
  REQUIRE(Read(Ideology, "can_puppet = no desc = IDEOLOGY_RULES").empty());
  CRule Idea;
  REQUIRE(Read(Idea, "can_puppet = yes").empty());
  CRule Combined;
  Combined.AddRule(Ideology);
  Combined.AddRule(Idea);

  CHECK(Combined.GetValue(CRule::RULE_CAN_PUPPET)); // its default again
  // The idea has no text, but the value changed: its empty text replaces the ideology's.
  CHECK(Combined.GetOverride(CRule::RULE_CAN_PUPPET).IsEmpty());
  CHECK(Combined.GetRuleExplanation(CRule::RULE_CAN_PUPPET) == "ideology: -puppet");
  CHECK(Combined.GetRuleExplanation(CRule::RULE_CAN_SEND_VOLUNTEERS).IsEmpty());
}

TEST_CASE_METHOD(SRuleTexts, "Rule sets are read from script and written back", "[rule][save]")
{
  std::vector<std::string> LogLines;
  SetLogger(new CRuleLogLines(LogLines));
  CRule Rule;

  SECTION("a key that is no rule is logged with the file and reading goes on")
  {
    CHECK(Read(Rule, "can_fly = yes icon = { a b } can_send_volunteers = yes").empty());
    CHECK(LogLines == std::vector<std::string>{"unknown rule 'can_fly' in file test.txt"});
    CHECK(Rule.GetValue(CRule::RULE_CAN_SEND_VOLUNTEERS));
  }
  SECTION("override texts by type number; a number out of range is reported")
  {
    CHECK(Read(Rule, "override = { 7 = MY_KEY 13 = OTHER }").empty());
    CHECK(Rule.GetOverride(7) == "MY_KEY");
    CHECK(Rule.GetOverride(13) == "OTHER");
    CHECK_FALSE(Read(Rule, "override = { 27 = BAD -1 = BAD x = BAD }").empty());
    for (int32_t i = 0; i < CRule::RULE_COUNT; ++i)
      CHECK(Rule.GetOverride(i) != "BAD");
  }
  SECTION("set switches and override texts round-trip; desc is not saved")
  {
    const EForm eForm = GENERATE(EForm::Text, EForm::Binary);
    REQUIRE(Read(Rule, "can_puppet = no none = yes desc = D override = { 2 = WHY 5 = \"two words\" }").empty());
    const std::string sBytes = NPersistentBlock::WriteBlock(eForm, Rule);
    CRule Copy;
    CHECK(NPersistentBlock::ReadBlock(eForm, sBytes, Copy).empty());
    for (int32_t i = 0; i < CRule::RULE_COUNT; ++i)
    {
      CAPTURE(i);
      CHECK(Copy.IsSet(i) == Rule.IsSet(i));
      CHECK(Copy.GetValue(i) == Rule.GetValue(i));
      CHECK(Copy.GetOverride(i) == Rule.GetOverride(i));
    }
    CHECK(Copy.GetDesc().IsEmpty());
  }
  SetLogger(nullptr);
}
