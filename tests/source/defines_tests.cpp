#include "defines.h"
#include "defines_ai.h"
#include "defines_game.h"
#include "defines_linearcolor.h"
#include "defines_military.h"
#include "defines_registry.h"
#include "source/defines_restore.h"

#include "qor_core/vfs_fixture.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

// Defines of the tests' own, registered like the game's; their messages name
// this source.
#define QOR_DEFINES_EMIT
#include "defines_manifest.h"
QOR_DEFINE(NTestA, COUNT, SDefineKindInt)
QOR_DEFINE_BOUNDED(NTestA, LEVEL, SDefineKindInt, SDefineBound::Int(1), SDefineBound::Int(10))
QOR_DEFINE_BOUNDED(NTestA, RATIO, SDefineKindFixed, SDefineBound::Fixed(0.0), SDefineBound::Fixed(1.0))
QOR_DEFINE_BOUNDED(NTestA, SPOTTING, SDefineKindFixed, SDefineBound::Int(0), SDefineBound::None())
QOR_DEFINE_BOUNDED(NTestA, SPLIT, SDefineKindFixed, SDefineBound::None(), SDefineBound::Float(0.9f))
QOR_DEFINE_BOUNDED(NTestA, SPEED, SDefineKindFloat, SDefineBound::Float(0.5f), SDefineBound::None())
QOR_DEFINE_BOUNDED(NTestA, PRECISE, SDefineKindPreciseFixed, SDefineBound::Precise(0.25), SDefineBound::None())
QOR_DEFINE_BOUNDED(NTestA, PRECISE_BY_FIXED, SDefineKindPreciseFixed, SDefineBound::Fixed(0.5), SDefineBound::None())
QOR_DEFINE(NTestB, LABEL, SDefineKindString)
QOR_DEFINE(NTestB, LIST, SDefineKindIntArray)
QOR_DEFINE_BOUNDED(NTestB, FLOOR, SDefineKindInt, SDefineBound::Int(5), SDefineBound::None())
QOR_DEFINE_COUNTED(NTestB, SPEEDS, 5)
QOR_DEFINE(NTestC, TINT, SDefineKindColor)
QOR_DEFINE(NTestC, START, SDefineKindDate)
QOR_DEFINE(NTestC, RADAR, SDefineKindIntelValues)
QOR_DEFINE(NTestC, NAMES, SDefineKindStringArray)
#undef QOR_DEFINES_EMIT

namespace
{
// The defines as the start-up initialisers left them, before any test runs.
struct SInitialDefines
{
  CColor Tint;
  CGameDate Start;
  SCountryIntelInstance Radar;
  bool bLabelEmpty;
  bool bArraysEmpty;
};
const SInitialDefines s_InitialDefines = {
  NDefines::NTestC::TINT, NDefines::NTestC::START, NDefines::NTestC::RADAR, NDefines::NTestB::LABEL.IsEmpty(),
  NDefines::NTestB::LIST.GetSize() == 0 && NDefines::NTestB::SPEEDS.GetSize() == 0 &&
    NDefines::NTestC::NAMES.GetSize() == 0};
} // namespace

namespace
{

using namespace NDefines;

// The intel values the fixture starts from, so that a read shows.
SCountryIntelInstance SevenEach()
{
  const CFixedPoint Seven = CFixedPoint::FromRaw(7);
  return {Seven, Seven, Seven, Seven};
}

// A scratch tree mounted as the virtual file system, a capturing logger and
// the tests' defines reset to their initial values; the game's defines, which
// every load clamps, are put back afterwards.
class CDefinesFixture : public CVfsFixture
{
public:
  CDefinesRestore Restore;

  CDefinesFixture()
  {
    NTestA::COUNT = 0;
    NTestA::LEVEL = 0;
    NTestA::RATIO = CFixedPoint::FromRaw(0);
    NTestA::SPOTTING = CFixedPoint::FromRaw(0);
    NTestA::SPLIT = CFixedPoint::FromRaw(0);
    NTestA::SPEED = 0.0f;
    NTestA::PRECISE = CPreciseFixedPoint::FromRaw(0);
    NTestA::PRECISE_BY_FIXED = CPreciseFixedPoint::FromRaw(0);
    NTestB::LABEL = "";
    NTestB::LIST.Clear();
    NTestB::FLOOR = 0;
    NTestB::SPEEDS.Clear();
    NTestC::TINT.SetComponents(0.1f, 0.2f, 0.3f, 0.4f);
    NTestC::START.SetFromString(CString("1900.6.6.6"));
    NTestC::RADAR = SevenEach();
    NTestC::NAMES.Clear();
  }

  // The readers report every missing value of the tests' partial trees.
  CAssertCapture Capture;

  void Define(const std::string& sFile, const std::string& sText) { MakeDataFile("common/defines/" + sFile, sText); }
};

const char* const FULL_DEFINES = R"(
NDefines = {
  NTestA = { COUNT = 7, LEVEL = 4, RATIO = 0.5, SPOTTING = 2, SPLIT = 0.25, SPEED = 1.5,
             PRECISE = 0.5, PRECISE_BY_FIXED = 1 },
  NTestB = { LABEL = "first", LIST = { 1, 2, 3 }, FLOOR = 9, SPEEDS = { 1, 2, 3, 4, 5 } },
  NTestC = { TINT = { 0.25, 0.5, 0.75, 1 }, START = "1936.1.1.12", RADAR = { 1, 2, 3, 4 }, NAMES = { "x" } },
}
)";

