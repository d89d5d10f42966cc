#include "qor_core/qorstringpool.h"

#include "support/assert_capture.h"
#include "thread/test_watchdog.h"

#include <catch2/catch.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{
std::string Bytes(const char* pData, std::size_t nLength) { return std::string(pData, nLength); }

// Distinct texts, long enough that most live on the heap rather than inside
// the std::string.
std::string NumberedText(int n) { return "interface/graphics/file_number_" + std::to_string(n) + ".gfx"; }
} // namespace

TEST_CASE("The empty string is handle 0 in every pool", "[qorstringpool]")
{
  SECTION("a fresh pool")
  {
    CQorStringPool Pool;
    CHECK(Pool.GetSize() == 1);
    CHECK(Pool.GetString(0).empty());
    CHECK(Pool.Intern("") == 0);
    CHECK(Pool.Intern(std::string()) == 0);
    CHECK(Pool.GetSize() == 1);
  }
  SECTION("the process-wide pool")
  {
    CQorStringPool& Pool = CQorStringPool::GetInstance();
    CHECK(&CQorStringPool::GetInstance() == &Pool);
    CHECK(Pool.GetString(0).empty());
    CHECK(Pool.Intern("") == 0);
    const int32_t Handle = Pool.Intern("common/defines/00_defines.lua");
    CHECK(Handle > 0);
    CHECK(CQorStringPool::GetInstance().Intern("common/defines/00_defines.lua") == Handle);
    CHECK(Pool.GetString(Handle) == "common/defines/00_defines.lua");
  }
}

TEST_CASE("Interning gives one dense handle per distinct text, compared byte for byte", "[qorstringpool]")
{
  // Neighbours that a sloppy comparison would merge: case, prefixes, bytes
  // above 127 (which the hash sign-extends), and texts that differ only after
  // an embedded zero byte and so hash alike.
  const std::vector<std::string> aTexts = {
      "common/units/infantry.txt",
      "common/units/Infantry.txt",
      "common/units/infantry.tx",
      "common/units/infantry.txt ",
      "caf\xC3\xA9",
      "caf\xC3\xA8",
      "\xFF\xFE\x80",
      "\x80",
      "\x7F",
      Bytes("a\0b", 3),
      Bytes("a\0c", 3),
      Bytes("a\0", 2),
      "a",
      Bytes("\0", 1),
  };

  CQorStringPool Pool;
  for (std::size_t i = 0; i < aTexts.size(); ++i)
  {
    INFO("text " << i);
    CHECK(Pool.Intern(aTexts[i]) == static_cast<int32_t>(i + 1));
  }
  CHECK(Pool.GetSize() == static_cast<int32_t>(aTexts.size() + 1));

  for (std::size_t i = 0; i < aTexts.size(); ++i)
  {
    INFO("text " << i);
    const int32_t Handle = static_cast<int32_t>(i + 1);
    CHECK(Pool.Intern(aTexts[i]) == Handle);
    CHECK(Pool.GetString(Handle) == aTexts[i]);
    CHECK(Pool.GetString(Handle).size() == aTexts[i].size());
  }
  // Looking texts up again adds nothing.
  CHECK(Pool.GetSize() == static_cast<int32_t>(aTexts.size() + 1));
}

