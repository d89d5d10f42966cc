#include "triggers/triggerthreadstate.h"

#include "eventscope.h"
#include "scoppedvariable.h"
#include "source/testworld/testworld.h"
#include "variables.h"

#include "karvanelib/random.h"

#include <catch2/catch.hpp>

#include <atomic>
#include <thread>
#include <vector>

TEST_CASE("Temporary-variable frames: only the outermost opens, empties and closes", "[triggerthreadstate]")
{
  CVariables& Temporary = GetCurrentVariables();
  Temporary.Set("before", 1);
  REQUIRE(OpenTempVariableFrame());
  CHECK(Temporary.IsEmpty());
  Temporary.Set("outer", 2);

  // A nested frame changes nothing, now or when it ends.
  CHECK_FALSE(OpenTempVariableFrame());
  CHECK(Temporary.Get("outer", 0) == 2);
  Temporary.Set("inner", 3);

  CloseTempVariableFrame();
  // The variables outlive the frame until the next one opens.
  CHECK(Temporary.Get("inner", 0) == 3);
  REQUIRE(OpenTempVariableFrame());
  CHECK(Temporary.IsEmpty());
  CloseTempVariableFrame();
  CHECK(Temporary.GetGameVariables() == nullptr);
}

TEST_CASE("Per-thread evaluation state: no thread sees another's variables, frame or generator",
          "[triggerthreadstate]")
{
  CSimpleRandom MainRandom;
  SetThreadRandom(&MainRandom);
  REQUIRE(OpenTempVariableFrame());
  GetCurrentVariables().Set("mine", 1);

  bool bOtherSawMine = true;
  bool bOtherOpenedFrame = false;
  CSimpleRandom* pOtherRandom = &MainRandom;
  std::thread Other([&] {
    bOtherSawMine = GetCurrentVariables().Has("mine");
    bOtherOpenedFrame = OpenTempVariableFrame();
    pOtherRandom = GetThreadRandom();
    GetCurrentVariables().Set("theirs", 2);
    CloseTempVariableFrame();
  });
  Other.join();
  CHECK_FALSE(bOtherSawMine);
  CHECK(bOtherOpenedFrame);
  CHECK(pOtherRandom == nullptr);
  CHECK_FALSE(GetCurrentVariables().Has("theirs"));
  CHECK(GetCurrentVariables().Get("mine", 0) == 1);
  CHECK(GetThreadRandom() == &MainRandom);
  // This thread's frame is still open.
  CHECK_FALSE(OpenTempVariableFrame());
  CloseTempVariableFrame();
  SetThreadRandom(nullptr);
}

TEST_CASE("Per-thread evaluation state: runs on many threads at once keep their own variables and draws",
          "[triggerthreadstate]")
{
  CTestWorld World;
  const char* const apszTags[] = {"GER", "ENG", "FRA", "ITA"};
  constexpr int32_t NUM_THREADS = 8;
  constexpr int32_t NUM_RUNS = 200;
  // Not "mine": a later thread may be given an ended one's identifier, and
  // with it that thread's copies.
  CScopedVariable Own;
  Own.Parse("temp_var:own");
  CScopedVariable Random;
  Random.Parse("random");

  // What a run in each country's scope draws, on this thread alone.
  std::vector<CEventScope> Scopes(NUM_THREADS);
  std::vector<int32_t> Expected(NUM_THREADS);
  for (int32_t i = 0; i < NUM_THREADS; ++i)
  {
    Scopes[i].SetCountry(World.Tag(apszTags[i % 4]), true);
    const SVariablesGuard Guard(Scopes[i], false);
    Expected[i] = Random.GetValue(Scopes[i]).GetRaw();
  }

  std::atomic<int32_t> nMismatches{0};
  std::vector<std::thread> Threads;
  for (int32_t i = 0; i < NUM_THREADS; ++i)
    Threads.emplace_back([&, i] {
      for (int32_t nRun = 0; nRun < NUM_RUNS; ++nRun)
      {
        const SVariablesGuard Guard(Scopes[i], false);
        Own.AccessValue(Scopes[i]) = i;
        std::this_thread::yield();
        if (Random.GetValue(Scopes[i]).GetRaw() != Expected[i] || Own.GetValue(Scopes[i]).GetRaw() != i)
          ++nMismatches;
      }
    });
  for (std::thread& Thread : Threads)
    Thread.join();
  CHECK(nMismatches == 0);
}
