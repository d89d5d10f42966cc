#include "gamestate.h"

#include "country.h"
#include "countrydatabase.h"
#include "diplomacy/diplomacystatus.h"
#include "source/testworld/testworld.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

namespace
{
const char* const NO_LINKS = "Attempting to get a country link when no country links exist, this is very serious";
const char* const OUTSIDE_LINKS = "Attempting to get a country link from outside of array, this is pretty serious";

std::vector<std::string> TagTexts(const CQorArray<CCountryTag>& Tags)
{
  std::vector<std::string> Texts;
  for (const CCountryTag& Tag : Tags)
    Texts.push_back(Tag.GetLinkTagText().GetStdString());
  return Texts;
}
} // namespace

TEST_CASE("Without links the game state answers with database indices", "[gamestate][links]")
{
  CCountryDataBase Database;
  Database.AddTag("---");
  Database.AddTag("GER");
  CGameState GameState;

  CHECK(GameState.FindCountryLinkIndexFromCountryIndex(7) == 7);
  CHECK(GameState.FindCountryLinkIndexFromTag("GER") == 1);
  CHECK(GameState.FindCountryLinkIndexFromTag("XYZ") == -1);
  {
    CAssertCapture Capture;
    CHECK(GameState.GetCountryLinkIndexValue(1) == 0);
    CHECK(GameState.GetCountryLinkTagValue(1).IsEmpty());
    CHECK(Capture.Count(NO_LINKS) == 2);
  }
  // Once the game runs, a missing link table is a fault, but the answer stays.
  GameState.SetGameStarted(true);
  CAssertCapture Capture;
  CHECK(GameState.FindCountryLinkIndexFromCountryIndex(7) == 7);
  CHECK(Capture.Count("CCurrentGameState::GetInstance()->HasGameStarted() == false") == 1);
}

TEST_CASE("Links lead to countries and texts, and lookups outside the table fall back to link 0",
          "[gamestate][links]")
{
  CTestWorld World;
  CGameState& GameState = World.GameState();
  CHECK(GameState.GetNumberOfCountries() == 8);
  CHECK(GameState.GetCountryLinkIndexValue(3) == 3);
  CHECK(GameState.GetCountryLinkTagValue(3) == "FRA");
  CHECK(GameState.FindCountryLinkIndexFromTag("ITA") == 4);
  CHECK(GameState.FindCountryLinkIndexFromCountryIndex(2) == 2);
  // Entry 0 is a real country.
  REQUIRE(GameState.GetCountryByIndex(0) != nullptr);
  CHECK(GameState.GetCountryByIndex(0)->GetTagText() == "---");
  CHECK(GameState.GetCountryByIndex(8) == nullptr);
  CHECK(GameState.GetCountryByIndex(-1) == nullptr);

  const int32_t nOutside = GENERATE(8, -1, 1000);
  CAssertCapture Capture;
  CHECK(GameState.GetCountryLinkIndexValue(nOutside) == 0);
  CHECK(GameState.GetCountryLinkTagValue(nOutside) == "---");
  CHECK(Capture.Count(OUTSIDE_LINKS) == 2);
  CHECK(GameState.FindCountryLinkIndexFromTag("XYZ") == 0);
  CHECK(Capture.Count("Failed to find country link index from tag") == 1);
  CHECK(GameState.FindCountryLinkIndexFromCountryIndex(8) == 0);
  CHECK(Capture.Count("Failed to find country link index from country index") == 1);
}

TEST_CASE("A new link goes to the first free dynamic country", "[gamestate][links]")
{
  CTestWorld World;
  CGameState& GameState = World.GameState();
  // D01 is a government in exile in ENG, D02 is reserved: D03 is free.
  World.Country("D01").AccessDiplomacyStatus().BecomeExile(World.Tag("ENG"));
  World.Country("D02").SetReservedDynamic(true);

  const CCountryTag Tag = GameState.CreateCountryLink();
  CHECK(Tag.GetIndex() == 7);
  // The slot's tag is the new link, appended with the slot's text; the tag
  // answered is the slot's first link, which names the same country.
  CHECK(World.Country("D03").GetTag().GetLinkIndex() == 8);
  CHECK(GameState.GetCountryLinkIndexValue(8) == 7);
  CHECK(GameState.GetCountryLinkTagValue(8) == "D03");
  CHECK(Tag.GetLinkIndex() == 7);
  CHECK(Tag == World.Country("D03").GetTag());
  // Two links with the same text: the lower one is found.
  CHECK(GameState.FindCountryLinkIndexFromTag("D03") == 7);
  CHECK(GameState.FindCountryLinkIndexFromCountryIndex(7) == 7);

  // The slot is only taken while it is in use; an unused one is taken again.
  const CCountryTag Again = GameState.CreateCountryLink();
  CHECK(Again.GetIndex() == 7);
  CHECK(World.Country("D03").GetTag().GetLinkIndex() == 9);

  // With every slot in use nothing is appended.
  World.Country("D03").SetReservedDynamic(true);
  CHECK_FALSE(GameState.CreateCountryLink().IsValid());
  CHECK(GameState.GetCountryLinkTagValue(9) == "D03");
  CAssertCapture Capture;
  GameState.GetCountryLinkTagValue(10);
  CHECK(Capture.Count(OUTSIDE_LINKS) == 1);
}

