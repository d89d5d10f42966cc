#include "defines_manifest.h"

#include "defines.h"
#include "defines_registry.h"
#include "source/defines_restore.h"

#include "qor_core/vfs_fixture.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
using NDefines::SDefineBound;

// One row of a define header, as the header states it.
struct SManifestRow
{
  const char* pszCategory;
  const char* pszName;
  const char* pszKind;
  SDefineBound Min;
  SDefineBound Max;
  int32_t nCount; // a COUNTED row's element count, else 0
  const char* pszFile;
  int32_t nLine;
};

// Every row of the 14 headers, in the emitting source's order, read by the
// preprocessor from the headers themselves.
#define QOR_DEFINES_EMIT
#define QOR_DEFINES_LIST
// The headers included above declared the rows; list them instead.
#undef QOR_DEFINE
#undef QOR_DEFINE_BOUNDED
#undef QOR_DEFINE_COUNTED
#define QOR_DEFINE(Category, Name, Kind)                                                                          \
  {#Category, #Name, #Kind, SDefineBound::None(), SDefineBound::None(), 0, QorDefineSitePath(__FILE__), __LINE__},
#define QOR_DEFINE_BOUNDED(Category, Name, Kind, MinBound, MaxBound)                                              \
  {#Category, #Name, #Kind, MinBound, MaxBound, 0, QorDefineSitePath(__FILE__), __LINE__},
#define QOR_DEFINE_COUNTED(Category, Name, Count)                                                                 \
  {#Category,          #Name, "SDefineKindFloatArray", SDefineBound::None(), SDefineBound::None(), Count,         \
   QorDefineSitePath(__FILE__), __LINE__},
const SManifestRow ROWS[] = {
#include "defines_ai.h"
#include "defines_ai_theatre.h"
#include "defines_career_profile.h"
#include "defines_character.h"
#include "defines_diplomacy.h"
#include "defines_friends_handler.h"
#include "defines_frontend.h"
#include "defines_game.h"
#include "defines_graphics.h"
#include "defines_intel.h"
#include "defines_mapmode.h"
#include "defines_military.h"
#include "defines_sound.h"
#include "defines_supply.h"
};
#undef QOR_DEFINE
#undef QOR_DEFINE_BOUNDED
#undef QOR_DEFINE_COUNTED
#undef QOR_DEFINES_LIST
#undef QOR_DEFINES_EMIT

const char* const HEADERS[] = {
  "source/defines_ai.h",       "source/defines_ai_theatre.h", "source/defines_career_profile.h",
  "source/defines_character.h", "source/defines_diplomacy.h",  "source/defines_friends_handler.h",
  "source/defines_frontend.h", "source/defines_game.h",       "source/defines_graphics.h",
  "source/defines_intel.h",    "source/defines_mapmode.h",    "source/defines_military.h",
  "source/defines_sound.h",    "source/defines_supply.h",
};

bool IsGameHeader(const std::string& sFile)
{
  for (const char* pszHeader : HEADERS)
    if (sFile == pszHeader)
      return true;
  return false;
}

std::string QualifiedName(const SManifestRow& Row)
{
  return std::string(Row.pszCategory) + "::" + Row.pszName;
}

bool HasMin(const SManifestRow& Row)
{
  return Row.Min.IsSet();
}
bool HasMax(const SManifestRow& Row)
{
  return Row.Max.IsSet();
}
bool IsBounded(const SManifestRow& Row)
{
  return HasMin(Row) || HasMax(Row);
}

// The lines of a header of the source tree.
std::vector<std::string> HeaderLines(const std::string& sHeader)
{
  std::ifstream File(std::string(KARVANE_SOURCE_ROOT) + "/" + sHeader);
  std::vector<std::string> Lines;
  for (std::string sLine; std::getline(File, sLine);)
    Lines.push_back(sLine);
  return Lines;
}

// The game's helpers are those the rows name; test executables may register
// defines of their own beside them.
std::vector<std::string> RegisteredGameDefines()
{
  std::map<std::string, int> Known;
  for (const SManifestRow& Row : ROWS)
    Known[QualifiedName(Row)] = 1;
  std::vector<std::string> Names;
  for (NDefines::CDefineRegistryHelperBase* pHelper : gDefineRegistry)
    if (Known.count(pHelper->GetName()) != 0)
      Names.push_back(pHelper->GetName());
  return Names;
}

// A define file that gives every game define a value its reader takes
// whole: numbers at a bound (or beyond it, eValue), lists of the lengths
// their users need, so that nothing is clamped or repaired unless asked.
enum class EValue
{
  InRange,
  BelowMin,
  AboveMax,
};

std::string NumberText(double dValue)
{
  std::ostringstream Text;
  Text.precision(17);
  Text << dValue;
  return Text.str();
}

std::string NumberValue(const SManifestRow& Row, EValue eValue)
{
  if (eValue == EValue::BelowMin && HasMin(Row))
    return NumberText(Row.Min.dValue - 1);
  if (eValue == EValue::AboveMax && HasMax(Row))
    return NumberText(Row.Max.dValue + 1);
  if (HasMin(Row))
    return NumberText(Row.Min.dValue);
  if (HasMax(Row))
    return NumberText(Row.Max.dValue);
  return "1";
}

std::string ListOf(int nCount)
{
  std::string sList = "{";
  for (int i = 0; i < nCount; ++i)
    sList += std::string(i == 0 ? " " : ", ") + std::to_string(i + 1);
  return sList + " }";
}

// The lengths the repairs after a load bring their lists to.
int ListLength(const SManifestRow& Row)
{
  const std::string sName = Row.pszName;
  if (Row.nCount != 0)
    return Row.nCount;
  if (sName == "PLAN_EXECUTE_SUPPLY_CHECK")
    return 5;
  if (sName == "PLAN_COHESION_WEIGHTS" || sName.rfind("AREA_DEFENSE_", 0) == 0)
    return 3;
  return 4; // even: a list read as pairs
}

std::string LuaValue(const SManifestRow& Row, EValue eValue)
{
  const std::string sKind = Row.pszKind;
  if (sKind == "SDefineKindInt" || sKind == "SDefineKindFloat" || sKind == "SDefineKindFixed" ||
      sKind == "SDefineKindPreciseFixed")
    return NumberValue(Row, eValue);
  if (sKind == "SDefineKindBool")
    return "true";
  if (sKind == "SDefineKindString")
    return "'text'";
  if (sKind == "SDefineKindDate")
    return "'1936.1.1.12'";
  if (sKind == "SDefineKindColor")
    return "{ 0.5, 0.5, 0.5 }";
  if (sKind == "SDefineKindStringArray")
    return "{ 'a', 'b' }";
  if (sKind == "SDefineKindVector4Array")
    return "{ { 1, 2, 3, 4 } }";
  if (sKind == "SDefineKindVector2")
    return ListOf(2);
  if (sKind == "SDefineKindVector3")
    return ListOf(3);
  if (sKind == "SDefineKindVector4" || sKind == "SDefineKindIntelValues")
    return ListOf(4);
  return ListOf(ListLength(Row)); // int, float and fixed lists
}

std::string DefineFile(EValue eValue)
{
  std::map<std::string, std::string> Categories;
  for (const SManifestRow& Row : ROWS)
    Categories[Row.pszCategory] += std::string("  ") + Row.pszName + " = " + LuaValue(Row, eValue) + ",\n";
  std::string sFile = "NDefines = {}\n";
  for (const auto& [sCategory, sFields] : Categories)
    sFile += "NDefines." + sCategory + " = {\n" + sFields + "}\n";
  return sFile;
}

// The errors and warnings a load wrote about the game's defines, and those of
// the loader's own source (cast failures, repairs).
std::vector<SLoggedLine> GameDefineLines(const CCapturingLogger& Log)
{
  std::vector<SLoggedLine> Lines;
  for (const SLoggedLine& Line : Log.Lines())
    if (Line.nCategory == LOG_KARVANE_ERROR &&
        (IsGameHeader(Line.sFile) || Line.sFile.find("defines.cpp") != std::string::npos))
      Lines.push_back(Line);
  return Lines;
}

class CManifestFixture : public CVfsFixture
{
public:
  CDefinesRestore Restore; // the loads set and clamp the game's defines
  void Define(const std::string& sText) { MakeDataFile("common/defines/all.lua", sText); }

  // The readers report what the small trees lack.
  CAssertCapture Capture;
};

} // namespace

TEST_CASE("Every row names its define once and stands in a game header", "[defines][manifest]")
{
  std::map<std::string, int> Seen;
  for (const SManifestRow& Row : ROWS)
  {
    CAPTURE(QualifiedName(Row));
    CHECK(++Seen[QualifiedName(Row)] == 1);
    CHECK(IsGameHeader(Row.pszFile));
  }
}

TEST_CASE("The registry holds the game's defines in header order, then row order", "[defines][manifest]")
{
  std::vector<std::string> Expected;
  for (const SManifestRow& Row : ROWS)
    Expected.push_back(QualifiedName(Row));
  CHECK(RegisteredGameDefines() == Expected);

  // One run, whatever the other sources of the executable register and
  // whenever their initialisers run.
  int32_t nFirst = -1;
  for (int32_t i = 0; i < gDefineRegistry.GetSize(); ++i)
    if (!Expected.empty() && Expected.front() == gDefineRegistry[i]->GetName())
      nFirst = i;
  REQUIRE(nFirst >= 0);
  REQUIRE(nFirst + static_cast<int32_t>(Expected.size()) <= gDefineRegistry.GetSize());
  for (size_t i = 0; i < Expected.size(); ++i)
    CHECK(Expected[i] == gDefineRegistry[nFirst + static_cast<int32_t>(i)]->GetName());
}

TEST_CASE_METHOD(CManifestFixture, "A define's messages name its header and the line of its row",
                 "[defines][manifest]")
{
  // An empty NDefines: every define reports its category, and the load goes on.
  Define("NDefines = {}\n");
  CScopedCapturingLogger Log;
  LoadDefines();
  CHECK(Log->Count(std::to_string(gDefineRegistry.GetSize()) + " defines loaded\n") == 1);

  // Each game define's "is not a lua table" line, in registry order.
  std::vector<SLoggedLine> Lines;
  for (const SLoggedLine& Line : Log->Lines())
    if (Line.sText.find("\" is not a lua table\n") != std::string::npos && IsGameHeader(Line.sFile))
      Lines.push_back(Line);
  REQUIRE(Lines.size() == std::size(ROWS));

  std::map<std::string, std::vector<std::string>> Headers;
  for (size_t i = 0; i < Lines.size(); ++i)
  {
    const SManifestRow& Row = ROWS[i];
    CAPTURE(QualifiedName(Row));
    CHECK(Lines[i].sText ==
          std::string("Error reading \"") + Row.pszName + "\", \"" + Row.pszCategory + "\" is not a lua table\n");
    CHECK(Lines[i].sFile == Row.pszFile);
    CHECK(Lines[i].nCategory == LOG_KARVANE_ERROR);

    // The header's own text holds the row at that line.
    std::vector<std::string>& Text = Headers[Lines[i].sFile];
    if (Text.empty())
      Text = HeaderLines(Lines[i].sFile);
    REQUIRE(Lines[i].nLine >= 1);
    REQUIRE(static_cast<size_t>(Lines[i].nLine) <= Text.size());
    const std::string sRow = std::string("(") + Row.pszCategory + ", " + Row.pszName + ",";
    CHECK(Text[Lines[i].nLine - 1].find(sRow) != std::string::npos);
  }
}

TEST_CASE("The game has 3,660 defines in 32 categories and 14 headers", "[defines][manifest]")
{
  REQUIRE(std::size(ROWS) == 3660u);
  CHECK(QualifiedName(ROWS[0]) == "NAI::GARRISON_FRACTION");
  CHECK(QualifiedName(ROWS[std::size(ROWS) - 1]) == "NSupply::NON_CORE_MANPOWER_STATE_SUPPLY");

  std::map<std::string, int> Categories;
  std::map<std::string, int> Headers;
  for (const SManifestRow& Row : ROWS)
  {
    ++Categories[Row.pszCategory];
    ++Headers[Row.pszFile];
  }
  CHECK(Categories.size() == 32u);
  const std::map<std::string, int> ExpectedHeaders = {
    {"source/defines_ai.h", 750},         {"source/defines_ai_theatre.h", 17},
    {"source/defines_career_profile.h", 11}, {"source/defines_character.h", 12},
    {"source/defines_diplomacy.h", 174},  {"source/defines_friends_handler.h", 2},
    {"source/defines_frontend.h", 28},    {"source/defines_game.h", 492},
    {"source/defines_graphics.h", 534},   {"source/defines_intel.h", 217},
    {"source/defines_mapmode.h", 463},    {"source/defines_military.h", 846},
    {"source/defines_sound.h", 11},       {"source/defines_supply.h", 103},
  };
  CHECK(Headers == ExpectedHeaders);

  // NMapIcons is the one category of two headers: TOP_MAP_ICON alone stands
  // with the graphics.
  for (const SManifestRow& Row : ROWS)
    if (std::string(Row.pszCategory) == "NMapIcons")
      CHECK(std::string(Row.pszFile) ==
            (std::string(Row.pszName) == "TOP_MAP_ICON" ? "source/defines_graphics.h" : "source/defines_mapmode.h"));
}

TEST_CASE("The game's defines come in 17 kinds, 531 of them bounded", "[defines][manifest]")
{
  struct SKindCount
  {
    int nDefines;
    int nBounded;
  };
  std::map<std::string, SKindCount> Kinds;
  int nMinOnly = 0;
  int nMaxOnly = 0;
  int nBoth = 0;
  for (const SManifestRow& Row : ROWS)
  {
    SKindCount& Count = Kinds[Row.pszKind];
    ++Count.nDefines;
    Count.nBounded += IsBounded(Row) ? 1 : 0;
    nMinOnly += HasMin(Row) && !HasMax(Row) ? 1 : 0;
    nMaxOnly += !HasMin(Row) && HasMax(Row) ? 1 : 0;
    nBoth += HasMin(Row) && HasMax(Row) ? 1 : 0;
  }
  const std::map<std::string, std::pair<int, int>> Expected = {
    {"SDefineKindInt", {1070, 104}},        {"SDefineKindFloat", {363, 5}},      {"SDefineKindFixed", {1838, 398}},
    {"SDefineKindPreciseFixed", {84, 24}},  {"SDefineKindBool", {16, 0}},        {"SDefineKindString", {12, 0}},
    {"SDefineKindIntArray", {8, 0}},        {"SDefineKindFloatArray", {26, 0}},  {"SDefineKindFixedArray", {82, 0}},
    {"SDefineKindStringArray", {4, 0}},     {"SDefineKindVector4Array", {1, 0}}, {"SDefineKindVector2", {3, 0}},
    {"SDefineKindVector3", {14, 0}},        {"SDefineKindVector4", {69, 0}},     {"SDefineKindColor", {62, 0}},
    {"SDefineKindDate", {3, 0}},            {"SDefineKindIntelValues", {5, 0}},
  };
  std::map<std::string, std::pair<int, int>> Actual;
  for (const auto& [sKind, Count] : Kinds)
    Actual[sKind] = {Count.nDefines, Count.nBounded};
  CHECK(Actual == Expected);
  CHECK(nMinOnly == 432);
  CHECK(nMaxOnly == 4);
  CHECK(nBoth == 95);

  // The one counted list.
  std::vector<std::string> Counted;
  for (const SManifestRow& Row : ROWS)
    if (Row.nCount != 0)
      Counted.push_back(QualifiedName(Row) + "=" + std::to_string(Row.nCount));
  CHECK(Counted == std::vector<std::string>{"NGame::GAME_SPEED_SECONDS=5"});
}

TEST_CASE("Bounds are written in the type their warnings print them in", "[defines][manifest]")
{
  // Fixed defines whose bounds are whole numbers, the one float maximum of a
  // fixed define, and the precise defines whose bounds are fixed values.
  std::vector<std::string> WholeBounds;
  std::vector<std::string> FloatBounds;
  std::vector<std::string> FixedPreciseBounds;
  int nPrecisePrinted = 0;
  for (const SManifestRow& Row : ROWS)
  {
    const std::string sKind = Row.pszKind;
    const auto Uses = [&](SDefineBound::EKind eKind) { return Row.Min.eKind == eKind || Row.Max.eKind == eKind; };
    if (sKind == "SDefineKindFixed" && Uses(SDefineBound::INT))
      WholeBounds.push_back(QualifiedName(Row));
    if (sKind == "SDefineKindFixed" && Uses(SDefineBound::FLOAT))
      FloatBounds.push_back(QualifiedName(Row));
    if (sKind == "SDefineKindPreciseFixed" && Uses(SDefineBound::FIXED))
      FixedPreciseBounds.push_back(QualifiedName(Row));
    if (sKind == "SDefineKindPreciseFixed" && Uses(SDefineBound::PRECISE))
      ++nPrecisePrinted;
    // A bound's type is its define's own, apart from those three.
    if (sKind == "SDefineKindInt")
      CHECK((!Uses(SDefineBound::FIXED) && !Uses(SDefineBound::FLOAT) && !Uses(SDefineBound::PRECISE)));
    if (sKind == "SDefineKindFloat")
      CHECK((!Uses(SDefineBound::FIXED) && !Uses(SDefineBound::INT) && !Uses(SDefineBound::PRECISE)));
    if (sKind == "SDefineKindFixed")
      CHECK(!Uses(SDefineBound::PRECISE));
    if (sKind == "SDefineKindPreciseFixed")
      CHECK((!Uses(SDefineBound::INT) && !Uses(SDefineBound::FLOAT)));
  }
  std::sort(WholeBounds.begin(), WholeBounds.end());
  std::sort(FixedPreciseBounds.begin(), FixedPreciseBounds.end());
  CHECK(WholeBounds == std::vector<std::string>{
                         "NAir::INTERCEPTION_DAMAGE_SCALE",
                         "NCountry::GIE_DIVISION_ATTACK_BONUS_AGAINST_OCCUPIER",
                         "NCountry::GIE_DIVISION_ATTACK_BONUS_ON_CORE",
                         "NCountry::GIE_DIVISION_DEFENSE_BONUS_AGAINST_OCCUPIER",
                         "NCountry::GIE_DIVISION_DEFENSE_BONUS_ON_CORE",
                         "NCountry::GIE_ESCAPING_DIVISIONS_AMOUNT_RATIO",
                         "NCountry::GIE_ESCAPING_DIVISIONS_EQUIPMENT_RATIO",
                         "NCountry::GIE_ESCAPING_DIVISIONS_XP_BOOST",
                         "NCountry::GIE_EXILE_TRANSFER_ON_LEADER_CAPITULATION_MANPOWER_FACTOR",
                         "NNavy::AIR_SPOTTER_DETECTION_FACTOR",
                         "NNavy::BASE_SPOTTING",
                         "NNavy::BASE_SPOTTING_FROM_AIR",
                         "NNavy::BASE_SPOTTING_FROM_DECRYPTION",
                         "NNavy::BASE_SPOTTING_FROM_NAVY",
                         "NNavy::BASE_SPOTTING_FROM_RADAR",
                         "NNavy::MIN_SPOTTING_PROGRESS",
                         "NNavy::NAVY_SPOTTER_DETECTION_FACTOR",
                         "NNavy::SPOTTING_MISSION_DETECTION_THRESHOLD_LOW",
                         "NNavy::SPOTTING_MISSION_DETECTION_THRESHOLD_MEDIUM",
                       });
  CHECK(FloatBounds == std::vector<std::string>{"NMilitary::DAMAGE_SPLIT_ON_FIRST_TARGET"});
  CHECK(FixedPreciseBounds == std::vector<std::string>{
                                "NAI::CASUALTY_RATIO_TO_NOT_SEND_EXPEDITIONARIES",
                                "NAI::CASUALTY_RATIO_TO_PULL_EXPEDITIONARIES_BACK",
                                "NCountry::COUNTRY_MANPOWER_CAPITULATED_CORE_GAIN_FACTOR",
                                "NCountry::COUNTRY_MANPOWER_CAPITULATED_FREE_POOL_FACTOR",
                                "NCountry::COUNTRY_MANPOWER_CAPITULATED_NON_CORE_GAIN_FACTOR",
                                "NCountry::GIE_MANPOWER_TOTAL_MAX_FACTOR",
                                "NCountry::GIE_VETERAN_MANPOWER_CORE_GAIN_FACTOR",
                                "NCountry::GIE_VETERAN_MANPOWER_NON_CORE_GAIN_FACTOR",
                                "NNavy::WAR_SCORE_GAIN_FOR_SUNK_SHIP_MANPOWER_FACTOR",
                                "NNavy::WAR_SCORE_GAIN_FOR_SUNK_SHIP_PRODUCTION_COST_FACTOR",
                                "NOperatives::PROPAGANDA_COUNTRY_STACKING_FACTOR",
                                "NOperatives::PROPAGANDA_DEFENSE_FACTOR",
                                "NOperatives::PROPAGANDA_OPERATIVE_STACKING_FACTOR",
                                "NOperatives::PROPAGANDA_SUB_NETWORK_STRENGTH_FACTOR",
                              });
  CHECK(nPrecisePrinted == 10);
}

TEST_CASE("The colour defines register in their fixed order", "[defines][manifest]")
{
  std::vector<std::string> Colors;
  for (const SManifestRow& Row : ROWS)
    if (std::string(Row.pszKind) == "SDefineKindColor")
      Colors.push_back(QualifiedName(Row));
  const std::vector<std::string> Expected = {
    "NFriendGUI::OFFLINE_COLOR",
    "NFriendGUI::ONLINE_COLOR",
    "NGraphics::RAILWAY_MAP_ARROW_COLOR_DEFAULT",
    "NGraphics::RAILWAY_MAP_ARROW_COLOR_CONSTRUCTION",
    "NGraphics::RAILWAY_MAP_ARROW_COLOR_CONSTRUCTION_VALID",
    "NGraphics::RAILWAY_MAP_ARROW_COLOR_CONSTRUCTION_INVALID",
    "NGraphics::RAILWAY_MAP_ARROW_COLOR_DAMAGED",
    "NGraphics::RAILWAY_MAP_ARROW_COLOR_ONCOOLDOWN",
    "NGraphics::RAILWAY_MAP_ARROW_COLOR_HIGHLIGHTED",
    "NGraphics::RAILWAY_MAP_ARROW_COLOR_HIGHLIGHTED_CONSTRUCTION",
    "NGraphics::RAILWAY_MAP_ARROW_COLOR_HIGHLIGHTED_DAMAGED",
    "NGraphics::RAILWAY_MAP_ARROW_COLOR_HIGHLIGHTED_ONCOOLDOWN",
    "NGraphics::RAILWAY_MAP_ARROW_COLOR_HIGHLIGHTED_BOTTLENECK",
    "NGraphics::RAILWAY_MAP_ARROW_COLOR_HIGHLIGHTED_BOTTLENECK_MAXLEVEL",
    "NGraphics::RIVER_SUPPLY_MAP_ARROW_COLOR",
    "NGraphics::FLOWING_RIVER_SUPPLY_MAP_ARROW_COLOR",
    "NGraphics::SUPPLY_TO_CONSUMERS_MAP_ARROW_COLOR",
    "NGraphics::NODE_FLOW_IN_CURRENT_RANGE_COLOR",
    "NGraphics::NODE_FLOW_IN_HALF_RANGE_COLOR",
    "NGraphics::NODE_FLOW_IN_FULL_RANGE_COLOR",
    "NGraphics::PRIDE_OF_THE_FLEET_MODULATE",
    "NGraphics::AMBIENT_LIGHT_POS_X",
    "NGraphics::AMBIENT_LIGHT_NEG_X",
    "NGraphics::AMBIENT_LIGHT_POS_Y",
    "NGraphics::AMBIENT_LIGHT_NEG_Y",
    "NGraphics::AMBIENT_LIGHT_POS_Z",
    "NGraphics::AMBIENT_LIGHT_NEG_Z",
    "NGraphics::SUN_DIFFUSE_COLOR",
    "NGraphics::MOON_DIFFUSE_COLOR",
    "NGraphics::LAND_COMBAT_BALANCED_COLOR",
    "NGraphics::LAND_COMBAT_LOSING_COLOR",
    "NGraphics::LAND_COMBAT_WINNING_COLOR",
    "NGraphics::TRADE_ROUTE_BAD_EFFICIENCY_ROUTE_COLOR",
    "NGraphics::TRADE_ROUTE_BAD_EFFICIENCY_HOTSPOT_COLOR",
    "NGraphics::TRADE_ROUTE_PRODUCTION_TRANSFER_COLOR",
    "NGraphics::TRADE_ROUTE_SUPPLIES_TRANSFER_COLOR",
    "NGraphics::TRADE_ROUTE_RESOURCE_EXPORT_COLOR",
    "NGraphics::TRADE_ROUTE_RESOURCE_IMPORT_COLOR",
    "NGraphics::TRADE_ROUTE_LEND_LEASE_EXPORT_COLOR",
    "NGraphics::TRADE_ROUTE_LEND_LEASE_IMPORT_COLOR",
    "NInterface::NO_COMBATS_COLOR",
    "NInterface::SUCCESFUL_COMBATS_COLOR",
    "NInterface::MIN_NON_SUCCESSFUL_COMBAT_COLOR",
    "NInterface::MID_NON_SUCCESSFUL_COMBAT_COLOR",
    "NInterface::MAX_NON_SUCCESSFUL_COMBAT_COLOR",
    "NGraphics::OCCUPATION_RESISTANCE_NON_INITIALIZED_COLOR",
    "NGraphics::GRADIENT_BORDERS_ONE_COLOR_FOR_PEACE_CONFERENCE",
    "NGraphics::INTEL_LEDGER_NAVY_REGION_COLOR_WITH_MISSION",
    "NGraphics::INTEL_LEDGER_NAVY_REGION_COLOR_WITH_MISSION_AND_TASKFORCES_IN_REGION",
    "NGraphics::INTEL_LEDGER_AIR_REGION_COLOR",
    "NGraphics::INTEL_LEDGER_GRAPH_RED",
    "NGraphics::INTEL_LEDGER_GRAPH_GREEN",
    "NGraphics::SUPPLY_CAPITAL_COLOR",
    "NGraphics::SUPPLY_NAVAL_NODE_COLOR",
    "NGraphics::SUPPLY_LAND_NODE_COLOR",
    "NGraphics::SUPPLY_SELECTED_NODE_COLOR",
    "NGraphics::COUP_GREEN",
    "NGraphics::COUP_RED",
    "NMapMode::RAILWAY_GUN_RANGE_INDICATOR_DEFAULT_COLOR",
    "NMapMode::SUPPLY_COUNTRY_BORDER_PLAYER_COLOR",
    "NMapMode::SUPPLY_COUNTRY_BORDER_FRIEND_COLOR",
    "NMapMode::SUPPLY_COUNTRY_BORDER_ACCESS_COLOR",
  };
  CHECK(Colors == Expected);
}

TEST_CASE_METHOD(CManifestFixture, "A define file that sets every define in range loads without a word",
                 "[defines][manifest]")
{
  Define(DefineFile(EValue::InRange));
  CScopedCapturingLogger Log;
  LoadDefines();

  CHECK(Capture.Count() == 0);
  CHECK(Log->Count("LUA Error") == 0);
  for (const SLoggedLine& Line : GameDefineLines(Log.Get()))
    FAIL_CHECK(Line.sFile << ":" << Line.nLine << ": " << Line.sText);
  // The count line counts every registered helper: the game's, and any a
  // test executable adds beside them.
  CHECK(Log->Count(std::to_string(gDefineRegistry.GetSize()) + " defines loaded\n") == 1);
  CHECK(RegisteredGameDefines().size() == 3660u);
  if (gDefineRegistry.GetSize() == 3660)
    CHECK(Log->Count("3660 defines loaded\n") == 1);
}

TEST_CASE_METHOD(CManifestFixture, "Every bounded define beyond a bound gives its one warning at its row",
                 "[defines][manifest]")
{
  struct SCase
  {
    EValue eValue;
    const char* pszWarned;
    const char* pszNotWarned;
    bool (*pHasBound)(const SManifestRow&);
    size_t nExpected;
  };
  const SCase Cases[] = {
    {EValue::BelowMin, " is too small; clamping to minimum value ", " is too large; ", HasMin, 527},
    {EValue::AboveMax, " is too large; clamping to maximum value ", " is too small; ", HasMax, 99},
  };
  for (const SCase& Case : Cases)
  {
    CAPTURE(Case.pszWarned);
    Define(DefineFile(Case.eValue));
    CScopedCapturingLogger Log;
    LoadDefines();

    std::map<std::string, SLoggedLine> Warnings; // by the name in the warning
    for (const SLoggedLine& Line : GameDefineLines(Log.Get()))
    {
      CHECK(Line.sText.find(Case.pszNotWarned) == std::string::npos);
      const std::string sOpening = "Warning for define \"";
      if (Line.sText.rfind(sOpening, 0) != 0 || Line.sText.find(Case.pszWarned) == std::string::npos)
      {
        FAIL_CHECK(Line.sFile << ":" << Line.nLine << ": " << Line.sText);
        continue;
      }
      const size_t nNameEnd = Line.sText.find('"', sOpening.size());
      const std::string sName = Line.sText.substr(sOpening.size(), nNameEnd - sOpening.size());
      CHECK(Warnings.emplace(sName, Line).second);
    }
    size_t nBounded = 0;
    for (const SManifestRow& Row : ROWS)
    {
      if (!Case.pHasBound(Row))
        continue;
      ++nBounded;
      const std::string sName = std::string(Row.pszCategory) + "." + Row.pszName;
      CAPTURE(sName);
      const auto Found = Warnings.find(sName);
      REQUIRE(Found != Warnings.end());
      CHECK(Found->second.sFile == Row.pszFile);
      CHECK(Found->second.nLine == Row.nLine);
    }
    CHECK(nBounded == Case.nExpected);
    CHECK(Warnings.size() == Case.nExpected);
  }
}

TEST_CASE_METHOD(CManifestFixture, "Warnings print each bound in the type its row gives it", "[defines][manifest]")
{
  struct SCase
  {
    const char* pszAssignment;
    const char* pszWarning;
  };
  const SCase Cases[] = {
    // A fixed define with a whole-number bound.
    {"NNavy.BASE_SPOTTING = -0.25",
     "Warning for define \"NNavy.BASE_SPOTTING\":  Value -0.250 is too small; clamping to minimum value 0.\n"},
    {"NCountry.GIE_ESCAPING_DIVISIONS_XP_BOOST = -1",
     "Warning for define \"NCountry.GIE_ESCAPING_DIVISIONS_XP_BOOST\":  Value -1.000 is too small; clamping to minimum "
     "value 0.\n"},
    // The fixed define with a float maximum.
    {"NMilitary.DAMAGE_SPLIT_ON_FIRST_TARGET = 1",
     "Warning for define \"NMilitary.DAMAGE_SPLIT_ON_FIRST_TARGET\":  Value 1.000 is too large; clamping to maximum "
     "value 0.9.\n"},
    // Fixed bounds.
    {"NNavy.CHANCE_TO_DAMAGE_PART_ON_CRITICAL_HIT = 1.5",
     "Warning for define \"NNavy.CHANCE_TO_DAMAGE_PART_ON_CRITICAL_HIT\":  Value 1.500 is too large; clamping to "
     "maximum value 1.000.\n"},
    {"NOperatives.BOOST_IDEOLOGY_MAX_DRIFT_BY_OPERATIVE = -2",
     "Warning for define \"NOperatives.BOOST_IDEOLOGY_MAX_DRIFT_BY_OPERATIVE\":  Value -2.000 is too small; clamping "
     "to minimum value -1.000.\n"},
    {"NResistance.RESISTANCE_COOLDOWN_WHEN_DISABLED = 0.5",
     "Warning for define \"NResistance.RESISTANCE_COOLDOWN_WHEN_DISABLED\":  Value 0.500 is too large; clamping to "
     "maximum value 0.000.\n"},
    // Precise defines: a precise bound with five decimals, a fixed one with three.
    {"NAI.EXPEDITIONARY_CASUALTY_DECAY_RATIO = -0.25",
     "Warning for define \"NAI.EXPEDITIONARY_CASUALTY_DECAY_RATIO\":  Value -0.25 is too small; clamping to minimum "
     "value 0.00000.\n"},
    {"NOperatives.PROPAGANDA_DEFENSE_FACTOR = -0.25",
     "Warning for define \"NOperatives.PROPAGANDA_DEFENSE_FACTOR\":  Value -0.25 is too small; clamping to minimum "
     "value 0.000.\n"},
    // Int and float defines.
    {"NSupply.TRAIN_ANTI_AIR_HIT_ROLL_COUNT = 0",
     "Warning for define \"NSupply.TRAIN_ANTI_AIR_HIT_ROLL_COUNT\":  Value 0 is too small; clamping to minimum value "
     "1.\n"},
    {"NInterface.OPERATIVE_MISSION_EFFICIENCY_ANIMATION_TIME_MAX = 90",
     "Warning for define \"NInterface.OPERATIVE_MISSION_EFFICIENCY_ANIMATION_TIME_MAX\":  Value 90 is too large; "
     "clamping to maximum value 60.\n"},
    {"NInterface.OPERATIVE_MISSION_EFFICIENCY_ANIMATION_TIME_MAX = 0.005",
     "Warning for define \"NInterface.OPERATIVE_MISSION_EFFICIENCY_ANIMATION_TIME_MAX\":  Value 0.005 is too small; "
     "clamping to minimum value 0.01.\n"},
  };
  for (const SCase& Case : Cases)
  {
    CAPTURE(Case.pszAssignment);
    Define(DefineFile(EValue::InRange) + "NDefines." + Case.pszAssignment + "\n");
    CScopedCapturingLogger Log;
    LoadDefines();
    const std::vector<SLoggedLine> Lines = GameDefineLines(Log.Get());
    REQUIRE(Lines.size() == 1);
    CHECK(Lines[0].sText == Case.pszWarning);
  }
}
