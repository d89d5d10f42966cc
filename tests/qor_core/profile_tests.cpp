#include "qor_core/profile.h"

#include "platform/platform_threadid.h"
#include "qor_core/file.h"
#include "qor_core/vfs_fixture.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace
{
std::atomic<int64_t> s_nClock{0};

// Time stands still until the test moves it.
int64_t ManualClock()
{
  return s_nClock.load();
}

// Every read is one tick later than the one before, on any thread, so every
// timed region lasts at least one tick.
int64_t TickingClock()
{
  return s_nClock.fetch_add(1) + 1;
}

class CNamedObject : public CProfiledScopeObject
{
public:
  explicit CNamedObject(const char* pszName) : _pszName(pszName) {}
  const char* GetProfileName() const override { return _pszName; }

private:
  const char* _pszName;
};

// A started file system (the trace goes through it), the manual clock and the
// default settings. One run ahead of the test leaves the main thread with a
// context, so that a run starts with no thread attached until a timer runs.
class CProfilerFixture
{
public:
  CProfilerFixture()
  {
    SetProfileClockSource(ManualClock);
    SetProfileMaxLevel(3);
    SetProfileMergeThreads(true);
    SetProfileFileName(CString("logs/warmup.log"));
    StartProfiling(0);
    StopProfiling();
    SetProfileFileName(CString("logs/profiler.log"));
  }
  ~CProfilerFixture() { SetProfileClockSource(nullptr); }
  CProfilerFixture(const CProfilerFixture&) = delete;
  CProfilerFixture& operator=(const CProfilerFixture&) = delete;

  std::string ReadTrace() const { return Vfs.ReadWritten("logs/profiler.log"); }
  nlohmann::json ParseTrace() const { return nlohmann::json::parse(ReadTrace()); }

  CVfsFixture Vfs;
};

std::string WithCrLf(const std::string& sText)
{
  std::string sResult;
  for (char c : sText)
  {
    if (c == '\n')
      sResult += '\r';
    sResult += c;
  }
  return sResult;
}

// The one member of a JSON object, which must have exactly one.
const nlohmann::json& OnlyMember(const nlohmann::json& Object, std::string* pKey = nullptr)
{
  REQUIRE(Object.is_object());
  int nNodes = 0;
  const nlohmann::json* pFound = nullptr;
  for (auto it = Object.begin(); it != Object.end(); ++it)
    if (it.value().is_object())
    {
      ++nNodes;
      pFound = &it.value();
      if (pKey != nullptr)
        *pKey = it.key();
    }
  REQUIRE(nNodes == 1);
  return *pFound;
}

// Every "start" and "duration" below a value is non-negative.
void CheckTimesNonNegative(const nlohmann::json& Value)
{
  for (auto it = Value.begin(); it != Value.end(); ++it)
  {
    if (it.value().is_object())
      CheckTimesNonNegative(it.value());
    else if (it.key() == "start" || it.key() == "duration")
      CHECK(it.value().get<int64_t>() >= 0);
  }
}

const char* const LABEL_OUTER = "outer";
const char* const LABEL_INNER = "inner";

// One outer region with the object's inner region entered three times.
void RecordNestedRegions(const CNamedObject& Object)
{
  CProfileScope Outer(nullptr, LABEL_OUTER, 1);
  for (int i = 0; i < 3; ++i)
    CProfileScope Inner(&Object, LABEL_INNER, 2);
}
} // namespace

