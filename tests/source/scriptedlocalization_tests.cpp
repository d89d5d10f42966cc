#include "scriptedlocalization.h"

#include "characters/scriptedtextweight.h"
#include "eventscope.h"
#include "source/triggers/triggertestsupport.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <map>
#include <string>

namespace
{
CScriptedLocalisationDatabase& LoadTexts(CScriptedLocalisationDatabase& Database, const std::string& sText)
{
  NTriggerTest::RegisterTestKeywords();
  NScriptTest::CScript Script(sText);
  Database.Load(Script.Reader());
  return Database;
}

CMTTHModifier* Modifier(int32_t nFactorRaw, int32_t nAddRaw)
{
  CMTTHModifier* pModifier = new CMTTHModifier();
  pModifier->SetFactor(CScopedVariable::FromRawConstant(nFactorRaw));
  pModifier->SetAdd(CScopedVariable::FromRawConstant(nAddRaw));
  return pModifier;
}
} // namespace

TEST_CASE("A scripted text weight adds every add before it multiplies by every factor", "[scriptedlocalization]")
{
  struct SCase
  {
    const char* pszName;
    int32_t nBaseRaw;
    std::vector<std::pair<int32_t, int32_t>> Modifiers; // factor, add
    int32_t nExpectedRaw;
  };
  const SCase aCases[] = {
      {"no modifiers", 1000, {}, 1000},
      {"factor 2, add 0.5", 1000, {{2000, 500}}, 3000},
      {"order does not matter", 1000, {{2000, 0}, {1000, 1000}}, 4000},
      {"factor 0 ends at once", 1000, {{0, 0}, {1000, 5000}}, 0},
      {"products below 0.001 truncate to 0", 1000, {{10, 0}, {10, 0}}, 0},
      {"conditions are not evaluated", 2000, {{500, 0}}, 1000},
  };
  const CEventScope Scope;
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszName);
    SScriptedTextWeight Weight;
    Weight.Base = CScopedVariable::FromRawConstant(Case.nBaseRaw);
    for (const auto& [nFactor, nAdd] : Case.Modifiers)
    {
      CMTTHModifier* pModifier = Modifier(nFactor, nAdd);
      // A false condition changes nothing here.
      pModifier->PushBack(new NTriggerTest::CNoTrigger());
      Weight.Modifiers.PushBack(TScopedPtr<CMTTHModifier>(pModifier));
    }
    CHECK(CalculateScriptedTextWeight(Weight, Scope).GetRaw() == Case.nExpectedRaw);
  }
}

TEST_CASE("A scripted text yields the first text that applies, drawing among weighted keys by its seed",
          "[scriptedlocalization]")
{
  CScriptedLocalisationDatabase Database;
  LoadTexts(Database, R"(
    a = { name = single text = { trigger = { test_no = yes } localization_key = NEVER }
          text = { trigger = { test_yes = yes } localization_key = ONLY } }
    b = { name = none_applies text = { trigger = { test_no = yes } localization_key = NEVER } }
    c = { name = zero_weights text = { localization_key = { key = A base = 0 } localization_key = { key = B base = 0 } } }
    d = { name = weighted text = { seed = 7 localization_key = { key = LIGHT base = 1 }
                                   localization_key = { key = HEAVY base = 3 modifier = { factor = 3 } } } }
    f = { name = unseeded text = { localization_key = { key = LIGHT base = 1 }
                                   localization_key = { key = HEAVY base = 3 modifier = { factor = 3 } } } }
    e = { name = tilted text = { localization_key = { key = NEVER base = 0.4 } localization_key = ALWAYS } }
  )");
  REQUIRE(Database.GetNumTexts() == 6);
  CHECK(Database.Find("Single") == nullptr);
  const CEventScope Scope(11);
  CHECK(Database.Find("single")->GetText(Scope).GetStdString() == "ONLY");
  CHECK(Database.Find("none_applies")->GetText(Scope).IsEmpty());
  CHECK(Database.Find("zero_weights")->GetText(Scope).IsEmpty());
  // 0.4 rounds to 0: never drawn.
  for (int32_t nSeed = 0; nSeed < 50; ++nSeed)
    CHECK(Database.Find("tilted")->GetText(CEventScope(nSeed)).GetStdString() == "ALWAYS");

  // A given seed makes the draw: the same in every scope without an object.
  // Without one the scope's seed draws, and weights 1 and 9 share the draws
  // about one to nine.
  std::map<std::string, int32_t> Seeded;
  std::map<std::string, int32_t> Unseeded;
  for (int32_t nSeed = 0; nSeed < 1000; ++nSeed)
  {
    ++Seeded[Database.Find("weighted")->GetText(CEventScope(nSeed)).GetStdString()];
    ++Unseeded[Database.Find("unseeded")->GetText(CEventScope(nSeed * 7919)).GetStdString()];
  }
  CHECK(Seeded.size() == 1);
  CHECK(Unseeded["HEAVY"] > 850);
  CHECK(Unseeded["HEAVY"] < 950);
  CHECK(Unseeded["LIGHT"] + Unseeded["HEAVY"] == 1000);
}

TEST_CASE("Malformed scripted texts are recorded and skipped", "[scriptedlocalization]")
{
  struct SCase
  {
    const char* pszName;
    std::string sText;
    int32_t nTexts;
  };
  const SCase aCases[] = {
      {"no name", "a = { text = { localization_key = X } }", 0},
      {"not a block", "a = 5 b = { name = fine text = { localization_key = X } }", 1},
      {"unknown keys", "a = { name = odd colour = red text = { shape = round localization_key = X } }", 1},
      {"cut off", "a = { name = cut text = { localization_key = { key = X base = ", 0},
      {"stray braces end the file", "} } a = { name = after text = { localization_key = X } }", 0},
      {"empty text block", "a = { name = empty text = { } }", 1},
      {"deep nesting", std::string("a = { name = deep text = { trigger = ").append(2000, '{'), 0},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszName);
    CScriptedLocalisationDatabase Database;
    CAssertCapture Capture;
    LoadTexts(Database, Case.sText);
    CHECK(Database.GetNumTexts() == Case.nTexts);
    const CEventScope Scope;
    if (const CScriptedLocalization* pText = Database.Find("empty"))
      CHECK(pText->GetText(Scope).IsEmpty());
  }
}
