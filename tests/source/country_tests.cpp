// The country object: its reset state, initialisation and reuse, and its
// queries, over the shared test world with mocked diplomacy.

#include "ai/countryai.h"
#include "country.h"
#include "defines_game.h"
#include "defines_military.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/diplomaticaction.h"
#include "diplomacy/incomingdiplomaticaction.h"
#include "gamestate.h"
#include "karvanelib/id.h"
#include "province.h"
#include "qor_core/thread/qor_thread.h"
#include "source/testworld/testgraphmap.h"
#include "source/testworld/testworld.h"
#include "state.h"
#include "support/assert_capture.h"
#include "support/define_override.h"
#include "unittests/unittests_mockgameenvironment.h"

#include <catch2/catch.hpp>

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace
{
CFixedPoint Fixed(int32_t nRaw) { return CFixedPoint::FromRaw(nRaw); }

// The test world with the four tag-file countries' diplomacy read from mocks
// of the same indices.
struct SMockedWorld
{
  CTestWorld World;
  CMockGameEnvironment Environment;
  CMockCountry Ger{Environment, "GER", 1};
  CMockCountry Eng{Environment, "ENG", 2};
  CMockCountry Fra{Environment, "FRA", 3};
  CMockCountry Ita{Environment, "ITA", 4};

  SMockedWorld()
  {
    Germany().SetDiplomacyStandIn(&Ger._Diplomacy);
    England().SetDiplomacyStandIn(&Eng._Diplomacy);
    World.Country("FRA").SetDiplomacyStandIn(&Fra._Diplomacy);
    World.Country("ITA").SetDiplomacyStandIn(&Ita._Diplomacy);
  }
  ~SMockedWorld()
  {
    for (const char* pszTag : {"GER", "ENG", "FRA", "ITA"})
      World.Country(pszTag).SetDiplomacyStandIn(nullptr);
  }

  CCountry& Germany() { return World.Country("GER"); }
  CCountry& England() { return World.Country("ENG"); }
  CCountryTag GER() const { return World.Tag("GER"); }
  CCountryTag ENG() const { return World.Tag("ENG"); }
};

// What Germany holds toward England, on top of a relation without war.
enum ETies
{
  TIES_NONE,            // no relation status at all, no common faction
  TIES_PEACE,           // a relation status without anything
  TIES_WAR,             // an active war
  TIES_WAR_AND_ACCESS,  // an active war, and military access
  TIES_WAR_AND_FACTION, // an active war, in one faction
  TIES_MILITARY_ACCESS,
  TIES_SECOND_ACCESS,
  TIES_FACTION,  // one faction
  TIES_SUBJECT,  // England is Germany's subject
  TIES_OVERLORD, // England is Germany's overlord
  TIES_FRIENDLY, // a further friendly relation
  TIES_FACTION_MEMBER,
};

void MakeTies(SMockedWorld& M, ETies eTies)
{
  CMockCountry& Ger = M.Ger;
  CMockCountry& Eng = M.Eng;
  if (eTies == TIES_NONE)
  {
    Ger.Keep(NAMED_ALLOW_CALL(Ger._Diplomacy, GetRelationStatus(Eng._TagRef)).RETURN(nullptr));
    Ger.Keep(NAMED_ALLOW_CALL(Ger._Diplomacy, HasSameNonNullFaction(Eng._TagRef)).RETURN(false));
    Ger.Keep(NAMED_ALLOW_CALL(Ger._Diplomacy, HasFactionMember(Eng._TagRef)).RETURN(false));
    return;
  }
  const bool bWar = eTies == TIES_WAR || eTies == TIES_WAR_AND_ACCESS || eTies == TIES_WAR_AND_FACTION;
  if (bWar)
    Ger.MakeMockWar(Eng);
  else
    Ger.MakeMockRelation(Eng);
  CMockIRelationStatus& Status = Ger.RelationStatusTo(Eng);
  switch (eTies)
  {
  case TIES_WAR_AND_ACCESS:
  case TIES_MILITARY_ACCESS:
    Ger.Keep(NAMED_ALLOW_CALL(Status, HasMilitaryAccess()).RETURN(true));
    break;
  case TIES_SECOND_ACCESS:
    Ger.Keep(NAMED_ALLOW_CALL(Status, HasSecondAccess()).RETURN(true));
    break;
  case TIES_WAR_AND_FACTION:
  case TIES_FACTION:
    Ger.Keep(NAMED_ALLOW_CALL(Ger._Diplomacy, HasSameNonNullFaction(Eng._TagRef)).RETURN(true));
    break;
  case TIES_SUBJECT:
    Ger.Keep(NAMED_ALLOW_CALL(Status, IsTargetSubject()).RETURN(true));
    break;
  case TIES_OVERLORD:
    Ger.Keep(NAMED_ALLOW_CALL(Status, IsTargetOverlord()).RETURN(true));
    break;
  case TIES_FRIENDLY:
    Ger.Keep(NAMED_ALLOW_CALL(Status, HasFriendlyRelation()).RETURN(true));
    break;
  case TIES_FACTION_MEMBER:
    Ger.Keep(NAMED_ALLOW_CALL(Ger._Diplomacy, HasFactionMember(Eng._TagRef)).RETURN(true));
    break;
  default:
    break;
  }
}

// A diplomatic action that counts its lives.
class CCountedAction : public CDiplomaticAction
{
public:
  CCountedAction(CCountryTag Actor, CCountryTag Recipient, int& nLive)
      : CDiplomaticAction(Actor, Recipient, CGameDate(), ANSWER_NONE, -1, true), _nLive(nLive)
  {
    ++_nLive;
  }
  ~CCountedAction() override { --_nLive; }

private:
  int& _nLive;
};

// Incoming diplomatic actions register under generated ids, handed out on
// the main thread.
void UseReferenceTables()
{
  ThreadSetMainThread();
  InitReferenceTables(0, 1);
}

// Distinct ideologies: only their addresses are compared.
const char s_aIdeologies[3] = {};
const CIdeology* Ideology(int n) { return reinterpret_cast<const CIdeology*>(&s_aIdeologies[n]); }
} // namespace