bool IsTestDefine(const NDefines::CDefineRegistryHelperBase* pHelper)
{
  return std::strncmp(pHelper->GetName(), "NTest", 5) == 0;
}

// The game's own defines are linked in beside the tests'; their categories
// are missing from the tests' trees, one "is not a lua table" entry each.
size_t CountGameDefines()
{
  size_t n = 0;
  for (NDefines::CDefineRegistryHelperBase* pHelper : gDefineRegistry)
    n += IsTestDefine(pHelper) ? 0 : 1;
  return n;
}

NDefines::CDefineRegistryHelperBase* FindDefineHelper(const char* pszName)
{
  for (NDefines::CDefineRegistryHelperBase* pHelper : gDefineRegistry)
    if (std::strcmp(pHelper->GetName(), pszName) == 0)
      return pHelper;
  return nullptr;
}

std::vector<int32_t> IntelRaws(const SCountryIntelInstance& Values)
{
  return {Values._Civilian.GetRaw(), Values._Army.GetRaw(), Values._Navy.GetRaw(), Values._Air.GetRaw()};
}

// Turns the graphics layer's linear-colour switch on for one scope.
class CScopedLinearColorSpace
{
public:
  explicit CScopedLinearColorSpace(bool bLinear) : _bPrevious(IsLinearColorSpace()) { SetLinearColorSpace(bLinear); }
  ~CScopedLinearColorSpace() { SetLinearColorSpace(_bPrevious); }
  CScopedLinearColorSpace(const CScopedLinearColorSpace&) = delete;
  CScopedLinearColorSpace& operator=(const CScopedLinearColorSpace&) = delete;

private:
  bool _bPrevious;
};

} // namespace

TEST_CASE("Define helpers register in declaration order with their qualified names", "[defines]")
{
  std::vector<std::string> Names;
  for (NDefines::CDefineRegistryHelperBase* pHelper : gDefineRegistry)
    if (IsTestDefine(pHelper))
      Names.push_back(pHelper->GetName());
  const std::vector<std::string> Expected = {
    "NTestA::COUNT",   "NTestA::LEVEL",   "NTestA::RATIO",  "NTestA::SPOTTING",
    "NTestA::SPLIT",   "NTestA::SPEED",   "NTestA::PRECISE", "NTestA::PRECISE_BY_FIXED",
    "NTestB::LABEL",   "NTestB::LIST",    "NTestB::FLOOR",  "NTestB::SPEEDS",
    "NTestC::TINT",    "NTestC::START",   "NTestC::RADAR",  "NTestC::NAMES"};
  CHECK(Names == Expected);
}

TEST_CASE_METHOD(CDefinesFixture, "LoadDefines runs the lua files in listing order in one state", "[defines]")
{
  // a.lua builds the table, b.lua and sub/c.lua change it; the .txt file and
  // a file of another directory are never run (they would fail the load).
  Define("a.lua", FULL_DEFINES);
  Define("b.lua", "NDefines.NTestA.COUNT = NDefines.NTestA.COUNT + 1\nNDefines.NTestB.LABEL = 'b'\n");
  Define("sub/c.lua", "NDefines.NTestA.COUNT = NDefines.NTestA.COUNT * 10\n");
  Define("notes.txt", "this is not lua (\n");
  Define("zzz_nodotlua", "NDefines.NTestB.LABEL = NDefines.NTestB.LABEL .. '+nodot'\n");
  MakeDataFile("common/other.lua", "error('not a define file')\n");

  CScopedCapturingLogger Log;
  LoadDefines();

  CHECK(NTestA::COUNT == 80); // (7 + 1) * 10: a, b, then the subdirectory
  CHECK(NTestB::LABEL == CString("b+nodot"));
  CHECK(NTestA::LEVEL == 4);
  CHECK(NTestA::RATIO.GetRaw() == 500);
  CHECK(NTestB::LIST.GetSize() == 3);
  CHECK(Log->Count(std::to_string(gDefineRegistry.GetSize()) + " defines loaded\n") == 1);
  CHECK(Log->Count("Warning for define \"NTest") == 0);
  CHECK(Log->Count("Error reading") == CountGameDefines());
  CHECK(NTestC::START.ToString() == CString("1936.1.1.12"));
  CHECK(IntelRaws(NTestC::RADAR) == std::vector<int32_t>{1000, 2000, 3000, 4000});

  SECTION("a second load with the same files gives the same values")
  {
    LoadDefines();
    CHECK(NTestA::COUNT == 80);
    CHECK(NTestB::LABEL == CString("b+nodot"));
  }
}

TEST_CASE_METHOD(CDefinesFixture, "A failing define file changes no define", "[defines]")
{
  Define("a.lua", FULL_DEFINES);
  LoadDefines();
  REQUIRE(NTestA::COUNT == 7);

  Define("a.lua", "NDefines = { NTestA = { COUNT = 1 }, NTestB = {} }\n");
  Define("b.lua", "NDefines.NTestA.COUNT = = 2\n");
  Define("c.lua", "NDefines.NTestA.COUNT = 3\n");
  Capture.Clear();
  CScopedCapturingLogger Log;
  LoadDefines();

  CHECK(NTestA::COUNT == 7);
  CHECK(NTestB::LABEL == CString("first"));
  CHECK(NTestB::LIST.GetSize() == 3);
  CHECK(NTestC::TINT.GetRed() == 0.25f);
  CHECK(NTestC::START.ToString() == CString("1936.1.1.12"));
  CHECK(IntelRaws(NTestC::RADAR) == std::vector<int32_t>{1000, 2000, 3000, 4000});
  CHECK(Capture.Count("!\"An error occured when loading. Defines won't be reloaded\"") == 1);
  CHECK(Log->Count("\nLUA Error: ") == 1);
  CHECK(Log->Count("An error occured when loading defines in common/defines/b.lua. Defines won't be reloaded.\n") == 1);
  CHECK(Log->Count("defines loaded") == 0);
}

