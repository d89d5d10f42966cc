#include "adjacencyrule.h"
#include "map.h"

#include "qor_core/file.h"
#include "qor_core/vfs_fixture.h"
#include "source/testworld/testmap.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

namespace
{
// The test map with its files on the virtual file system.
struct SMapWithFiles
{
  CVfsFixture Vfs;
  CTestMap TestMap;

  SMapWithFiles()
  {
    for (const auto& [sPath, sBytes] : CTestMap::Files())
      Vfs.MakeDataFile(sPath, sBytes);
  }
  CMap& Map() { return TestMap.Map(); }
  const CProvinceTemplate& Template(int32_t nProvince) { return Map().GetProvinceTemplate(nProvince); }
  const SProvinceAdjacency& Record(int32_t nFrom, int32_t nTo)
  {
    const SProvinceAdjacency* pRecord = Template(nFrom).FindNeighbour(nTo);
    REQUIRE(pRecord != nullptr);
    return *pRecord;
  }
};

std::vector<SStrait> Straits(const CMap& Map)
{
  return std::vector<SStrait>(Map.GetStraits().begin(), Map.GetStraits().end());
}

int32_t CostBetween(const CMap& Map, int32_t a, int32_t b)
{
  return std::max(Map.GetDistance(a, b), CFixedPoint::VONE).GetRaw();
}
} // namespace

// Adjacency table ------------------------------------------------------------------

TEST_CASE("The adjacency table adds straits and neighbour records and refines map neighbours", "[map][adjacency]")
{
  SMapWithFiles World;
  CMap& Map = World.Map();
  Map.ReadAdjacencyRules();
  REQUIRE(Map.GetAdjacencyRules().GetSize() == 1);
  CAdjacencyRule* pRule = Map.GetAdjacencyRules()[0];

  CScopedCapturingLogger Logger;
  Map.ReadAdjacencies();

  // Rows for provinces that are not yet neighbours, in table order; the row
  // after the one ending in its rule name, and every row after -1, are not read.
  const std::vector<SStrait> Expected = {{CTestMap::EAST, CTestMap::ISLAND, CTestMap::SEA},
                                         {CTestMap::WEST, CTestMap::ISLAND, CTestMap::SMALL},
                                         {CTestMap::ODD, CTestMap::WEST, 0},
                                         {CTestMap::EDGE, CTestMap::FAR_WEST, 0},
                                         {CTestMap::FAR_EAST, CTestMap::ISLAND, 0}};
  CHECK(Straits(Map) == Expected);
  CHECK_FALSE(World.Template(CTestMap::SMALL).IsAdjacent(CTestMap::ISLAND));
  CHECK_FALSE(World.Template(CTestMap::SMALL).IsAdjacent(CTestMap::FAR_EAST));

  // New connections: From's record takes the first point, To's the second;
  // both get a cost from their distance.
  const SProvinceAdjacency& EastToIsland = World.Record(CTestMap::EAST, CTestMap::ISLAND);
  CHECK(EastToIsland._eType == ADJACENCY_SEA);
  CHECK(EastToIsland._nThroughProvince == CTestMap::SEA);
  CHECK(EastToIsland._pAdjacencyRule == pRule);
  CHECK(EastToIsland._CrossingPoint == CVector2i(28, 11));
  CHECK(EastToIsland._nMovementCost == CostBetween(Map, CTestMap::EAST, CTestMap::ISLAND));
  CHECK(EastToIsland._nMovementCost > 1000);
  CHECK(EastToIsland._CurvePoint.x == -1);
  const SProvinceAdjacency& IslandToEast = World.Record(CTestMap::ISLAND, CTestMap::EAST);
  CHECK(IslandToEast._CrossingPoint == CVector2i(39, 11));
  CHECK(IslandToEast._pAdjacencyRule == pRule);

  // Types: exact words only.
  CHECK(World.Record(CTestMap::ODD, CTestMap::WEST)._eType == ADJACENCY_LAND); // "Sea"
  CHECK(World.Record(CTestMap::EDGE, CTestMap::FAR_WEST)._eType == ADJACENCY_IMPASSABLE);
  CHECK(World.Record(CTestMap::FAR_EAST, CTestMap::ISLAND)._eType == ADJACENCY_LARGE_RIVER);
  CHECK_FALSE(World.Template(CTestMap::EDGE).IsPassableNeighbour(CTestMap::FAR_WEST));

  // Map neighbours keep their records and cost; the points go the other way.
  const SProvinceAdjacency& WestToEast = World.Record(CTestMap::WEST, CTestMap::EAST);
  CHECK(WestToEast._eType == ADJACENCY_RIVER);
  CHECK(WestToEast._CrossingPoint == CVector2i(23, 11));
  CHECK(WestToEast._nMovementCost == CostBetween(Map, CTestMap::WEST, CTestMap::EAST));
  CHECK(World.Record(CTestMap::EAST, CTestMap::WEST)._CrossingPoint == CVector2i(24, 11));
  CHECK(World.Template(CTestMap::WEST).GetNumOfNeighbours() == 4); // sea, east, island, odd

  // A THROUGH province that neither land end touches.
  CHECK(Logger->Count("Error in map/adjacencies.csv: Adj between 5 and 8 is not adjacent with THROUGH = 7\n") == 1);
  CHECK(Logger->Count("Error in") == 1);
}

