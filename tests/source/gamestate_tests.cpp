#include "gamestate.h"

#include "country.h"
#include "defines.h"
#include "defines_game.h"
#include "karvanelib/random.h"
#include "qor_core/thread/qor_thread.h"
#include "qor_core/vfs_fixture.h"
#include "source/defines_restore.h"
#include "source/testworld/testworld.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <climits>
#include <limits>
#include <string>
#include <vector>

TEST_CASE("The current game state is the one that lives, and without one access reports", "[gamestate]")
{
  {
    CAssertCapture Capture;
    CHECK_FALSE(CCurrentGameState::HasInstance());
    CHECK_FALSE(CCurrentGameState::HasGameStarted());
    CHECK(CCurrentGameState::GetInstance() == nullptr);
    CHECK(CCurrentGameState::AccessInstance() == nullptr);
    CHECK(Capture.Count("_pInstance && \"gamestate unitilialized\"") == 2);
  }
  {
    CGameState GameState;
    CHECK(CCurrentGameState::GetInstance() == &GameState);
    CHECK(CCurrentGameState::AccessInstance() == &GameState);
    CHECK_FALSE(CCurrentGameState::HasGameStarted());
    GameState.SetGameStarted(true);
    CHECK(CCurrentGameState::HasGameStarted());

    CAssertCapture Capture;
    {
      CGameState Second;
      CHECK(Capture.Count("_pInstance == nullptr") == 1);
      CHECK(CCurrentGameState::GetInstance() == &GameState);
    }
    CHECK(CCurrentGameState::GetInstance() == &GameState);
  }
  CHECK_FALSE(CCurrentGameState::HasInstance());
}

TEST_CASE("Game speeds are clamped to 0 to 4", "[gamestate]")
{
  CGameState GameState;
  struct SCase
  {
    int32_t nSpeed;
    int32_t nStored;
  };
  const SCase aCases[] = {{7, 4}, {-3, 0}, {0, 0}, {2, 2}, {4, 4}, {INT32_MIN, 0}, {INT32_MAX, 4}};
  for (const SCase& Case : aCases)
  {
    INFO(Case.nSpeed);
    GameState.SetGameSpeed(Case.nSpeed);
    CHECK(GameState.GetGameSpeed() == Case.nStored);
  }
}

TEST_CASE("The current date keeps its calendar values cached across month and year ends", "[gamestate]")
{
  CGameState GameState;
  // The default date, 1.1.1.1, is cached from the start.
  CHECK(GameState.GetCurrentYear() == 1);
  CHECK(GameState.GetCurrentMonthLength() == 31);

  struct SCase
  {
    const char* pszDate;
    int32_t nYear, nMonth, nMonthLength, nDayOfMonth, nDayOfYear;
  };
  const SCase aCases[] = {
      {"1936.1.31.24", 1936, 0, 31, 30, 30},  {"1936.2.1.1", 1936, 1, 28, 0, 31},
      {"1936.2.28.24", 1936, 1, 28, 27, 58},  {"1936.3.1.1", 1936, 2, 31, 0, 59},
      {"1936.12.31.24", 1936, 11, 31, 30, 364}, {"1937.1.1.1", 1937, 0, 31, 0, 0},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszDate);
    GameState.SetCurrentDate(CGameDate(CString(Case.pszDate)));
    CHECK(GameState.GetCurrentDate().ToString() == Case.pszDate);
    CHECK(GameState.GetCurrentYear() == Case.nYear);
    CHECK(GameState.GetCurrentMonth() == Case.nMonth);
    CHECK(GameState.GetCurrentMonthLength() == Case.nMonthLength);
    CHECK(GameState.GetCurrentDayOfMonth() == Case.nDayOfMonth);
    CHECK(GameState.GetDayOfYear() == Case.nDayOfYear);
  }
}

TEST_CASE("Setting the current date opens a random-cache slot only when the date changes", "[gamestate]")
{
  ThreadSetMainThread();
  CVfsFixture Vfs;
  SetCacheRandom(true);
  ResetRandomCache();
  CGameState GameState;
  GameState.SetCurrentDate(CGameDate(CString("1936.5.5.5")));
  LightRandomLog(42, "ids.cpp", 7, "kept");

  // The same date again: the slot keeps its line.
  GameState.SetCurrentDate(CGameDate(CString("1936.5.5.5")));
  WriteRandomCache(CString("same.log"));
  // A new date: the ring is emptied and the new date's slot opened.
  GameState.SetCurrentDate(CGameDate(CString("1936.5.6.1")));
  WriteRandomCache(CString("new.log"));
  SetCacheRandom(false);

  CHECK(Vfs.ReadWritten("same.log").find("random_int: ids.cpp:7 = 42  (kept)") != std::string::npos);
  const std::string sNew = Vfs.ReadWritten("new.log");
  CHECK(sNew.find("1936.5.6.1") != std::string::npos);
  CHECK(sNew.find("kept") == std::string::npos);
  CHECK(sNew.find("1936.5.5.5") == std::string::npos);
}

TEST_CASE("Strategic region 0 is never a region", "[gamestate]")
{
  CGameState GameState;
  CAssertCapture Capture;
  CHECK(GameState.GetStrategicRegion(0) == nullptr);
  CHECK(Capture.Count("nRegion") == 1);
  CHECK(GameState.GetStrategicRegion(1) == nullptr);
  CHECK(GameState.GetStrategicRegion(-5) == nullptr);
  CHECK(Capture.Count() == 1);
}

