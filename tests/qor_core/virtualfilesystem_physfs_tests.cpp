#include "qor_core/virtualfilesystem_physfs.h"

#include "qor_core/physfs/physfs.h"
#include "qor_core/vfs_fixture.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{
std::string ReadVirtualFile(const char* pszPath)
{
  VFSOpenResult Result = VFSOpen(pszPath, VFS_OPEN_READ, 0);
  REQUIRE(Result.IsSuccess());
  VFSFileHandle* hFile = Result.TakeHandle();
  std::string sBytes(static_cast<size_t>(VFSGetLength(hFile)), '\0');
  REQUIRE(VFSRead(hFile, sBytes.data(), sBytes.size()) == sBytes.size());
  VFSClose(hFile);
  return sBytes;
}

std::vector<std::string> GetFiles(const char* pszDirectory, const char* pszExtension, const char* pszName,
                                  int32_t nMaxDepth)
{
  CQorArray<CString> Files;
  VFSGetFiles(pszDirectory, Files, pszExtension, pszName, nMaxDepth);
  return ToStrings(Files);
}
} // namespace

TEST_CASE("VFSExists is false for no path and true for a file on any search-path entry", "[vfs]")
{
  CVfsFixture Vfs;
  Vfs.MakeDataFile("common/a.txt", "x");
  CHECK_FALSE(VFSExists(static_cast<const char*>(nullptr)));
  CHECK_FALSE(VFSExists(""));
  CHECK_FALSE(VFSExists("common/missing.txt"));
  CHECK(VFSExists("common/a.txt"));
  CHECK(VFSExists(CString("common")));
  CHECK(VFSGetRealDir("common/a.txt") == CString(Vfs.DataRoot().c_str()));
  CHECK(VFSGetRealDir("common/missing.txt").IsEmpty());
}

TEST_CASE("Writing, appending and reading through handles", "[vfs]")
{
  CVfsFixture Vfs;

  SECTION("opening for writing creates the directories, writing truncates, appending adds")
  {
    for (const char* pszText : {"first text", "second"})
    {
      VFSOpenResult Result = VFSOpen("save games/sub/file.txt", VFS_OPEN_WRITE, 4096);
      REQUIRE(Result.IsSuccess());
      CHECK(Result.GetError().IsEmpty());
      VFSFileHandle* hFile = Result.TakeHandle();
      CHECK(hFile->_bIsWriteMode);
      const uint64_t nLength = std::string(pszText).size();
      CHECK(VFSWrite(hFile, pszText, nLength) == nLength);
      VFSClose(hFile);
    }
    CHECK(std::filesystem::is_directory(Vfs.WritePath("save games/sub")));
    CHECK(Vfs.ReadWritten("save games/sub/file.txt") == "second");

    VFSOpenResult Append = VFSOpen(CString("save games/sub/file.txt"), VFS_OPEN_WRITE_APPEND, 0);
    REQUIRE(Append.IsSuccess());
    VFSFileHandle* hFile = Append.TakeHandle();
    CHECK(VFSWrite(hFile, "+more", 5) == 5);
    CHECK(VFSTell(hFile) == 11);
    CHECK(VFSFlush(hFile));
    VFSClose(hFile);
    CHECK(ReadVirtualFile("save games/sub/file.txt") == "second+more");
  }

  SECTION("a result whose handle nobody took closes it, writing the buffered bytes out")
  {
    {
      VFSOpenResult Result = VFSOpen("kept.txt", VFS_OPEN_WRITE, 0);
      REQUIRE(Result.IsSuccess());
    }
    CHECK(Vfs.IsWritten("kept.txt"));
  }

  SECTION("seeking from the start, the current position and the end")
  {
    Vfs.MakeDataFile("digits.txt", "0123456789");
    VFSOpenResult Result = VFSOpen("digits.txt", VFS_OPEN_READ, 0);
    REQUIRE(Result.IsSuccess());
    VFSFileHandle* hFile = Result.TakeHandle();
    CHECK_FALSE(hFile->_bIsWriteMode);
    char c = 0;
    CHECK(VFSSeek(hFile, 2, VFS_SEEK_SET));
    CHECK(VFSRead(hFile, &c, 1) == 1);
    CHECK(c == '2');
    CHECK(VFSSeek(hFile, 3, VFS_SEEK_CUR));
    CHECK(VFSRead(hFile, &c, 1) == 1);
    CHECK(c == '6');
    CHECK(VFSSeek(hFile, static_cast<uint64_t>(-2), VFS_SEEK_END));
    CHECK(VFSRead(hFile, &c, 1) == 1);
    CHECK(c == '8');
    CHECK(VFSGetLength(hFile) == 10);
    CHECK_FALSE(VFSEof(hFile));
    CHECK(VFSRead(hFile, &c, 1) == 1);
    char aRest[4];
    CHECK(VFSRead(hFile, aRest, sizeof(aRest)) == 0);
    CHECK(VFSEof(hFile));
    VFSClose(hFile);
  }
}

