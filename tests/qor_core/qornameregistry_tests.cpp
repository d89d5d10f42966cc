#include "qor_core/qornameregistry.h"

#include "support/assert_capture.h"
#include "thread/test_watchdog.h"

#include <catch2/catch.hpp>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

TEST_CASE("The name registry hands out dense indices that never change", "[nameregistry]")
{
  CQorNameRegistry Registry;
  CHECK(Registry.FindIndex(CString("common/a.txt")) == -1);

  CHECK(Registry.GetIndex(CString("common/a.txt")) == 0);
  CHECK(Registry.GetIndex(CString("common/b.txt")) == 1);
  CHECK(Registry.GetIndex(CString("common/a.txt")) == 0);
  // Case matters: these are bytes, not file-system names.
  CHECK(Registry.GetIndex(CString("COMMON/A.TXT")) == 2);
  CHECK(Registry.GetIndex(CString("")) == 3);

  CHECK(Registry.FindIndex(CString("common/b.txt")) == 1);
  CHECK(Registry.GetSize() == 4);
  CHECK(Registry.GetName(1) == CString("common/b.txt"));
  CHECK(Registry.GetName(3).IsEmpty());
}

TEST_CASE("Asking the name registry for an unknown index is reported", "[nameregistry]")
{
  CQorNameRegistry Registry;
  Registry.GetIndex(CString("only"));
  CAssertCapture Capture;
  const int32_t aBad[] = {-1, 1, 1000};
  for (int32_t nIndex : aBad)
    CHECK(Registry.GetName(nIndex).IsEmpty());
  CHECK(Capture.Count("nIndex >= 0 && nIndex < _Names.GetSize()") == 3);
}

TEST_CASE("Threads registering the same names at once agree on every index", "[nameregistry]")
{
  CTestWatchdog Watchdog("concurrent registration", 30s);
  CQorNameRegistry Registry;
  constexpr int nThreads = 8;
  constexpr int nNames = 300;
  std::vector<std::string> aNames;
  for (int i = 0; i < nNames; ++i)
    aNames.push_back("map/file_" + std::to_string(i) + ".txt");

  std::vector<std::vector<int32_t>> aIndices(nThreads, std::vector<int32_t>(nNames, -1));
  std::vector<std::thread> aThreads;
  for (int t = 0; t < nThreads; ++t)
    aThreads.emplace_back(
        [&, t]
        {
          std::vector<int> aOrder(nNames);
          for (int i = 0; i < nNames; ++i)
            aOrder[i] = i;
          std::shuffle(aOrder.begin(), aOrder.end(), std::mt19937(static_cast<unsigned>(t)));
          for (int i : aOrder)
            aIndices[t][i] = Registry.GetIndex(CString(aNames[i].c_str()));
        });
  for (std::thread& Thread : aThreads)
    Thread.join();

  CHECK(Registry.GetSize() == nNames);
  int nDisagreeing = 0;
  int nWrongName = 0;
  std::vector<int> aUses(nNames, 0);
  for (int i = 0; i < nNames; ++i)
  {
    const int32_t nIndex = aIndices[0][i];
    for (int t = 1; t < nThreads; ++t)
      nDisagreeing += aIndices[t][i] != nIndex;
    if (nIndex < 0 || nIndex >= nNames)
      continue;
    ++aUses[nIndex];
    nWrongName += Registry.GetName(nIndex).GetStdString() != aNames[i];
  }
  CHECK(nDisagreeing == 0);
  CHECK(nWrongName == 0);
  // Dense: every index 0 .. n-1 belongs to exactly one name.
  CHECK(std::count(aUses.begin(), aUses.end(), 1) == nNames);
}

TEST_CASE("The process-wide name registry is one registry", "[nameregistry]")
{
  const int32_t nIndex = GetNameRegistry().GetIndex(CString("events/registry_test.txt"));
  CHECK(&GetNameRegistry() == &GetNameRegistry());
  CHECK(GetNameRegistry().FindIndex(CString("events/registry_test.txt")) == nIndex);
  CHECK(GetNameRegistry().GetName(nIndex) == CString("events/registry_test.txt"));
}