// Reset, initialisation and reuse ------------------------------------------------------------

TEST_CASE("CCountry: a reset country is blank, with the defaults of the defines", "[country][reset]")
{
  const CDefineOverride<CFixedPoint> Command(NDefines::NCountry::STARTING_COMMAND_POWER, Fixed(30000));
  const CDefineOverride<CFixedPoint> Stability(NDefines::NCountry::DEFAULT_STABILITY, Fixed(500));
  const CDefineOverride<CFixedPoint> WarSupport(NDefines::NCountry::DEFAULT_WAR_SUPPORT, Fixed(300));
  const CDefineOverride<int32_t> Slots(NDefines::NCountry::BASE_RESEARCH_SLOTS, 3);
  const CDefineOverride<CFixedPoint> Accidents(NDefines::NAir::ACCIDENT_EFFECT_MULT, Fixed(1000));
  UseReferenceTables();
  CTestWorld World;
  CCountry& Germany = World.Country("GER");
  const CCountryTag ENG = World.Tag("ENG");
  Germany.Reset();
  const CCountryColors Original = Germany.GetOriginalColors();

  // Change everything the game's own operations reach.
  Germany.Initialize();
  Germany.SetMajor(true);
  Germany.SetAlwaysMajor(true);
  Germany.SetReservedDynamic(true);
  Germany.SetColors(CCountryColors(CColor(0.1f, 0.2f, 0.3f, 1.0f), CColor(), CCountryColors::MAP_COLOR_READ));
  Germany.SetCivilWarInitiator(ENG);
  Germany.AddCivilWarCountry(ENG);
  Germany.SetRevolutionaryTag(Ideology(0), ENG);
  Germany.AddRevolutionaryTag(Ideology(1), ENG);
  REQUIRE(Germany.SpendCommandPower(Fixed(10000)));
  Germany.AddResearchSlots(2);
  CHECK(Germany.AddAccidents(Fixed(500)) == 0);
  int nLive = 0;
  Germany.AddIncomingDiplomaticAction(new CCountedAction(ENG, Germany.GetTag(), nLive));
  World.GameState().SetOriginalTag(Germany.GetTag(), ENG);
  REQUIRE(World.GameState().GetMajors().GetSize() == 1);
  REQUIRE(Germany.GetAI() != nullptr);

  Germany.Reset();

  CHECK(Germany.GetAI() == nullptr);
  CHECK_FALSE(Germany.Exists());
  CHECK_FALSE(Germany.IsMajor());
  CHECK(World.GameState().GetMajors().IsEmpty());
  CHECK_FALSE(Germany.QualifiesAsMajor());
  CHECK_FALSE(Germany.IsReservedDynamic());
  CHECK(Germany.GetMapColors() == Original);
  CHECK(Germany.GetOriginalTag() == Germany.GetTag());
  CHECK_FALSE(Germany.GetCivilWarInitiator().IsValid());
  CHECK(Germany.GetCivilWarCountries().IsEmpty());
  CHECK_FALSE(Germany.GetRevolutionaryTag(Ideology(0)).IsValid());
  CHECK_FALSE(Germany.GetRevolutionaryTag(Ideology(1)).IsValid());
  CHECK(nLive == 0);
  CHECK(Germany.GetIncomingDiplomaticActions().IsEmpty());
  CHECK(Germany.GetTradeFactor(ENG) == 0);
  CHECK_FALSE(Germany.GetSurrenderRecipient().IsValid());
  CHECK(Germany.GetCommandPower() == Fixed(30000));
  CHECK(Germany.GetAllocatedCommandPower() == CFixedPoint::VZERO);
  CHECK(Germany.GetBaseStability() == Fixed(500));
  CHECK(Germany.GetBaseWarSupport() == Fixed(300));
  CHECK(Germany.GetResearchSlots() == 3);
  CHECK(Germany.GetCapitalStateId() == 0);
  CHECK(Germany.GetEffectiveCapitalStateId() == 0);
  CHECK(Germany.GetCapitalState() == nullptr);
  CHECK_FALSE(Germany.GetCapitalPosition().IsSet());
  CHECK(Germany.GetOwnedStates().IsEmpty());
  CHECK(Germany.GetControlledProvinceIds().IsEmpty());
  CHECK(Germany.HasNoOwnedProvinces());
  CHECK(Germany.GetPrideOfTheFleet() == NOID);
  CHECK(Germany.GetPrideOfTheFleetLostDate() == CGameDate());
  CHECK(Germany.GetMilitaryScore() == 0);
  CHECK(Germany.GetBombingWarSupportImpact() == CFixedPoint::VZERO);
  CHECK(Germany.GetName().IsEmpty());
  CHECK(Germany.GetCosmeticTag().IsEmpty());
  // The half accident carried before the reset is gone.
  CHECK(Germany.AddAccidents(Fixed(500)) == 0);
  CHECK(Germany.AddAccidents(Fixed(500)) == 1);
  // The game state still lists the country under its old original tag: the
  // reset alone leaves the lists to the game state (ResetForReuse updates
  // them).
  CHECK(World.GameState().GetOriginalTagList(ENG).GetSize() == 1);
}