TEST_CASE("A failed open gives the layer's error text", "[vfs]")
{
  CVfsFixture Vfs;

  SECTION("missing file")
  {
    VFSOpenResult Result = VFSOpen("missing.txt", VFS_OPEN_READ, 0);
    CHECK_FALSE(Result.IsSuccess());
    CHECK(Result.GetError() == CString(PHYSFS_getErrorByCode(PHYSFS_ERR_NOT_FOUND)));
    CHECK(Result.TakeHandle() == nullptr);
  }
  SECTION("paths that would leave the write directory")
  {
    for (const char* pszPath : {"../outside.txt", "a/../../outside.txt", "a\\b.txt", "c:/x.txt"})
    {
      VFSOpenResult Result = VFSOpen(pszPath, VFS_OPEN_WRITE, 0);
      CHECK_FALSE(Result.IsSuccess());
      CHECK(Result.GetError() == CString(PHYSFS_getErrorByCode(PHYSFS_ERR_BAD_FILENAME)));
    }
    CHECK_FALSE(std::filesystem::exists(Vfs.WritePath("../outside.txt")));
  }
  SECTION("a mode that is not one")
  {
    CAssertCapture Capture;
    VFSOpenResult Result = VFSOpen("x.txt", 3, 0);
    CHECK_FALSE(Result.IsSuccess());
    CHECK(Result.GetError() == CString("Not implemented"));
    CHECK(Capture.Count("Not implemented") == 1);
  }
}

TEST_CASE("Functions given no handle report it, or not, and give their neutral answer", "[vfs]")
{
  CAssertCapture Capture;
  char aBuffer[4];
  CHECK(VFSTell(nullptr) == -1);
  CHECK_FALSE(VFSFlush(nullptr));
  VFSClose(nullptr);
  CHECK(Capture.Count() == 0);

  CHECK(VFSEof(nullptr));
  CHECK(VFSRead(nullptr, aBuffer, 4) == 0);
  CHECK(VFSWrite(nullptr, aBuffer, 4) == 0);
  CHECK_FALSE(VFSSeek(nullptr, 0, VFS_SEEK_SET));
  CHECK(VFSGetLength(nullptr) == 0);
  CHECK(Capture.Count("Invalid file") == 5);
}

TEST_CASE("Writing to a handle opened for reading is reported and writes nothing", "[vfs]")
{
  CVfsFixture Vfs;
  Vfs.MakeWriteFile("read.txt", "abc");
  VFSOpenResult Result = VFSOpen("read.txt", VFS_OPEN_READ, 0);
  REQUIRE(Result.IsSuccess());
  VFSFileHandle* hFile = Result.TakeHandle();
  CAssertCapture Capture;
  CHECK(VFSWrite(hFile, "xyz", 3) == 0);
  CHECK(Capture.Count("hFile->_bIsWriteMode") == 1);
  VFSClose(hFile);
  CHECK(Vfs.ReadWritten("read.txt") == "abc");
}

TEST_CASE("VFSCreateDirectories makes every directory before the last element", "[vfs]")
{
  CVfsFixture Vfs;
  VFSCreateDirectories("a/b/c.txt");
  CHECK(std::filesystem::is_directory(Vfs.WritePath("a/b")));
  CHECK_FALSE(std::filesystem::exists(Vfs.WritePath("a/b/c.txt")));

  // In a rest without "/" a back slash separates; the layer itself refuses a
  // back slash in a name, so nothing with one is ever made.
  VFSCreateDirectories(CString("x/y\\z"));
  CHECK(std::filesystem::is_directory(Vfs.WritePath("x/y")));
  CHECK_FALSE(std::filesystem::exists(Vfs.WritePath("x/y\\z")));

  VFSCreateDirectories("/leading//doubled/file");
  CHECK(std::filesystem::is_directory(Vfs.WritePath("leading/doubled")));
}

