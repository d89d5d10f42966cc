#include "defines_ai_theatre.h"

#include "defines.h"
#include "defines_registry.h"
#include "source/defines_restore.h"

#include "qor_core/vfs_fixture.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

namespace
{
using namespace NDefines;

const char* const NAMES[] = {
  "AI_THEATRE_GENERATION_HOME_THEATRE_DEPTH_RESTRICTION",
  "AI_THEATRE_GENERATION_BORDER_SIZE_RESTRICTION",
  "AI_THEATRE_GENERATION_DEPTH_TO_START_CONSIDERING_BORDERSTATES",
  "AI_THEATRE_GENERATION_MINIMUM_STATE_COUNT",
  "AI_THEATRE_GENERATION_MAX_DISTANCE_TO_MERGE",
  "AI_THEATRE_GENERATION_MAX_DISTANCE_TO_FILL",
  "AI_THEATRE_DISTRIBUTION_SAME_THEATRE_SCORE_MODIFIER",
  "AI_THEATRE_DISTRIBUTION_MAX_SCORE",
  "AI_THEATRE_DISTRIBUTION_PERCENTAGE_OF_MINIMUM_UNITS_TO_KEEP",
  "AI_THEATRE_DISTRIBUTION_MAX_PERCENT_UNMET_DEMAND_PER_FRONT",
  "AI_THEATRE_STATE_UPDATE_MAX_STATE_COUNT_TO_EXPAND",
  "AI_THEATRE_BREAKDOWN_MIN_STATE_COUNT",
  "AI_THEATRE_BREAKDOWN_MAX_DISTANCE_TO_MERGE",
  "AI_THEATRE_PERCENTAGE_OF_UNITS_TO_KEEP_IN_NEIGHBOR_DEFENSIVE_ORDERS",
  "AI_THEATRE_SEARCH_SUPPLY_NODE_MAX_DEPTH",
  "AI_THEATRE_SUPPLY_CRISIS_LIMIT",
  "AI_THEATRE_AI_FRONT_MIN_DESIRED_RATIO",
};

// A scratch define tree, a capturing logger, and the theatre defines back at
// zero before and after. Other categories of the game are missing from the
// small files; their readers' reports are captured.
class CTheatreDefinesFixture : public CVfsFixture
{
public:
  CDefinesRestore Restore; // a load clamps the bounded defines of every category

  CTheatreDefinesFixture() { Reset(); }
  ~CTheatreDefinesFixture() { Reset(); }

  void Define(const std::string& sText) { MakeDataFile("common/defines/ai_theatre.lua", sText); }

  CAssertCapture Capture;

private:
  static void Reset()
  {
    NAITheatre::AI_THEATRE_GENERATION_HOME_THEATRE_DEPTH_RESTRICTION = 0;
    NAITheatre::AI_THEATRE_GENERATION_BORDER_SIZE_RESTRICTION = 0;
    NAITheatre::AI_THEATRE_GENERATION_DEPTH_TO_START_CONSIDERING_BORDERSTATES = 0;
    NAITheatre::AI_THEATRE_GENERATION_MINIMUM_STATE_COUNT = 0;
    NAITheatre::AI_THEATRE_GENERATION_MAX_DISTANCE_TO_MERGE = 0;
    NAITheatre::AI_THEATRE_GENERATION_MAX_DISTANCE_TO_FILL = 0;
    NAITheatre::AI_THEATRE_DISTRIBUTION_SAME_THEATRE_SCORE_MODIFIER = CFixedPoint::FromRaw(0);
    NAITheatre::AI_THEATRE_DISTRIBUTION_MAX_SCORE = 0;
    NAITheatre::AI_THEATRE_DISTRIBUTION_PERCENTAGE_OF_MINIMUM_UNITS_TO_KEEP = CFixedPoint::FromRaw(0);
    NAITheatre::AI_THEATRE_DISTRIBUTION_MAX_PERCENT_UNMET_DEMAND_PER_FRONT = CFixedPoint::FromRaw(0);
    NAITheatre::AI_THEATRE_STATE_UPDATE_MAX_STATE_COUNT_TO_EXPAND = 0;
    NAITheatre::AI_THEATRE_BREAKDOWN_MIN_STATE_COUNT = 0;
    NAITheatre::AI_THEATRE_BREAKDOWN_MAX_DISTANCE_TO_MERGE = 0;
    NAITheatre::AI_THEATRE_PERCENTAGE_OF_UNITS_TO_KEEP_IN_NEIGHBOR_DEFENSIVE_ORDERS = CFixedPoint::FromRaw(0);
    NAITheatre::AI_THEATRE_SEARCH_SUPPLY_NODE_MAX_DEPTH = CFixedPoint::FromRaw(0);
    NAITheatre::AI_THEATRE_SUPPLY_CRISIS_LIMIT = CFixedPoint::FromRaw(0);
    NAITheatre::AI_THEATRE_AI_FRONT_MIN_DESIRED_RATIO = CFixedPoint::FromRaw(0);
  }
};

const char* const FULL_TABLE = R"(
NDefines = { NAITheatre = {
  AI_THEATRE_GENERATION_HOME_THEATRE_DEPTH_RESTRICTION = 3,
  AI_THEATRE_GENERATION_BORDER_SIZE_RESTRICTION = 7,
  AI_THEATRE_GENERATION_DEPTH_TO_START_CONSIDERING_BORDERSTATES = 2,
  AI_THEATRE_GENERATION_MINIMUM_STATE_COUNT = 4,
  AI_THEATRE_GENERATION_MAX_DISTANCE_TO_MERGE = 300,
  AI_THEATRE_GENERATION_MAX_DISTANCE_TO_FILL = 250,
  AI_THEATRE_DISTRIBUTION_SAME_THEATRE_SCORE_MODIFIER = 0.75,
  AI_THEATRE_DISTRIBUTION_MAX_SCORE = 1000,
  AI_THEATRE_DISTRIBUTION_PERCENTAGE_OF_MINIMUM_UNITS_TO_KEEP = 0.5,
  AI_THEATRE_DISTRIBUTION_MAX_PERCENT_UNMET_DEMAND_PER_FRONT = 0.25,
  AI_THEATRE_STATE_UPDATE_MAX_STATE_COUNT_TO_EXPAND = 5,
  AI_THEATRE_BREAKDOWN_MIN_STATE_COUNT = 2,
  AI_THEATRE_BREAKDOWN_MAX_DISTANCE_TO_MERGE = 150,
  AI_THEATRE_PERCENTAGE_OF_UNITS_TO_KEEP_IN_NEIGHBOR_DEFENSIVE_ORDERS = 0.125,
  AI_THEATRE_SEARCH_SUPPLY_NODE_MAX_DEPTH = 12,
  AI_THEATRE_SUPPLY_CRISIS_LIMIT = 0.4,
  AI_THEATRE_AI_FRONT_MIN_DESIRED_RATIO = 0.3,
} }
)";
} // namespace

