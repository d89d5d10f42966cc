#include "gamestate.h"

#include "diplomacy/worldthreat.h"
#include "source/testworld/testworld.h"

#include "qor_parser/script_fixture.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

TEST_CASE("Adding world threat logs the amount as given, before it is held to its range", "[gamestate][worldthreat]")
{
  CTestWorld World;
  CGameState& GameState = World.GameState();
  GameState.SetCurrentDate(CGameDate(CString("1936.5.7")));
  const bool bLogged = GENERATE(true, false);
  GameState.SetWorldThreatLogEnabled(bLogged);
  NScriptTest::SLogRecorder Log;

  GameState.AddWorldThreat(World.Tag("GER"), CFixedPoint::FromRaw(150000), "THREAT_FROM_EFFECT", 0, CCountryTag());
  GameState.AddWorldThreat(World.Tag("ENG"), CFixedPoint::FromRaw(-2500), "THREAT_FROM_EFFECT", 0, CCountryTag());
  GameState.SetWorldThreatLogEnabled(false);

  const std::vector<std::string> Expected = {
      "Adding World Threat: \"GER\" 150 \"THREAT_FROM_EFFECT\" - T: 150 1936-5-7\n",
      "Adding World Threat: \"ENG\" -2.5 \"THREAT_FROM_EFFECT\" - T: -1.5 1936-5-7\n",
  };
  CHECK(Log.Lines() == (bLogged ? Expected : std::vector<std::string>{}));
  REQUIRE(GameState.GetWorldThreatSources().GetSize() == 2);
  CHECK(GameState.GetWorldThreatSources()[0]->GetThreat() == CFixedPoint::FromRaw(100000));
  CHECK(GameState.GetWorldThreatSources()[0]->GetDate().ToNumericString('-') == "1936-5-7");
  CHECK(GameState.GetWorldTension() == CFixedPoint::FromRaw(975));
  CHECK(GameState.GetThreatGeneratedBy(World.Tag("GER")) == CFixedPoint::FromRaw(100000));
  CHECK(GameState.GetThreatGeneratedBy(CCountryTag()) == CFixedPoint());
}
