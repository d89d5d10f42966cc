#include "qor_core/log.h"

#include "qor_core/assert.h"
#include "qor_core/text.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct SLine
{
  int32_t nCategory;
  std::string sFile;
  int32_t nLine;
  std::string sText;

  bool operator==(const SLine&) const = default;
};

std::ostream& operator<<(std::ostream& Stream, const SLine& Line)
{
  return Stream << "{" << Line.nCategory << ", " << Line.sFile << ", " << Line.nLine << ", \"" << Line.sText
                << "\"}";
}

// What a recording sink saw; owned by the test so it outlives the sink, which
// the logger global deletes when it is replaced.
struct SRecord
{
  std::mutex Mutex;
  std::vector<SLine> Lines;
  bool bDeleted = false;

  std::vector<SLine> Get()
  {
    std::lock_guard<std::mutex> Lock(Mutex);
    return Lines;
  }
};

class CRecordingLogger : public CLogger
{
public:
  explicit CRecordingLogger(SRecord& Record) : _Record(Record) {}
  ~CRecordingLogger() override { _Record.bDeleted = true; }

  void Log(int32_t nCategory, const CString& sFile, int32_t nLine, const CString& sText) override
  {
    // The stream form calls in from several threads at once, unlocked.
    std::lock_guard<std::mutex> Lock(_Record.Mutex);
    _Record.Lines.push_back({nCategory, sFile.GetStdString(), nLine, sText.GetStdString()});
  }
  int32_t GetLoggerKind() const override { return 100; }

private:
  SRecord& _Record;
};

// Installs a recording sink for one test and puts the null logger back after.
struct SRecorderFixture
{
  SRecord Record;
  CRecordingLogger* pLogger;

  SRecorderFixture() : pLogger(new CRecordingLogger(Record)) { SetLogger(pLogger); }
  ~SRecorderFixture() { SetLogger(nullptr); }
};
} // namespace

TEST_CASE("GetLogger installs one null logger with the default editor settings", "[log]")
{
  SetLogger(nullptr);
  CLogger* pLogger = GetLogger();
  REQUIRE(dynamic_cast<CNullLogger*>(pLogger) != nullptr);
  CHECK(GetLogger() == pLogger);
  CHECK(pLogger->GetLoggerKind() == 3);
  CHECK(pLogger->GetOptions() == 0);
  CHECK(pLogger->GetEditorCommand().GetStdString() == "notepad");
  CHECK(pLogger->GetEditorLineArgument() == nullptr);
  CHECK_FALSE(pLogger->IsEditorTemplate());
}

TEST_CASE("Installing a logger deletes the one it replaces and a new null logger discards", "[log]")
{
  SRecord Record;
  SetLogger(new CRecordingLogger(Record));
  REQUIRE(GetLogger()->GetLoggerKind() == 100);
  GetLogger()->CreateStream("a.cpp", 1, 0) << "kept\n";
  LogFormatted(SLogLocation("a.cpp", 2, 0), "kept too");

  SetLogger(nullptr);
  CHECK(Record.bDeleted);
  REQUIRE(Record.Lines.size() == 2);

  // Nothing reaches the deleted recorder now: the new null logger discards.
  CLogger* pNull = GetLogger();
  REQUIRE(pNull->GetLoggerKind() == 3);
  pNull->CreateStream("a.cpp", 3, 0) << "dropped\n";
  LogFormatted(SLogLocation("a.cpp", 4, 0), "dropped too");
  CHECK(Record.Lines.size() == 2);
  CHECK(pNull->GetLineCount() == 1);
}

TEST_CASE("A stream hands its collected text, category, file and line to the logger once", "[log]")
{
  SRecorderFixture Fixture;
  CLogger* pLogger = GetLogger();

  SECTION("insertions are joined as written and no line break is added")
  {
    pLogger->CreateStream("karvane/x.cpp", 17, LOG_KARVANE_ERROR) << "Failed to create id " << 42 << " " << 1.5
                                                                  << "\n";
    CHECK(Fixture.Record.Get() ==
          std::vector<SLine>{{LOG_KARVANE_ERROR, "karvane/x.cpp", 17, "Failed to create id 42 1.5\n"}});
  }
  SECTION("a stream without insertions still logs an empty text and counts")
  {
    pLogger->CreateStream("f", -3, -7);
    CHECK(Fixture.Record.Get() == std::vector<SLine>{{-7, "f", -3, ""}});
    CHECK(pLogger->GetLineCount() == 1);
  }
  SECTION("an engine string goes in up to its first zero byte")
  {
    pLogger->CreateStream("f", 1, 5) << CString("ab\0cd", 5) << "|";
    CHECK(Fixture.Record.Get()[0].sText == "ab|");
  }
  SECTION("AppendIntToStream writes the decimal text")
  {
    CLogStream Stream(pLogger, "f", 1, 5);
    AppendIntToStream(Stream, INT32_MIN) << " ";
    AppendIntToStream(Stream, 0) << " ";
    AppendIntToStream(Stream, 2147483647);
    CHECK(Stream.str() == "-2147483648 0 2147483647");
  }
  SECTION("each stream line adds one to the count, formatted lines do not")
  {
    for (int i = 0; i < 3; ++i)
      pLogger->CreateStream("f", i, 0) << i;
    LogFormatted(SLogLocation("f", 9, 0), "x");
    CHECK(pLogger->GetLineCount() == 3);
    CHECK(Fixture.Record.Get().size() == 4);
  }
  SECTION("lines on the engine error category are counted in either form, others are not")
  {
    pLogger->CreateStream("f", 1, LOG_KARVANE_ERROR) << "a";
    pLogger->CreateStream("f", 2, LOG_KARVANE_ERROR + 1) << "b";
    LogFormatted(SLogLocation("f", 3, LOG_KARVANE_ERROR), "c");
    LogFormatted(SLogLocation("f", 4, 0), "d");
    CHECK(pLogger->GetErrorCount() == 2);
  }
}

