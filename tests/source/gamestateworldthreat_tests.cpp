#include "gamestate.h"

#include "diplomacy/worldthreat.h"
#include "source/persistent_block.h"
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

TEST_CASE("The world threat saves its sources in order and reads them back, totals come from the sources, finished "
          "sources go",
          "[gamestate][worldthreat]")
{
  CTestWorld World;
  CGameState& GameState = World.GameState();
  GameState.SetCurrentDate(CGameDate(CString("1936.5.7")));
  GameState.AddWorldThreat(World.Tag("GER"), CFixedPoint::FromRaw(20000), "THREAT_A", 4, World.Tag("FRA"));
  GameState.AddWorldThreat(World.Tag("ENG"), CFixedPoint::FromRaw(-5000), "THREAT_B", 0, CCountryTag());
  GameState.AddWorldThreat(World.Tag("ENG"), CFixedPoint::FromRaw(15000), "THREAT_C", 0, World.Tag("GER"));

  const NPersistentBlock::EForm eForm = GENERATE(NPersistentBlock::EForm::Text, NPersistentBlock::EForm::Binary);
  const std::string sWritten = NPersistentBlock::WriteBlock(eForm, GameState.AccessWorldThreat());
  CWorldThreat Read;
  CHECK(NPersistentBlock::ReadBlock(eForm, sWritten, Read).empty());
  CHECK(NPersistentBlock::WriteBlock(eForm, Read) == sWritten);
  REQUIRE(Read.GetSources().GetSize() == 3);
  CHECK(Read.GetSources()[0]->GetDailyChange() == CFixedPoint::FromRaw(5000));
  CHECK(Read.GetSources()[0]->GetTarget() == World.Tag("FRA"));
  CHECK(Read.GetSources()[2]->GetLabel() == "THREAT_C");
  CHECK(Read.GetWorldTension() == GameState.GetWorldTension());
  CHECK(Read.GetThreatGeneratedBy(World.Tag("ENG")) == CFixedPoint::FromRaw(10000));

  CWorldThreat Finished;
  CHECK(NPersistentBlock::ReadBlock(NPersistentBlock::EForm::Text,
                                    "test_block={ threat={ threat=0.000 final_threat=0.000 tag=\"GER\" } }",
                                    Finished)
            .empty());
  CHECK(Finished.GetSources().IsEmpty());
}