TEST_CASE("CCountry: a new country is in its reset state", "[country][reset]")
{
  CTestWorld World;
  const CCountry& Germany = World.Country("GER");
  CHECK(Germany.GetAI() == nullptr);
  CHECK_FALSE(Germany.Exists());
  CHECK(Germany.GetOriginalTag() == Germany.GetTag());
  CHECK(Germany.GetTagText() == "GER");
  CHECK(Germany.GetTradeFactor(World.Tag("ENG")) == 0);
}

TEST_CASE("CCountry: the reset drops the exile links of host and exile", "[country][reset]")
{
  CTestWorld World;
  World.Country("FRA").AccessDiplomacyStatus().BecomeExile(World.Tag("ENG"));
  World.Country("ITA").AccessDiplomacyStatus().BecomeExile(World.Tag("GER"));

  SECTION("the host")
  {
    World.Country("ENG").Reset();
    CHECK_FALSE(World.Country("FRA").GetDiplomacyStatus().IsInExile());
    CHECK(World.Country("ENG").GetDiplomacyStatus().GetHostedExiles().IsEmpty());
  }
  SECTION("the exile")
  {
    World.Country("ITA").Reset();
    CHECK_FALSE(World.Country("ITA").GetDiplomacyStatus().IsInExile());
    CHECK(World.Country("GER").GetDiplomacyStatus().GetHostedExiles().IsEmpty());
  }
}

TEST_CASE("CCountry::Initialize sizes the trade factor cache and makes the AI once", "[country][reset]")
{
  CTestWorld World;
  CCountry& Italy = World.Country("ITA");
  Italy.Initialize();
  const CCountryAI* pAI = Italy.GetAI();
  REQUIRE(pAI != nullptr);
  CHECK(pAI->GetCountryIndex() == 4);
  // Every country of the world has an entry now, at 0.
  CHECK(Italy.GetTradeFactor(World.Tag("D03")) == 0);

  // Initialising again keeps the AI it has.
  CAssertCapture Capture;
  Italy.Initialize();
  CHECK(Capture.Count("_pAI.IsNull()") == 1);
  CHECK(Italy.GetAI() == pAI);
}

TEST_CASE("CCountry::ResetForReuse takes the slot out of every civil war and records the new original tag", "[country][reset]")
{
  CTestWorld World;
  CGameState& GameState = World.GameState();
  CCountry& Germany = World.Country("GER");
  CCountry& France = World.Country("FRA");
  CCountry& Italy = World.Country("ITA");
  CCountry& Slot = World.Country("D01");
  const CCountryTag D01 = Slot.GetTag();
  const CCountryTag ENG = World.Tag("ENG");

  // D01 rose against Germany; France lists it too, Italy's civil war was
  // started by it, and Germany's own initiator is England.
  Slot.SetCivilWarInitiator(World.Tag("GER"));
  Slot.AddCivilWarCountry(World.Tag("GER"));
  Germany.AddCivilWarCountry(D01);
  Germany.AddCivilWarCountry(World.Tag("ITA"));
  Germany.SetCivilWarInitiator(ENG);
  France.AddCivilWarCountry(D01);
  Italy.SetCivilWarInitiator(D01);
  GameState.SetOriginalTag(D01, World.Tag("FRA"));

  SECTION("made from another tag")
  {
    Slot.ResetForReuse(ENG);
    CHECK(Slot.GetOriginalTag() == ENG);
    CHECK(GameState.GetOriginalTagList(ENG).Contains(D01));
    CHECK(GameState.GetOriginalTagList(World.Tag("FRA")).IsEmpty());
  }
  SECTION("made from no tag")
  {
    Slot.ResetForReuse(CCountryTag());
    CHECK(Slot.GetOriginalTag() == D01);
    CHECK(GameState.GetOriginalTagList(World.Tag("FRA")).IsEmpty());
  }

  CHECK_FALSE(Germany.HasCivilWarTarget(D01));
  CHECK(Germany.HasCivilWarTarget(World.Tag("ITA")));
  CHECK(Germany.GetCivilWarInitiator() == ENG);
  CHECK(France.GetCivilWarCountries().IsEmpty());
  CHECK_FALSE(Italy.GetCivilWarInitiator().IsValid());
  CHECK_FALSE(Italy.IsInCivilWarWith(D01));
  CHECK(Slot.GetCivilWarCountries().IsEmpty());
  CHECK_FALSE(Slot.GetCivilWarInitiator().IsValid());
  // Initialised again for its new life.
  REQUIRE(Slot.GetAI() != nullptr);
  CHECK(Slot.GetAI()->GetCountryIndex() == 5);
}

