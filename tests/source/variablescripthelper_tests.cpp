#include "variablescripthelper.h"

#include "eventscope.h"
#include "meantimetohappen.h"
#include "scorerdatabase.h"
#include "source/testworld/testworld.h"
#include "triggers/logicaltriggers.h"
#include "triggers/triggerthreadstate.h"
#include "variables.h"

#include "qor_parser/lexer.h"
#include "support/assert_capture.h"

#include "triggers/triggertestsupport.h"

#include <catch2/catch.hpp>

#include <set>
#include <string>
#include <vector>

namespace
{
// A world with GER (1), ENG (2), FRA (3), ITA (4) and scorers: "vb_scorer"
// scores GER 5 and FRA 5, then ITA 9, then FRA again 9 (ITA is met first);
// "vb_low" scores GER at the lowest raw value.
struct SBuilderWorld
{
  CTestWorld World;
  CScorerDatabase Scorers;
  CEventScope Scope;

  SBuilderWorld()
  {
    CCountryScorer* pScorer = new CCountryScorer();
    pScorer->AddEntry(Targets({"GER", "FRA"}), Score(5000));
    pScorer->AddEntry(Targets({"ITA"}), Score(9000));
    pScorer->AddEntry(Targets({"FRA"}), Score(9000));
    Scorers.Add(CLexer::FindOrAddDynamicToken("vb_scorer"), pScorer);
    CCountryScorer* pLow = new CCountryScorer();
    pLow->AddEntry(Targets({"GER"}), Score(-2147483000));
    Scorers.Add(CLexer::FindOrAddDynamicToken("vb_low"), pLow);
    Scope.SetCountry(World.Tag("GER"), true);
  }

  ScorerTargetList Targets(std::vector<const char*> Tags)
  {
    return [this, Tags](const CEventScope&, CQorArray<CCountryTag>& Out)
    {
      for (const char* pszTag : Tags)
        Out.PushBack(World.Tag(pszTag));
    };
  }
  static CMeanTimeToHappen* Score(int32_t nRaw)
  {
    CMeanTimeToHappen* pScore = new CMeanTimeToHappen(SCOPE_TYPE_COUNTRY);
    pScore->SetBase(CFixedPoint::FromRaw(nRaw));
    return pScore;
  }

  CVariables& Variables() { return World.Country("GER").AccessVariables(); }
  int32_t Get(const char* pszName) { return Variables().Get(pszName, -1); }

  // Reads the effects, validates and executes them in GER's scope.
  void Execute(const std::string& sEffects)
  {
    CEffect Root;
    NTriggerTest::ReadBlock(Root, sEffects);
    CEffectDataBase::GetInstance().ValidateAll();
    Root.Execute(Scope);
  }
};

int32_t Raw(double d) { return static_cast<int32_t>(d * 1000 + (d < 0 ? -0.5 : 0.5)); }
} // namespace

TEST_CASE("Set to random draws from min up to max, whole numbers with integer", "[variablescripthelper]")
{
  SBuilderWorld World;
  for (int32_t nRun = 0; nRun < 20; ++nRun)
  {
    World.Execute("set_variable_to_random = short "
                  "set_variable_to_random = { var = whole min = 5 max = 10 integer = yes } "
                  "set_variable_to_random = { var = narrow min = 5.7 max = 6.2 integer = yes } "
                  "set_variable_to_random = { var = same min = 2.5 max = 2.5 }");
    INFO("run " << nRun);
    CHECK(World.Get("short") >= 0);
    CHECK(World.Get("short") < 1000);
    CHECK(World.Get("whole") >= 5000);
    CHECK(World.Get("whole") <= 9000);
    CHECK(World.Get("whole") % 1000 == 0);
    CHECK(World.Get("narrow") == 5000);
    CHECK(World.Get("same") == 2500);
  }
  // Min above max: logged, the variable stays absent.
  World.Execute("set_variable_to_random = { var = reversed min = 3 max = 2 }");
  CHECK_FALSE(World.Variables().Has("reversed"));
}

TEST_CASE("Modulo keeps the remainder of whole values and refuses negative values and divisors below 1",
          "[variablescripthelper]")
{
  SBuilderWorld World;
  struct SCase
  {
    const char* pszEffect;
    double dBefore; // below -1000: absent
    double dAfter;
  };
  const SCase Cases[] = {
      {"modulo_variable = { var = m value = 2.5 }", 7.9, 1},
      {"modulo_variable = { var = m value = 3 }", -0.5, -0.5},
      {"modulo_variable = { var = m value = 0.4 }", 7, 7},
      {"modulo_variable = { var = m value = 3 }", -10000, 0},
      {"modulo_variable = { m = 4 }", 10, 2},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszEffect << " of " << Case.dBefore);
    World.Variables().Erase("m");
    if (Case.dBefore > -1000)
      World.Variables().Set("m", Raw(Case.dBefore));
    World.Execute(Case.pszEffect);
    CHECK(World.Get("m") == Raw(Case.dAfter));
  }
  CAssertCapture Capture;
  World.Execute("modulo_variable = m");
  CHECK(Capture.Count("Assigned") == 1);
}