TEST_CASE("Countries are listed by their original tag", "[gamestate][links]")
{
  CTestWorld World;
  CGameState& GameState = World.GameState();
  const CCountryTag Germany = World.Tag("GER");

  CHECK_FALSE(GameState.GetCurrentCountryOfOriginalTag(Germany).IsValid());
  CHECK_FALSE(GameState.GetCurrentCountryOfOriginalTag(CCountryTag()).IsValid());
  CHECK(World.Country("D01").GetOriginalTag() == World.Tag("D01"));

  GameState.SetOriginalTag(World.Tag("D02"), Germany);
  GameState.SetOriginalTag(World.Tag("D01"), Germany);
  CHECK(TagTexts(GameState.GetOriginalTagList(Germany)) == std::vector<std::string>{"D02", "D01"});
  CHECK(World.Country("D01").GetOriginalTag() == Germany);
  // None of them owns a state: the first of the list carries the tag.
  CHECK(GameState.GetCurrentCountryOfOriginalTag(Germany) == World.Tag("D02"));

  SECTION("the same original tag again changes nothing")
  {
    CAssertCapture Capture;
    GameState.SetOriginalTag(World.Tag("D02"), Germany);
    CHECK(TagTexts(GameState.GetOriginalTagList(Germany)) == std::vector<std::string>{"D02", "D01"});
    CHECK(Capture.Count() == 0);
  }
  SECTION("a new original tag moves the country")
  {
    GameState.SetOriginalTag(World.Tag("D02"), World.Tag("ITA"));
    CHECK(TagTexts(GameState.GetOriginalTagList(Germany)) == std::vector<std::string>{"D01"});
    CHECK(TagTexts(GameState.GetOriginalTagList(World.Tag("ITA"))) == std::vector<std::string>{"D02"});
  }
  SECTION("clearing the original tag empties the entry")
  {
    GameState.SetOriginalTag(World.Tag("D01"), CCountryTag());
    CHECK(TagTexts(GameState.GetOriginalTagList(Germany)) == std::vector<std::string>{"D02"});
    CHECK(World.Country("D01").GetOriginalTag() == World.Tag("D01"));
  }
  SECTION("a tag is removed from every list, also through another link")
  {
    GameState.SetOriginalTag(World.Tag("D03"), World.Tag("FRA"));
    const CCountryTag NewLink = GameState.CreateCountryLink(); // D01 is free
    REQUIRE(NewLink.GetIndex() == 5);
    GameState.RemoveTagFromOriginalTagLists(World.Country("D01").GetTag());
    CHECK(TagTexts(GameState.GetOriginalTagList(Germany)) == std::vector<std::string>{"D02"});
    CHECK(TagTexts(GameState.GetOriginalTagList(World.Tag("FRA"))) == std::vector<std::string>{"D03"});
  }
  SECTION("the empty country tag is ignored")
  {
    GameState.SetOriginalTag(CCountryTag(), World.Tag("FRA"));
    CHECK(GameState.GetOriginalTagList(World.Tag("FRA")).IsEmpty());
  }
}

TEST_CASE("Exile links are kept at both ends", "[gamestate][links]")
{
  CTestWorld World;
  CDiplomacyStatus& Exile = World.Country("FRA").AccessDiplomacyStatus();
  const CDiplomacyStatus& England = World.Country("ENG").GetDiplomacyStatus();
  const CDiplomacyStatus& Italy = World.Country("ITA").GetDiplomacyStatus();

  Exile.BecomeExile(World.Tag("ENG"));
  CHECK(Exile.IsInExile());
  CHECK(England.GetHostedExiles().GetSize() == 1);

  // A new host takes it over from the old one.
  Exile.BecomeExile(World.Tag("ITA"));
  CHECK(Exile.GetHostingUs() == World.Tag("ITA"));
  CHECK(England.GetHostedExiles().IsEmpty());
  CHECK(Italy.GetHostedExiles().GetSize() == 1);

  {
    CAssertCapture Capture;
    Exile.BecomeExile(World.Tag("FRA"));
    Exile.BecomeExile(CCountryTag());
    CHECK(Capture.Count("exile host must be another country") == 2);
    CHECK(Exile.GetHostingUs() == World.Tag("ITA"));
  }

  World.Country("GER").AccessDiplomacyStatus().BecomeExile(World.Tag("FRA"));
  Exile.ClearExileLinks();
  CHECK_FALSE(Exile.IsInExile());
  CHECK(Italy.GetHostedExiles().IsEmpty());
  CHECK_FALSE(World.Country("GER").GetDiplomacyStatus().IsInExile());
  CHECK(Exile.GetHostedExiles().IsEmpty());
}