// Civil-war lists and revolutionary tags --------------------------------------------------------

TEST_CASE("CCountry: the civil-war list stays sorted by country index and holds a country once", "[country][civilwar]")
{
  CTestWorld World;
  CCountry& Germany = World.Country("GER");
  const CCountryTag D01 = World.Tag("D01");
  // The slot takes a second link: another tag of the same country.
  World.GameState().CreateCountryLink();
  const CCountryTag D01Again = World.Country("D01").GetTag();
  REQUIRE(D01Again.GetLinkIndex() != D01.GetLinkIndex());

  for (const char* pszTag : {"ITA", "D02", "ENG"})
    Germany.AddCivilWarCountry(World.Tag(pszTag));
  Germany.AddCivilWarCountry(D01);
  Germany.AddCivilWarCountry(D01Again);
  Germany.AddCivilWarCountry(CCountryTag());
  Germany.AddCivilWarCountry(World.Tag("ITA"));

  std::vector<int32_t> Indices;
  for (const CCountryTag& Tag : Germany.GetCivilWarCountries())
    Indices.push_back(Tag.GetIndex());
  CHECK(Indices == std::vector<int32_t>{2, 4, 5, 6});
  CHECK(Germany.HasCivilWarTarget(D01Again));
  CHECK_FALSE(Germany.HasCivilWarTarget(World.Tag("FRA")));
  CHECK_FALSE(Germany.HasCivilWarTarget(CCountryTag()));

  Germany.RemoveCivilWarCountry(D01Again);
  Indices.clear();
  for (const CCountryTag& Tag : Germany.GetCivilWarCountries())
    Indices.push_back(Tag.GetIndex());
  CHECK(Indices == std::vector<int32_t>{2, 4, 6});
}

TEST_CASE("CCountry::IsInCivilWarWith: either side's initiator or list", "[country][civilwar]")
{
  CTestWorld World;
  CCountry& Germany = World.Country("GER");
  CCountry& Rebels = World.Country("D01");
  const CCountryTag GER = Germany.GetTag();
  const CCountryTag D01 = Rebels.GetTag();

  SECTION("the rebels' initiator")
  {
    Rebels.SetCivilWarInitiator(GER);
  }
  SECTION("listed by the rebels")
  {
    Rebels.AddCivilWarCountry(GER);
  }
  SECTION("listed by Germany")
  {
    Germany.AddCivilWarCountry(D01);
  }
  CHECK(Germany.IsInCivilWarWith(D01));
  CHECK(Rebels.IsInCivilWarWith(GER));
  CHECK_FALSE(Germany.IsInCivilWarWith(World.Tag("ENG")));
  CHECK_FALSE(World.Country("ENG").IsInCivilWarWith(GER));
  // Countries without a civil war have an empty initiator: the empty tag is
  // still in no civil war with them.
  CHECK_FALSE(World.Country("FRA").IsInCivilWarWith(CCountryTag()));
}

TEST_CASE("CCountry: the tag of a revolution prefers the one history set", "[country]")
{
  CTestWorld World;
  CCountry& Germany = World.Country("GER");
  const CCountryTag D01 = World.Tag("D01");
  const CCountryTag D02 = World.Tag("D02");
  const CCountryTag D03 = World.Tag("D03");

  Germany.AddRevolutionaryTag(Ideology(0), D01);
  CHECK(Germany.GetRevolutionaryTag(Ideology(0)) == D01);
  Germany.AddRevolutionaryTag(Ideology(0), D02);
  CHECK(Germany.GetRevolutionaryTag(Ideology(0)) == D02);
  Germany.SetRevolutionaryTag(Ideology(0), D03);
  CHECK(Germany.GetRevolutionaryTag(Ideology(0)) == D03);
  // Script no longer changes an ideology that history set.
  Germany.AddRevolutionaryTag(Ideology(0), D01);
  CHECK(Germany.GetRevolutionaryTag(Ideology(0)) == D03);
  Germany.SetRevolutionaryTag(Ideology(0), D02);
  CHECK(Germany.GetRevolutionaryTag(Ideology(0)) == D02);
  CHECK(Germany.GetRevolutionaryTag(Ideology(1)) == CCountryTag());
}

// War, factions and alliances ---------------------------------------------------------------

