#include "gamestate.h"

#include "support/assert_capture.h"

#include <catch2/catch.hpp>

TEST_CASE("The current game state is the one that lives; without one access reports", "[gamestate]")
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
