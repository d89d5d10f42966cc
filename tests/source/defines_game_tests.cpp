#include "defines_game.h"

#include "defines.h"
#include "source/defines_restore.h"

#include "qor_core/vfs_fixture.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

namespace
{
using namespace NDefines;

class CGameDefinesFixture : public CVfsFixture
{
public:
  CDefinesRestore Restore; // a load clamps the bounded defines of every category

  CGameDefinesFixture() { NGame::GAME_SPEED_SECONDS.Clear(); }
  ~CGameDefinesFixture() { NGame::GAME_SPEED_SECONDS.Clear(); }

  void Define(const std::string& sText) { MakeDataFile("common/defines/game.lua", sText); }

  // The readers report everything the small trees lack.
  CAssertCapture Capture;
};

std::vector<float> GameSpeeds()
{
  return std::vector<float>(NGame::GAME_SPEED_SECONDS.begin(), NGame::GAME_SPEED_SECONDS.end());
}

const char* const SPEEDS_WARNING = "Warning for define \"NGame.GAME_SPEED_SECONDS\":  ";
} // namespace

TEST_CASE_METHOD(CGameDefinesFixture, "The game speeds always hold five elements after a load", "[defines][NGame]")
{
  struct SCase
  {
    const char* pszTree;
    std::vector<float> Expected;
    const char* pszWarning; // the one warning, or none
  };
  const SCase Cases[] = {
    {"NDefines = { NGame = { GAME_SPEED_SECONDS = { 2, 1, 0.5, 0.25, 0.125 } } }\n", {2, 1, 0.5f, 0.25f, 0.125f},
     nullptr},
    {"NDefines = { NGame = { GAME_SPEED_SECONDS = { 2, 1, 0.5 } } }\n", {2, 1, 0.5f, 0, 0},
     "Not enough elements (3); appending default value 0 up to the expected 5 elements.\n"},
    {"NDefines = { NGame = { GAME_SPEED_SECONDS = { 7, 6, 5, 4, 3, 2, 1 } } }\n", {7, 6, 5, 4, 3},
     "Too many elements (7); truncating down to the expected 5 elements.\n"},
    // Whatever the last load left, a missing list or category starts from
    // nothing: five zeros, not the last load's speeds.
    {"NDefines = { NGame = {} }\n", {0, 0, 0, 0, 0},
     "Not enough elements (0); appending default value 0 up to the expected 5 elements.\n"},
    {"NDefines = {}\n", {0, 0, 0, 0, 0},
     "Not enough elements (0); appending default value 0 up to the expected 5 elements.\n"},
    {"NDefines = { NGame = 3 }\n", {0, 0, 0, 0, 0},
     "Not enough elements (0); appending default value 0 up to the expected 5 elements.\n"},
  };
  for (const SCase& Case : Cases)
  {
    CAPTURE(Case.pszTree);
    // Every case starts after a load that gave five speeds.
    Define("NDefines = { NGame = { GAME_SPEED_SECONDS = { 9, 9, 9, 9, 9 } } }\n");
    LoadDefines();
    REQUIRE(GameSpeeds() == std::vector<float>{9, 9, 9, 9, 9});

    Define(Case.pszTree);
    CScopedCapturingLogger Log;
    LoadDefines();
    CHECK(GameSpeeds() == Case.Expected);
    CHECK(Log->Count(SPEEDS_WARNING) == (Case.pszWarning ? 1u : 0u));
    if (Case.pszWarning)
      CHECK(Log->Count(std::string(SPEEDS_WARNING) + Case.pszWarning) == 1);
    for (const SLoggedLine& Line : Log->Lines())
      if (Line.sText.find(SPEEDS_WARNING) != std::string::npos)
        CHECK(Line.sFile == "source/defines_game.h");
  }
}

TEST_CASE_METHOD(CGameDefinesFixture, "The loader's count line goes to the game's category", "[defines][NGame]")
{
  Define("NDefines = {}\n");
  CScopedCapturingLogger Log;
  LoadDefines();
  size_t nCountLines = 0;
  for (const SLoggedLine& Line : Log->Lines())
    if (Line.sText.find(" defines loaded\n") != std::string::npos)
    {
      ++nCountLines;
      CHECK(Line.nCategory == 65539); // "Game"
    }
  CHECK(nCountLines == 1);
}