TEST_CASE("CCountry::IsAtWarWith", "[country][queries]")
{
  SMockedWorld M;
  CCountry& Germany = M.Germany();

  SECTION("an enemy")
  {
    M.Ger.MakeMockWar(M.Eng);
    CHECK(Germany.IsAtWarWith(M.ENG()));
    CHECK(M.England().IsAtWarWith(M.GER()));
    CHECK(Germany.IsAtWar(0));
  }
  SECTION("a relation without war")
  {
    M.Ger.MakeMockRelation(M.Eng);
    CHECK_FALSE(Germany.IsAtWarWith(M.ENG()));
  }
  SECTION("no relation status")
  {
    MakeTies(M, TIES_NONE);
    CHECK_FALSE(Germany.IsAtWarWith(M.ENG()));
  }
  SECTION("never with itself, even with a war relation toward its own slot")
  {
    M.Ger.MakeMockWarTo(M.Ger);
    CHECK_FALSE(Germany.IsAtWarWith(M.GER()));
  }
  SECTION("never for the empty tag, asking nothing")
  {
    CHECK_FALSE(Germany.IsAtWarWith(CCountryTag()));
  }
  SECTION("never for a country whose own tag is invalid, asking nothing")
  {
    // The null country reads Italy's diplomacy, which has no relation to
    // answer for: a question would be an unexpected call.
    CCountry& Null = *M.World.GameState().AccessCountryByIndex(0);
    Null.SetDiplomacyStandIn(&M.Ita._Diplomacy);
    CHECK_FALSE(Null.IsAtWarWith(M.GER()));
    Null.SetDiplomacyStandIn(nullptr);
  }
}

TEST_CASE("CCountry::IsAtWarWith: any tag of the enemy's country", "[country][queries]")
{
  SMockedWorld M;
  CMockCountry Rebels(M.Environment, "D01", 5);
  M.Ger.MakeMockWarTo(Rebels);
  // The slot takes a second link, which the mock has never seen.
  M.World.GameState().CreateCountryLink();
  CHECK(M.Germany().IsAtWarWith(M.World.Tag("D01")));
  CHECK(M.Germany().IsAtWarWith(M.World.Country("D01").GetTag()));
}

TEST_CASE("CCountry::IsHostileTo: wars make hostility while the shared-enemy rule is off", "[country][queries]")
{
  SMockedWorld M;
  // Germany and France fight a common enemy, England; Italy fights France.
  M.Ger.MakeMockWar(M.Eng);
  M.Fra.MakeMockWar(M.Eng);
  M.Ita.MakeMockWar(M.Fra);
  M.Ger.MakeMockRelation(M.Fra);

  CHECK(M.Germany().IsHostileTo(M.ENG()));
  CHECK(M.World.Country("ITA").IsHostileTo(M.World.Tag("FRA")));
  CHECK_FALSE(M.Germany().IsHostileTo(M.World.Tag("FRA")));
}

TEST_CASE("CCountry: factions and alliances", "[country][queries]")
{
  struct SCase
  {
    ETies eTies;
    bool bSameFaction;
    bool bAllied;
  };
  const SCase Case = GENERATE(values<SCase>({
      {TIES_NONE, false, false},
      {TIES_PEACE, false, false},
      {TIES_WAR, false, false},
      {TIES_FACTION, true, false},
      {TIES_FACTION_MEMBER, false, true},
      {TIES_SUBJECT, false, true},
      {TIES_OVERLORD, false, true},
      {TIES_FRIENDLY, false, true},
  }));
  CAPTURE(Case.eTies);
  SMockedWorld M;
  MakeTies(M, Case.eTies);
  CHECK(M.Germany().IsInSameFactionAs(M.ENG()) == Case.bSameFaction);
  CHECK(M.Germany().IsAlliedWith(M.ENG()) == Case.bAllied);
  CHECK_FALSE(M.Germany().IsAlliedWith(CCountryTag()));
}

TEST_CASE("CCountry: without a stand-in a country reads its own diplomacy status", "[country][queries]")
{
  CTestWorld World;
  const CCountry& Germany = World.Country("GER");
  const CCountryTag ENG = World.Tag("ENG");
  CHECK(&Germany.GetDiplomacy() == &Germany.GetDiplomacyStatus());
  // No relations are kept yet: nobody is at war, allied or open.
  CHECK_FALSE(Germany.IsAtWar(0));
  CHECK_FALSE(Germany.IsAtWarWith(ENG));
  CHECK_FALSE(Germany.IsAlliedWith(ENG));
  CHECK_FALSE(Germany.HasAccessTo(ENG, true, true));
  CHECK(Germany.HasAccessTo(Germany.GetTag(), false, false));
}

// Access ---------------------------------------------------------------------------------------

TEST_CASE("CCountry::HasAccessTo", "[country][queries][access]")
{
  struct SCase
  {
    ETies eTies;
    bool bMilitary;
    bool bSecond;
    bool bAccess;
  };
  const SCase Case = GENERATE(values<SCase>({
      {TIES_NONE, true, true, false},
      {TIES_PEACE, true, true, false},
      {TIES_MILITARY_ACCESS, false, false, false},
      {TIES_MILITARY_ACCESS, false, true, false},
      {TIES_MILITARY_ACCESS, true, false, true},
      {TIES_SECOND_ACCESS, true, false, false},
      {TIES_SECOND_ACCESS, false, true, false},
      {TIES_SECOND_ACCESS, true, true, true},
      {TIES_WAR, true, true, false},
      // The war is checked first: an enemy's access or faction opens nothing.
      {TIES_WAR_AND_ACCESS, true, true, false},
      {TIES_WAR_AND_FACTION, false, false, false},
      {TIES_FACTION, false, false, true},
      {TIES_SUBJECT, false, false, true},
      {TIES_OVERLORD, false, false, true},
      {TIES_FRIENDLY, true, true, false},
  }));
  CAPTURE(Case.eTies, Case.bMilitary, Case.bSecond);
  SMockedWorld M;
  MakeTies(M, Case.eTies);
  CHECK(M.Germany().HasAccessTo(M.ENG(), Case.bMilitary, Case.bSecond) == Case.bAccess);
  // Its own territory, always, asking nothing.
  CHECK(M.Germany().HasAccessTo(M.GER(), false, false));
}

