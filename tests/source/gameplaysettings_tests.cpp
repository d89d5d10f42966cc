#include "gameplaysettings.h"

#include "source/persistent_block.h"

#include <catch2/catch.hpp>

#include <string>

using NPersistentBlock::EForm;
using NPersistentBlock::Mentions;
using NPersistentBlock::ReadBlock;
using NPersistentBlock::WriteBlock;

TEST_CASE("Game-play settings write the difficulty by name and read back in both forms", "[gameplaysettings]")
{
  CGamePlaySettings Settings;
  CHECK(WriteBlock(EForm::Text, Settings) == "test_block={\n\tdifficulty=\"normal\"\n\tironman=0\n\thistorical=1\n}\n");
  const char* aNames[] = {"very_easy", "easy", "normal", "hard", "very_hard"};
  for (int32_t nLevel = 0; nLevel < 5; ++nLevel)
  {
    CAPTURE(nLevel);
    CHECK(std::string(CGamePlaySettings::GetDifficultyName(nLevel)) == aNames[nLevel]);
    const EForm eForm = nLevel % 2 == 0 ? EForm::Text : EForm::Binary;
    Settings._nDifficulty = nLevel;
    Settings._nIronman = nLevel;
    Settings._nHistorical = -nLevel;
    CGamePlaySettings Read;
    CHECK(ReadBlock(eForm, WriteBlock(eForm, Settings), Read).empty());
    CHECK(Read._nDifficulty == nLevel);
    CHECK(Read._nIronman == nLevel);
    CHECK(Read._nHistorical == -nLevel);
  }
}

TEST_CASE("Game-play settings from the options list and from bad values", "[gameplaysettings]")
{
  struct SCase
  {
    const char* pszText;
    int32_t nDifficulty;
    int32_t nIronman;
    int32_t nHistorical;
    const char* pszReport; // empty: none
  };
  const SCase Cases[] = {
      {"test_block={ setgameplayoptions={ 3 1 } }", 3, 1, 1, ""},
      {"test_block={ setgameplayoptions={ 0 1 0 9 } }", 0, 1, 0, ""},
      {"test_block={ setgameplayoptions={ } }", 2, 0, 1, ""},
      {"test_block={ setgameplayoptions={ 5 1 } }", 2, 1, 1, "Difficulty out of range"},
      {"test_block={ setgameplayoptions=3 ironman=1 }", 2, 1, 1, "Expected start of list"},
      {"test_block={ difficulty=\"nightmare\" }", 2, 0, 1, "invalid difficulty"},
      {"test_block={ difficulty={ 1 } historical=0 }", 2, 0, 0, "Malformed token"},
  };
  for (const SCase& Case : Cases)
  {
    CAPTURE(Case.pszText);
    CGamePlaySettings Read;
    const std::vector<std::string> Reports = ReadBlock(EForm::Text, Case.pszText, Read);
    CHECK(Read._nDifficulty == Case.nDifficulty);
    CHECK(Read._nIronman == Case.nIronman);
    CHECK(Read._nHistorical == Case.nHistorical);
    if (*Case.pszReport == '\0')
      CHECK(Reports.empty());
    else
      CHECK(Mentions(Reports, Case.pszReport));
  }
}