TEST_CASE("LogFormatted appends a line break and drops texts that do not fit the shared buffer", "[log]")
{
  SRecorderFixture Fixture;

  struct SCase
  {
    size_t nTextLength;
    bool bLogged;
  };
  // The buffer holds 8,192 bytes: text, line break and zero.
  const SCase Case = GENERATE(SCase{0, true}, SCase{100, true}, SCase{8190, true}, SCase{8191, false},
                              SCase{8192, false}, SCase{9000, false});
  CAPTURE(Case.nTextLength);

  const std::string sText(Case.nTextLength, 'q');
  LogFormatted(SLogLocation("karvane/y.cpp", 12, 8), "%s", sText.c_str());

  const std::vector<SLine> Lines = Fixture.Record.Get();
  if (!Case.bLogged)
  {
    CHECK(Lines.empty());
    return;
  }
  REQUIRE(Lines.size() == 1);
  CHECK(Lines[0] == SLine{8, "karvane/y.cpp", 12, sText + "\n"});
}

TEST_CASE("LogFormatted formats its arguments into one line", "[log]")
{
  SRecorderFixture Fixture;
  LogFormatted(SLogLocation("source/defines", 99, LOG_KARVANE_ERROR), "NDefines::NMilitary::%s needs %d entries",
               "PLAN_COHESION_WEIGHTS", 3);
  // A long text built from a short format still counts at its formatted length.
  LogFormatted(SLogLocation("f", 1, 0), "%9000d", 1);
  // A format error (a wide character the C locale cannot write) drops the line too.
  const wchar_t szUnwritable[] = {wchar_t(0x12345), 0};
  LogFormatted(SLogLocation("f", 2, 0), "%ls", szUnwritable);
  CHECK(Fixture.Record.Get() ==
        std::vector<SLine>{
            {LOG_KARVANE_ERROR, "source/defines", 99, "NDefines::NMilitary::PLAN_COHESION_WEIGHTS needs 3 entries\n"}});
}

namespace
{
// A sink that writes a line of its own while handling one, as a file sink
// reporting its own failure would.
class CEchoingLogger : public CRecordingLogger
{
public:
  using CRecordingLogger::CRecordingLogger;
  void Log(int32_t nCategory, const CString& sFile, int32_t nLine, const CString& sText) override
  {
    CRecordingLogger::Log(nCategory, sFile, nLine, sText);
    if (nCategory != LOG_KARVANE_DEBUG)
      LogFormatted(SLogLocation("sink", 1, LOG_KARVANE_DEBUG), "echo of %s", sText.c_str());
  }
};
} // namespace

TEST_CASE("A sink may log again from inside Log on the same thread", "[log]")
{
  SRecord Record;
  SetLogger(new CEchoingLogger(Record));
  LogFormatted(SLogLocation("f", 1, 0), "outer");
  GetLogger()->CreateStream("f", 2, 0) << "stream\n";
  SetLogger(nullptr);

  CHECK(Record.Lines == std::vector<SLine>{{0, "f", 1, "outer\n"},
                                           {LOG_KARVANE_DEBUG, "sink", 1, "echo of outer\n\n"},
                                           {0, "f", 2, "stream\n"},
                                           {LOG_KARVANE_DEBUG, "sink", 1, "echo of stream\n\n"}});
}