TEST_CASE("CCountry::HasAccessToProvince and GetProvinceAccess", "[country][queries][access]")
{
  // One province of every kind the access rules tell apart.
  enum EProvince : int32_t
  {
    IMPASSABLE_UNOWNED = 1,
    IMPASSABLE_OWN,
    UNOWNED_LAND,
    UNOWNED_SEA,
    OWN,
    CONTROLLED, // England's province, held by Germany
    OTHER_LAND, // England's
    OTHER_LAKE, // England's, passable
  };
  struct SCase
  {
    const char* pszName;
    EProvince eProvince;
    ETies eTies;
    bool bAccess;       // HasAccessToProvince without the second kind
    bool bSecondAccess; // HasAccessToProvince with it
    bool bOutAccess;    // GetProvinceAccess
    bool bOutSecond;
  };
  const SCase Case = GENERATE(values<SCase>({
      {"impassable, even unowned", IMPASSABLE_UNOWNED, TIES_PEACE, false, false, false, false},
      {"impassable, even own", IMPASSABLE_OWN, TIES_PEACE, false, false, false, false},
      {"unowned land", UNOWNED_LAND, TIES_PEACE, true, true, true, true},
      {"unowned sea", UNOWNED_SEA, TIES_PEACE, true, true, true, true},
      {"own", OWN, TIES_PEACE, true, true, true, true},
      {"controlled", CONTROLLED, TIES_PEACE, true, true, true, true},
      {"land at peace", OTHER_LAND, TIES_PEACE, false, false, false, false},
      {"land without relation", OTHER_LAND, TIES_NONE, false, false, false, false},
      {"land of an enemy", OTHER_LAND, TIES_WAR, true, true, true, true},
      {"land with military access", OTHER_LAND, TIES_MILITARY_ACCESS, true, true, true, true},
      {"land with the second access", OTHER_LAND, TIES_SECOND_ACCESS, false, true, false, true},
      {"land of the faction", OTHER_LAND, TIES_FACTION, true, true, true, true},
      {"land of a subject", OTHER_LAND, TIES_SUBJECT, true, true, true, true},
      {"land of the overlord", OTHER_LAND, TIES_OVERLORD, true, true, true, true},
      {"land of a friend", OTHER_LAND, TIES_FRIENDLY, false, false, false, false},
      {"other province at peace", OTHER_LAKE, TIES_PEACE, false, true, false, true},
      {"other province of the faction", OTHER_LAKE, TIES_FACTION, false, true, false, true},
      {"other province of an enemy", OTHER_LAKE, TIES_WAR, true, true, true, true},
  }));
  CAPTURE(Case.pszName);
  using G = CTestGraphMap;
  const CTestGraphMap Graph({{}, {}, {}, {G::SEA}, {}, {}, {}, {G::LAKE}},
                            {{{IMPASSABLE_UNOWNED}, true},
                             {{IMPASSABLE_OWN}, true},
                             {{OWN}},
                             {{CONTROLLED, OTHER_LAND}},
                             {{OTHER_LAKE}}});
  SMockedWorld M;
  CGameState& GameState = M.World.GameState();
  GameState.SetupMap();
  const struct
  {
    int32_t nState;
    CCountryTag Owner;
  } Owners[] = {{2, M.GER()}, {3, M.GER()}, {4, M.ENG()}, {5, M.ENG()}};
  for (const auto& Owner : Owners)
  {
    GameState.AccessState(Owner.nState)->SetOwner(Owner.Owner, true, true);
    GameState.AccessState(Owner.nState)->SetController(Owner.Owner, true, true);
  }
  GameState.GetProvince(CONTROLLED)->SetController(M.GER(), false, true);
  MakeTies(M, Case.eTies);

  const CProvince& Province = *GameState.GetProvince(Case.eProvince);
  const CCountry& Germany = M.Germany();
  CHECK(Germany.HasAccessToProvince(Province, false) == Case.bAccess);
  CHECK(Germany.HasAccessToProvince(Province, true) == Case.bSecondAccess);
  bool bAccess = !Case.bOutAccess;
  bool bSecond = !Case.bOutSecond;
  Germany.GetProvinceAccess(Province, bAccess, bSecond);
  CHECK(bAccess == Case.bOutAccess);
  CHECK(bSecond == Case.bOutSecond);
}

// Majors ---------------------------------------------------------------------------------------

TEST_CASE("CCountry::QualifiesAsMajor", "[country][majors]")
{
  struct SCase
  {
    bool bAlways;
    bool bMay;
    int32_t nMinFactoriesRaw;
    bool bQualifies;
  };
  // Without production a country has no factories.
  const SCase Case = GENERATE(values<SCase>({
      {false, false, 0, false},
      {true, false, 5000, true},
      {false, true, 0, true},
      {false, true, 1, false},
      {false, true, 5000, false},
  }));
  const CDefineOverride<CFixedPoint> Factories(NDefines::NCountry::MAJOR_MIN_FACTORIES, Fixed(Case.nMinFactoriesRaw));
  CTestWorld World;
  CCountry& Germany = World.Country("GER");
  Germany.SetAlwaysMajor(Case.bAlways);
  Germany.SetMayBecomeMajor(Case.bMay);
  CHECK(Germany.QualifiesAsMajor() == Case.bQualifies);
}

