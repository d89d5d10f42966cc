#include "karvanelib/random.h"

#include "karvanelib/gregoriandate.h"
#include "karvanelib/sysconfig.h"
#include "qor_core/thread/qor_thread.h"
#include "qor_core/vfs_fixture.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
const char* const FORBIDDEN_TEXT =
    "!IsForbidden() && \"Calling random inside forbidden area! This will cause OUT OF SYNC!\"";

// The engine generator and its switches are process-wide: every test starts
// from the same quiet state, seeded with 5489 and no draws made.
struct SRandomFixture
{
  SRandomFixture()
  {
    ThreadSetMainThread();
    DisableRandomLog();
    SetRandomForbidden(false);
    SetCacheRandom(true);
    ResetRandomCache();
    SetCacheRandom(false);
    CSysConfig::SetRandomSeed(5489);
    CSysConfig::SetRandomCount(0);
    RestoreRandomState();
  }
  ~SRandomFixture()
  {
    DisableRandomLog();
    SetRandomForbidden(false);
    SetCacheRandom(false);
  }
};

// The reference generator's first n outputs for a seed.
std::vector<uint32_t> Reference(uint32_t nSeed, size_t n)
{
  std::mt19937 Generator(nSeed);
  std::vector<uint32_t> Out(n);
  for (uint32_t& nValue : Out)
    nValue = Generator();
  return Out;
}

std::string Crlf(std::string s)
{
  std::string sOut;
  for (char c : s)
  {
    if (c == '\n')
      sOut += '\r';
    sOut += c;
  }
  return sOut;
}
} // namespace

TEST_CASE("The generator is MT19937", "[random]")
{
  CSimpleRandom Random;
  Random.Seed(5489);
  CHECK(Random.Next() == 3499211612u);

  for (int32_t nSeed : {0, 1, 5489, -1, 123456789, INT32_MIN})
  {
    INFO("seed " << nSeed);
    const std::vector<uint32_t> Expected = Reference(static_cast<uint32_t>(nSeed), 1500);
    Random.Seed(nSeed);
    CHECK(Random.GetFirstStateWord() == static_cast<uint32_t>(nSeed));
    for (size_t i = 0; i < Expected.size(); ++i)
    {
      const uint32_t nDraw = Random.Next();
      if (nDraw != Expected[i])
      {
        FAIL_CHECK("draw " << i << ": " << nDraw << " != " << Expected[i]);
        break;
      }
    }
  }

  // The 31-bit and thousandths draws are cut from the same words.
  const std::vector<uint32_t> Expected = Reference(77, 3000);
  Random.Seed(77);
  for (size_t i = 0; i < Expected.size(); i += 2)
  {
    const int32_t nInt = Random.RandomInt();
    const CFixedPoint Fixed = Random.RandomFixed();
    REQUIRE(nInt == static_cast<int32_t>(Expected[i] & 0x7FFFFFFFu));
    REQUIRE(Fixed.GetRaw() == static_cast<int32_t>(Expected[i + 1] & 0x7FFFFFFFu) % 1000);
    REQUIRE(Fixed.GetRaw() >= 0);
    REQUIRE(Fixed.GetRaw() <= 999);
  }

  // An unseeded generator is defined (all-zero state), not garbage.
  CSimpleRandom Unseeded;
  CHECK(Unseeded.Next() == CSimpleRandom().Next());
}

TEST_CASE("Engine draws keep the seed and count that restore their position", "[random]")
{
  SRandomFixture Fixture;
  CAssertCapture Capture;
  const std::vector<uint32_t> Expected = Reference(5489, 700);

  // The first draw after a restore regenerates the state, so the recorded
  // seed becomes the new first state word.
  CHECK(RandomInt(__FILE__, __LINE__) == static_cast<int32_t>(Expected[0] & 0x7FFFFFFFu));
  const uint32_t nRunSeed = GetEngineRandom().GetFirstStateWord();
  CHECK(nRunSeed != 5489u);
  CHECK(CSysConfig::GetRandomSeed() == nRunSeed);
  CHECK(CSysConfig::GetRandomCount() == 1);
  for (int i = 1; i < 624; ++i)
    REQUIRE(RandomInt(__FILE__, __LINE__) == static_cast<int32_t>(Expected[i] & 0x7FFFFFFFu));
  CHECK(CSysConfig::GetRandomCount() == 624);
  CHECK(Capture.Count() == 0);

  // The next draw regenerates again and starts a new run.
  CHECK(RandomFixed(__FILE__, __LINE__).GetRaw() == static_cast<int32_t>(Expected[624] & 0x7FFFFFFFu) % 1000);
  CHECK(CSysConfig::GetRandomCount() == 1);
  CHECK(CSysConfig::GetRandomSeed() == GetEngineRandom().GetFirstStateWord());
  CHECK(CSysConfig::GetRandomSeed() != nRunSeed);

  // Two machines that apply the same pair draw the same numbers afterwards.
  CSysConfig::SetRandomSeed(99);
  CSysConfig::SetRandomCount(10);
  RestoreRandomState();
  const int32_t nFirst = RandomInt(__FILE__, __LINE__);
  CHECK(nFirst == static_cast<int32_t>(Reference(99, 11)[10] & 0x7FFFFFFFu));
  CSysConfig::SetRandomSeed(99);
  CSysConfig::SetRandomCount(10);
  RestoreRandomState();
  CHECK(RandomInt(__FILE__, __LINE__) == nFirst);
  CHECK(Capture.Count() == 0);

  // A run longer than the state can only come from broken bookkeeping.
  CSysConfig::SetRandomCount(624);
  RandomInt(__FILE__, __LINE__);
  CHECK(CSysConfig::GetRandomCount() == 625);
  CHECK(Capture.Count("_nRandomCount <= 624 && \"Not good since twist is 624 long\"") == 1);
}