TEST_CASE("Scored builders store the best country and the ranked arrays", "[variablescripthelper]")
{
  SBuilderWorld World;
  World.Variables().Set("ranked^5", 77);
  World.Execute("get_highest_scored_country = { scorer = vb_scorer } "
                "get_highest_scored_country = { scorer = vb_low var = low } "
                "get_sorted_scored_countries = { scorer = vb_scorer array = ranked }");
  CHECK(World.Get("highest_scored_country") == ScopeValueFromTag(World.World.Tag("ITA")).GetRaw());
  CHECK(World.Get("low") == 0);
  CHECK(World.Get("ranked^num") == 3000);
  CHECK(World.Get("country_list_scores^num") == 3000);
  std::set<int32_t> Best = {World.Get("ranked^0"), World.Get("ranked^1")};
  CHECK(Best == std::set<int32_t>{ScopeValueFromTag(World.World.Tag("ITA")).GetRaw(),
                                  ScopeValueFromTag(World.World.Tag("FRA")).GetRaw()});
  CHECK(World.Get("ranked^2") == ScopeValueFromTag(World.World.Tag("GER")).GetRaw());
  CHECK(World.Get("country_list_scores^0") == 9000);
  CHECK(World.Get("country_list_scores^2") == 5000);
  // Beyond the new count the old elements stay.
  CHECK(World.Get("ranked^5") == 77);

  // An unknown scorer is logged by the validation; executing changes nothing.
  World.Execute("get_highest_scored_country = { scorer = vb_nobody var = none_found }");
  CHECK_FALSE(World.Variables().Has("none_found"));
}

TEST_CASE("The temporary builders are triggers that always hold and compute when evaluated",
          "[variablescripthelper]")
{
  SBuilderWorld World;
  CAndTrigger Root;
  NTriggerTest::ReadBlock(Root, "set_temp_variable_to_random = { var = t min = 2 max = 3 } "
                                "modulo_temp_variable = { var = missing value = 3 } "
                                "get_highest_scored_country_temp = { scorer = vb_scorer }");
  CTriggerDataBase::GetInstance().ValidateAll();
  CHECK(Root.Evaluate(World.Scope));
  const CVariables& Temp = GetCurrentVariables();
  CHECK(Temp.Get("t", -1) >= 2000);
  CHECK(Temp.Get("t", -1) < 3000);
  CHECK(Temp.Get("missing", -1) == 0);
  CHECK(Temp.Get("highest_scored_country", -1) == ScopeValueFromTag(World.World.Tag("ITA")).GetRaw());
  // The scope's own store is untouched.
  CHECK_FALSE(World.Variables().Has("t"));
}

TEST_CASE("A scorer ranks the test world's countries, each once, the last score winning", "[scorerdatabase]")
{
  SBuilderWorld World;
  const CCountryScorer* pScorer = FindCountryScorer("vb_scorer");
  REQUIRE(pScorer != nullptr);
  CHECK(pScorer->GetBestTarget(World.Scope) == World.World.Tag("ITA"));
  const CQorArray<CCountryScorer::TargetAndScore> Sorted = pScorer->GetSortedTargetsAndScores(World.Scope);
  REQUIRE(Sorted.GetSize() == 3);
  CHECK(Sorted[0].second == 9000);
  CHECK(Sorted[1].second == 9000);
  CHECK(Sorted[2].first == World.World.Tag("GER"));
  CHECK(FindCountryScorer("vb_nobody") == nullptr);
  CHECK(FindCountryScorer("no such token anywhere") == nullptr);

  CAssertCapture Capture;
  CHECK(World.Scorers.GetScorer(nullptr).GetNumEntries() == 0);
  CHECK(Capture.Count("pScorer") == 1);
}

TEST_CASE("Describing a temporary builder outside any run writes the variable it computed", "[variablescripthelper]")
{
  // The draw opens the thread's first frame, which empties the temporary
  // store: a slot taken before it would be lost.
  SBuilderWorld World;
  CEffect Root;
  NTriggerTest::ReadBlock(Root, "set_temp_variable_to_random = { var = described min = 1 max = 2 } "
                                "modulo_temp_variable = { var = rest value = random }");
  CEffectDataBase::GetInstance().ValidateAll();
  for (int32_t i = 0; i < Root.GetSize(); ++i)
  {
    INFO(i);
    GetCurrentVariables().Clear();
    Root[i]->GetOwnDesc(World.Scope);
    CHECK(GetCurrentVariables().Has(i == 0 ? "described" : "rest"));
  }
  CHECK(GetCurrentVariables().Get("rest", -1) == 0);
}