TEST_CASE("CCountry::RefreshMajorStatus never demotes a major at war", "[country][majors]")
{
  SMockedWorld M;
  CCountry& Germany = M.Germany();
  const CQorArray<CCountry*>& Majors = M.World.GameState().GetMajors();

  Germany.SetAlwaysMajor(true);
  Germany.RefreshMajorStatus();
  REQUIRE(Germany.IsMajor());

  // At war it no longer qualifies, and stays.
  M.Ger.MakeMockWar(M.Eng);
  Germany.SetAlwaysMajor(false);
  Germany.RefreshMajorStatus();
  CHECK(Germany.IsMajor());
  CHECK(Majors.GetSize() == 1);

  // Peace again: demoted.
  M.Ger.Keep(NAMED_ALLOW_CALL(M.Ger._Diplomacy, IsAtWar(trompeloeil::_)).RETURN(false));
  Germany.RefreshMajorStatus();
  CHECK_FALSE(Germany.IsMajor());
  CHECK(Majors.IsEmpty());

  // Leading a faction makes a major, at war or not.
  M.Ger.Keep(NAMED_ALLOW_CALL(M.Ger._Diplomacy, IsFactionLeader()).RETURN(true));
  Germany.RefreshMajorStatus();
  CHECK(Germany.IsMajor());
}

TEST_CASE("CCountry::RefreshMajorStatus promotes at war", "[country][majors]")
{
  SMockedWorld M;
  M.Ger.MakeMockWar(M.Eng);
  M.Germany().SetAlwaysMajor(true);
  M.Germany().RefreshMajorStatus();
  CHECK(M.Germany().IsMajor());
  M.England().RefreshMajorStatus();
  CHECK_FALSE(M.England().IsMajor());
}

TEST_CASE("CCountry::SetMajor lists a country once, in country-index order", "[country][majors]")
{
  CTestWorld World;
  const CQorArray<CCountry*>& Majors = World.GameState().GetMajors();
  World.Country("ITA").SetMajor(true);
  World.Country("GER").SetMajor(true);
  World.Country("GER").SetMajor(true);
  REQUIRE(Majors.GetSize() == 2);
  CHECK(Majors[0] == &World.Country("GER"));
  CHECK(Majors[1] == &World.Country("ITA"));

  World.Country("GER").SetMajor(false);
  World.Country("GER").SetMajor(false);
  REQUIRE(Majors.GetSize() == 1);
  CHECK(Majors[0] == &World.Country("ITA"));
  // Never listed, never removed: a non-major leaves the list alone.
  World.Country("ENG").SetMajor(false);
  CHECK(Majors.GetSize() == 1);
}

// Command power, research slots, accidents -------------------------------------------------------------

TEST_CASE("CCountry: command power is spent and allocated within what the country has", "[country][commandpower]")
{
  const CDefineOverride<CFixedPoint> Starting(NDefines::NCountry::STARTING_COMMAND_POWER, Fixed(30000));
  const CDefineOverride<CFixedPoint> Maximum(NDefines::NCountry::BASE_MAX_COMMAND_POWER, Fixed(100000));
  const CDefineOverride<CFixedPoint> Gain(NDefines::NCountry::BASE_COMMAND_POWER_GAIN, Fixed(1500));
  CTestWorld World;
  CCountry& Germany = World.Country("GER");
  Germany.Reset();

  CHECK(Germany.GetMaxCommandPower() == Fixed(100000));
  CHECK(Germany.GetDailyCommandPowerGain() == Fixed(1500));
  CHECK(Germany.HasCommandPower(Fixed(30000)));
  CHECK_FALSE(Germany.HasCommandPower(Fixed(30001)));

  CHECK_FALSE(Germany.SpendCommandPower(Fixed(40000)));
  CHECK(Germany.GetCommandPower() == Fixed(30000));
  CHECK(Germany.SpendCommandPower(Fixed(12500)));
  CHECK(Germany.GetCommandPower() == Fixed(17500));

  CHECK(Germany.CanAllocateCommandPower(Fixed(100000), false));
  CHECK_FALSE(Germany.CanAllocateCommandPower(Fixed(100001), false));
  CHECK(Germany.CanAllocateCommandPower(Fixed(17500), true));
  CHECK_FALSE(Germany.CanAllocateCommandPower(Fixed(17501), true));
}

