#include "defines_manifest.h"

#include <catch2/catch.hpp>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
struct SRow
{
  const char* pszCategory;
  const char* pszName;
  int32_t nLine;
};

// The rows of defines_mapmode.h, read by the preprocessor from the header.
#undef QOR_DEFINE
#undef QOR_DEFINE_BOUNDED
#undef QOR_DEFINE_COUNTED
#define QOR_DEFINES_EMIT
#define QOR_DEFINES_LIST
#define QOR_DEFINE(Category, Name, Kind) {#Category, #Name, __LINE__},
#define QOR_DEFINE_BOUNDED(Category, Name, Kind, Min, Max) {#Category, #Name, __LINE__},
#define QOR_DEFINE_COUNTED(Category, Name, Count) {#Category, #Name, __LINE__},
const SRow ROWS[] = {
#include "defines_mapmode.h"
};
#undef QOR_DEFINE
#undef QOR_DEFINE_BOUNDED
#undef QOR_DEFINE_COUNTED
#undef QOR_DEFINES_LIST
#undef QOR_DEFINES_EMIT

// The map icon types 0 to 15 whose priority follows the map mode, then the two
// members no icon type reads.
const std::vector<std::string> ICON_TYPES = {
  "UNITS_STACK",    "UNITS_STACK_GROUP", "VICTORY_POINTS", "RESOURCE",     "CONSTRUCTION_INFO", "AIR_BASE",
  "ROCKET_SITE",    "NAVAL_BASE",        "NAVAL_COMBAT",   "NAVAL_COMBAT_RESULTS", "LAND_COMBAT", "NAVAL_MISSION",
  "AIR_MISSION",    "CAPITAL",           "PEACE_COST",     "ADJACENCY_RULE", "NAVAL_MINES",     "NAVAL_ACCIDENTS",
};

// The priority sets the map modes pick from, by name prefix.
const std::set<std::string> PRIORITY_SETS = {
  "DEFAULT",           "STRATEGIC_AIR",      "STRATEGIC_NAVY",   "OPERATIVES",
  "STATES",            "RESISTANCE",         "RESOURCES",        "DIPLOMACY",
  "FACTIONS",          "PLAYERS",            "INFRASTRUCTURE",   "MANPOWER",
  "IDEOLOGY",          "STRATEGIC_REGIONS",  "DEPLOYMENT_AIR",   "DEPLOYMENT_NAVY",
  "DEPLOYMENT_MILITARY", "PEACE_CONFERENCE", "DIPLOMACY_FABRICATE_CLAIM", "START_CONSTRUCTION",
  "SUPPLY_AREAS",
};

struct SPrioritySet
{
  std::vector<std::string> Members;
  std::set<int32_t> Lines;
};

// The map icon priorities by set: a name is the set's prefix, "_PRIORITY_"
// and the icon type.
std::map<std::string, SPrioritySet> PrioritySets()
{
  std::map<std::string, SPrioritySet> Sets;
  for (const SRow& Row : ROWS)
  {
    const std::string sName = Row.pszName;
    const size_t nAt = sName.find("_PRIORITY_");
    if (std::string(Row.pszCategory) != "NMapIcons" || nAt == std::string::npos || sName.rfind("OPERATION_", 0) == 0)
      continue;
    SPrioritySet& Set = Sets[sName.substr(0, nAt)];
    Set.Members.push_back(sName.substr(nAt + 10));
    Set.Lines.insert(Row.nLine);
  }
  return Sets;
}

} // namespace

TEST_CASE("Every map mode's icon priorities stand on one line, one per icon type in type order",
          "[defines][mapmode]")
{
  const std::map<std::string, SPrioritySet> Sets = PrioritySets();

  std::set<std::string> Prefixes;
  std::set<int32_t> Lines;
  for (const auto& [sPrefix, Set] : Sets)
  {
    CAPTURE(sPrefix);
    Prefixes.insert(sPrefix);
    CHECK(Set.Members == ICON_TYPES);
    REQUIRE(Set.Lines.size() == 1);
    // No two sets share a line.
    CHECK(Lines.insert(*Set.Lines.begin()).second);
  }
  CHECK(Prefixes == PRIORITY_SETS);
}