TEST_CASE("VFSDelete removes a written file and logs a failure", "[vfs]")
{
  CVfsFixture Vfs;
  CScopedCapturingLogger Logger;
  Vfs.MakeWriteFile("gone.txt", "x");
  CHECK(VFSDelete("gone.txt") != 0);
  CHECK_FALSE(Vfs.IsWritten("gone.txt"));

  CHECK(VFSDelete(CString("gone.txt")) == 0);
  const std::string sExpected =
      std::string("Failed to delete file 'gone.txt': ") + PHYSFS_getErrorByCode(PHYSFS_ERR_NOT_FOUND) + "\n";
  REQUIRE(Logger->Lines().size() == 1);
  CHECK(Logger->Lines()[0].sText == sExpected);
  CHECK(Logger->Lines()[0].nCategory == LOG_KARVANE_ERROR);
}

TEST_CASE("VFSGetLastModTime", "[vfs]")
{
  CVfsFixture Vfs;
  Vfs.MakeDataFile("dated.txt", "x");
  struct stat Stat;
  REQUIRE(stat(Vfs.DataPath("dated.txt").c_str(), &Stat) == 0);
  CHECK(VFSGetLastModTime("dated.txt") == Stat.st_mtime);

  CAssertCapture Capture;
  CHECK(VFSGetLastModTime("undated.txt") == -1);
  CHECK(Capture.Count("VFSExists( pszFile )") == 1);
}

TEST_CASE("VFSRename renames inside the real directory of the old file", "[vfs]")
{
  CVfsFixture Vfs;

  SECTION("a bare name stays in the same directory")
  {
    Vfs.MakeDataFile("dir/old.tmp", "payload");
    VFSRename("dir/old.tmp", "new.json");
    CHECK_FALSE(std::filesystem::exists(Vfs.DataPath("dir/old.tmp")));
    CHECK(ReadWholeFile(Vfs.DataPath("dir/new.json")) == "payload");
  }
  SECTION("a name with a directory replaces as many trailing elements")
  {
    Vfs.MakeWriteFile("logs/random.log", "r");
    VFSRename(CString("logs/random.log"), CString("logs/random_1.log"));
    CHECK(Vfs.ReadWritten("logs/random_1.log") == "r");
    CHECK_FALSE(Vfs.IsWritten("logs/random.log"));
  }
  SECTION("an existing target is kept")
  {
    Vfs.MakeWriteFile("a.txt", "a");
    Vfs.MakeWriteFile("b.txt", "b");
    VFSRename("a.txt", "b.txt");
    CHECK(Vfs.ReadWritten("a.txt") == "a");
    CHECK(Vfs.ReadWritten("b.txt") == "b");
  }
  SECTION("a missing old file is reported")
  {
    CAssertCapture Capture;
    VFSRename("nothing.txt", "else.txt");
    CHECK(Capture.Count("false") == 1);
  }
  SECTION("a new name with more elements than the whole real path is reported")
  {
    Vfs.MakeWriteFile("short.txt", "s");
    std::string sLong;
    for (int i = 0; i < 40; ++i)
      sLong += "d/";
    sLong += "long.txt";
    CAssertCapture Capture;
    VFSRename("short.txt", sLong.c_str());
    CHECK(Capture.Count("!\"Old path is shorter than new, fix this(currently not supported\"") == 1);
    CHECK(Vfs.ReadWritten("short.txt") == "s");
  }
  SECTION("new names that would leave the tree or use back slashes are refused")
  {
    Vfs.MakeWriteFile("sub/victim.txt", "v");
    const char* aNames[] = {"../escaped.txt", "sub/../../escaped.txt", "./x.txt", "/abs.txt", "a//b.txt", "c:x.txt",
                            "..\\escaped.txt"};
    CAssertCapture Capture;
    for (const char* pszName : aNames)
      VFSRename("sub/victim.txt", pszName);
    CHECK(Capture.Count() == std::size(aNames));
    CHECK(Capture.All().back().sText == "Back slash in '..\\escaped.txt' is not allowed, use forward slash");
    CHECK(Vfs.ReadWritten("sub/victim.txt") == "v");
    CHECK_FALSE(std::filesystem::exists(Vfs.WritePath("escaped.txt")));
  }
}