TEST_CASE("CCountry: research slots never go below 0", "[country]")
{
  struct SCase
  {
    bool bAdd;
    int32_t nSlots;
    int32_t nExpected;
    std::size_t nReports;
  };
  const SCase Case = GENERATE(values<SCase>({
      {true, -5, 0, 1},
      {true, -3, 0, 0},
      {true, 2, 5, 0},
      {false, -1, 0, 1},
      {false, 0, 0, 0},
      {false, 7, 7, 0},
      {true, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(), 0},
      {true, std::numeric_limits<int32_t>::min(), 0, 1},
  }));
  CAPTURE(Case.bAdd, Case.nSlots);
  CTestWorld World;
  CCountry& Germany = World.Country("GER");
  Germany.SetResearchSlots(3);
  CAssertCapture Capture;
  if (Case.bAdd)
    Germany.AddResearchSlots(Case.nSlots);
  else
    Germany.SetResearchSlots(Case.nSlots);
  CHECK(Germany.GetResearchSlots() == Case.nExpected);
  CHECK(Capture.Count("Negative number of slots.") == Case.nReports);
}

TEST_CASE("CCountry::AddAccidents carries the fraction of an accident", "[country]")
{
  struct SCase
  {
    int32_t nMultRaw;
    std::vector<int32_t> AmountsRaw;
    std::vector<int32_t> Due;
  };
  const SCase Case = GENERATE(values<SCase>({
      // Just under one accident, then the rest of it: one, nothing left over.
      {1000, {999, 1, 0}, {0, 1, 0}},
      {500, {1000, 1000, 3000}, {0, 1, 1}},
      {2000, {2600, 400}, {5, 1}},
      // Negative amounts truncate toward zero and carry a negative fraction.
      {1000, {-1500, 500, 1000}, {-1, 0, 1}},
      // The define at 0: never an accident.
      {0, {5000, 900000}, {0, 0}},
  }));
  const CDefineOverride<CFixedPoint> Mult(NDefines::NAir::ACCIDENT_EFFECT_MULT, Fixed(Case.nMultRaw));
  CTestWorld World;
  CCountry& Germany = World.Country("GER");
  std::vector<int32_t> Due;
  for (const int32_t nAmount : Case.AmountsRaw)
    Due.push_back(Germany.AddAccidents(Fixed(nAmount)));
  CHECK(Due == Case.Due);
}

// Capital -----------------------------------------------------------------------------------------

TEST_CASE("CCountry: the distance between capitals wraps around the map", "[country][capital]")
{
  using SPosition = CCountry::SCapitalPosition;
  struct SCase
  {
    SPosition From;
    SPosition To;
    int32_t nMapWidth;
    int32_t nSquared; // -1: unset
  };
  const SCase Case = GENERATE(values<SCase>({
      {{0, 0}, {3, 4}, 1000, 25},
      {{5, 10}, {95, 10}, 100, 100},
      {{95, 10}, {5, 10}, 100, 100},
      // Exactly half the width is not past it.
      {{0, 0}, {50, 0}, 100, 2500},
      {{0, 0}, {51, 0}, 100, 49 * 49},
      // Without a map nothing wraps.
      {{0, 0}, {90, 0}, 0, 8100},
      {{0, 7}, {0, 7}, 100, 0},
      // A map of 5632 pixels: 3900 apart is 1732 the other way round.
      {{4000, 0}, {100, 2000}, 5632, 1732 * 1732 + 2000 * 2000},
      {{-1, -1}, {3, 4}, 100, -1},
      {{3, 4}, {-1, -1}, 100, -1},
  }));
  CAPTURE(Case.From._nX, Case.From._nY, Case.To._nX, Case.To._nY, Case.nMapWidth);
  const CFixedPoint Distance = CCountry::GetCapitalPositionDistance(Case.From, Case.To, Case.nMapWidth);
  if (Case.nSquared < 0)
  {
    CHECK(Distance == Fixed(-1000));
    return;
  }
  CHECK(Distance == CFixedPoint::SqrtOfInt(Case.nSquared));
  CHECK(Distance.Get() == Approx(std::sqrt(static_cast<double>(Case.nSquared))).margin(0.1));
}

TEST_CASE("CCountry::GetCapitalDistance of countries without a capital is -1", "[country][capital]")
{
  CTestWorld World;
  CHECK(World.Country("GER").GetCapitalDistance(World.Tag("ENG")) == Fixed(-1000));
}

// Incoming diplomatic actions -------------------------------------------------------------------------

TEST_CASE("CCountry: incoming diplomatic actions are owned until cleared", "[country][diplomacy]")
{
  UseReferenceTables();
  CTestWorld World;
  CCountry& England = World.Country("ENG");
  int nLive = 0;
  England.AddIncomingDiplomaticAction(new CCountedAction(World.Tag("GER"), England.GetTag(), nLive));
  England.AddIncomingDiplomaticAction(new CCountedAction(World.Tag("FRA"), England.GetTag(), nLive));
  REQUIRE(England.GetIncomingDiplomaticActions().GetSize() == 2);
  CHECK(England.GetIncomingDiplomaticActions()[0]->GetAction()->GetActor() == World.Tag("GER"));
  CHECK(England.GetIncomingDiplomaticActions()[1]->GetAction()->GetActor() == World.Tag("FRA"));
  CHECK(nLive == 2);

  England.ClearIncomingDiplomaticActions();
  CHECK(England.GetIncomingDiplomaticActions().IsEmpty());
  CHECK(nLive == 0);

  // Nothing to answer: nothing waits.
  CAssertCapture Capture;
  England.AddIncomingDiplomaticAction(nullptr);
  CHECK(Capture.Count("pAction") == 1);
  CHECK(England.GetIncomingDiplomaticActions().IsEmpty());
}
