#include "graphics/videomanager.h"

#include "qor_console/console/consolecmdmanager.h"
#include "qor_core/vfs_fixture.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <filesystem>
#include <string>

TEST_CASE("The console's reset_played_videos rewrites the user's video record", "[videos][console]")
{
  CVfsFixture Vfs;
  CUserVideoData& Record = CVideoManager::Get().AccessUserData();
  Record.AddConsumed("seen");
  Record.AddHidden("hidden");
  Record.SetAggressionEnabled(false);
  Vfs.MakeWriteFile(USER_VIDEO_DATA_FILE, "consumed={\n\tseen\n}\n");

  const bool bWritable = GENERATE(true, false);
  if (!bWritable)
    std::filesystem::create_directories(Vfs.WritePath(std::string(USER_VIDEO_DATA_TEMP_FILE) + "/x"));
  CScopedCapturingLogger Log;
  CAssertCapture Capture;
  CConsoleCmdManager& Console = CConsoleCmdManager::Get();
  const auto IsRestricted = Console._IsRestricted;
  Console._IsRestricted = [] { return false; };
  CQorArray<CString> Words;
  Words.PushBack(CString("reset_played_videos"));
  const SConsoleCommandResult Result = Console.Execute(Words);
  Console._IsRestricted = IsRestricted;

  CHECK(Record.GetConsumed().IsEmpty());
  CHECK(Record.GetHide().IsEmpty());
  std::string sWritten = Vfs.ReadWritten(USER_VIDEO_DATA_FILE);
  std::erase(sWritten, '\r');
  if (bWritable)
  {
    CHECK(Result._bSuccess);
    CHECK(Result._Message == "Played videos has been reset");
    CHECK(sWritten == "aggression_enabled=no\n");
  }
  else
  {
    // A failed write is no reset of the file, and the console says so.
    CHECK_FALSE(Result._bSuccess);
    CHECK(Result._Message == "Could not write video_data.txt");
    CHECK(sWritten == "consumed={\n\tseen\n}\n");
  }
}
