#include "defines.h"
#include "defines_registry.h"

#include "qor_core/vfs_fixture.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

// Defines of the tests' own, registered like the game's.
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

namespace
{

using namespace NDefines;

// A scratch tree mounted as the virtual file system, a capturing logger and
// the tests' defines reset to their initial values.
class CDefinesFixture : public CVfsFixture
{
public:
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
}
)";

} // namespace

TEST_CASE("Define helpers register in declaration order with their qualified names", "[defines]")
{
  std::vector<std::string> Names;
  for (NDefines::CDefineRegistryHelperBase* pHelper : gDefineRegistry)
    Names.push_back(pHelper->GetName());
  const std::vector<std::string> Expected = {
    "NTestA::COUNT",   "NTestA::LEVEL",   "NTestA::RATIO",  "NTestA::SPOTTING",
    "NTestA::SPLIT",   "NTestA::SPEED",   "NTestA::PRECISE", "NTestA::PRECISE_BY_FIXED",
    "NTestB::LABEL",   "NTestB::LIST",    "NTestB::FLOOR",  "NTestB::SPEEDS"};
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
  CHECK(Log->Count("Warning for define") == 0);
  CHECK(Log->Count("Error reading") == 0);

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
    CHECK(CaseLogger->Count("Warning for define") == (Case.pszWarning ? 1u : 0u));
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
  gDefineRegistry[0]->ReadFromLua(NoState);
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