TEST_CASE("A second reading updates the table's records and leaves them out of the straits", "[map][adjacency]")
{
  SMapWithFiles World;
  CMap& Map = World.Map();
  Map.ReadAdjacencyRules();
  Map.ReadAdjacencies();
  std::vector<int32_t> Counts;
  for (int32_t i = 0; i < Map.GetNumProvinces(); ++i)
    Counts.push_back(World.Template(i).GetNumOfNeighbours());

  Map.ReadAdjacencies();
  CHECK(Map.GetStraits().IsEmpty());
  for (int32_t i = 0; i < Map.GetNumProvinces(); ++i)
    CHECK(World.Template(i).GetNumOfNeighbours() == Counts[i]);
  // Now neighbours, the row's points change sides.
  CHECK(World.Record(CTestMap::EAST, CTestMap::ISLAND)._CrossingPoint == CVector2i(39, 11));
  CHECK(World.Record(CTestMap::ISLAND, CTestMap::EAST)._CrossingPoint == CVector2i(28, 11));
}

TEST_CASE("A missing adjacency table throws with the straits emptied and the records kept", "[map][adjacency]")
{
  SMapWithFiles World;
  CMap& Map = World.Map();
  Map.ReadAdjacencyRules();
  Map.ReadAdjacencies();
  REQUIRE_FALSE(Map.GetStraits().IsEmpty());
  const int32_t nRecords = World.Template(CTestMap::ISLAND).GetNumOfNeighbours();

  Map.SetAdjacencyTablePath("map/missing.csv");
  CAssertCapture Capture; // the file system reports the missing file
  CHECK_THROWS_AS(Map.ReadAdjacencies(), CFileException);
  CHECK(Map.GetStraits().IsEmpty());
  CHECK(World.Template(CTestMap::ISLAND).GetNumOfNeighbours() == nRecords);
}