TEST_CASE("VFSGetFiles lists sorted, unique, filtered names depth first", "[vfs]")
{
  CVfsFixture Vfs;
  Vfs.MakeWriteFile("common/b.txt", "");
  Vfs.MakeDataFile("common/b.txt", "");
  Vfs.MakeDataFile("common/a.txt", "");
  Vfs.MakeDataFile("common/a.txt.bak", "");
  Vfs.MakeDataFile("common/rail.txt", "");
  Vfs.MakeDataFile("common/sub/c.txt", "");
  Vfs.MakeWriteFile("common/sub/deeper/d.txt", "");
  Vfs.MakeDataFile("common/aaa/e.txt", "");

  SECTION("depth 0: the directory's own files, each once")
  {
    CHECK(GetFiles("common", nullptr, nullptr, 0) ==
          std::vector<std::string>{"a.txt", "a.txt.bak", "b.txt", "rail.txt"});
  }
  SECTION("no limit: files first, then subdirectories in order")
  {
    CHECK(GetFiles("common", nullptr, nullptr, -1) ==
          std::vector<std::string>{"a.txt", "a.txt.bak", "b.txt", "rail.txt", "aaa/e.txt", "sub/c.txt",
                                   "sub/deeper/d.txt"});
  }
  SECTION("depth 1 reports each directory two levels down and leaves its files out")
  {
    CScopedCapturingLogger Logger;
    CAssertCapture Capture;
    CHECK(GetFiles("common", nullptr, nullptr, 1) ==
          std::vector<std::string>{"a.txt", "a.txt.bak", "b.txt", "rail.txt", "aaa/e.txt", "sub/c.txt"});
    CHECK(Capture.Count("!\"Reached max depth when enumerating files recursive!\"") == 1);
    CHECK(Logger->Count("Reached max depth when enumerating files recursive: common/sub/deeper") == 1);
  }
  SECTION("filters")
  {
    struct SCase
    {
      const char* pszExtension;
      const char* pszName;
      std::vector<std::string> Expected;
    };
    const SCase aCases[] = {
        {".txt", nullptr, {"a.txt", "b.txt", "rail.txt"}},
        {nullptr, "ai", {"rail.txt"}},
        {".bak", "a", {"a.txt.bak"}},
        {".json", nullptr, {}},
    };
    for (const SCase& Case : aCases)
      CHECK(GetFiles("common", Case.pszExtension, Case.pszName, 0) == Case.Expected);
  }
  SECTION("the output is cleared first")
  {
    CQorArray<CString> Files;
    Files.PushBack(CString("stale"));
    VFSGetFiles("common/sub", Files, nullptr, nullptr, 0);
    CHECK(ToStrings(Files) == std::vector<std::string>{"c.txt"});
  }
  SECTION("a directory that is not there, or a path the layer refuses, lists nothing")
  {
    CHECK(GetFiles("nowhere", nullptr, nullptr, -1).empty());
    CHECK(GetFiles("common/../common", nullptr, nullptr, -1).empty());
  }
}

TEST_CASE("A root restriction keeps files of later search-path entries out", "[vfs]")
{
  CVfsFixture Vfs;
  Vfs.MakeWriteFile("map/own.txt", "");
  Vfs.MakeDataFile("map/own.txt", "");
  Vfs.MakeDataFile("map/base.txt", "");
  Vfs.MakeWriteFile("map/sub/mod.txt", "");
  Vfs.MakeDataFile("map/sub/base.txt", "");

  CQorArray<CString> SearchPath;
  VFSGetSearchPath(SearchPath);
  REQUIRE(ToStrings(SearchPath) == std::vector<std::string>{Vfs.WriteRoot(), Vfs.DataRoot()});

  VFSAddRootRestriction(Vfs.WriteRoot().c_str(), "map");
  VFSAddRootRestriction(Vfs.WriteRoot().c_str(), "map/sub");
  CHECK(GetFiles("map", nullptr, nullptr, -1) == std::vector<std::string>{"own.txt", "sub/mod.txt"});

  VFSClearRootRestrictions();
  VFSAddRootRestriction(Vfs.DataRoot().c_str(), "map");
  CHECK(GetFiles("map", nullptr, nullptr, 0) == std::vector<std::string>{"base.txt", "own.txt"});

  VFSAddRootRestriction("/not/mounted", "map");
  CAssertCapture Capture;
  CHECK(GetFiles("map", nullptr, nullptr, 0) == std::vector<std::string>{"base.txt", "own.txt"});
  CHECK(Capture.Count("nArchive != INT_MAX") == 1);
}

