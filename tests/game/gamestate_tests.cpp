#include "gamestate.h"

#include "country.h"
#include "karvanelib/random.h"
#include "qor_core/thread/qor_thread.h"
#include "qor_core/vfs_fixture.h"
#include "source/testworld/testworld.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <climits>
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