TEST_CASE_METHOD(CDefinesFixture, "Bounded defines are clamped with the warning in their own text form", "[defines]")
{
  struct SCase
  {
    const char* pszLua;
    const char* pszWarning;
  };
  const SCase Cases[] = {
    {"LEVEL = 0", "Warning for define \"NTestA.LEVEL\":  Value 0 is too small; clamping to minimum value 1.\n"},
    {"LEVEL = 12.9", "Warning for define \"NTestA.LEVEL\":  Value 12 is too large; clamping to maximum value 10.\n"},
    {"RATIO = 1.5",
     "Warning for define \"NTestA.RATIO\":  Value 1.500 is too large; clamping to maximum value 1.000.\n"},
    {"RATIO = -0.25",
     "Warning for define \"NTestA.RATIO\":  Value -0.250 is too small; clamping to minimum value 0.000.\n"},
    {"SPOTTING = -0.25",
     "Warning for define \"NTestA.SPOTTING\":  Value -0.250 is too small; clamping to minimum value 0.\n"},
    {"SPLIT = 1", "Warning for define \"NTestA.SPLIT\":  Value 1.000 is too large; clamping to maximum value 0.9.\n"},
    {"SPEED = 0.25", "Warning for define \"NTestA.SPEED\":  Value 0.25 is too small; clamping to minimum value 0.5.\n"},
    {"PRECISE = 0.125",
     "Warning for define \"NTestA.PRECISE\":  Value 0.125 is too small; clamping to minimum value 0.25000.\n"},
    {"PRECISE_BY_FIXED = 0.125",
     "Warning for define \"NTestA.PRECISE_BY_FIXED\":  Value 0.125 is too small; clamping to minimum value "
     "0.500.\n"},
    // Values equal to a bound stay as they are.
    {"LEVEL = 10; NDefines.NTestA.RATIO = 1; NDefines.NTestA.SPLIT = 0.9; NDefines.NTestA.PRECISE = 0.25", nullptr},
  };
  for (const SCase& Case : Cases)
  {
    CAPTURE(Case.pszLua);
    Define("a.lua", std::string("NDefines = { NTestA = { LEVEL = 4, RATIO = 0.5, SPOTTING = 1, SPLIT = 0.5, SPEED = 1,"
                                " PRECISE = 1, PRECISE_BY_FIXED = 1 }, NTestB = { FLOOR = 5, SPEEDS = {1,2,3,4,5} } }\n"
                                "NDefines.NTestA.") +
                      Case.pszLua + "\n");
    CScopedCapturingLogger CaseLogger;
    LoadDefines();
    CHECK(CaseLogger->Count("Warning for define \"NTest") == (Case.pszWarning ? 1u : 0u));
    if (Case.pszWarning)
      CHECK(CaseLogger->Count(Case.pszWarning) == 1);
  }
  CHECK(NTestA::LEVEL == 10);
  CHECK(NTestA::RATIO.GetRaw() == 1000);
  CHECK(NTestA::SPLIT.GetRaw() == 900);
}

TEST_CASE_METHOD(CDefinesFixture, "Missing categories keep the defines and still clamp", "[defines]")
{
  Define("a.lua", FULL_DEFINES);
  LoadDefines();

  const char* const Trees[] = {"NDefines = {}\n", "NDefines = 5\n", "NDefines = nil\n",
                               "NDefines = setmetatable({}, { __index = function() error('no') end })\n",
                               "setmetatable(_G, { __index = function() error('no') end })\n"};
  for (const char* pszTree : Trees)
  {
    CAPTURE(pszTree);
    Define("a.lua", pszTree);
    NTestB::FLOOR = 2;
    CScopedCapturingLogger CaseLogger;
    LoadDefines();
    CHECK(NTestA::COUNT == 7);
    CHECK(NTestB::LABEL == CString("first"));
    CHECK(CaseLogger->Count("Error reading \"COUNT\", \"NTestA\" is not a lua table\n") == 1);
    CHECK(CaseLogger->Count("Error reading \"LIST\", \"NTestB\" is not a lua table\n") == 1);
    CHECK(CaseLogger->Count("\" is not a lua table\n") == static_cast<size_t>(gDefineRegistry.GetSize()));
    CHECK(CaseLogger->Count("Value 2 is too small; clamping to minimum value 5.\n") == 1);
    CHECK(NTestB::FLOOR == 5);
  }
}

TEST_CASE_METHOD(CDefinesFixture, "A define without a Lua state is reported and not read", "[defines]")
{
  CScopedCapturingLogger Log;
  luabind::object NoState;
  NDefines::CDefineRegistryHelperBase* pHelper = FindDefineHelper("NTestA::COUNT");
  REQUIRE(pHelper != nullptr);
  pHelper->ReadFromLua(NoState);
  CHECK(Log->Count("Error reading \"COUNT\": no lua object named NTestA\n") == 1);
}