TEST_CASE("Stored strings keep their addresses and handles while the pool grows", "[qorstringpool]")
{
  CQorStringPool Pool;
  // A short text stored inside its std::string and a long one on the heap:
  // both must stay where they are.
  const int32_t hShort = Pool.Intern("gfx");
  const int32_t hLong = Pool.Intern(NumberedText(-1));
  const std::string* pShort = &Pool.GetString(hShort);
  const std::string* pLong = &Pool.GetString(hLong);
  const char* pszShort = pShort->c_str();
  const char* pszLong = pLong->c_str();

  // Past the first chunk of 4,096 and the second of 8,192, with the index
  // rehashing many times on the way.
  const int nCount = 13000;
  std::vector<int32_t> aHandles;
  aHandles.reserve(nCount);
  for (int i = 0; i < nCount; ++i)
    aHandles.push_back(Pool.Intern(NumberedText(i)));
  REQUIRE(Pool.GetSize() == nCount + 3);

  CHECK(&Pool.GetString(hShort) == pShort);
  CHECK(&Pool.GetString(hLong) == pLong);
  CHECK(Pool.GetString(hShort).c_str() == pszShort);
  CHECK(Pool.GetString(hLong).c_str() == pszLong);
  CHECK(std::string(pszShort) == "gfx");
  CHECK(std::string(pszLong) == NumberedText(-1));

  // Every text is still found after the rehashes, under the handle it got.
  int nMismatches = 0;
  for (int i = 0; i < nCount; ++i)
  {
    if (aHandles[i] != i + 3 || Pool.Intern(NumberedText(i)) != aHandles[i] || Pool.GetString(aHandles[i]) != NumberedText(i))
      ++nMismatches;
  }
  CHECK(nMismatches == 0);
  CHECK(Pool.GetSize() == nCount + 3);
}

TEST_CASE("A handle that was never issued is reported and reads as the empty string", "[qorstringpool]")
{
  CQorStringPool Pool;
  Pool.Intern("one");
  Pool.Intern("two");
  const int32_t Handle = GENERATE(-1, 3, 4, 100000, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min());
  INFO("handle " << Handle);

  CAssertCapture Capture;
  const std::string& sText = Pool.GetString(Handle);
  CHECK(Capture.Count("Index >= 0 && Index < _Size && \"Index out of bound\"") == 1);
  CHECK(Capture.Count() == 1);
  CHECK(sText.empty());
  CHECK(&sText == &Pool.GetString(0));
  CHECK(Pool.GetSize() == 3);
}

TEST_CASE("Threads interning the same texts at once agree on one handle per text", "[qorstringpool]")
{
  CTestWatchdog Watchdog("concurrent interning", 60s);
  constexpr int nThreads = 4;
  constexpr int nTexts = 6000; // enough to open a second chunk and grow the index under contention

  CQorStringPool Pool;
  const int32_t hFirst = Pool.Intern("first");
  const char* pszFirst = Pool.GetString(hFirst).c_str();

  std::vector<std::vector<int32_t>> aHandlesByThread(nThreads, std::vector<int32_t>(nTexts, -1));
  std::vector<int> aBadReads(nThreads, 0);
  std::vector<std::thread> aThreads;
  for (int t = 0; t < nThreads; ++t)
  {
    aThreads.emplace_back(
        [&, t]
        {
          // Each thread meets the texts in its own order, so every text is
          // raced for by threads at different points of the pool's growth.
          std::vector<int> aOrder(nTexts);
          for (int i = 0; i < nTexts; ++i)
            aOrder[i] = i;
          std::mt19937 Random(static_cast<uint32_t>(t + 1));
          std::shuffle(aOrder.begin(), aOrder.end(), Random);
          for (int i : aOrder)
          {
            const int32_t Handle = Pool.Intern(NumberedText(i));
            aHandlesByThread[t][i] = Handle;
            if (Pool.GetString(Handle) != NumberedText(i))
              ++aBadReads[t];
            // A reader holding a pointer from before the growth still sees
            // its text.
            if (std::string(pszFirst) != "first")
              ++aBadReads[t];
          }
        });
  }
  for (std::thread& Thread : aThreads)
    Thread.join();

  for (int t = 0; t < nThreads; ++t)
  {
    INFO("thread " << t);
    CHECK(aBadReads[t] == 0);
    CHECK(aHandlesByThread[t] == aHandlesByThread[0]);
  }
  CHECK(Pool.GetSize() == nTexts + 2);

  // One handle per text, and together they are exactly the issued handles.
  std::vector<int32_t> aSorted = aHandlesByThread[0];
  std::sort(aSorted.begin(), aSorted.end());
  std::vector<int32_t> aExpected(nTexts);
  for (int i = 0; i < nTexts; ++i)
    aExpected[i] = i + 2;
  CHECK(aSorted == aExpected);
  CHECK(Pool.GetString(hFirst).c_str() == pszFirst);
}
