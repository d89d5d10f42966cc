#include "karvanelib/qorfilewatcher_windows.h"

#include "qor_core/physfs/physfs.h"
#include "qor_core/physfs/physfs_test_support.h"
#include "qor_core/vfs_fixture.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{
using CReported = std::vector<std::string>;

void Collect(void* pUserData, const char* pszPath)
{
  static_cast<CReported*>(pUserData)->push_back(pszPath);
}

// A started file system whose two search-path entries (write, then data) each
// hold "gfx/env", file watching on, and every watch removed and freed at the
// end.
class CWatchFixture
{
public:
  CWatchFixture()
  {
    std::filesystem::create_directories(Vfs.DataPath("gfx/env"));
    std::filesystem::create_directories(Vfs.WritePath("gfx/env"));
    SetFileWatchingEnabled(true);
  }
  ~CWatchFixture()
  {
    for (int32_t nId : _Ids)
      RemoveDirectoryWatch(nId);
    UpdateDirectoryWatches(); // runs the cancelled reads' completions, which free them
    SetFileWatchingEnabled(false);
    UpdateDirectoryWatches();
    SetDirectoryWatchFrameSource(nullptr);
  }
  CWatchFixture(const CWatchFixture&) = delete;
  CWatchFixture& operator=(const CWatchFixture&) = delete;

  int32_t Watch(const char* pszDirectory, bool bSubtree)
  {
    const int32_t nId = AddDirectoryWatch(CString(pszDirectory), bSubtree, &Collect, &Reported);
    _Ids.push_back(nId);
    return nId;
  }