TEST_CASE_METHOD(CDefinesFixture, "A failed cast skips one define and the load goes on", "[defines]")
{
  Define("a.lua", "NDefines = { NTestA = { COUNT = 3 }, NTestB = { LIST = { 1, 'x' }, FLOOR = 7 } }\n");
  Capture.Clear();
  CScopedCapturingLogger Log;
  LoadDefines();
  CHECK(Capture.Count("Define cast failed") == 1);
  CHECK(Log->Count("Unable to load a define: unable to make cast\n") == 1);
  CHECK(NTestA::COUNT == 3);
  CHECK(NTestB::FLOOR == 7);
  CHECK(Log->Count(std::to_string(gDefineRegistry.GetSize()) + " defines loaded\n") == 1);
}

TEST_CASE_METHOD(CDefinesFixture, "A counted float array is padded or cut to its count", "[defines]")
{
  struct SCase
  {
    const char* pszList;
    std::vector<float> Expected;
    const char* pszWarning;
  };
  const SCase Cases[] = {
    {"{ 1, 2, 3 }", {1, 2, 3, 0, 0},
     "Warning for define \"NTestB.SPEEDS\":  Not enough elements (3); appending default value 0 up to the expected 5 "
     "elements.\n"},
    {"{}", {0, 0, 0, 0, 0},
     "Warning for define \"NTestB.SPEEDS\":  Not enough elements (0); appending default value 0 up to the expected 5 "
     "elements.\n"},
    {"{ 1, 2, 3, 4, 5, 6, 7 }", {1, 2, 3, 4, 5},
     "Warning for define \"NTestB.SPEEDS\":  Too many elements (7); truncating down to the expected 5 elements.\n"},
    {"{ 5, 4, 3, 2, 1 }", {5, 4, 3, 2, 1}, nullptr},
  };
  for (const SCase& Case : Cases)
  {
    CAPTURE(Case.pszList);
    Define("a.lua", std::string("NDefines = { NTestB = { SPEEDS = ") + Case.pszList + " } }\n");
    CScopedCapturingLogger CaseLogger;
    LoadDefines();
    std::vector<float> Values(NTestB::SPEEDS.begin(), NTestB::SPEEDS.end());
    CHECK(Values == Case.Expected);
    CHECK(CaseLogger->Count("NTestB.SPEEDS") == (Case.pszWarning ? 1u : 0u));
    if (Case.pszWarning)
      CHECK(CaseLogger->Count(Case.pszWarning) == 1);
  }
}

TEST_CASE("Array repairs bring a list to its count or to a pair", "[defines]")
{
  const auto Raws = [](const CQorArray<CFixedPoint>& Array) {
    std::vector<int32_t> Result;
    for (CFixedPoint Value : Array)
      Result.push_back(Value.GetRaw());
    return Result;
  };

  SECTION("counted lists")
  {
    struct SCase
    {
      std::vector<int32_t> Before;
      std::vector<int32_t> After;
      bool bLogged;
    };
    const SCase Cases[] = {
      {{1, 2, 3}, {1, 2, 3, 1000, 1000}, true},
      {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5}, true},
      {{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, false},
      {{}, {1000, 1000, 1000, 1000, 1000}, true},
    };
    for (const SCase& Case : Cases)
    {
      CQorArray<CFixedPoint> Array;
      for (int32_t nRaw : Case.Before)
        Array.Insert(Array.GetSize(), CFixedPoint::FromRaw(nRaw));
      CScopedCapturingLogger Log;
      RepairDefineArrayCount(158, "NDefines::NMilitary::PLAN_EXECUTE_SUPPLY_CHECK needs %d entries", Array, 5,
                             CFixedPoint::FromRaw(1000));
      CHECK(Raws(Array) == Case.After);
      CHECK(Log->Count("NDefines::NMilitary::PLAN_EXECUTE_SUPPLY_CHECK needs 5 entries\n") == (Case.bLogged ? 1u : 0u));
    }
  }

  SECTION("pairs")
  {
    const char* const pszText = "non existing or invalid NDefines::NOperatives::OPERATIVE_SLOTS_FROM_FACTION_MEMBERS_FOR_SPY_MASTER define";
    struct SCase
    {
      std::vector<int32_t> Before;
      std::vector<int32_t> After;
    };
    const SCase Cases[] = {
      {{1, 2, 3, 4}, {1, 2, 3, 4}},
      {{1, 2, 3}, {500, 0}},
      {{}, {500, 0}},
    };
    for (const SCase& Case : Cases)
    {
      CQorArray<CFixedPoint> Array;
      for (int32_t nRaw : Case.Before)
        Array.Insert(Array.GetSize(), CFixedPoint::FromRaw(nRaw));
      CScopedCapturingLogger Log;
      RepairDefinePairs(153, pszText, Array);
      CHECK(Raws(Array) == Case.After);
      CHECK(Log->Count(std::string(pszText) + "\n") == (Case.After == Case.Before ? 0u : 1u));
    }
  }
}