TEST_CASE("Malformed adjacency tables are read as far as they make sense", "[map][adjacency]")
{
  const std::string sHeader = "From;To;Type;Through;x1;y1;x2;y2;rule;comment\n";
  struct SCase
  {
    const char* pszName;
    std::string sText;
    std::vector<SStrait> Straits;
    const char* pszLog;       // a line that must be logged, or null
    const char* pszAssertion; // a report that must be made, or null
  };
  const SCase aCases[] = {
      {"empty file", "", {}, nullptr, nullptr},
      {"header only", sHeader, {}, nullptr, nullptr},
      {"no line feed after the header", "From;To", {}, nullptr, nullptr},
      {"end marker first", sHeader + "-1;5;sea;0;0;0;0;0;;\n5;8;sea;0;0;0;0;0;;\n", {}, nullptr, nullptr},
      {"From past the province count", sHeader + "99;5;sea;0;0;0;0;0;;\n", {},
       "Adj between 99 and 5 (THROUGH = 0) names a province the map does not have (11 provinces)", nullptr},
      {"To of 0", sHeader + "5;0;sea;0;0;0;0;0;;\n", {}, "Adj between 5 and 0", nullptr},
      {"negative To", sHeader + "5;-3;sea;0;0;0;0;0;;\n", {}, "Adj between 5 and -3", nullptr},
      {"THROUGH past the province count", sHeader + "5;8;sea;400;0;0;0;0;;\n", {}, "(THROUGH = 400)", nullptr},
      {"numbers beyond 32 bits", sHeader + "99999999999;5;;0;0;0;0;0;;\n", {}, "Adj between 2147483647", nullptr},
      {"a good row after a refused one", sHeader + "5;11;;0;0;0;0;0;;\n5;8;;0;0;0;0;0;;\n",
       {{5, 8, 0}}, "Adj between 5 and 11", nullptr},
      {"row cut off by the end of the file", sHeader + "5;8;sea", {{5, 8, 0}}, nullptr, nullptr},
      {"unknown rule name", sHeader + "5;8;sea;0;0;0;0;0;NO_SUCH_RULE;\n", {{5, 8, 0}},
       "Invalid adjacency rule name: NO_SUCH_RULE", "Invalid adjacency rule name"},
      {"0xFF ends the table", sHeader + "5;8;;0;0;0;0;0;;\n\xff" "9;8;;0;0;0;0;0;;\n", {{5, 8, 0}}, nullptr,
       nullptr},
      {"carriage returns", sHeader + "5;8;sea;0;0;0;0;0;;x\r\n\r\n9;8;;0;0;0;0;0;;\r\n", {{5, 8, 0}, {9, 8, 0}},
       nullptr, nullptr},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszName);
    SMapWithFiles World;
    World.Vfs.MakeDataFile(CTestMap::AdjacencyTablePath(), Case.sText);
    CScopedCapturingLogger Logger;
    CAssertCapture Capture;
    World.Map().ReadAdjacencies();
    CHECK(Straits(World.Map()) == Case.Straits);
    if (Case.pszLog != nullptr)
      CHECK(Logger->Count(Case.pszLog) == 1);
    if (Case.pszAssertion != nullptr)
      CHECK(Capture.Count(Case.pszAssertion) == 1);
    else
      CHECK(Capture.Count() == 0);
    // Whatever the table, every record names a province of the map, once.
    for (int32_t i = 0; i < World.Map().GetNumProvinces(); ++i)
    {
      const CProvinceTemplate& Template = World.Template(i);
      for (int32_t n = 0; n < Template.GetNumOfNeighbours(); ++n)
      {
        const int32_t nNeighbour = Template.GetNeighbour(n)._nProvince;
        CHECK(nNeighbour >= 1);
        CHECK(nNeighbour < World.Map().GetNumProvinces());
        CHECK(Template.FindNeighbourIndex(nNeighbour) == n);
      }
    }
  }
}

// Adjacency rules ------------------------------------------------------------------

TEST_CASE("Adjacency rules are read in file order and tie their provinces to them", "[map][adjacency][rules]")
{
  SMapWithFiles World;
  CMap& Map = World.Map();
  Map.ReadAdjacencyRules();
  REQUIRE(Map.GetAdjacencyRules().GetSize() == 1);
  const CAdjacencyRule& Rule = *Map.GetAdjacencyRules()[0];
  CHECK(Rule.GetName() == "STRAIT_RULE");
  CHECK(Rule.GetIconProvince() == CTestMap::EAST);
  CHECK(Rule.GetRequiredProvinces().GetSize() == 2);
  CHECK(World.Template(CTestMap::EAST).GetAdjacencyRule() == &Rule);
  CHECK(World.Template(CTestMap::ISLAND).GetAdjacencyRule() == &Rule);
  CHECK(World.Template(CTestMap::EAST).GetIconAdjacencyRule() == &Rule);
  CHECK(World.Template(CTestMap::ISLAND).GetIconAdjacencyRule() == nullptr);

  // Reading again replaces the rules: no province is claimed twice.
  Map.ReadAdjacencyRules();
  REQUIRE(Map.GetAdjacencyRules().GetSize() == 1);
  CHECK(World.Template(CTestMap::EAST).GetAdjacencyRule() == Map.GetAdjacencyRules()[0]);

  // A missing file throws after the old rules are gone.
  Map.SetAdjacencyRulesPath("map/missing.txt");
  CAssertCapture Capture;
  CHECK_THROWS_AS(Map.ReadAdjacencyRules(), CFileException);
  CHECK(Map.GetAdjacencyRules().IsEmpty());
  CHECK(World.Template(CTestMap::EAST).GetAdjacencyRule() == nullptr);
  CHECK(World.Template(CTestMap::EAST).GetIconAdjacencyRule() == nullptr);
}

