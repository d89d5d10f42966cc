#include "uservideodata.h"

#include "qor_core/vfs_fixture.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
// The file as written, line breaks as "\n".
std::string WrittenRecord(const CVfsFixture& Vfs)
{
  std::string sText = Vfs.ReadWritten(USER_VIDEO_DATA_FILE);
  std::erase(sText, '\r');
  return sText;
}
} // namespace

TEST_CASE("The user's video record is written in order and reads back the same", "[videos]")
{
  CVfsFixture Vfs;
  CUserVideoData Record;
  for (const char* pszName : {"zulu", "alpha", "two words", "@constant", "quote\"inside", "brace}"})
    Record.AddConsumed(pszName);
  Record.AddHidden("hidden_one");

  SECTION("both lists")
  {
    REQUIRE(Record.Save());
    CHECK(WrittenRecord(Vfs) == "aggression_enabled=no\n"
                                "consumed={\n"
                                "\tzulu\n"
                                "\talpha\n"
                                "\t\"two words\"\n"
                                "\t\"@constant\"\n"
                                "\t\"quote\\\"inside\"\n"
                                "\t\"brace}\"\n"
                                "}\n"
                                "hide={\n"
                                "\thidden_one\n"
                                "}\n");
  }
  SECTION("an empty list is left out")
  {
    Record = CUserVideoData();
    Record.SetAggressionEnabled(true);
    Record.AddHidden("hidden_one");
    REQUIRE(Record.Save());
    CHECK(WrittenRecord(Vfs) == "aggression_enabled=yes\nhide={\n\thidden_one\n}\n");
  }
  CHECK_FALSE(Vfs.IsWritten(USER_VIDEO_DATA_TEMP_FILE));

  CUserVideoData Read;
  Read.AddConsumed("stale");
  REQUIRE(Read.Load());
  CHECK(ToStrings(Read.GetConsumed()) == ToStrings(Record.GetConsumed()));
  CHECK(ToStrings(Read.GetHide()) == ToStrings(Record.GetHide()));
  CHECK(Read.IsAggressionEnabled() == Record.IsAggressionEnabled());
}

TEST_CASE("Resetting the played videos leaves only aggression_enabled in the file", "[videos]")
{
  CVfsFixture Vfs;
  Vfs.MakeWriteFile(USER_VIDEO_DATA_FILE, "consumed={\n\told\n}\n");
  CUserVideoData Record;
  REQUIRE(Record.Load());
  Record.AddHidden("other");
  Record.SetAggressionEnabled(true);
  REQUIRE(Record.ResetPlayed());
  CHECK(Record.GetConsumed().IsEmpty());
  CHECK(Record.GetHide().IsEmpty());
  CHECK(WrittenRecord(Vfs) == "aggression_enabled=yes\n");
  CHECK(Record.Load());
  CHECK(Record.IsAggressionEnabled());
}

TEST_CASE("A record that cannot be written leaves the old file as it was", "[videos]")
{
  CVfsFixture Vfs;
  const std::string sOld = "aggression_enabled=yes\nconsumed={\n\tkept\n}\n";
  Vfs.MakeWriteFile(USER_VIDEO_DATA_FILE, sOld);
  // A directory where the temporary file goes makes the write fail.
  std::filesystem::create_directories(Vfs.WritePath(std::string(USER_VIDEO_DATA_TEMP_FILE) + "/x"));
  CScopedCapturingLogger Log;
  CAssertCapture Capture;
  CUserVideoData Record;
  Record.AddConsumed("new");
  CHECK_FALSE(Record.Save());
  CHECK_FALSE(Record.ResetPlayed());
  CHECK(Vfs.ReadWritten(USER_VIDEO_DATA_FILE) == sOld);
  CHECK(Log->Count("failed to write the user's video data") == 2);
}

TEST_CASE("A missing record reads as the empty one", "[videos]")
{
  CVfsFixture Vfs;
  CUserVideoData Record;
  Record.AddConsumed("a");
  Record.SetAggressionEnabled(true);
  CHECK_FALSE(Record.Load());
  CHECK(Record.GetConsumed().IsEmpty());
  CHECK_FALSE(Record.IsAggressionEnabled());
}

TEST_CASE("A malformed video record is reported with file and line and read on", "[videos]")
{
  struct SCase
  {
    const char* pszName;
    const char* pszText;
    std::vector<std::string> Consumed;
    bool bAggression;
    const char* pszReport;
  };
  const SCase Case = GENERATE(values<SCase>({
      {"unknown key", "aggression_enabled=yes\nwatched={ a }\nconsumed={ b }", {"b"}, true,
       "Invalid token for user video data: watched, near line: 2\" in file: \"video_data.txt\" near line: 2"},
      {"list as a word", "consumed=a aggression_enabled=yes", {}, true, "Expected start of list"},
      {"block in a list", "consumed={ a { b } c }", {"a", "c"}, false, "Malformed token"},
      {"flag not yes or no", "aggression_enabled=maybe consumed={ a }", {"a"}, false, "Malformed token"},
      {"flag as a block", "aggression_enabled={ yes } consumed={ a }", {"a"}, false, "Malformed token"},
      {"unclosed list", "aggression_enabled=yes consumed={ a b", {"a", "b"}, true, "Expected closing brace"},
      {"stray brace", "aggression_enabled=yes } consumed={ a }", {}, true, nullptr},
  }));
  CAPTURE(Case.pszName);
  CVfsFixture Vfs;
  Vfs.MakeWriteFile(USER_VIDEO_DATA_FILE, Case.pszText);
  CScopedCapturingLogger Log;
  CAssertCapture Capture;
  CUserVideoData Record;
  CHECK(Record.Load());
  CHECK(ToStrings(Record.GetConsumed()) == Case.Consumed);
  CHECK(Record.IsAggressionEnabled() == Case.bAggression);
  if (Case.pszReport != nullptr)
    CHECK(Log->Count(Case.pszReport) >= 1);
}