TEST_CASE("The random log names the caller's file and line", "[random]")
{
  SRandomFixture Fixture;
  CScopedCapturingLogger Logger;
  const std::vector<uint32_t> Expected = Reference(5489, 3);

  RandomInt("c:\\src\\game\\quiet.cpp", 1); // log off: nothing
  LightRandomLog(5, "quiet.cpp", 2);
  CHECK(Logger->Lines().empty());

  EnableRandomLog();
  CHECK(IsRandomLogEnabled());
  CHECK(IsHotJoinLogEnabled());
  RandomInt("c:\\src\\game\\unit.cpp", 12);
  RandomFixed("/home/src/combat/combat.cpp", 345);
  LightRandomLog(-17, "source/ids.cpp", 9);
  LightRandomLogFixed(CFixedPoint::FromRaw(1500), "ids.cpp", 10);
  LightRandomLogFixed(CFixedPoint::FromRaw(-250), "ids.cpp", 11, "ignored by the log");
  DisableRandomLog();
  CHECK_FALSE(IsHotJoinLogEnabled());
  RandomInt("after.cpp", 1);

  char aFixed[32];
  std::snprintf(aFixed, sizeof(aFixed), "%f",
                static_cast<double>(static_cast<float>(static_cast<int32_t>(Expected[2] & 0x7FFFFFFFu) % 1000) /
                                    1000.0f));
  const std::vector<std::string> aExpected = {
      "random_int: unit.cpp:12 = " + std::to_string(Expected[1] & 0x7FFFFFFFu) + "\n",
      "random_fixed: combat.cpp:345 = " + std::string(aFixed) + "\n",
      "random_state: ids.cpp:9 = -17\n",
      "random_state: ids.cpp:10 = 1.5\n",
      "random_state: ids.cpp:11 = -0.25\n",
  };
  const std::vector<SLoggedLine> Lines = Logger->Lines();
  REQUIRE(Lines.size() == aExpected.size());
  for (size_t i = 0; i < Lines.size(); ++i)
  {
    CHECK(Lines[i].sText == aExpected[i]);
    CHECK(Lines[i].nCategory == 5);
  }
}

TEST_CASE("Draws in the forbidden area are reported and still made", "[random]")
{
  SRandomFixture Fixture;
  CAssertCapture Capture;
  {
    CRandomForbiddenGuard Outer;
    CHECK(IsRandomForbidden());
    {
      CRandomForbiddenGuard Inner;
      CHECK(IsRandomForbidden());
    }
    CHECK(IsRandomForbidden()); // the inner guard restores "forbidden"
    RandomInt(__FILE__, __LINE__);
    CHECK(Capture.Count(FORBIDDEN_TEXT) == 1);
    CHECK(CSysConfig::GetRandomCount() == 1);
  }
  CHECK_FALSE(IsRandomForbidden());
  CHECK(Capture.Count() == 1);

  // Only the main thread may open a forbidden area.
  std::thread Worker([] { CRandomForbiddenGuard Guard; });
  Worker.join();
  CHECK(Capture.Count("ThreadIsMainThread() && \"Should not be called in a thread\"") == 1);
  CHECK_FALSE(IsRandomForbidden());
}