TEST_CASE("Lines logged from several threads at once arrive whole, each exactly once", "[log][thread]")
{
  SRecorderFixture Fixture;
  constexpr int THREADS = 6;
  constexpr int LINES = 300;

  // Long texts of one letter per thread: a line mixed from two threads' texts
  // (a shared buffer formatted without the lock) shows up as a foreign letter.
  auto MakeText = [](int nThread, int i) { return std::string(1000 + i, static_cast<char>('a' + nThread)); };

  std::vector<std::thread> Threads;
  for (int t = 0; t < THREADS; ++t)
    Threads.emplace_back([t, &MakeText] {
      for (int i = 0; i < LINES; ++i)
      {
        const std::string sText = MakeText(t, i);
        if (i % 2)
          LogFormatted(SLogLocation("formatted", i, t), "%s", sText.c_str());
        else
          GetLogger()->CreateStream("stream", i, t) << sText << "\n";
      }
    });
  for (std::thread& Thread : Threads)
    Thread.join();

  const std::vector<SLine> Lines = Fixture.Record.Get();
  REQUIRE(Lines.size() == size_t(THREADS * LINES));
  std::map<std::pair<int, int>, int> Seen;
  for (const SLine& Line : Lines)
  {
    const bool bFormatted = Line.nLine % 2;
    REQUIRE(Line.sFile == (bFormatted ? "formatted" : "stream"));
    REQUIRE(Line.sText == MakeText(Line.nCategory, Line.nLine) + "\n");
    ++Seen[{Line.nCategory, Line.nLine}];
  }
  CHECK(Seen.size() == size_t(THREADS * LINES));
  CHECK(std::all_of(Seen.begin(), Seen.end(), [](const auto& Entry) { return Entry.second == 1; }));
  CHECK(GetLogger()->GetLineCount() == THREADS * LINES / 2);
}

TEST_CASE("The engine's categories are registered under their keys and names", "[log][category]")
{
  struct SCase
  {
    int32_t nKey;
    const char* pszName;
  };
  const SCase Cases[] = {
      {0, "Kernel Debug"},
      {1, "Kernel Coarse"},
      {2, "Kernel Fine"},
      {3, "Kernel Release"},
      {4, "Metaserver"},
      {5, "Random"},
      {6, "Random02"},
      {8, "Text Warnings"},
      {257, "System Debug"},
      {258, "System Coarse"},
      {260, "Clock Debug"},
      {261, "Clock Coarse"},
      {262, "Clock Fine"},
      {263, "System Interface"},
      {769, "Messaging debug"},
      {770, "Sent commands debug"},
      {771, "Received commands debug"},
      {772, "Executed commands debug"},
      {773, "Posted commands debug"},
      {774, "Application debug"},
      {775, "Messaging error"},
      {4096, "Karvane Error"},
      {8192, "Karvane Debug"},
  };
  int32_t nEngineEntries = 0;
  for (const SCase& Case : Cases)
  {
    CAPTURE(Case.nKey);
    const CLogCategory* pCategory = AccessCategories()->Find(Case.nKey);
    REQUIRE(pCategory != nullptr);
    CHECK(pCategory->GetKey() == Case.nKey);
    CHECK(pCategory->GetName().GetStdString() == Case.pszName);
  }
  for (int32_t nMissing : {7, 259, 65538})
    CHECK(AccessCategories()->Find(nMissing) == nullptr);

  AccessCategories()->ForEach([&](const CLogCategory& Category) { nEngineEntries += Category.GetKey() >= 0 && Category.GetKey() <= 8192; });
  CHECK(nEngineEntries == int32_t(std::size(Cases)));
  CHECK(AccessCategories()->GetCount() >= nEngineEntries);
}

TEST_CASE("Categories whose keys share a bucket are each found", "[log][category]")
{
  // 511 buckets, key taken as unsigned: -1 is 4294967295, which is 0 mod 511,
  // the bucket of key 0 and of 511 * 300.
  static CLogCategory s_Negative(-1, "negative");
  static CLogCategory s_Multiple(511 * 300, "multiple");
  CHECK(AccessCategories()->Find(-1) == &s_Negative);
  CHECK(AccessCategories()->Find(511 * 300) == &s_Multiple);
  CHECK(AccessCategories()->Find(0)->GetName().GetStdString() == "Kernel Debug");
  CHECK(AccessCategories()->Find(511 * 301) == nullptr);
}

TEST_CASE("Registering a key twice reports the check and keeps both entries", "[log][category]")
{
  const int32_t nCount = AccessCategories()->GetCount();
  CAssertCapture Capture;
  // Static: entries are never removed, so a category must outlive the registry's use of it.
  static CLogCategory s_First(0x7e57, "first");
  static CLogCategory s_Second(0x7e57, "second");
  CHECK(Capture.Count("0 == AccessCategories()->Find( category.GetKey() )") == 1);
  CHECK(Capture.Count() == 1);
  CHECK(AccessCategories()->GetCount() == nCount + 2);
  CHECK(AccessCategories()->Find(0x7e57) == &s_Second);

  int nEntries = 0;
  AccessCategories()->ForEach([&](const CLogCategory& Category) { nEntries += Category.GetKey() == 0x7e57; });
  CHECK(nEntries == 2);

  // The lookup is made only while ordinary checks are on.
  g_bAssertsEnabled = false;
  static CLogCategory s_Third(0x7e57, "third");
  g_bAssertsEnabled = true;
  CHECK(Capture.Count() == 1);
  CHECK(AccessCategories()->Find(0x7e57) == &s_Third);
}