TEST_CASE("Defines start from their kind's initial value before any load", "[defines]")
{
  CHECK(s_InitialDefines.Tint.GetRed() == 1.0f);
  CHECK(s_InitialDefines.Tint.GetGreen() == 1.0f);
  CHECK(s_InitialDefines.Tint.GetBlue() == 1.0f);
  CHECK(s_InitialDefines.Tint.GetAlpha() == 1.0f);
  CHECK(s_InitialDefines.Start == CGameDate());
  CHECK(s_InitialDefines.Start.ToString() == CString("1.1.1.1"));
  CHECK(IntelRaws(s_InitialDefines.Radar) == std::vector<int32_t>{0, 0, 0, 0});
  CHECK(s_InitialDefines.bLabelEmpty);
  CHECK(s_InitialDefines.bArraysEmpty);
}

namespace
{
// A tree in which every define of NTestC but the one under test is valid.
std::string TreeWith(const char* pszName, const char* pszLua)
{
  return std::string("NDefines = { NTestC = { TINT = { 0, 0, 1 }, START = '1936.1.1', RADAR = { 1, 1, 1, 1 },"
                     " NAMES = {} } }\n"
                     "NDefines.NTestC.") +
         pszName + " = " + pszLua + "\n";
}

const char* const CAST_FAILED = "Unable to load a define: unable to make cast\n";

// Log lines that name the define pszName as a whole word (the game's own
// defines have longer names that contain the tests' short ones).
size_t CountMentions(const CCapturingLogger& Log, const std::string& sName)
{
  const auto IsNamePart = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; };
  size_t n = 0;
  for (const SLoggedLine& Line : Log.Lines())
  {
    for (size_t nAt = Line.sText.find(sName); nAt != std::string::npos; nAt = Line.sText.find(sName, nAt + 1))
    {
      const size_t nEnd = nAt + sName.size();
      const bool bStartsWord = nAt == 0 || !IsNamePart(Line.sText[nAt - 1]);
      const bool bEndsWord = nEnd == Line.sText.size() || !IsNamePart(Line.sText[nEnd]);
      if (bStartsWord && bEndsWord)
      {
        ++n;
        break;
      }
    }
  }
  return n;
}
} // namespace

TEST_CASE_METHOD(CDefinesFixture, "Colour defines read three numbers as hsv and four as rgba", "[defines]")
{
  const float fHalfLinear = std::pow(0.5f, 2.2f);
  const float fQuarterLinear = std::pow(0.25f, 2.2f);
  struct SCase
  {
    const char* pszLua;
    bool bLinear;
    float aExpected[4];
  };
  const SCase Cases[] = {
    {"{ 0, 0, 0.5 }", false, {0.5f, 0.5f, 0.5f, 1.0f}}, // no saturation: grey of the value
    {"{ 0.5, 1, 1 }", false, {0.0f, 1.0f, 1.0f, 1.0f}}, // half the circle: cyan
    {"{ 1, 1, 1 }", false, {1.0f, 0.0f, 0.0f, 1.0f}},   // a full turn falls in the last sector: red
    {"{ 0, 0, 0.5 }", true, {fHalfLinear, fHalfLinear, fHalfLinear, 1.0f}},
    {"{ 1, 0, 0, 0.5 }", true, {1.0f, 0.0f, 0.0f, 0.5f}},
    {"{ 0.5, 0.25, 1, 0.75 }", false, {0.5f, 0.25f, 1.0f, 0.75f}},
    {"{ 0.5, 0.25, 1, 0.75 }", true, {fHalfLinear, fQuarterLinear, 1.0f, 0.75f}}, // alpha stays
    // The walk ends at the fourth element; what follows is never looked at.
    {"{ 0.5, 0.25, 1, 0.75, 'ignored', 9 }", false, {0.5f, 0.25f, 1.0f, 0.75f}},
  };
  for (const SCase& Case : Cases)
  {
    CAPTURE(Case.pszLua, Case.bLinear);
    CScopedLinearColorSpace Linear(Case.bLinear);
    Define("a.lua", TreeWith("TINT", Case.pszLua));
    CScopedCapturingLogger Log;
    LoadDefines();
    CHECK(NTestC::TINT.GetRed() == Approx(Case.aExpected[0]).margin(1e-6));
    CHECK(NTestC::TINT.GetGreen() == Approx(Case.aExpected[1]).margin(1e-6));
    CHECK(NTestC::TINT.GetBlue() == Approx(Case.aExpected[2]).margin(1e-6));
    CHECK(NTestC::TINT.GetAlpha() == Case.aExpected[3]);
    CHECK(CountMentions(Log.Get(), "TINT") == 0);
    CHECK(Capture.Count() == 0);
  }
}