TEST_CASE("The theatre defines are registered under their qualified names", "[defines][NAITheatre]")
{
  std::vector<std::string> Registered;
  for (CDefineRegistryHelperBase* pHelper : gDefineRegistry)
    if (std::string(pHelper->GetName()).rfind("NAITheatre::", 0) == 0)
      Registered.push_back(pHelper->GetName());
  std::vector<std::string> Expected;
  for (const char* pszName : NAMES)
    Expected.push_back(std::string("NAITheatre::") + pszName);
  CHECK(Registered == Expected);
}

TEST_CASE_METHOD(CTheatreDefinesFixture, "The theatre defines read their values from NDefines.NAITheatre",
                 "[defines][NAITheatre]")
{
  Define(FULL_TABLE);
  CScopedCapturingLogger Log;
  LoadDefines();

  CHECK(NAITheatre::AI_THEATRE_GENERATION_HOME_THEATRE_DEPTH_RESTRICTION == 3);
  CHECK(NAITheatre::AI_THEATRE_GENERATION_BORDER_SIZE_RESTRICTION == 7);
  CHECK(NAITheatre::AI_THEATRE_GENERATION_DEPTH_TO_START_CONSIDERING_BORDERSTATES == 2);
  CHECK(NAITheatre::AI_THEATRE_GENERATION_MINIMUM_STATE_COUNT == 4);
  CHECK(NAITheatre::AI_THEATRE_GENERATION_MAX_DISTANCE_TO_MERGE == 300);
  CHECK(NAITheatre::AI_THEATRE_GENERATION_MAX_DISTANCE_TO_FILL == 250);
  CHECK(NAITheatre::AI_THEATRE_DISTRIBUTION_SAME_THEATRE_SCORE_MODIFIER.GetRaw() == 750);
  CHECK(NAITheatre::AI_THEATRE_DISTRIBUTION_MAX_SCORE == 1000);
  CHECK(NAITheatre::AI_THEATRE_DISTRIBUTION_PERCENTAGE_OF_MINIMUM_UNITS_TO_KEEP.GetRaw() == 500);
  CHECK(NAITheatre::AI_THEATRE_DISTRIBUTION_MAX_PERCENT_UNMET_DEMAND_PER_FRONT.GetRaw() == 250);
  CHECK(NAITheatre::AI_THEATRE_STATE_UPDATE_MAX_STATE_COUNT_TO_EXPAND == 5);
  CHECK(NAITheatre::AI_THEATRE_BREAKDOWN_MIN_STATE_COUNT == 2);
  CHECK(NAITheatre::AI_THEATRE_BREAKDOWN_MAX_DISTANCE_TO_MERGE == 150);
  CHECK(NAITheatre::AI_THEATRE_PERCENTAGE_OF_UNITS_TO_KEEP_IN_NEIGHBOR_DEFENSIVE_ORDERS.GetRaw() == 125);
  CHECK(NAITheatre::AI_THEATRE_SEARCH_SUPPLY_NODE_MAX_DEPTH.GetRaw() == 12000);
  CHECK(NAITheatre::AI_THEATRE_SUPPLY_CRISIS_LIMIT.GetRaw() == 400);
  CHECK(NAITheatre::AI_THEATRE_AI_FRONT_MIN_DESIRED_RATIO.GetRaw() == 300);
  CHECK(Log->Count("NAITheatre") == 0);
  for (const char* pszName : NAMES)
    CHECK(Capture.Count(std::string("incorrect lua value: ") + pszName) == 0);
}