TEST_CASE("Pre-specified listings", "[vfs]")
{
  CVfsFixture Vfs;
  Vfs.MakeDataFile("gfx/a.dds", "");
  Vfs.MakeDataFile("gfx/sub/b.dds", "");
  Vfs.MakeDataFile("gfx/c.txt", "");

  SECTION("a listing made ahead is the one handed out")
  {
    VFSPreSpecifyFiles("gfx", ".dds", nullptr, -1);
    CQorArray<CString> Files;
    VFSGetFilesPreSpecified("gfx", Files, ".dds", nullptr, -1);
    CHECK(ToStrings(Files) == std::vector<std::string>{"a.dds", "sub/b.dds"});

    // Made once: a file that came later is not in it.
    Vfs.MakeDataFile("gfx/z.dds", "");
    VFSGetFilesPreSpecified("gfx", Files, ".dds", nullptr, -1);
    CHECK(ToStrings(Files) == std::vector<std::string>{"a.dds", "sub/b.dds"});
  }
  SECTION("other arguments miss, are logged when asked, and are listed here")
  {
    CScopedCapturingLogger Logger;
    VFSPreSpecifyFiles("gfx", ".dds", nullptr, -1);
    CQorArray<CString> Files;
    VFSGetFilesPreSpecified("gfx", Files, nullptr, nullptr, 0);
    CHECK(ToStrings(Files) == std::vector<std::string>{"a.dds", "c.txt"});
    CHECK(Logger->Count("Failed to find") == 0);

    VFSSetLogPreSpecifiedMisses(true);
    VFSGetFilesPreSpecified("gfx", Files, ".txt", "c", 2);
    VFSSetLogPreSpecifiedMisses(false);
    CHECK(ToStrings(Files) == std::vector<std::string>{"c.txt"});
    CHECK(Logger->Count("Failed to find pre specified enumerate for 'gfx'(.txt, c, 2)") == 1);
  }
  SECTION("concurrent readers of one listing agree")
  {
    VFSPreSpecifyFiles("gfx", nullptr, nullptr, -1);
    std::vector<std::vector<std::string>> Results(4);
    std::vector<std::thread> Threads;
    for (auto& Result : Results)
      Threads.emplace_back([&Result]() {
        CQorArray<CString> Files;
        VFSGetFilesPreSpecified("gfx", Files, nullptr, nullptr, -1);
        Result = ToStrings(Files);
      });
    for (std::thread& Thread : Threads)
      Thread.join();
    for (const auto& Result : Results)
      CHECK(Result == std::vector<std::string>{"a.dds", "c.txt", "sub/b.dds"});
  }
}

TEST_CASE("VFSOpenInEditor starts the editor with the file as one argument, without a shell", "[vfs]")
{
  CVfsFixture Vfs;
  CScopedCapturingLogger Logger;

  CHECK_FALSE(VFSOpenInEditor(CString("missing.txt"), 3));

  // The editor is a script that writes its arguments, one a line.
  const std::string sOutput = Vfs.WritePath("editor_args.txt");
  const std::string sEditor = Vfs.WritePath("editor.sh");
  WriteWholeFile(sEditor, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + sOutput + ".tmp'\nmv '" + sOutput + ".tmp' '" +
                              sOutput + "'\n");
  std::filesystem::permissions(sEditor, std::filesystem::perms::owner_all);
  Logger->SetEditorCommand(CString((sEditor + " @FILE@ +@LINENO@").c_str()));
  Logger->SetEditorTemplate(true);

  const std::string sName = "odd name; touch hacked $(id).txt";
  Vfs.MakeDataFile(sName, "text");
  REQUIRE(VFSOpenInEditor(CString(sName.c_str()), 12));

  for (int i = 0; i < 500 && !std::filesystem::exists(sOutput); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  CHECK(ReadWholeFile(sOutput) == Vfs.DataPath(sName) + "\n+12\n");
  CHECK_FALSE(std::filesystem::exists("hacked"));
}