TEST_CASE("Malformed adjacency rules are reported and the first claim on a province holds", "[map][adjacency][rules]")
{
  struct SCase
  {
    const char* pszName;
    const char* pszText;
    std::vector<std::string> Names; // the rules read, in order
    // The rule (by position in Names) that each of provinces 5 and 6 belongs
    // to, -1 for none; the same for province 5's icon.
    int32_t nRuleOf5;
    int32_t nRuleOf6;
    int32_t nIconOf5;
    const char* pszLog;
    bool bReported; // whether any engine check fires
  };
  const SCase aCases[] = {
      {"a province claimed twice",
       "adjacency_rule = { name = A required_provinces = { 5 6 } }\n"
       "adjacency_rule = { name = B required_provinces = { 6 } }\n",
       {"A", "B"}, 0, 0, -1, "Province is invalid or added twice to the same or different rules: 6\n", true},
      {"ids the map does not have",
       "adjacency_rule = { name = A required_provinces = { 0 -2 11 5 } }\n", {"A"}, 0, -1, -1,
       "Province is invalid or added twice to the same or different rules: 11\n", true},
      {"an icon claimed twice",
       "adjacency_rule = { name = A icon = 5 }\nadjacency_rule = { name = B icon = 5 }\n", {"A", "B"}, -1, -1, 0,
       "Province for icon is invalid or added twice to the different rules: 5\n", true},
      {"an icon past the count", "adjacency_rule = { name = A icon = 500 }\n", {"A"}, -1, -1, -1,
       "Province for icon is invalid or added twice to the different rules: 500\n", true},
      {"no icon (0 or below)", "adjacency_rule = { name = A icon = 0 }\nadjacency_rule = { name = B icon = -4 }\n",
       {"A", "B"}, -1, -1, -1, nullptr, false},
      {"an unknown key", "adjacency_rule = { name = A colour = { 1 2 } required_provinces = { 5 } }\n", {"A"}, 0,
       -1, -1, "Adjacency Rule unexpected token!", true},
      {"a rule that is no block",
       "adjacency_rule = 5\nadjacency_rule = { name = B required_provinces = { 6 } }\n", {"B"}, -1, 0, -1,
       "Expected opening brace", false},
      {"a list that is no block", "adjacency_rule = { name = A required_provinces = 5 }\n", {"A"}, -1, -1, -1,
       "Expected opening brace", true},
      {"other keys at the top are passed over",
       "something_else = { name = X }\nadjacency_rule = { name = A required_provinces = { 5 } }\n", {"A"}, 0, -1,
       -1, nullptr, false},
      {"a closing brace at the top ends the file",
       "adjacency_rule = { name = A }\n}\nadjacency_rule = { name = B required_provinces = { 5 } }\n", {"A"}, -1,
       -1, -1, nullptr, false},
      {"a rule cut off by the end of the file", "adjacency_rule = { name = A required_provinces = { 5 6 ", {"A"}, 0,
       0, -1, "Expected closing brace", true},
      {"empty file", "", {}, -1, -1, -1, nullptr, false},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszName);
    SMapWithFiles World;
    World.Vfs.MakeDataFile(CTestMap::AdjacencyRulesPath(), Case.pszText);
    CScopedCapturingLogger Logger;
    CAssertCapture Capture;
    World.Map().ReadAdjacencyRules();

    const CQorArray<CAdjacencyRule*>& Rules = World.Map().GetAdjacencyRules();
    std::vector<std::string> Names;
    for (const CAdjacencyRule* pRule : Rules)
      Names.push_back(pRule->GetName().GetStdString());
    CHECK(Names == Case.Names);
    const auto Index = [&](CAdjacencyRule* pRule) { return pRule ? Rules.FindIndex(pRule) : -1; };
    CHECK(Index(World.Template(5).GetAdjacencyRule()) == Case.nRuleOf5);
    CHECK(Index(World.Template(6).GetAdjacencyRule()) == Case.nRuleOf6);
    CHECK(Index(World.Template(5).GetIconAdjacencyRule()) == Case.nIconOf5);
    if (Case.pszLog != nullptr)
      CHECK(Logger->Count(Case.pszLog) >= 1);
    CHECK((Capture.Count() > 0) == Case.bReported);
  }
}
