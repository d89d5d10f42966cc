#include "script_enum_database.h"

#include "qor_parser/lexer.h"
#include "qor_parser/script_fixture.h"
#include "tavo_tokens.h"

#include <catch2/catch.hpp>

TEST_CASE("A script enum accepts the values of its set and refuses others and unknown types", "[scriptenum]")
{
  CScriptEnumDatabase Enums;
  const int32_t nType = _script_enum_advisor_slot_type_;
  const int32_t nValue = CLexer::FindOrAddDynamicToken("se_test_slot");
  Enums.AddValue(nType, nValue);
  Enums.AddValue(nType, nValue);
  CHECK(Enums.GetValues(nType).GetSize() == 1);
  CHECK(Enums.IsValueOfType(nType, nValue));
  CHECK_FALSE(Enums.IsValueOfType(nType, nValue + 1));
  // Never filled: logged, empty.
  CHECK(Enums.GetValues(_script_enum_equipment_bonus_type_).IsEmpty());

  struct SCase
  {
    const char* pszStatement;
    bool bAccepted;
  };
  for (const SCase& Case : {SCase{"slot = se_test_slot", true}, SCase{"slot = se_other_slot", false},
                            SCase{"slot = 12", false}})
  {
    INFO(Case.pszStatement);
    NScriptTest::CScript Script(Case.pszStatement);
    Script.Reader().ReadStatement(false);
    CHECK(CheckScriptEnumValue(Script.Reader(), nType) == Case.bAccepted);
  }
}