TEST_CASE_METHOD(CDefinesFixture, "A colour define that cannot be read keeps its colour", "[defines]")
{
  const char* const pszCountText =
    "Error reading lua value \"TINT\": expected 3 parameters (hsv) or 4 parameters (rgba)\n";
  struct SCase
  {
    const char* pszLua;
    const char* pszLogged;                // the one entry about the colour, or none
    std::vector<std::string> Assertions;  // exactly these, in any order
  };
  const SCase Cases[] = {
    {"{ 1, 0 }", pszCountText, {"!\"Error reading lua value\""}},
    {"{}", pszCountText, {"!\"Error reading lua value\""}},
    {"{ x = 1 }", pszCountText, {"!\"Error reading lua value\""}},
    // Not a table: two checks and nothing logged.
    {"'red'", nullptr, {"!\"incorrect lua value\"", "incorrect lua value: TINT"}},
    {"nil", nullptr, {"!\"incorrect lua value\"", "incorrect lua value: TINT"}},
    {"0.5", nullptr, {"!\"incorrect lua value\"", "incorrect lua value: TINT"}},
    // An element of the wrong kind ends the read; the loader reports it.
    {"{ 1, 'x', 0 }", CAST_FAILED, {"Define cast failed"}},
    {"{ '1', 0, 0 }", CAST_FAILED, {"Define cast failed"}},
    {"{ 0.5, 0.5, 0.5, true }", CAST_FAILED, {"Define cast failed"}},
    {"{ 1e300, 0, 0 }", CAST_FAILED, {"Define cast failed"}}, // beyond a float
  };
  for (const SCase& Case : Cases)
  {
    CAPTURE(Case.pszLua);
    NTestC::TINT.SetComponents(0.1f, 0.2f, 0.3f, 0.4f);
    Define("a.lua", TreeWith("TINT", Case.pszLua));
    Capture.Clear();
    CScopedCapturingLogger Log;
    LoadDefines();
    CHECK(NTestC::TINT.GetRed() == 0.1f);
    CHECK(NTestC::TINT.GetGreen() == 0.2f);
    CHECK(NTestC::TINT.GetBlue() == 0.3f);
    CHECK(NTestC::TINT.GetAlpha() == 0.4f);
    if (Case.pszLogged)
      CHECK(Log->Count(Case.pszLogged) == 1);
    CHECK(CountMentions(Log.Get(), "TINT") == (Case.pszLogged && Case.pszLogged != CAST_FAILED ? 1u : 0u));
    CHECK(Capture.Count() == Case.Assertions.size());
    for (const std::string& sAssertion : Case.Assertions)
      CHECK(Capture.Count(sAssertion) == 1);
    // The load went on with the next define.
    CHECK(NTestC::START.ToString() == CString("1936.1.1.1"));
  }

  SECTION("a metamethod that raises reads as a missing value")
  {
    Define("a.lua", "NDefines = { NTestC = setmetatable({ START = '1936.1.1', RADAR = { 1, 1, 1, 1 }, NAMES = {} },"
                    " { __index = function(t, k) if k == 'TINT' then error('no colour here') end end }) }\n");
    Capture.Clear();
    CScopedCapturingLogger Log;
    LoadDefines();
    CHECK(NTestC::TINT.GetRed() == 0.1f);
    CHECK(Log->Count("\nLUA Error: ") == 1);
    CHECK(Log->Count("no colour here") == 1);
    CHECK(Capture.Count("!\"incorrect lua value\"") == 1);
    CHECK(Capture.Count("incorrect lua value: TINT") == 1);
    CHECK(NTestC::START.ToString() == CString("1936.1.1.1"));
  }
}

TEST_CASE_METHOD(CDefinesFixture, "Date defines read year month and day with an optional hour", "[defines]")
{
  const char* const pszInvalid = "\nInvalid value for define: START\n";
  const char* const pszIncorrect = "\nincorrect define: START\n";
  struct SCase
  {
    const char* pszLua;
    const char* pszDate;   // as ToString writes it
    const char* pszLogged; // or none
  };
  const SCase Cases[] = {
    {"'2000.1.1'", "2000.1.1.1", nullptr}, // a missing hour is 1
    {"'1936.5.17.12'", "1936.5.17.12", nullptr},
    {"'1936.12.31.24'", "1936.12.31.24", nullptr},
    {"'1936.1.1.12 and more'", "1936.1.1.12", nullptr}, // the rest is ignored
    // Refused by the parser: the date stays.
    {"'2000.2.29'", "1900.6.6.6", pszInvalid}, // February always has 28 days
    {"'2000.1'", "1900.6.6.6", pszInvalid},
    {"'2000.13.1'", "1900.6.6.6", pszInvalid},
    {"'2000.1.1.25'", "1900.6.6.6", pszInvalid},
    {"'99998.1.1'", "1900.6.6.6", pszInvalid},
    {"'soon'", "1900.6.6.6", pszInvalid},
    // Not a string at all.
    {"2000", "1900.6.6.6", pszIncorrect},
    {"nil", "1900.6.6.6", pszIncorrect},
    {"{ 2000, 1, 1 }", "1900.6.6.6", pszIncorrect},
  };
  for (const SCase& Case : Cases)
  {
    CAPTURE(Case.pszLua);
    NTestC::START.SetFromString(CString("1900.6.6.6"));
    Define("a.lua", TreeWith("START", Case.pszLua));
    Capture.Clear();
    CScopedCapturingLogger Log;
    LoadDefines();
    CHECK(NTestC::START.ToString() == CString(Case.pszDate));
    CHECK(CountMentions(Log.Get(), "START") == (Case.pszLogged ? 1u : 0u));
    if (Case.pszLogged)
      CHECK(Log->Count(Case.pszLogged) == 1);
    CHECK(Capture.Count() == (Case.pszLogged == pszIncorrect ? 1u : 0u));
    CHECK(Capture.Count("!\"incorrect define\"") == (Case.pszLogged == pszIncorrect ? 1u : 0u));
  }
}

