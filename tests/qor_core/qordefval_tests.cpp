#include "qor_core/qordefval.h"

#include "thread/test_watchdog.h"

#include <catch2/catch.hpp>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

using namespace std::chrono_literals;

namespace
{
// Which thread made this copy, and how often that thread counted on it.
struct SOwnedCounter
{
  std::thread::id Owner;
  int nCount = 0;
};
} // namespace

TEST_CASE("TQorDefVal gives every thread its own copy, made from the default", "[defval]")
{
  CTestWatchdog Watchdog("per-thread defaults", 20s);
  TQorDefVal<bool> bFlag;
  TQorDefVal<int> nValue(7);
  TQorDefVal<std::string> sText(std::string("default"));

  bFlag = true;
  nValue = 1;
  sText.Get() += " changed";

  bool bOtherFlag = true;
  int nOtherValue = 0;
  std::string sOtherText;
  std::thread Other(
      [&]
      {
        bOtherFlag = bFlag;
        nOtherValue = nValue;
        sOtherText = sText.Get();
        nValue = 99;
      });
  Other.join();

  CHECK_FALSE(bOtherFlag);
  CHECK(nOtherValue == 7);
  CHECK(sOtherText == "default");
  // The other thread's write stayed with the other thread.
  CHECK(nValue.Get() == 1);
  CHECK(bFlag.Get());
  CHECK(sText.Get() == "default changed");
  CHECK(nValue.GetNumThreadValues() == 2);

  SECTION("ResetAll drops every copy")
  {
    nValue.ResetAll();
    CHECK(nValue.GetNumThreadValues() == 0);
    CHECK(nValue.Get() == 7);
  }
}

TEST_CASE("TQorDefVal copies stay apart across TBB workers", "[defval]")
{
  CTestWatchdog Watchdog("TBB workers", 30s);
  TQorDefVal<SOwnedCounter> Counter;
  std::mutex Mutex;
  std::map<std::thread::id, int> Expected;
  int nForeign = 0;
  constexpr int nIterations = 20000;

  tbb::task_arena Arena(4);
  Arena.execute(
      [&]
      {
        tbb::parallel_for(tbb::blocked_range<int>(0, nIterations, 16),
                          [&](const tbb::blocked_range<int>& Range)
                          {
                            const std::thread::id Self = std::this_thread::get_id();
                            SOwnedCounter& Mine = Counter.Get();
                            bool bForeign = false;
                            if (Mine.nCount == 0 && Mine.Owner == std::thread::id())
                              Mine.Owner = Self;
                            else if (Mine.Owner != Self)
                              bForeign = true;
                            Mine.nCount += static_cast<int>(Range.size());
                            std::lock_guard<std::mutex> Lock(Mutex);
                            Expected[Self] += static_cast<int>(Range.size());
                            nForeign += bForeign;
                          });
      });

  CHECK(nForeign == 0);
  int nTotal = 0;
  int nMismatched = 0;
  Counter.ForEach(
      [&](SOwnedCounter& Copy)
      {
        nTotal += Copy.nCount;
        nMismatched += Expected[Copy.Owner] != Copy.nCount;
      });
  CHECK(nTotal == nIterations);
  CHECK(nMismatched == 0);
  CHECK(Counter.GetNumThreadValues() == static_cast<int32_t>(Expected.size()));
}
