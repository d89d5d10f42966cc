#include "triggers/triggertooltips.h"

#include "eventscope.h"

#include "qor_parser/lexertoken.h"

#include "triggertestsupport.h"

#include <catch2/catch.hpp>

#include <string>

using namespace NTriggerTest;

namespace
{
std::string Text(const CString& s)
{
  return s.GetStdString();
}
} // namespace

TEST_CASE("The comparison line words a strict comparison and its negation", "[triggertooltips]")
{
  SLocalisation Localisation({{"TRIGGER_MORE_THAN", "more than"},
                              {"TRIGGER_LESS_THAN", "less than"},
                              {"TRIGGER_AT_MOST", "at most"},
                              {"TRIGGER_AT_LEAST", "at least"},
                              {"TRIGGER_HAS_COMPARISON_AMOUNT_TYPE", "Has $COMPARISON$ $AMOUNT$ $TYPE$"},
                              {"TRIGGER_TYPE_COMPARISON_VALUE", "$TYPE$ is $COMPARISON$ $VALUE$"}});
  struct SCase
  {
    int32_t nOperator;
    bool bNegated;
    int32_t nMode;
    const char* pszText;
  };
  const SCase Cases[] = {
      {LEXER_TOKEN_GREATER_THAN, false, 0, "Has More than 5 factories\n"},
      {LEXER_TOKEN_GREATER_THAN, true, 0, "Has At most 5 factories\n"},
      {LEXER_TOKEN_LESS_THAN, false, 0, "Has Less than 5 factories\n"},
      {LEXER_TOKEN_LESS_THAN, true, 0, "Has At least 5 factories\n"},
      {LEXER_TOKEN_GREATER_THAN, false, 1, "factories is more than 5\n"},
      {LEXER_TOKEN_LESS_THAN, true, 1, "factories is at least 5\n"},
      {LEXER_TOKEN_EQUALS, false, 0, "Has  5 factories\n"},
      {LEXER_TOKEN_GREATER_THAN, false, 2, ""},
  };
  for (const SCase& Case : Cases)
  {
    INFO("operator " << Case.nOperator << (Case.bNegated ? " negated" : "") << " mode " << Case.nMode);
    CHECK(Text(BuildCompareTooltip(Case.nOperator, Case.bNegated, "factories", "5", Case.nMode)) == Case.pszText);
  }
}

TEST_CASE("The argument forms fill their placeholders, and an empty key gives an empty text", "[triggertooltips]")
{
  SLocalisation Localisation({{"PLAIN", "plain"}, {"ONE", "<$A$>"}, {"TWO", "<$A$|$B$>"}, {"THREE", "<$A$|$B$|$C$>"}});
  const CEventScope Scope;
  CHECK(Text(LocalizeWith3Args("THREE", "A", "1", "B", "2", "C", "3")) == "<1|2|3>");
  CHECK(Text(LocalizeKeyInScope(Scope, "PLAIN")) == "plain");
  CHECK(Text(LocalizeInScopeWithTextArg(Scope, "ONE", "A", "x")) == "<x>");
  CHECK(Text(LocalizeInScopeWithArgument(Scope, "ONE", "A", CString("y"))) == "<y>");
  CHECK(Text(LocalizeInScopeWithInt(Scope, "ONE", "A", -12)) == "<-12>");
  CHECK(Text(LocalizeInScopeWithValue(Scope, "ONE", "A", CFixedPoint::FromRaw(2500))) == "<2.50>");
  CHECK(Text(LocalizeInScopeWithValueAndText(Scope, "TWO", "A", CFixedPoint::FromRaw(1000), "B", CString("z"))) ==
        "<1.00|z>");

  CHECK(Text(LocalizeWith3Args("", "A", "1", "B", "2", "C", "3")).empty());
  CHECK(Text(LocalizeKeyInScope(Scope, "")).empty());
  CHECK(Text(LocalizeInScopeWithTextArg(Scope, "", "A", "x")).empty());
  CHECK(Text(LocalizeInScopeWithArgument(Scope, "", "A", CString("x"))).empty());
  CHECK(Text(LocalizeInScopeWithInt(Scope, "", "A", 1)).empty());
  CHECK(Text(LocalizeInScopeWithValue(Scope, "", "A", CFixedPoint::FromRaw(1))).empty());
  CHECK(Text(LocalizeInScopeWithValueAndText(Scope, "", "A", CFixedPoint::FromRaw(1), "B", CString("z"))).empty());
}