TEST_CASE_METHOD(CDefinesFixture, "Intel value defines read a list of exactly four numbers", "[defines]")
{
  const char* const pszCount = "Error reading lua value \"RADAR\": expected an array of 4 intel values\n";
  const std::vector<int32_t> Unchanged = {7, 7, 7, 7};
  struct SCase
  {
    const char* pszLua;
    std::vector<int32_t> Expected;
    std::vector<const char*> Logged; // entries about the define, in any order
    bool bCastFailed;
  };
  const SCase Cases[] = {
    {"{ 1, 2, 3, 4 }", {1000, 2000, 3000, 4000}, {}, false},
    {"{ 0.5, -1, 0, 2.25 }", {500, -1000, 0, 2250}, {}, false},
    {"{ 1, 2, 3 }", Unchanged, {pszCount}, false},
    {"{ 1, 2, 3, 4, 5 }", Unchanged, {pszCount}, false},
    {"{}", Unchanged, {pszCount}, false},
    // The list reader reports a value that is no list, then so does this one.
    {"nil", Unchanged, {"\nLUA Error: incorrect lua value: RADAR", pszCount}, false},
    {"'1,2,3,4'", Unchanged, {"\nLUA Error: incorrect lua value: RADAR", pszCount}, false},
    {"{ 1, 2, 'x', 4 }", Unchanged, {CAST_FAILED}, true},
    {"{ 1, 2, 3, 3e6 }", Unchanged, {CAST_FAILED}, true}, // beyond a fixed-point value
    {"{ 1, 2, 3, 0/0 }", Unchanged, {CAST_FAILED}, true},
  };
  for (const SCase& Case : Cases)
  {
    CAPTURE(Case.pszLua);
    NTestC::RADAR = SevenEach();
    Define("a.lua", TreeWith("RADAR", Case.pszLua));
    Capture.Clear();
    CScopedCapturingLogger Log;
    LoadDefines();
    CHECK(IntelRaws(NTestC::RADAR) == Case.Expected);
    size_t nAboutDefine = 0;
    for (const char* pszLogged : Case.Logged)
    {
      CHECK(Log->Count(pszLogged) == 1);
      nAboutDefine += pszLogged != CAST_FAILED ? 1 : 0;
    }
    CHECK(CountMentions(Log.Get(), "RADAR") == nAboutDefine);
    CHECK(Capture.Count("Define cast failed") == (Case.bCastFailed ? 1u : 0u));
  }
}

TEST_CASE_METHOD(CDefinesFixture, "A metamethod that never returns does not hang the colour reader", "[defines]")
{
  Define("a.lua", "NDefines = { NTestC = setmetatable({ START = '1936.1.1', RADAR = { 1, 1, 1, 1 }, NAMES = {} },"
                  " { __index = function(t, k) if k == 'TINT' then while true do end end end }) }\n");
  CScopedCapturingLogger Log;
  LoadDefines();
  CHECK(NTestC::TINT.GetRed() == 0.1f);
  CHECK(Log->Count("exceeded its instruction limit") == 1);
  CHECK(Capture.Count("incorrect lua value: TINT") == 1);
  CHECK(NTestC::START.ToString() == CString("1936.1.1.1"));
}

namespace
{
std::vector<int32_t> FixedRaws(const CQorArray<CFixedPoint>& Array)
{
  std::vector<int32_t> Raws;
  for (CFixedPoint Value : Array)
    Raws.push_back(Value.GetRaw());
  return Raws;
}

// The lines RepairDefineArrays logged, in order.
std::vector<std::string> RepairLines(const CCapturingLogger& Log)
{
  std::vector<std::string> Lines;
  for (const SLoggedLine& Line : Log.Lines())
    if (Line.sText.find(" needs ") != std::string::npos || Line.sText.find("non existing or invalid") == 0)
      Lines.push_back(Line.sText);
  return Lines;
}

const char* const AREA_DEFENSE_WEIGHTS[] = {
  "AREA_DEFENSE_CAPITAL_PEACE_VP_WEIGHT", "AREA_DEFENSE_CAPITAL_PEACE_COAST_WEIGHT",
  "AREA_DEFENSE_CAPITAL_PEACE_BASE_WEIGHT", "AREA_DEFENSE_CAPITAL_VP_WEIGHT",
  "AREA_DEFENSE_CAPITAL_COAST_WEIGHT",  "AREA_DEFENSE_CAPITAL_BASE_WEIGHT",
  "AREA_DEFENSE_HOME_VP_WEIGHT",        "AREA_DEFENSE_HOME_COAST_WEIGHT",
  "AREA_DEFENSE_HOME_BASE_WEIGHT",      "AREA_DEFENSE_OTHER_VP_WEIGHT",
  "AREA_DEFENSE_OTHER_COAST_WEIGHT",    "AREA_DEFENSE_OTHER_BASE_WEIGHT",
};

// Every list of the repairs at the length it needs.
std::string WholeRepairedLists()
{
  std::string sTree = "NDefines = { NOperatives = { OPERATIVE_SLOTS_FROM_FACTION_MEMBERS_FOR_SPY_MASTER = { 1, 2 } },"
                      " NMilitary = { PLAN_EXECUTE_SUPPLY_CHECK = { 1, 2, 3, 4, 5 },"
                      " PLAN_COHESION_WEIGHTS = { 1, 2, 3 } }, NAI = {} }\n";
  for (const char* pszName : AREA_DEFENSE_WEIGHTS)
    sTree += std::string("NDefines.NAI.") + pszName + " = { 1, 2, 3 }\n";
  return sTree;
}
} // namespace