TEST_CASE("An aggregated run over two threads writes one summed tree, or one tree per thread", "[profile]")
{
  CProfilerFixture Profiler;
  SetProfileClockSource(TickingClock);
  const bool bMerge = GENERATE(true, false);
  SetProfileMergeThreads(bMerge);
  CNamedObject Object("obj");

  StartProfiling(0);
  RecordNestedRegions(Object);
  uint32_t nWorkerId = 0;
  std::thread Worker([&] {
    nWorkerId = PlatformGetCurrentThreadId();
    RecordNestedRegions(Object);
  });
  Worker.join();
  StopProfiling();

  const nlohmann::json Trace = Profiler.ParseTrace();
  CHECK(Trace.at("type") == 0);
  CHECK(Trace.at("start") == 0);
  CHECK(Trace.at("duration_in_ms") == Trace.at("duration").get<int64_t>() / 10000);
  CheckTimesNonNegative(Trace);
  std::string sKey;
  const nlohmann::json& Section = OnlyMember(Trace, &sKey);
  CHECK(sKey == "0_non_assigned");
  CHECK(Section.at("num_threads") == 2);
  CHECK(Section.at("duration") == Trace.at("duration"));

  if (bMerge)
  {
    const nlohmann::json& Outer = Section.at("1_outer");
    CHECK(Outer.at("entry") == 2);
    CHECK(Outer.at("duration").get<int64_t>() > 0);
    const nlohmann::json& Inner = OnlyMember(Outer, &sKey);
    CHECK(sKey == "2_obj_inner");
    CHECK(Inner.at("entry") == 6);
    CHECK(Outer.at("profiled") == Inner.at("duration").get<int64_t>() * 100 / Outer.at("duration").get<int64_t>());
    CHECK(Section.at("profiled") ==
          Outer.at("duration").get<int64_t>() * 100 / std::max<int64_t>(Section.at("duration").get<int64_t>(), 1));
  }
  else
  {
    const std::string sWorker = "thread_" + std::to_string(nWorkerId);
    const nlohmann::json* apRoots[] = {&Section.at("1_main_thread"), &Section.at("4_" + sWorker)};
    for (const nlohmann::json* pRoot : apRoots)
    {
      CHECK((*pRoot).at("duration") == Trace.at("duration"));
      const nlohmann::json& Outer = OnlyMember(*pRoot, &sKey);
      CHECK_FALSE(Outer.contains("entry"));
      const nlohmann::json& Inner = OnlyMember(Outer);
      CHECK(Inner.at("entry") == 3);
    }
  }
}

TEST_CASE("A trace run makes one node per entry, ordered by start", "[profile]")
{
  CProfilerFixture Profiler;
  SetProfileClockSource(TickingClock);
  CNamedObject Object("obj");

  StartProfiling(1);
  RecordNestedRegions(Object);
  {
    // Trace runs never switch sections.
    CProfileSectionScope Section("trace.section");
    CProfileScope Inside(nullptr, "inside", 1);
  }
  StopProfiling();

  const nlohmann::json Trace = Profiler.ParseTrace();
  CHECK(Trace.at("type") == 1);
  CheckTimesNonNegative(Trace);
  std::string sKey;
  const nlohmann::json& Section = OnlyMember(Trace, &sKey);
  CHECK(sKey == "0_non_assigned");
  CHECK(Section.at("profiled") == 0);
  const nlohmann::json& Root = Section.at("1_main_thread");
  CHECK(Root.at("start") == 0);
  // nlohmann keeps keys sorted, and key numbers follow the written order.
  const nlohmann::json& Outer = Root.at("2_outer");
  CHECK(Root.at("6_trace.section").at("7_inside").is_object());
  int64_t nPreviousStart = -1;
  int nInner = 0;
  for (auto it = Outer.begin(); it != Outer.end(); ++it)
  {
    if (!it.value().is_object())
      continue;
    ++nInner;
    CHECK(it.key().substr(it.key().find('_')) == "_obj_inner");
    CHECK_FALSE(it.value().contains("entry"));
    const int64_t nStart = it.value().at("start").get<int64_t>();
    CHECK(nStart > nPreviousStart);
    nPreviousStart = nStart;
  }
  CHECK(nInner == 3);
}