TEST_CASE_METHOD(CTheatreDefinesFixture, "The same-theatre score modifier is clamped to 0 to 1",
                 "[defines][NAITheatre]")
{
  struct SCase
  {
    const char* pszValue;
    int32_t nRaw;
    const char* pszWarning;
  };
  const SCase Cases[] = {
    {"1.5", 1000,
     "Warning for define \"NAITheatre.AI_THEATRE_DISTRIBUTION_SAME_THEATRE_SCORE_MODIFIER\":  Value 1.500 is too "
     "large; clamping to maximum value 1.000.\n"},
    {"-0.5", 0,
     "Warning for define \"NAITheatre.AI_THEATRE_DISTRIBUTION_SAME_THEATRE_SCORE_MODIFIER\":  Value -0.500 is too "
     "small; clamping to minimum value 0.000.\n"},
    // Half a raw step below zero rounds away from zero, to raw -1.
    {"-0.0005", 0,
     "Warning for define \"NAITheatre.AI_THEATRE_DISTRIBUTION_SAME_THEATRE_SCORE_MODIFIER\":  Value -0.001 is too "
     "small; clamping to minimum value 0.000.\n"},
    {"1", 1000, nullptr},
    {"0", 0, nullptr},
  };
  for (const SCase& Case : Cases)
  {
    CAPTURE(Case.pszValue);
    Define(std::string("NDefines = { NAITheatre = { AI_THEATRE_DISTRIBUTION_SAME_THEATRE_SCORE_MODIFIER = ") +
           Case.pszValue + " } }\n");
    CScopedCapturingLogger Log;
    LoadDefines();
    CHECK(NAITheatre::AI_THEATRE_DISTRIBUTION_SAME_THEATRE_SCORE_MODIFIER.GetRaw() == Case.nRaw);
    CHECK(Log->Count("Warning for define \"NAITheatre.") == (Case.pszWarning ? 1u : 0u));
    if (Case.pszWarning)
      CHECK(Log->Count(Case.pszWarning) == 1);
  }
}

TEST_CASE_METHOD(CTheatreDefinesFixture, "Without an NAITheatre table every theatre define keeps its value",
                 "[defines][NAITheatre]")
{
  Define(FULL_TABLE);
  LoadDefines();
  REQUIRE(NAITheatre::AI_THEATRE_DISTRIBUTION_MAX_SCORE == 1000);

  Define("NDefines = { NAITheatre = 5 }\n");
  CScopedCapturingLogger Log;
  LoadDefines();
  for (const char* pszName : NAMES)
    CHECK(Log->Count(std::string("Error reading \"") + pszName + "\", \"NAITheatre\" is not a lua table\n") == 1);
  CHECK(NAITheatre::AI_THEATRE_GENERATION_HOME_THEATRE_DEPTH_RESTRICTION == 3);
  CHECK(NAITheatre::AI_THEATRE_DISTRIBUTION_SAME_THEATRE_SCORE_MODIFIER.GetRaw() == 750);
  CHECK(NAITheatre::AI_THEATRE_DISTRIBUTION_MAX_SCORE == 1000);
}

TEST_CASE_METHOD(CTheatreDefinesFixture, "A theatre define missing from its table reads 0", "[defines][NAITheatre]")
{
  Define(FULL_TABLE);
  LoadDefines();

  Define("NDefines = { NAITheatre = { AI_THEATRE_GENERATION_BORDER_SIZE_RESTRICTION = 6 } }\n");
  Capture.Clear();
  LoadDefines();
  CHECK(NAITheatre::AI_THEATRE_GENERATION_BORDER_SIZE_RESTRICTION == 6);
  CHECK(NAITheatre::AI_THEATRE_GENERATION_HOME_THEATRE_DEPTH_RESTRICTION == 0);
  CHECK(NAITheatre::AI_THEATRE_DISTRIBUTION_SAME_THEATRE_SCORE_MODIFIER.GetRaw() == 0);
  CHECK(Capture.Count("incorrect lua value: AI_THEATRE_GENERATION_HOME_THEATRE_DEPTH_RESTRICTION") == 1);
}
