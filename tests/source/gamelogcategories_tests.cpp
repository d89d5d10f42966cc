#include "gamelogcategories.h"

#include "qor_core/log.h"
#include "qor_core/text.h"

#include <catch2/catch.hpp>

#include <string>

TEST_CASE("The game's log categories are registered once under their names", "[gamelogcategories]")
{
  struct SCase
  {
    int32_t nKey;
    const char* pszName;
  };
  const SCase aCases[] = {
      {LOG_SETUP_CATEGORY, "Setup"},
      {LOG_AI_CATEGORY, "AI"},
      {LOG_GAME_CATEGORY, "Game"},
      {LOG_ERROR_CATEGORY, "Error"},
      {LOG_MEMORY_CATEGORY, "Memory"},
      {LOG_TIMING_CATEGORY, "Timing"},
      {LOG_GRAPHICS_CATEGORY, "Graphics"},
      {LOG_SCRIPTED_EVENT_TESTS_CATEGORY, "ScriptedEventTests"},
      {LOG_CUSTOM_AUTOMATED_STATS_CATEGORY, "CustomAutomatedStats"},
      {LOG_CODE_REVISIONS_CATEGORY, "CodeRevisions"},
      {LOG_AB_TEST_CATEGORY, "ABTest"},
  };
  int32_t nExpectedKey = 65536;
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszName);
    if (nExpectedKey == 65538)
      ++nExpectedKey;
    CHECK(Case.nKey == nExpectedKey++);
    const CLogCategory* pCategory = AccessCategories()->Find(Case.nKey);
    REQUIRE(pCategory != nullptr);
    CHECK(pCategory->GetName() == Case.pszName);
    int nEntries = 0;
    AccessCategories()->ForEach([&](const CLogCategory& Category) { nEntries += Category.GetKey() == Case.nKey; });
    CHECK(nEntries == 1);
  }
  CHECK(AccessCategories()->Find(65538) == nullptr);
}