TEST_CASE("The trace text: sorting, names, key escaping, the empty node and the millisecond duration",
          "[profile]")
{
  CProfilerFixture Profiler;
  CNamedObject Object("obj");
  s_nClock = 1000;
  StartProfiling(0);
  {
    s_nClock = 1100;
    CProfileScope A(nullptr, "a b\"c", 1);
    for (int64_t nLeave : {1300, 1350})
    {
      CProfileScope B(nullptr, "b", 2);
      s_nClock = nLeave;
    }
    { CProfileScope Z(nullptr, "z", 3); }
    { CProfileScope TooDeep(nullptr, "x", 4); }
    s_nClock = 1400;
    {
      CProfileScope C(&Object, "c", 2);
      s_nClock = 1600;
    }
    s_nClock = 1700;
  }
  {
    CNamedObject Dead("dead");
    {
      CProfileScope D(&Dead, nullptr, 1);
      s_nClock = 1800;
    }
  }
  s_nClock = 31999;
  StopProfiling();

  CHECK(Profiler.ReadTrace() == WithCrLf("{\n"
                                         "\"type\" : 0,\n"
                                         "\"start\" : 0,\n"
                                         "\"duration\" : 30999,\n"
                                         "\"duration_in_ms\" : 3,\n"
                                         "\"0_non_assigned\" : {\n"
                                         "    \"num_threads\" : 1,\n"
                                         "    \"start\" : 0,\n"
                                         "    \"duration\" : 30999,\n"
                                         "    \"entry\" : 0,\n"
                                         "    \"profiled\" : 2,\n"
                                         "    \"1_a_b_c\" : {\n"
                                         "        \"duration\" : 600,\n"
                                         "        \"profiled\" : 75,\n"
                                         "        \"2_b\" : {\n"
                                         "            \"duration\" : 250,\n"
                                         "            \"entry\" : 2\n"
                                         "        },\n"
                                         "        \"3_obj_c\" : {\n"
                                         "            \"duration\" : 200\n"
                                         "        },\n"
                                         "        \"4_z\" : {\n"
                                         "            \"d\" : 0\n"
                                         "        }\n"
                                         "    },\n"
                                         "    \"5_unnamed\" : {\n"
                                         "        \"duration\" : 100\n"
                                         "    }\n"
                                         "}\n"
                                         "}\n"));
}

TEST_CASE("A run in which no thread recorded writes the header alone", "[profile]")
{
  CProfilerFixture Profiler;
  s_nClock = 0;
  StartProfiling(0);
  s_nClock = 25000;
  StopProfiling();
  CHECK(Profiler.ReadTrace() == WithCrLf("{\n\"type\" : 0,\n\"start\" : 0,\n\"duration\" : 25000,\n"
                                         "\"duration_in_ms\" : 2,\n}\n"));
}

TEST_CASE("Timers record nothing while no run is on or above the maximum level", "[profile]")
{
  CProfilerFixture Profiler;
  CNamedObject Object("obj");
  REQUIRE_FALSE(IsProfiling());
  RecordNestedRegions(Object);
  { CProfileSectionScope Section("off.section"); }

  SetProfileMaxLevel(0);
  StartProfiling(0);
  CHECK(IsProfiling());
  RecordNestedRegions(Object);
  StopProfiling();
  CHECK_FALSE(IsProfiling());
  const nlohmann::json Trace = nlohmann::json::parse(
      [&] {
        // The header alone ends with a comma: cut it for the parser.
        std::string sText = Profiler.ReadTrace();
        const size_t nComma = sText.rfind(',');
        REQUIRE(nComma != std::string::npos);
        return sText.erase(nComma, 1);
      }());
  CHECK(Trace.size() == 4);
}

