// Deferred targeted decisions: the candidates gathered in the countries'
// parallel hourly step, tested in one batch and resolved by their owners.

#include "gamestate.h"

#include "country.h"
#include "politics/decision.h"
#include "politics/decisionstatus.h"
#include "source/testworld/testtick.h"

#include <catch2/catch.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
struct SDecisions
{
  SDecisions()
  {
    CDecisionCategory& Category = Database.AddCategory(CString("political"));
    Justify = &Category.AddDecision(CString("justify"));
    Justify->AccessTargets().SetTargeted(true, false);
    Claim = &Category.AddDecision(CString("claim_state"));
    Claim->AccessTargets().SetTargeted(true, true);
  }

  CDecisionCategoryDatabase Database;
  CDecision* Justify;
  CDecision* Claim;
};

std::vector<std::string> Describe(const CQorArray<CTargetedDecision*>& Records)
{
  std::vector<std::string> Result;
  for (const CTargetedDecision* pRecord : Records)
  {
    const STargetedDecisionTarget& Target = pRecord->GetTarget();
    Result.push_back(std::string(pRecord->GetDecision().GetName().c_str()) + ":" +
                     (Target._Tag.IsValid() ? std::string(Target._Tag.GetTagText().c_str())
                                            : std::to_string(Target._nStateId)));
  }
  return Result;
}

// Eight tag-file countries, state i owned by country i.
const CTestWorld::SLayout EIGHT_COUNTRIES{{"---", "GER", "ENG", "FRA", "ITA", "SOV", "USA", "JAP", "CHI"}, {}};
const std::vector<std::string> EIGHT_OWNERS{"GER", "ENG", "FRA", "ITA", "SOV", "USA", "JAP", "CHI"};
} // namespace

TEST_CASE("Targets gathered in a country's hour are tested after the parallel pass and become its records",
          "[gamestate][decisions]")
{
  COwnedStatesRig Owned(CTestWorld::DefaultLayout(), {"GER", "GER", "ENG"});
  CTickRig& Rig = Owned.Rig;
  SDecisions Decisions;
  for (const char* pszTag : {"GER", "ENG"})
    Rig.Country(pszTag).GetDecisionStatus()->RefreshAllowedDecisions();
  // Germany's hour: index 1, the second hour of the day.
  Rig.GameState().SetCurrentDate(CGameDate(CString("1936.3.10.1")));
  Rig.Tick();

  const CDecisionStatus& Germany = *Rig.Country("GER").GetDecisionStatus();
  CHECK(Describe(Germany.GetTargetedDecisions()) ==
        std::vector<std::string>{"justify:ENG", "claim_state:1", "claim_state:2", "claim_state:3"});
  CHECK(Germany.GetCountryTargetCandidates().IsEmpty());
  CHECK(Germany.GetStateTargetCandidates().IsEmpty());
  // Not England's hour.
  CHECK(Rig.Country("ENG").GetDecisionStatus()->GetTargetedDecisions().IsEmpty());

  Rig.Tick();
  CHECK(Describe(Rig.Country("ENG").GetDecisionStatus()->GetTargetedDecisions()) ==
        std::vector<std::string>{"justify:GER", "claim_state:1", "claim_state:2", "claim_state:3"});
  CHECK(Germany.GetTargetedDecisions().GetSize() == 4);
}

TEST_CASE("A candidate whose target lost its last state before the batch is dropped, and every owner's candidates "
          "are emptied",
          "[gamestate][decisions]")
{
  COwnedStatesRig Owned(EIGHT_COUNTRIES, EIGHT_OWNERS);
  CTickRig& Rig = Owned.Rig;
  SDecisions Decisions;
  CGameState& GameState = Rig.GameState();
  CQorArray<CCountry*> Hour;
  for (const char* pszTag : {"GER", "ENG", "FRA"})
  {
    CDecisionStatus& Status = *Rig.Country(pszTag).GetDecisionStatus();
    Status.RefreshAllowedDecisions();
    Status.UpdateTargetedDecisions();
    Hour.PushBack(&Rig.Country(pszTag));
  }
  // Italy and Japan lose their states to Germany between the gathering and
  // the batch; France's candidates all fail.
  Rig.World.State(4).SetOwner(Rig.World.Tag("GER"), true, false);
  Rig.World.State(7).SetOwner(Rig.World.Tag("GER"), true, false);
  // The list comes ordered by measured time.
  std::reverse(Hour.begin(), Hour.end());
  GameState.ProcessDeferredTargetedDecisions(Hour);

  const std::vector<std::string> States = {"claim_state:1", "claim_state:2", "claim_state:3", "claim_state:4",
                                           "claim_state:5", "claim_state:6", "claim_state:7", "claim_state:8"};
  auto Expected = [&States](const std::vector<std::string>& Countries) {
    std::vector<std::string> Records;
    for (const std::string& sTag : Countries)
      Records.push_back("justify:" + sTag);
    Records.insert(Records.end(), States.begin(), States.end());
    return Records;
  };
  CHECK(Describe(Rig.Country("GER").GetDecisionStatus()->GetTargetedDecisions()) ==
        Expected({"ENG", "FRA", "SOV", "USA", "CHI"}));
  CHECK(Describe(Rig.Country("ENG").GetDecisionStatus()->GetTargetedDecisions()) ==
        Expected({"GER", "FRA", "SOV", "USA", "CHI"}));
  CHECK(Describe(Rig.Country("FRA").GetDecisionStatus()->GetTargetedDecisions()) ==
        Expected({"GER", "ENG", "SOV", "USA", "CHI"}));
  for (const char* pszTag : {"GER", "ENG", "FRA"})
  {
    CAPTURE(pszTag);
    CHECK(Rig.Country(pszTag).GetDecisionStatus()->GetCountryTargetCandidates().IsEmpty());
    CHECK(Rig.Country(pszTag).GetDecisionStatus()->GetStateTargetCandidates().IsEmpty());
  }
}

TEST_CASE("With no candidate at all every owner of the list is still visited", "[gamestate][decisions]")
{
  COwnedStatesRig Owned(CTestWorld::DefaultLayout(), {"GER", "GER", "ENG"});
  CTickRig& Rig = Owned.Rig;
  SDecisions Decisions;
  CDecisionStatus& Germany = *Rig.Country("GER").GetDecisionStatus();
  Germany.RefreshAllowedDecisions();
  Germany.UpdateTargetedDecisions();
  // England's only state goes: Germany's one country candidate fails, and
  // France, which gathered nothing, is visited too.
  Rig.World.State(3).SetOwner(Rig.World.Tag("GER"), true, false);
  CQorArray<CCountry*> Hour;
  Hour.PushBack(&Rig.Country("GER"));
  Hour.PushBack(&Rig.Country("FRA"));
  Rig.GameState().ProcessDeferredTargetedDecisions(Hour);
  CHECK(Germany.GetCountryTargetCandidates().IsEmpty());
  CHECK(Describe(Germany.GetTargetedDecisions()) ==
        std::vector<std::string>{"claim_state:1", "claim_state:2", "claim_state:3"});
}