TEST_CASE_METHOD(CDefinesFixture, "A load repairs the fifteen counted lists in their fixed order", "[defines]")
{
  SECTION("all fifteen, in order")
  {
    Define("a.lua", "NDefines = { NMilitary = { PLAN_EXECUTE_SUPPLY_CHECK = { 1, 2, 3 }, PLAN_COHESION_WEIGHTS = {} },"
                    " NOperatives = { OPERATIVE_SLOTS_FROM_FACTION_MEMBERS_FOR_SPY_MASTER = { 1 } }, NAI = {} }\n");
    CScopedCapturingLogger Log;
    LoadDefines();
    std::vector<std::string> Expected = {
      "non existing or invalid NDefines::NOperatives::OPERATIVE_SLOTS_FROM_FACTION_MEMBERS_FOR_SPY_MASTER define\n",
      "NDefines::NMilitary::PLAN_EXECUTE_SUPPLY_CHECK needs 5 entries\n",
      "NDefines::NMilitary::PLAN_COHESION_WEIGHTS needs 3 entries\n"};
    for (const char* pszName : AREA_DEFENSE_WEIGHTS)
      Expected.push_back(std::string("NDefines::NAI::") + pszName + " needs 3 entries\n");
    CHECK(RepairLines(Log.Get()) == Expected);
    CHECK(FixedRaws(NOperatives::OPERATIVE_SLOTS_FROM_FACTION_MEMBERS_FOR_SPY_MASTER) == std::vector<int32_t>{500, 0});
    CHECK(FixedRaws(NMilitary::PLAN_EXECUTE_SUPPLY_CHECK) == std::vector<int32_t>{1000, 2000, 3000, 1000, 1000});
    CHECK(FixedRaws(NMilitary::PLAN_COHESION_WEIGHTS) == std::vector<int32_t>{1000, 1000, 1000});
    CHECK(std::vector<float>(NAI::AREA_DEFENSE_OTHER_BASE_WEIGHT.begin(), NAI::AREA_DEFENSE_OTHER_BASE_WEIGHT.end()) ==
          std::vector<float>{0, 0, 0});
  }

  SECTION("each list by its count")
  {
    struct SCase
    {
      const char* pszAssignment;
      const char* pszLogged; // or none
      const CQorArray<CFixedPoint>* pList;
      std::vector<int32_t> Expected;
    };
    const SCase Cases[] = {
      {"NMilitary.PLAN_EXECUTE_SUPPLY_CHECK = { 1, 2, 3, 4, 5, 6 }",
       "NDefines::NMilitary::PLAN_EXECUTE_SUPPLY_CHECK needs 5 entries\n", &NMilitary::PLAN_EXECUTE_SUPPLY_CHECK,
       {1000, 2000, 3000, 4000, 5000}},
      {"NMilitary.PLAN_COHESION_WEIGHTS = { 0.5 }", "NDefines::NMilitary::PLAN_COHESION_WEIGHTS needs 3 entries\n",
       &NMilitary::PLAN_COHESION_WEIGHTS, {500, 1000, 1000}},
      {"NOperatives.OPERATIVE_SLOTS_FROM_FACTION_MEMBERS_FOR_SPY_MASTER = { 1, 2, 3, 4 }", nullptr,
       &NOperatives::OPERATIVE_SLOTS_FROM_FACTION_MEMBERS_FOR_SPY_MASTER, {1000, 2000, 3000, 4000}},
      {"NOperatives.OPERATIVE_SLOTS_FROM_FACTION_MEMBERS_FOR_SPY_MASTER = {}",
       "non existing or invalid NDefines::NOperatives::OPERATIVE_SLOTS_FROM_FACTION_MEMBERS_FOR_SPY_MASTER define\n",
       &NOperatives::OPERATIVE_SLOTS_FROM_FACTION_MEMBERS_FOR_SPY_MASTER, {500, 0}},
    };
    for (const SCase& Case : Cases)
    {
      CAPTURE(Case.pszAssignment);
      Define("a.lua", WholeRepairedLists() + "NDefines." + Case.pszAssignment + "\n");
      CScopedCapturingLogger Log;
      LoadDefines();
      CHECK(RepairLines(Log.Get()) ==
            (Case.pszLogged ? std::vector<std::string>{Case.pszLogged} : std::vector<std::string>{}));
      CHECK(FixedRaws(*Case.pList) == Case.Expected);
    }
  }

  SECTION("a failed load repairs nothing")
  {
    Define("a.lua", "NDefines = { NAI = {} }\n");
    Define("b.lua", "this is not lua (\n");
    CScopedCapturingLogger Log;
    LoadDefines();
    CHECK(RepairLines(Log.Get()).empty());
  }
}

TEST_CASE_METHOD(CDefinesFixture, "A category metamethod that makes coroutines does not hang the load", "[defines]")
{
  // Each coroutine stops short of its first instruction hook and makes more;
  // only the budget of the whole reading stops them.
  Define("a.lua", "local function grow() for i = 1, 50 do coroutine.resume(coroutine.create(grow)) end end\n"
                  "NDefines = { NTestA = { COUNT = 7 },\n"
                  "  NTestC = setmetatable({ START = '1936.1.1' }, { __index = function() grow() end }) }\n");
  CScopedCapturingLogger Log;
  const auto Start = std::chrono::steady_clock::now();
  LoadDefines();
  CHECK(std::chrono::steady_clock::now() - Start < std::chrono::seconds(10));
  CHECK(Log->Count("exceeded its instruction limit") >= 1);
  CHECK(NTestA::COUNT == 7);
  CHECK(NTestC::START.ToString() == CString("1936.1.1.1"));
  CHECK(Log->Count(" defines loaded") == 1);
}
