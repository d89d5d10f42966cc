// A country's decision status: its allowed decisions, the hour of its daily
// pass, the open search for targets and the records it makes of candidates.

#include "politics/decisionstatus.h"

#include "country.h"
#include "gamestate.h"
#include "politics/decision.h"
#include "source/testworld/testtick.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

namespace
{
// One category of decisions of every kind the status sorts.
struct SDecisions
{
  SDecisions()
  {
    CDecisionCategory& Category = Database.AddCategory(CString("political"));
    Justify = &Category.AddDecision(CString("justify"));
    Justify->AccessTargets().SetTargeted(true, false);
    Claim = &Category.AddDecision(CString("claim_state"));
    Claim->AccessTargets().SetTargeted(true, true);
    Annex = &Category.AddDecision(CString("annex_any"));
    Annex->AccessTargets().SetTargeted(true, false);
    Annex->AccessTargets().SetTargetNonExisting(true);
    Mission = &Category.AddDecision(CString("targeted_mission"));
    Mission->AccessTargets().SetTargeted(true, false);
    Mission->SetMission(true);
    Mission->SetMissionTimeout(CFixedPoint::FromRaw(30500));
    Plain = &Category.AddDecision(CString("plain"));
    PlainMission = &Category.AddDecision(CString("plain_mission"));
    PlainMission->SetMission(true);
  }

  CDecisionCategoryDatabase Database;
  CDecision* Justify;
  CDecision* Claim;
  CDecision* Annex;
  CDecision* Mission;
  CDecision* Plain;
  CDecision* PlainMission;
};

std::vector<std::string> Names(const CQorArray<const CDecision*>& Decisions)
{
  std::vector<std::string> Result;
  for (const CDecision* pDecision : Decisions)
    Result.push_back(pDecision->GetName().c_str());
  return Result;
}

// "decision:TAG" or "decision:state id" per candidate or record.
std::vector<std::string> Describe(const CQorArray<SCountryTargetCandidate>& Candidates)
{
  std::vector<std::string> Result;
  for (const SCountryTargetCandidate& Candidate : Candidates)
    Result.push_back(std::string(Candidate._pDecision->GetName().c_str()) + ":" +
                     Candidate._Target.GetTagText().c_str());
  return Result;
}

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
} // namespace

TEST_CASE("The allowed decisions are sorted into targeted ones, missions and the rest", "[politics][decisions]")
{
  COwnedStatesRig Owned(CTestWorld::DefaultLayout(), {"GER", "GER", "ENG"});
  CTestWorld& World = Owned.Rig.World;
  SDecisions Decisions;
  CDecisionStatus& Status = *World.Country("GER").GetDecisionStatus();
  Status.RefreshAllowedDecisions();
  using Names_t = std::vector<std::string>;
  CHECK(Names(Status.GetAllowedTargetedDecisions()) ==
        Names_t{"justify", "claim_state", "annex_any", "targeted_mission"});
  CHECK(Names(Status.GetAllowedMissions()) == Names_t{"plain_mission"});
  CHECK(Names(Status.GetAllowedDecisions()) == Names_t{"plain"});
  Status.Reset(false);
  CHECK(Status.GetAllowedTargetedDecisions().IsEmpty());
}

TEST_CASE("A country's daily decision pass comes at the hour of its country index", "[politics][decisions]")
{
  struct SCase
  {
    const char* pszTag;
    const char* pszDate;
    bool bForce;
    bool bExpected;
  };
  // Hours counted from 0: "y.m.d.1" is hour 0.
  const SCase Case = GENERATE(values<SCase>({
      {"GER", "1936.3.10.2", false, true},
      {"GER", "1936.3.10.3", false, false},
      {"GER", "1936.3.10.3", true, true},
      {"D03", "1936.3.10.8", false, true},
      {"D03", "1936.3.11.8", false, true},
      {"D03", "1936.3.10.1", false, false},
  }));
  CAPTURE(Case.pszTag, Case.pszDate, Case.bForce);
  COwnedStatesRig Owned(CTestWorld::DefaultLayout(), {"GER", "GER", "ENG"});
  CTestWorld& World = Owned.Rig.World;
  World.GameState().SetCurrentDate(CGameDate(CString(Case.pszDate)));
  CHECK(World.Country(Case.pszTag).GetDecisionStatus()->IsUpdateHour(Case.bForce) == Case.bExpected);
}