TEST_CASE("Sections split an aggregated run, their entries count across runs", "[profile]")
{
  CProfilerFixture Profiler;
  SetProfileClockSource(TickingClock);
  static const char* const SECTION = "test.sec tion";

  auto FindSection = [](const nlohmann::json& Trace) -> const nlohmann::json* {
    for (auto it = Trace.begin(); it != Trace.end(); ++it)
      if (it.key().find("_test.sec_tion") != std::string::npos)
        return &it.value();
    return nullptr;
  };

  StartProfiling(0);
  for (int i = 0; i < 2; ++i)
  {
    CProfileSectionScope Section(SECTION);
    CProfileScope Inner(nullptr, LABEL_INNER, 1);
  }
  StopProfiling();
  const nlohmann::json First = Profiler.ParseTrace();
  const nlohmann::json* pFirst = FindSection(First);
  REQUIRE(pFirst != nullptr);
  const int64_t nEntriesBefore = (*pFirst).at("entry").get<int64_t>();

  StartProfiling(0);
  {
    CProfileSectionScope Section(SECTION);
    CProfileScope Inner(nullptr, LABEL_INNER, 1);
    std::thread Worker([] { CProfileScope Threaded(nullptr, "threaded", 1); });
    Worker.join();
  }
  StopProfiling();

  const nlohmann::json Trace = Profiler.ParseTrace();
  CheckTimesNonNegative(Trace);
  // The section's region is timed in the tree the section was entered from.
  const nlohmann::json& Default = Trace.at("0_non_assigned");
  const nlohmann::json& Region = Default.at("1_test.sec_tion");
  CHECK_FALSE(Region.contains("entry"));
  const nlohmann::json* pSection = FindSection(Trace);
  REQUIRE(pSection != nullptr);
  CHECK((*pSection).at("entry") == nEntriesBefore + 1);
  CHECK((*pSection).at("num_threads") == 2);
  CHECK((*pSection).at("duration") == Region.at("duration"));
  CHECK((*pSection).at("duration").get<int64_t>() < Trace.at("duration").get<int64_t>());
  int nNodes = 0;
  for (auto it = pSection->begin(); it != pSection->end(); ++it)
    if (it.value().is_object())
    {
      ++nNodes;
      const std::string sName = it.key().substr(it.key().find('_') + 1);
      CHECK((sName == "inner" || sName == "threaded"));
    }
  CHECK(nNodes == 2);
}

TEST_CASE("Starting twice or stopping without a run is reported and goes on", "[profile]")
{
  CProfilerFixture Profiler;
  CAssertCapture Capture;
  StopProfiling();
  CHECK(Capture.Count("g_IsProfiling") == 1);
  StartProfiling(0);
  StartProfiling(0);
  CHECK(Capture.Count("g_IsProfiling == false") == 1);
  CHECK(IsProfiling());
  StopProfiling();
  CHECK(Capture.Count() == 2);

  std::thread Worker([] { StartProfiling(0); });
  Worker.join();
  CHECK(Capture.Count("IsMainThread()") == 1);
  StopProfiling();
}

TEST_CASE("The request value and the main thread", "[profile]")
{
  SetProfileRequest(2);
  CHECK(GetProfileRequest() == 2);
  SetProfileRequest(0);
  CHECK(GetProfileRequest() == 0);
  CHECK(IsMainThread());
  bool bOnWorker = true;
  std::thread Worker([&] { bOnWorker = IsMainThread(); });
  Worker.join();
  CHECK_FALSE(bOnWorker);
}

TEST_CASE("An unwritable output leaves the run off and keeps its data for the next start", "[profile]")
{
  CProfilerFixture Profiler;
  CAssertCapture Capture;
  SetProfileFileName(CString("logs"));
  Profiler.Vfs.MakeWriteFile("logs/blocker", "");
  StartProfiling(0);
  { CProfileScope Scope(nullptr, "kept", 1); }
  CHECK_THROWS_AS(StopProfiling(), CFileException);
  CHECK_FALSE(IsProfiling());

  // A stop without a run is reported and writes what is held.
  SetProfileFileName(CString("logs/profiler.log"));
  StopProfiling();
  CHECK(Capture.Count("g_IsProfiling") == 1);
  CHECK(Profiler.ParseTrace().at("0_non_assigned").at("1_kept").is_object());
}

TEST_CASE("Merging adds up the durations and entries of the threads' matching regions", "[profile]")
{
  CProfilerFixture Profiler;
  CNamedObject Object("obj");
  s_nClock = 0;
  StartProfiling(0);
  auto Record = [&](int64_t nEnter, int64_t nLeave) {
    s_nClock = nEnter;
    CProfileScope Scope(&Object, nullptr, 1);
    s_nClock = nLeave;
  };
  Record(100, 150);
  std::thread Worker([&] {
    Record(200, 270);
    Record(300, 310);
  });
  Worker.join();
  s_nClock = 1000;
  StopProfiling();

  const nlohmann::json Section = Profiler.ParseTrace().at("0_non_assigned");
  CHECK(Section.at("num_threads") == 2);
  CHECK(Section.at("profiled") == 13); // 130 of 1,000 ticks
  const nlohmann::json& Node = Section.at("1_obj");
  CHECK(Node.at("duration") == 130);
  CHECK(Node.at("entry") == 3);
}