  // Frames until nCount paths came (at most 2 s), then a few more frames so
  // that a path reported too often shows.
  void PumpUntil(size_t nCount)
  {
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (Reported.size() < nCount && std::chrono::steady_clock::now() < Deadline)
    {
      UpdateDirectoryWatches();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (int i = 0; i < 10; ++i)
    {
      UpdateDirectoryWatches();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  CVfsFixture Vfs;
  CReported Reported;

private:
  std::vector<int32_t> _Ids;
};
} // namespace

TEST_CASE("Rewritten files are reported by virtual path, added empty, removed and renamed ones are not",
          "[filewatcher]")
{
  struct SCase
  {
    const char* pszName;
    void (*Prepare)(CWatchFixture&); // before the watch starts
    void (*Act)(CWatchFixture&);
    CReported Expected;
  };
  const SCase aCases[] = {
      {"created with content", [](CWatchFixture&) {},
       [](CWatchFixture& F) { WriteWholeFile(F.Vfs.DataPath("gfx/env/a.dds"), "new"); }, {"gfx/env/a.dds"}},
      {"rewritten", [](CWatchFixture& F) { WriteWholeFile(F.Vfs.DataPath("gfx/env/a.dds"), "old"); },
       [](CWatchFixture& F) { WriteWholeFile(F.Vfs.DataPath("gfx/env/a.dds"), "newer"); }, {"gfx/env/a.dds"}},
      {"created empty", [](CWatchFixture&) {},
       [](CWatchFixture& F) { WriteWholeFile(F.Vfs.DataPath("gfx/env/a.dds"), ""); }, {}},
      {"removed", [](CWatchFixture& F) { WriteWholeFile(F.Vfs.DataPath("gfx/env/a.dds"), "old"); },
       [](CWatchFixture& F) { std::filesystem::remove(F.Vfs.DataPath("gfx/env/a.dds")); }, {}},
      {"renamed", [](CWatchFixture& F) { WriteWholeFile(F.Vfs.DataPath("gfx/env/a.dds"), "old"); },
       [](CWatchFixture& F) {
         std::filesystem::rename(F.Vfs.DataPath("gfx/env/a.dds"), F.Vfs.DataPath("gfx/env/b.dds"));
       },
       {}},
      {"rewritten in the other search-path entry", [](CWatchFixture&) {},
       [](CWatchFixture& F) { WriteWholeFile(F.Vfs.WritePath("gfx/env/w.dds"), "w"); }, {"gfx/env/w.dds"}},
      {"rewritten next to the watched directory", [](CWatchFixture&) {},
       [](CWatchFixture& F) { WriteWholeFile(F.Vfs.DataPath("gfx/other.dds"), "x"); }, {}},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszName);
    CWatchFixture F;
    Case.Prepare(F);
    REQUIRE(F.Watch("gfx/env", false) != 0);
    F.PumpUntil(0);
    Case.Act(F);
    F.PumpUntil(Case.Expected.size());
    CHECK(F.Reported == Case.Expected);
  }
}

TEST_CASE("One batch reports its first rewritten file once, one entry handles one batch per frame",
          "[filewatcher]")
{
  CWatchFixture F;
  REQUIRE(F.Watch("gfx/env", false) != 0);

  SECTION("saving one file twice and another file in one frame reports the first file")
  {
    WriteWholeFile(F.Vfs.DataPath("gfx/env/a.dds"), "1");
    WriteWholeFile(F.Vfs.DataPath("gfx/env/a.dds"), "2");
    WriteWholeFile(F.Vfs.DataPath("gfx/env/b.dds"), "3");
    UpdateDirectoryWatches();
    CHECK(F.Reported == CReported{"gfx/env/a.dds"});
    F.PumpUntil(1);
    CHECK(F.Reported == CReported{"gfx/env/a.dds"});
  }

  SECTION("a batch completed in a frame that was already served is dropped")
  {
    static uint64_t s_nFrame = 7;
    SetDirectoryWatchFrameSource([] { return s_nFrame; });
    WriteWholeFile(F.Vfs.DataPath("gfx/env/a.dds"), "1");
    UpdateDirectoryWatches();
    WriteWholeFile(F.Vfs.DataPath("gfx/env/b.dds"), "2");
    UpdateDirectoryWatches(); // the same application frame
    CHECK(F.Reported == CReported{"gfx/env/a.dds"});
    s_nFrame = 8;
    WriteWholeFile(F.Vfs.DataPath("gfx/env/c.dds"), "3");
    UpdateDirectoryWatches();
    CHECK(F.Reported == CReported{"gfx/env/a.dds", "gfx/env/c.dds"});
  }
}

TEST_CASE("Subtree watches report files below the directory, also in directories made later", "[filewatcher]")
{
  const bool bSubtree = GENERATE(false, true);
  CWatchFixture F;
  std::filesystem::create_directories(F.Vfs.DataPath("gfx/env/sub/deeper"));
  REQUIRE(F.Watch("gfx/env", bSubtree) != 0);
  F.PumpUntil(0);

  WriteWholeFile(F.Vfs.DataPath("gfx/env/sub/deeper/a.dds"), "1");
  F.PumpUntil(bSubtree ? 1 : 0);
  std::filesystem::create_directories(F.Vfs.DataPath("gfx/env/later"));
  F.PumpUntil(bSubtree ? 1 : 0);
  WriteWholeFile(F.Vfs.DataPath("gfx/env/later/b.dds"), "2");
  F.PumpUntil(bSubtree ? 2 : 0);

  if (bSubtree)
    CHECK(F.Reported == CReported{"gfx/env/sub/deeper/a.dds", "gfx/env/later/b.dds"});
  else
    CHECK(F.Reported.empty());
}

TEST_CASE("Nothing outside the search-path entry is watched or reported", "[filewatcher]")
{
  CWatchFixture F;
  CTempDir Outside;
  std::filesystem::create_directories(Outside / "dir");

  SECTION("a symbolic link below the watched directory is not followed")
  {
    std::filesystem::create_directory_symlink(Outside / "dir", F.Vfs.DataPath("gfx/env/link"));
    REQUIRE(F.Watch("gfx/env", true) != 0);
    F.PumpUntil(0);
    WriteWholeFile(Outside / "dir/a.dds", "1");
    F.PumpUntil(0);
    CHECK(F.Reported.empty());
  }

  SECTION("a subdirectory moved out of the tree stops reporting")
  {
    std::filesystem::create_directories(F.Vfs.DataPath("gfx/env/sub"));
    REQUIRE(F.Watch("gfx/env", true) != 0);
    F.PumpUntil(0);
    std::filesystem::rename(F.Vfs.DataPath("gfx/env/sub"), Outside / "moved");
    F.PumpUntil(0);
    WriteWholeFile(Outside / "moved/a.dds", "1");
    F.PumpUntil(0);
    CHECK(F.Reported.empty());
  }

  SECTION("a watched directory that leads outside is refused")
  {
    CScopedCapturingLogger Logger;
    std::filesystem::create_directory_symlink(Outside / "dir", F.Vfs.DataPath("gfx/away"));
    std::filesystem::create_directory_symlink(Outside / "dir", F.Vfs.WritePath("gfx/away"));
    CHECK(F.Watch("gfx/away", false) == 0);
    CHECK(F.Watch("../", false) == 0);
    CHECK(Logger->Count("lies outside") == 4);
  }
}

TEST_CASE("Archive entries of the search path are skipped", "[filewatcher]")
{
  CWatchFixture F;
  // The watcher goes by the entry's text: a directory named like an archive
  // stands in for one.
  CTempDir Archive;
  const std::string sPack = Archive / "pack.zip";
  std::filesystem::create_directories(sPack + "/gfx/only");
  REQUIRE(PHYSFS_mount(sPack.c_str(), nullptr, 1) == 1);
  VFSStoreSearchPath();
  CHECK(F.Watch("gfx/only", false) == 0);
  CHECK(F.Watch("gfx/env", false) != 0);
}

TEST_CASE("With the switch off nothing is read, turning it on re-arms the watches", "[filewatcher]")
{
  CWatchFixture F;
  SetFileWatchingEnabled(false);
  const int32_t nId = F.Watch("gfx/env", false);
  CHECK(nId != 0);
  WriteWholeFile(F.Vfs.DataPath("gfx/env/a.dds"), "1");
  F.PumpUntil(0);
  CHECK(F.Reported.empty());

  SetFileWatchingEnabled(true);
  F.PumpUntil(0);
  WriteWholeFile(F.Vfs.DataPath("gfx/env/b.dds"), "2");
  F.PumpUntil(1);
  CHECK(F.Reported == CReported{"gfx/env/b.dds"});

  // Off again: the pending reads are cancelled at the next frame.
  SetFileWatchingEnabled(false);
  UpdateDirectoryWatches();
  WriteWholeFile(F.Vfs.DataPath("gfx/env/c.dds"), "3");
  F.PumpUntil(1);
  CHECK(F.Reported == CReported{"gfx/env/b.dds"});
}

TEST_CASE("A removed watch is never called again, also when its callback removes it", "[filewatcher]")
{
  CWatchFixture F;
  SECTION("removed between frames")
  {
    const int32_t nId = F.Watch("gfx/env", false);
    F.PumpUntil(0);
    RemoveDirectoryWatch(nId);
    RemoveDirectoryWatch(0);
    WriteWholeFile(F.Vfs.DataPath("gfx/env/a.dds"), "1");
    F.PumpUntil(0);
    CHECK(F.Reported.empty());
  }
  SECTION("removed from inside its own callback")
  {
    static int32_t s_nId = 0;
    static int s_nCalls = 0;
    s_nCalls = 0;
    s_nId = AddDirectoryWatch(
        CString("gfx/env"), false,
        [](void*, const char*) {
          ++s_nCalls;
          RemoveDirectoryWatch(s_nId);
        },
        nullptr);
    REQUIRE(s_nId != 0);
    WriteWholeFile(F.Vfs.DataPath("gfx/env/a.dds"), "1");
    WriteWholeFile(F.Vfs.WritePath("gfx/env/b.dds"), "2");
    F.PumpUntil(0);
    WriteWholeFile(F.Vfs.DataPath("gfx/env/c.dds"), "3");
    F.PumpUntil(0);
    CHECK(s_nCalls == 1);
  }
}

TEST_CASE("A watched directory ending in a slash reports the doubled slash and mends the path",
          "[filewatcher]")
{
  CWatchFixture F;
  CAssertCapture Capture;
  REQUIRE(F.Watch("gfx/env/", false) != 0);
  WriteWholeFile(F.Vfs.DataPath("gfx/env/a.dds"), "1");
  F.PumpUntil(1);
  CHECK(F.Reported == CReported{"gfx/env/a.dds"});
  CHECK(Capture.Count("Double forward slashes in filepath!") == 1);
}