TEST_CASE("Majors stay ordered by country index, each once", "[gamestate]")
{
  CTestWorld World;
  CGameState& GameState = World.GameState();
  for (const char* pszTag : {"ITA", "GER", "FRA"})
    GameState.AddMajorCountry(&World.Country(pszTag));
  const auto Texts = [&] {
    std::vector<std::string> Result;
    for (const CCountry* pCountry : GameState.GetMajors())
      Result.push_back(pCountry->GetTagText().GetStdString());
    return Result;
  };
  CHECK(Texts() == std::vector<std::string>{"GER", "FRA", "ITA"});

  CAssertCapture Capture;
  GameState.AddMajorCountry(&World.Country("FRA"));
  CHECK(Capture.Count("Contains == false") == 1);
  GameState.RemoveMajorCountry(&World.Country("GER"));
  CHECK(Texts() == std::vector<std::string>{"FRA", "ITA"});
  GameState.RemoveMajorCountry(&World.Country("ENG"));
  CHECK(Capture.Count("Removed") == 1);
  CHECK(Texts() == std::vector<std::string>{"FRA", "ITA"});
}

TEST_CASE("The player is the observed country while it has none", "[gamestate]")
{
  CTestWorld World;
  CGameState& GameState = World.GameState();
  CHECK_FALSE(GameState.GetPlayer().IsValid());
  GameState.SetObservedTag(World.Tag("ENG"));
  CHECK(GameState.GetPlayer() == World.Tag("ENG"));
  GameState.SetPlayer(World.Tag("GER"));
  CHECK(GameState.GetPlayer() == World.Tag("GER"));
  // Playing a country ends observing.
  GameState.SetPlayer(CCountryTag());
  CHECK_FALSE(GameState.GetPlayer().IsValid());
}

TEST_CASE("AI random numbers are never negative, and without a game state there are none", "[gamestate]")
{
  {
    CAssertCapture Capture;
    CHECK(AIRand() == 0);
    CHECK(Capture.Count("Tried to access AIRand without a gamestate") == 1);
  }
  CGameState GameState;
  bool bAllZero = true;
  for (int i = 0; i < 2000; ++i)
  {
    const int32_t n = i % 2 == 0 ? GameState.GetAIRandom() : AIRand();
    CHECK(n >= 0);
    bAllZero = bAllZero && n == 0;
  }
  CHECK_FALSE(bAllZero);
}

TEST_CASE("The seconds per game hour come from the define, or the built-in table while it is empty", "[gamestate]")
{
  struct SCase
  {
    int32_t nSpeed;
    float fBuiltIn;
    float fDefined;
  };
  const SCase aCases[] = {{-1, 2.0f, 3.0f}, {INT32_MIN, 2.0f, 3.0f}, {0, 2.0f, 3.0f}, {1, 0.5f, 1.0f},
                          {3, 0.1f, 0.25f}, {4, 0.0f, 0.125f},     {9, 0.0f, 0.125f}, {INT32_MAX, 0.0f, 0.125f}};

  const CDefinesRestore Restore; // the load clamps the bounded defines of every category
  NDefines::NGame::GAME_SPEED_SECONDS.Clear();
  for (const SCase& Case : aCases)
  {
    INFO(Case.nSpeed);
    CHECK(CGameState::GetGameSpeedSeconds(Case.nSpeed) == Case.fBuiltIn);
  }

  CVfsFixture Vfs;
  Vfs.MakeDataFile("common/defines/game.lua",
                   "NDefines = { NGame = { GAME_SPEED_SECONDS = { 3, 1, 0.5, 0.25, 0.125 } } }\n");
  {
    CAssertCapture Capture; // every other define is missing from the file
    LoadDefines();
  }
  REQUIRE(NDefines::NGame::GAME_SPEED_SECONDS.GetSize() == 5);
  for (const SCase& Case : aCases)
  {
    INFO(Case.nSpeed);
    CHECK(CGameState::GetGameSpeedSeconds(Case.nSpeed) == Case.fDefined);
  }
  NDefines::NGame::GAME_SPEED_SECONDS.Clear();
}

TEST_CASE("Country colours are looked up by name and copied only when they differ", "[gamestate]")
{
  CGameState GameState;
  const CCountryColors Red(CColor(1, 0, 0, 1), CColor(0.5f, 0, 0, 1), CCountryColors::MAP_COLOR_READ);
  const CCountryColors Blue(CColor(0, 0, 1, 1), CColor(0, 0, 0.5f, 1), 0);
  const CCountryColors Fallback(CColor(0.2f, 0.2f, 0.2f, 1), CColor(0.2f, 0.2f, 0.2f, 1), 0);
  GameState.SetCountryColors("GER", Blue);
  GameState.SetCountryColors("GER", Red); // replaces
  GameState.SetCountryColors("\xC4X", Blue);

  CCountryColors Out;
  CHECK(GameState.LookupCountryColors("GER", Out, Fallback));
  CHECK(Out == Red);
  CHECK(Out.GetFlags() == CCountryColors::MAP_COLOR_READ);
  CHECK_FALSE(GameState.LookupCountryColors("GER", Out, Fallback));
  CHECK(GameState.LookupCountryColors("\xC4X", Out, Fallback));
  CHECK(Out == Blue);
  CHECK(GameState.LookupCountryColors("XYZ", Out, Fallback));
  CHECK(Out == Fallback);
  CHECK_FALSE(GameState.LookupCountryColors("ger", Out, Fallback));

  // Equality ignores the flags and fails on a NaN.
  CHECK(CCountryColors(CColor(1, 0, 0, 1), CColor(0.5f, 0, 0, 1), 0) == Red);
  const float fNaN = std::numeric_limits<float>::quiet_NaN();
  const CCountryColors WithNaN(CColor(fNaN, 0, 0, 1), CColor(), 0);
  CHECK(WithNaN != WithNaN);
}
