#include "ingameidlerutils.h"

#include <catch2/catch.hpp>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace
{
using TNames = std::vector<std::string>;

// Runs PrioritizeFile on plain names and gives the files back in their new order.
TNames Prioritize(const TNames& Priorities, const TNames& Files)
{
  CQorArray<CString> PriorityArray;
  for (const std::string& sName : Priorities)
    PriorityArray.PushBack(CString(sName));
  CQorArray<CString> FileArray;
  for (const std::string& sName : Files)
    FileArray.PushBack(CString(sName));

  PrioritizeFile({PriorityArray.GetIterStart(), PriorityArray.GetIterEnd()}, FileArray);

  TNames Result;
  for (const CString& sName : FileArray)
    Result.push_back(sName.c_str());
  return Result;
}

struct SCase
{
  const char* pszScenario;
  TNames Priorities;
  TNames Files;
  TNames Expected;
};
} // namespace

TEST_CASE("PrioritizeFile orders listed names first and keeps the rest in place", "[CInGameIdler][utils]")
{
  const SCase Case = GENERATE(values<SCase>({
      {"empty priority list: unchanged", {}, {"c", "a", "b"}, {"c", "a", "b"}},
      {"empty file list stays empty", {"a"}, {}, {}},
      {"a priority nobody has changes nothing", {"zz", "b"}, {"c", "b", "a"}, {"b", "c", "a"}},
      {"a name listed twice ranks by its first place", {"b", "a", "b"}, {"a", "b"}, {"b", "a"}},
      {"case, prefix and extension do not match", {"aa.log"}, {"AA.log", "aa", "aa.log.1", "aa.log"},
       {"aa.log", "AA.log", "aa", "aa.log.1"}},
      {"duplicate files keep their relative order", {"x"}, {"y", "x", "z", "x", "y"}, {"x", "x", "y", "z", "y"}},
      {"an empty name is a name like any other", {""}, {"a", "", "b"}, {"", "a", "b"}},
      {"all names listed: the priority order", {"c", "b", "a"}, {"a", "b", "c"}, {"c", "b", "a"}},
  }));
  INFO(Case.pszScenario);
  CHECK(Prioritize(Case.Priorities, Case.Files) == Case.Expected);
}

TEST_CASE("PrioritizeFile on long lists matches a stable sort by rank", "[CInGameIdler][utils]")
{
  // Hundreds of names with many repeats, well past the length where the sort
  // stops sorting by insertion.
  const int nFiles = GENERATE(33, 257, 1000);
  std::mt19937 Random(static_cast<unsigned>(nFiles));
  const TNames Priorities = {"game.log", "error.log", "oos.log", "ai.log", "system.log", "game.log"};
  TNames Files;
  std::uniform_int_distribution<int> AnyName(0, 11);
  for (int i = 0; i < nFiles; ++i)
  {
    const int nName = AnyName(Random);
    // Unlisted names carry their position, so a lost order shows.
    Files.push_back(nName < 6 ? Priorities[nName] : "other_" + std::to_string(i) + ".log");
  }

  TNames Expected = Files;
  const auto Rank = [&Priorities](const std::string& sName)
  { return std::find(Priorities.begin(), Priorities.end(), sName) - Priorities.begin(); };
  std::stable_sort(Expected.begin(), Expected.end(),
                   [&Rank](const std::string& a, const std::string& b) { return Rank(a) < Rank(b); });

  CHECK(Prioritize(Priorities, Files) == Expected);
}
