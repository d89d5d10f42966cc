#include "eventscope.h"

#include "effects/effect.h"
#include "scopedvariablewithpostvalidate.h"
#include "source/testworld/testworld.h"
#include "triggers/trigger.h"

#include "qor_parser/lexer.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> s_Validated;

// Records its validation and whether the database variable was resolved by then.
class CRecordingTrigger : public CTrigger
{
public:
  explicit CRecordingTrigger(const CScopedVariableWithPostValidate& Reference) : _Reference(Reference) {}
  bool ValidatePostLoad() override
  {
    s_Validated.push_back(_Reference.GetVariable() != nullptr ? "trigger after variables" : "trigger");
    return true;
  }
  int32_t GetSupportedScopes() const override { return 0; }
  int32_t GetSupportedTargets() const override { return SUPPORTED_TARGET_NONE; }
  CString GetOwnDesc(const CEventScope&, bool, int32_t) const override { return CString(); }
  bool EvaluateActual(const CEventScope&) const override { return true; }

private:
  const CScopedVariableWithPostValidate& _Reference;
};

class CRecordingEffect : public CEffect
{
public:
  void ValidatePostLoad() override { s_Validated.push_back("effect"); }
};
} // namespace

TEST_CASE("Script objects are validated database variables first, then triggers, then effects", "[eventscope]")
{
  BuildStaticTokenTable();
  ValidateScriptObjects();
  s_Validated.clear();
  CTechnologyTemplateVariable Reference;
  Reference.Read(LexerToken(LEXER_TOKEN_STRING, "var:validated_technology"), nullptr);
  // Made in the reverse order: the pass, not the order of making, decides.
  CRecordingEffect Effect;
  CRecordingTrigger Trigger(Reference);

  ValidateScriptObjects();
  CHECK(s_Validated == std::vector<std::string>{"trigger after variables", "effect"});
  CHECK_FALSE(Reference.IsQueued());
  // Each object once: a second pass finds nothing new.
  ValidateScriptObjects();
  CHECK(s_Validated.size() == 2);
}

TEST_CASE("A scope's government ideology is none without a country or without politics", "[eventscope]")
{
  CTestWorld World;
  CEventScope Empty;
  CHECK(Empty.GetGovernmentIdeology() == nullptr);
  CEventScope Country;
  Country.SetCountry(World.Tag("GER"), true);
  REQUIRE(World.Tag("GER").FindCountry() != nullptr);
  CHECK(Country.GetGovernmentIdeology() == nullptr);
}