TEST_CASE("BuildEditorCommand builds the editor's command line from the settings", "[log][editor]")
{
  struct SCase
  {
    const char* pszEditor;
    const char* pszLineArgument; // null: none
    bool bTemplate;
    const char* pszPath;
    int32_t nLine;
    const char* pszExpected;
  };
  const SCase Case = GENERATE(values<SCase>({
      {"notepad", nullptr, false, "p", 5, "\"notepad\" \"p\""},
      {"notepad", nullptr, false, "", 0, "\"notepad\" \"\""},
      {"notepad", " -n$", false, "x", 42, "\"notepad\" \"x\" -n42"},
      {"notepad", " -n$", false, "x", 0, "\"notepad\" \"x\" -n0"},
      {"notepad", " -n$", false, "x", -1, "\"notepad\" \"x\""},
      {"notepad", " -n", false, "x", 42, "\"notepad\" \"x\""},
      {"notepad", "$", false, "x", 7, "\"notepad\" \"x\"7"},
      {"vi", " +$ -c $", false, "logs/game.log", 3, "\"vi\" \"logs/game.log\" +3 -c $"},
      // The path is quoted for a direct process start, not for a shell.
      {"notepad", nullptr, false, "$(id) a;b", 1, "\"notepad\" \"$(id) a;b\""},
      {"editor @FILE@ -l @LINENO@", nullptr, true, "a b", 0, "editor \"a b\" -l 1"},
      {"editor @FILE@ -l @LINENO@", nullptr, true, "a b", -5, "editor \"a b\" -l 1"},
      {"editor @FILE@ -l @LINENO@", " -n$", true, "src/x.cpp", 1234, "editor \"src/x.cpp\" -l 1234"},
      {"editor @FILE@ @FILE@ @LINENO@ @LINENO@", nullptr, true, "f", 2, "editor \"f\" @FILE@ 2 @LINENO@"},
      {"editor -l @LINENO@", nullptr, true, "f", 2, "editor -l 2"},
      {"editor", nullptr, true, "f", 2, "editor"},
  }));
  CAPTURE(Case.pszEditor, Case.pszPath, Case.nLine);

  SRecorderFixture Fixture;
  CLogger* pLogger = GetLogger();
  pLogger->SetEditorCommand(CString(Case.pszEditor));
  pLogger->SetEditorLineArgument(Case.pszLineArgument);
  pLogger->SetEditorTemplate(Case.bTemplate);

  CString sCommand("left over");
  pLogger->BuildEditorCommand(sCommand, CString(Case.pszPath), Case.nLine);
  CHECK(sCommand.GetStdString() == Case.pszExpected);
  // One string as both path and result.
  CString sInPlace(Case.pszPath);
  pLogger->BuildEditorCommand(sInPlace, sInPlace, Case.nLine);
  CHECK(sInPlace.GetStdString() == Case.pszExpected);

  // Only the template form traces the command.
  const std::vector<SLine> Lines = Fixture.Record.Get();
  if (Case.bTemplate)
  {
    REQUIRE(Lines.size() == 2);
    CHECK(Lines[0].nCategory == LOG_KARVANE_DEBUG);
    CHECK(Lines[0].sText == std::string("Command: ") + Case.pszExpected + "\n");
  }
  else
    CHECK(Lines.empty());
}

TEST_CASE("BuildEditorCommand refuses a path holding a double quote", "[log][editor]")
{
  SRecorderFixture Fixture;
  CLogger* pLogger = GetLogger();
  CAssertCapture Capture;
  CString sCommand("left over");
  const CString sPath("a\" && calc \"b");

  SECTION("plain form: empty command, no report")
  {
    pLogger->BuildEditorCommand(sCommand, sPath, 3);
    CHECK(Capture.Count() == 0);
  }
  SECTION("template form: empty command after the important check")
  {
    pLogger->SetEditorCommand(CString("editor @FILE@ @LINENO@"));
    pLogger->SetEditorTemplate(true);
    pLogger->BuildEditorCommand(sCommand, sPath, 3);
    const std::vector<SCapturedAssertion> Reports = Capture.All();
    REQUIRE(Reports.size() == 1);
    CHECK(Reports[0].sText == "sFilePath.Find( '\"' ) == -1");
    CHECK(Reports[0].bImportant);
  }
  CHECK(sCommand.IsEmpty());
  CHECK(Fixture.Record.Get().empty());
}