TEST_CASE("The open search gathers every other country, existing unless the decision takes any, and every state",
          "[politics][decisions]")
{
  COwnedStatesRig Owned(CTestWorld::DefaultLayout(), {"GER", "GER", "ENG"});
  CTestWorld& World = Owned.Rig.World;
  SDecisions Decisions;
  CDecisionStatus& Status = *World.Country("GER").GetDecisionStatus();
  Status.RefreshAllowedDecisions();
  Status.UpdateTargetedDecisions();

  CHECK(Describe(Status.GetCountryTargetCandidates()) ==
        std::vector<std::string>{"justify:ENG", "annex_any:ENG", "annex_any:FRA", "annex_any:ITA", "annex_any:D01",
                                 "annex_any:D02", "annex_any:D03", "targeted_mission:ENG"});
  std::vector<int32_t> States;
  for (const SStateTargetCandidate& Candidate : Status.GetStateTargetCandidates())
  {
    CHECK(Candidate._pDecision == Decisions.Claim);
    CHECK(Candidate._Owner == World.Tag("GER"));
    States.push_back(Candidate._nStateId);
  }
  CHECK(States == std::vector<int32_t>{1, 2, 3});
  // Nothing is made before the candidates are resolved.
  CHECK(Status.GetTargetedDecisions().IsEmpty());
}

TEST_CASE("Resolving candidates makes one record per decision and target and empties the candidate lists",
          "[politics][decisions]")
{
  COwnedStatesRig Owned(CTestWorld::DefaultLayout(), {"GER", "GER", "ENG"});
  CTestWorld& World = Owned.Rig.World;
  SDecisions Decisions;
  CDecisionStatus& Status = *World.Country("GER").GetDecisionStatus();
  Status.RefreshAllowedDecisions();
  Status.UpdateTargetedDecisions();
  const CCountryTag Germany = World.Tag("GER");
  const CCountryTag England = World.Tag("ENG");

  // The same decision and target twice: the second finds the first.
  const SCountryTargetCandidate aCountries[] = {
      {Germany, Decisions.Justify, England}, {Germany, Decisions.Justify, England}, {Germany, Decisions.Mission, England}};
  CQorArray<SCountryTargetCandidate> Countries;
  Countries.Assign(aCountries, 3);
  const SStateTargetCandidate aStates[] = {{Germany, Decisions.Claim, 3}};
  CQorArray<SStateTargetCandidate> States;
  States.Assign(aStates, 1);
  Status.ResolveDeferredTargets(Countries, States);

  CHECK(Describe(Status.GetTargetedDecisions()) == std::vector<std::string>{"justify:ENG", "claim_state:3"});
  REQUIRE(Describe(Status.GetTargetedMissions()) == std::vector<std::string>{"targeted_mission:ENG"});
  CHECK(Status.GetTargetedMissions()[0]->GetDays() == 30);
  CHECK(Status.GetCountryTargetCandidates().IsEmpty());
  CHECK(Status.GetStateTargetCandidates().IsEmpty());

  // Records stay while their targets are valid; the open search finds them
  // again and adds only the six annexations and two claims that are new.
  Status.UpdateTargetedDecisions();
  Status.ResolveDeferredTargetsNow();
  CHECK(Status.GetTargetedDecisions().GetSize() == 2 + 6 + 2);
  CHECK(Status.GetTargetedMissions().GetSize() == 1);
}

TEST_CASE("The daily re-check drops the records whose target stopped existing or whose removal was asked",
          "[politics][decisions]")
{
  COwnedStatesRig Owned(CTestWorld::DefaultLayout(), {"GER", "GER", "ENG"});
  CTestWorld& World = Owned.Rig.World;
  SDecisions Decisions;
  CDecisionStatus& Status = *World.Country("GER").GetDecisionStatus();
  const CCountryTag England = World.Tag("ENG");
  Status.CreateTargetedDecision(*Decisions.Justify, {England, 0});
  Status.CreateTargetedDecision(*Decisions.Annex, {England, 0});
  Status.CreateTargetedDecision(*Decisions.Claim, {CCountryTag(), 1});
  Status.CreateTargetedDecision(*Decisions.Claim, {CCountryTag(), 2});
  Status.GetTargetedDecisions()[3]->RequestRemove();

  // England loses its only state.
  World.State(3).SetOwner(World.Tag("GER"), true, false);
  Status.UpdateTargetedDecisions();
  CHECK(Describe(Status.GetTargetedDecisions()) == std::vector<std::string>{"annex_any:ENG", "claim_state:1"});
}