TEST_CASE("The random cache keeps 72 hours and writes them oldest first", "[random]")
{
  SRandomFixture Fixture;
  CVfsFixture Vfs;
  const std::vector<uint32_t> Expected = Reference(5489, 2);
  SetCacheRandom(true);

  CGregorianDate Date;
  REQUIRE(Date.SetFromString(CString("1936.1.1.1")));
  AdvanceRandomCache(Date);
  RandomInt("src/unit.cpp", 10);
  LightRandomLog(42, "src/ids.cpp", 20, "next id");
  LightRandomLogFixed(CFixedPoint::FromRaw(2500), "ids.cpp", 21, "");
  Date.AddHours(1);
  AdvanceRandomCache(Date); // an hour without draws is still written
  Date.AddHours(1);
  AdvanceRandomCache(Date);
  RandomFixed("c:\\combat.cpp", 30);

  WriteRandomCache(CString("logs/cached_random_1.log"));
  char aFixed[32];
  std::snprintf(aFixed, sizeof(aFixed), "%f",
                static_cast<double>(static_cast<float>(static_cast<int32_t>(Expected[1] & 0x7FFFFFFFu) % 1000) /
                                    1000.0f));
  CHECK(Vfs.ReadWritten("logs/cached_random_1.log") ==
        Crlf("1936.1.1.1\n"
             "random_int: unit.cpp:10 = " + std::to_string(Expected[0] & 0x7FFFFFFFu) + "\n"
             "random_int: ids.cpp:20 = 42  (next id)\n"
             "random_fixed: ids.cpp:21 = 2.500000\n"
             "\n"
             "1936.1.1.2\n"
             "\n"
             "1936.1.1.3\n"
             "random_fixed: combat.cpp:30 = " + std::string(aFixed) + "\n"
             "\n"));

  // 73 more hours: the oldest entries fall out of the ring.
  for (int32_t i = 0; i < 73; ++i)
  {
    Date.AddHours(1);
    AdvanceRandomCache(Date);
    LightRandomLog(i, "ring.cpp", 1);
  }
  WriteRandomCache(CString("logs/cached_random_2.log"));
  const std::string sRing = Vfs.ReadWritten("logs/cached_random_2.log");
  CHECK(sRing.rfind(Crlf("1936.1.1.5\nrandom_int: ring.cpp:1 = 1\n\n"), 0) == 0);
  CHECK(sRing.find("1936.1.1.4\r\n") == std::string::npos);
  CHECK(sRing.size() >= 2);
  CHECK(sRing.substr(sRing.size() - std::string("1936.1.4.4\r\nrandom_int: ring.cpp:1 = 72\r\n\r\n").size()) ==
        "1936.1.4.4\r\nrandom_int: ring.cpp:1 = 72\r\n\r\n");

  // Reset empties every entry: nothing is written.
  ResetRandomCache();
  WriteRandomCache(CString("logs/cached_random_3.log"));
  CHECK(Vfs.ReadWritten("logs/cached_random_3.log").empty());

  // Switched off, the cache records nothing and its file is deleted.
  SetCacheRandom(false);
  AdvanceRandomCache(Date);
  WriteRandomCache(CString("logs/cached_random_1.log"));
  CHECK_FALSE(Vfs.IsWritten("logs/cached_random_1.log"));
  WriteRandomCache(CString("logs/never_written.log"));
  CHECK_FALSE(Vfs.IsWritten("logs/never_written.log"));
}

TEST_CASE("Light logging from a worker thread is refused and records nothing", "[random]")
{
  SRandomFixture Fixture;
  CVfsFixture Vfs;
  CScopedCapturingLogger Logger;
  CAssertCapture Capture;
  SetCacheRandom(true);
  EnableRandomLog();
  AdvanceRandomCache(CGregorianDate(60759360));

  std::thread Worker([] {
    LightRandomLog(1, "worker.cpp", 1, "from a worker");
    LightRandomLogFixed(CFixedPoint::FromRaw(1), "worker.cpp", 2);
  });
  Worker.join();
  CHECK(Capture.Count("LightRandomLog isn't allowed in threaded context") >= 1);
  CHECK(Logger->Lines().empty());

  WriteRandomCache(CString("logs/cached_random.log"));
  CHECK(Vfs.ReadWritten("logs/cached_random.log") == "1936.1.1.1\r\n\r\n");
}

TEST_CASE("The system configuration has one instance and a timer", "[random]")
{
  {
    CAssertCapture Capture;
    CHECK(CSysConfig::AccessInstance() == nullptr);
    CHECK(Capture.Count("_pInstance") == 1);
  }
  {
    CSysConfig Config;
    CHECK(CSysConfig::AccessInstance() == &Config);
    CHECK(Config.GetElapsedTime() >= 0.0);
    CSysTimer* pTimer = Config.CreateTimer();
    pTimer->Restart();
    CHECK(pTimer->GetElapsedSeconds() >= 0.0);
    delete pTimer;
  }
  CAssertCapture Capture;
  CHECK(CSysConfig::AccessInstance() == nullptr);
}
