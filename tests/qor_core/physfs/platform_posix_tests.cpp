#include "qor_core/physfs/physfs_platform_posix.h"

#include "qor_core/physfs/physfs_internal.h"

#include "physfs_test_support.h"

#include <catch2/catch.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Takes over a text the platform layer allocated.
std::string TakeText(char* pszText)
{
  REQUIRE(pszText != nullptr);
  std::string sText(pszText);
  g_PhysfsAllocator.Free(pszText);
  return sText;
}

std::string ReadAllThrough(void* pHandle)
{
  std::string sResult;
  char aBuffer[7];  // small, so that several reads are needed
  for (;;)
  {
    const PHYSFS_sint64 nRead = PlatformRead(pHandle, aBuffer, sizeof(aBuffer));
    REQUIRE(nRead >= 0);
    if (nRead == 0)
      return sResult;
    sResult.append(aBuffer, static_cast<size_t>(nRead));
  }
}

struct SListed
{
  std::map<std::string, PHYSFS_FileType> Entries;
  std::string sOrigDir;
  int nStopAfter = -1;  // answer 0 after this many entries
  bool bFail = false;   // answer -1 at the first entry
};

PHYSFS_EnumerateCallbackResult CollectEntry(void* pData, const char* pszOrigDir, const char* pszName,
                                            PHYSFS_FileType eType)
{
  SListed* pListed = static_cast<SListed*>(pData);
  pListed->sOrigDir = pszOrigDir;
  pListed->Entries[pszName] = eType;
  if (pListed->bFail)
    return PHYSFS_ENUM_ERROR;
  if (pListed->nStopAfter >= 0 && static_cast<int>(pListed->Entries.size()) >= pListed->nStopAfter)
    return PHYSFS_ENUM_STOP;
  return PHYSFS_ENUM_OK;
}
} // namespace

TEST_CASE("errno values map to the layer's error codes", "[physfs][platform]")
{
  struct SCase
  {
    int nErrno;
    PHYSFS_ErrorCode eCode;
  };
  const SCase aCases[] = {
      {0, PHYSFS_ERR_OK},
      {ENOENT, PHYSFS_ERR_NOT_FOUND},
      {ENOTDIR, PHYSFS_ERR_NOT_FOUND},
      {EACCES, PHYSFS_ERR_PERMISSION},
      {EPERM, PHYSFS_ERR_PERMISSION},
      {EISDIR, PHYSFS_ERR_PERMISSION},
      {ENOMEM, PHYSFS_ERR_OUT_OF_MEMORY},
      {EBUSY, PHYSFS_ERR_BUSY},
      {ETXTBSY, PHYSFS_ERR_BUSY},
      {EAGAIN, PHYSFS_ERR_BUSY},
      {EROFS, PHYSFS_ERR_READ_ONLY},
      {EIO, PHYSFS_ERR_IO},
      {ENXIO, PHYSFS_ERR_IO},
      {ENODEV, PHYSFS_ERR_IO},
      {ESPIPE, PHYSFS_ERR_IO},
      {ENOSPC, PHYSFS_ERR_NO_SPACE},
      {EDQUOT, PHYSFS_ERR_NO_SPACE},
      {EFBIG, PHYSFS_ERR_NO_SPACE},
      {ENAMETOOLONG, PHYSFS_ERR_BAD_FILENAME},
      {EILSEQ, PHYSFS_ERR_BAD_FILENAME},
      {ENOTEMPTY, PHYSFS_ERR_DIR_NOT_EMPTY},
      {ELOOP, PHYSFS_ERR_SYMLINK_LOOP},
      {EINVAL, PHYSFS_ERR_OS_ERROR},
      {EEXIST, PHYSFS_ERR_OS_ERROR},
      {EMFILE, PHYSFS_ERR_OS_ERROR},
      {EBADF, PHYSFS_ERR_OS_ERROR},
  };
  for (const SCase& Case : aCases)
  {
    INFO("errno " << Case.nErrno);
    CHECK(PlatformErrorFromErrno(Case.nErrno) == Case.eCode);
  }
}

TEST_CASE("File handles read, write, seek, tell, tell the length and flush", "[physfs][platform]")
{
  CTempDir Dir;
  const std::string sPath = Dir / "data.bin";
  ClearPhysfsError();

  SECTION("writing creates the file, and reading gives the bytes back")
  {
    void* pWrite = __PHYSFS_platformOpenWrite(sPath.c_str());
    REQUIRE(pWrite != nullptr);
    CHECK(PlatformWrite(pWrite, "hello world", 0) == 0);
    CHECK(PlatformWrite(pWrite, "hello world", 11) == 11);
    CHECK(PlatformTell(pWrite) == 11);
    CHECK(PlatformFileLength(pWrite) == 11);
    CHECK(PlatformFlush(pWrite) == 1);
    __PHYSFS_platformClose(pWrite);

    void* pRead = __PHYSFS_platformOpenRead(sPath.c_str());
    REQUIRE(pRead != nullptr);
    CHECK(ReadAllThrough(pRead) == "hello world");
    char aByte = 'x';
    CHECK(PlatformRead(pRead, &aByte, 1) == 0);  // at the end
    CHECK(PlatformSeek(pRead, 6) == 1);
    CHECK(PlatformTell(pRead) == 6);
    CHECK(ReadAllThrough(pRead) == "world");
    // A position beyond the end is allowed; reading there gives nothing.
    CHECK(PlatformSeek(pRead, 100) == 1);
    CHECK(PlatformRead(pRead, &aByte, 1) == 0);
    CHECK(PlatformRead(pRead, &aByte, 0) == 0);
    __PHYSFS_platformClose(pRead);
  }

  SECTION("a seek beyond the signed range fails instead of wrapping")
  {
    WriteWholeFile(sPath, "abc");
    void* pRead = __PHYSFS_platformOpenRead(sPath.c_str());
    REQUIRE(pRead != nullptr);
    CHECK(PlatformSeek(pRead, 0x8000000000000000ull) == 0);
    CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_OS_ERROR);
    CHECK(PlatformTell(pRead) == 0);
    __PHYSFS_platformClose(pRead);
  }

  SECTION("opening for writing empties an existing file")
  {
    WriteWholeFile(sPath, "old content");
    void* pWrite = __PHYSFS_platformOpenWrite(sPath.c_str());
    REQUIRE(pWrite != nullptr);
    CHECK(PlatformFileLength(pWrite) == 0);
    CHECK(PlatformWrite(pWrite, "new", 3) == 3);
    __PHYSFS_platformClose(pWrite);
    CHECK(ReadWholeFile(sPath) == "new");
  }

  SECTION("opening for appending keeps the content and starts at its end")
  {
    WriteWholeFile(sPath, "abc");
    void* pAppend = __PHYSFS_platformOpenAppend(sPath.c_str());
    REQUIRE(pAppend != nullptr);
    CHECK(PlatformTell(pAppend) == 3);
    CHECK(PlatformWrite(pAppend, "def", 3) == 3);
    // Unlike O_APPEND, a seek back lets the next write land there.
    CHECK(PlatformSeek(pAppend, 0) == 1);
    CHECK(PlatformWrite(pAppend, "A", 1) == 1);
    __PHYSFS_platformClose(pAppend);
    CHECK(ReadWholeFile(sPath) == "Abcdef");
  }

  SECTION("appending creates a missing file")
  {
    void* pAppend = __PHYSFS_platformOpenAppend(sPath.c_str());
    REQUIRE(pAppend != nullptr);
    CHECK(PlatformTell(pAppend) == 0);
    __PHYSFS_platformClose(pAppend);
    CHECK(ReadWholeFile(sPath).empty());
  }

  SECTION("reading from a write handle fails with -1 and a code")
  {
    void* pWrite = __PHYSFS_platformOpenWrite(sPath.c_str());
    REQUIRE(pWrite != nullptr);
    char aBuffer[4];
    CHECK(PlatformRead(pWrite, aBuffer, sizeof(aBuffer)) == -1);
    CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_OS_ERROR);  // EBADF
    __PHYSFS_platformClose(pWrite);
  }
}

TEST_CASE("Opening fails with the mapped code", "[physfs][platform]")
{
  CTempDir Dir;
  ClearPhysfsError();
  mkdir((Dir / "sub").c_str(), 0777);

  struct SCase
  {
    const char* pszWhat;
    std::string sPath;
    char cMode;
    PHYSFS_ErrorCode eCode;
  };
  const SCase aCases[] = {
      {"missing file for reading", Dir / "missing", 'r', PHYSFS_ERR_NOT_FOUND},
      {"file in a missing directory for writing", Dir / "none/file", 'w', PHYSFS_ERR_NOT_FOUND},
      {"file in a missing directory for appending", Dir / "none/file", 'a', PHYSFS_ERR_NOT_FOUND},
      {"directory for reading", Dir / "sub", 'r', PHYSFS_ERR_PERMISSION},
      {"directory for writing", Dir / "sub", 'w', PHYSFS_ERR_PERMISSION},
      {"name too long", Dir / std::string(300, 'n'), 'r', PHYSFS_ERR_BAD_FILENAME},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszWhat);
    void* pHandle = Case.cMode == 'r'   ? __PHYSFS_platformOpenRead(Case.sPath.c_str())
                    : Case.cMode == 'w' ? __PHYSFS_platformOpenWrite(Case.sPath.c_str())
                                        : __PHYSFS_platformOpenAppend(Case.sPath.c_str());
    CHECK(pHandle == nullptr);
    CHECK(PHYSFS_getLastErrorCode() == Case.eCode);
  }
}

TEST_CASE("Stat tells type, size and times, and follows links only when asked", "[physfs][platform]")
{
  CTempDir Dir;
  ClearPhysfsError();
  WriteWholeFile(Dir / "file", "12345");
  mkdir((Dir / "dir").c_str(), 0777);
  REQUIRE(symlink((Dir / "file").c_str(), (Dir / "link").c_str()) == 0);
  REQUIRE(symlink((Dir / "dir").c_str(), (Dir / "dirlink").c_str()) == 0);
  REQUIRE(mkfifo((Dir / "fifo").c_str(), 0666) == 0);
  const PHYSFS_sint64 nNow = static_cast<PHYSFS_sint64>(time(nullptr));

  struct SCase
  {
    const char* pszName;
    int nFollow;
    PHYSFS_FileType eType;
    PHYSFS_sint64 nSize;
  };
  const SCase aCases[] = {
      {"file", 0, PHYSFS_FILETYPE_REGULAR, 5},
      {"dir", 0, PHYSFS_FILETYPE_DIRECTORY, 0},
      {"link", 0, PHYSFS_FILETYPE_SYMLINK, 0},
      {"link", 1, PHYSFS_FILETYPE_REGULAR, 5},
      {"dirlink", 0, PHYSFS_FILETYPE_SYMLINK, 0},
      {"dirlink", 1, PHYSFS_FILETYPE_DIRECTORY, 0},
      {"fifo", 0, PHYSFS_FILETYPE_OTHER, 0},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszName << " follow " << Case.nFollow);
    PHYSFS_Stat Stat = {-1, -1, -1, -1, PHYSFS_FILETYPE_UNDETERMINED, -1};
    REQUIRE(__PHYSFS_platformStat((Dir / Case.pszName).c_str(), &Stat, Case.nFollow) == 1);
    CHECK(Stat.filetype == Case.eType);
    CHECK(Stat.filesize == Case.nSize);
    CHECK(Stat.modtime > nNow - 60);
    CHECK(Stat.modtime <= nNow + 1);
    CHECK(Stat.createtime > nNow - 60);
    CHECK(Stat.accesstime > nNow - 60);
    CHECK((Stat.readonly == 0 || Stat.readonly == 1));
  }

  SECTION("a missing path fails with not found")
  {
    PHYSFS_Stat Stat;
    CHECK(__PHYSFS_platformStat((Dir / "missing").c_str(), &Stat, 1) == 0);
    CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_NOT_FOUND);
  }

  SECTION("a dangling link is a link without following and missing with it")
  {
    REQUIRE(symlink((Dir / "gone").c_str(), (Dir / "dangling").c_str()) == 0);
    PHYSFS_Stat Stat;
    REQUIRE(__PHYSFS_platformStat((Dir / "dangling").c_str(), &Stat, 0) == 1);
    CHECK(Stat.filetype == PHYSFS_FILETYPE_SYMLINK);
    CHECK(__PHYSFS_platformStat((Dir / "dangling").c_str(), &Stat, 1) == 0);
    CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_NOT_FOUND);
  }

  SECTION("a file that no one may write is read-only, unless we are root")
  {
    chmod((Dir / "file").c_str(), 0444);
    PHYSFS_Stat Stat;
    REQUIRE(__PHYSFS_platformStat((Dir / "file").c_str(), &Stat, 1) == 1);
    CHECK(Stat.readonly == (geteuid() == 0 ? 0 : 1));
    chmod((Dir / "file").c_str(), 0644);
  }
}

TEST_CASE("Enumeration lists every entry but . and .. with the listing's type", "[physfs][platform]")
{
  CTempDir Dir;
  ClearPhysfsError();
  WriteWholeFile(Dir / "file", "x");
  mkdir((Dir / "dir").c_str(), 0777);
  REQUIRE(symlink((Dir / "dir").c_str(), (Dir / "link").c_str()) == 0);
  REQUIRE(mkfifo((Dir / "fifo").c_str(), 0666) == 0);

  SECTION("all entries with their types, origdir passed through")
  {
    SListed Listed;
    CHECK(__PHYSFS_platformEnumerate(Dir.Path().c_str(), CollectEntry, "virtual/dir", &Listed) ==
          PHYSFS_ENUM_OK);
    const std::map<std::string, PHYSFS_FileType> Expected = {
        {"file", PHYSFS_FILETYPE_REGULAR},
        {"dir", PHYSFS_FILETYPE_DIRECTORY},
        {"link", PHYSFS_FILETYPE_SYMLINK},
        {"fifo", PHYSFS_FILETYPE_OTHER},
    };
    CHECK(Listed.Entries == Expected);
    CHECK(Listed.sOrigDir == "virtual/dir");
  }

  SECTION("an empty directory gives 1 without a call")
  {
    SListed Listed;
    CHECK(__PHYSFS_platformEnumerate((Dir / "dir").c_str(), CollectEntry, "", &Listed) == PHYSFS_ENUM_OK);
    CHECK(Listed.Entries.empty());
  }

  SECTION("a callback that answers 0 ends the walk with 0 and sets no code")
  {
    SListed Listed;
    Listed.nStopAfter = 1;
    CHECK(__PHYSFS_platformEnumerate(Dir.Path().c_str(), CollectEntry, "", &Listed) == PHYSFS_ENUM_STOP);
    CHECK(Listed.Entries.size() == 1);
    CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_OK);
  }

  SECTION("a callback that answers -1 ends the walk with -1 and code 29")
  {
    SListed Listed;
    Listed.bFail = true;
    CHECK(__PHYSFS_platformEnumerate(Dir.Path().c_str(), CollectEntry, "", &Listed) == PHYSFS_ENUM_ERROR);
    CHECK(Listed.Entries.size() == 1);
    CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_APP_CALLBACK);
  }

  SECTION("a missing directory gives -1 with not found")
  {
    SListed Listed;
    CHECK(__PHYSFS_platformEnumerate((Dir / "missing").c_str(), CollectEntry, "", &Listed) ==
          PHYSFS_ENUM_ERROR);
    CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_NOT_FOUND);
    CHECK(Listed.Entries.empty());
  }
}

TEST_CASE("Directories are made, and files and empty directories deleted", "[physfs][platform]")
{
  CTempDir Dir;
  ClearPhysfsError();

  REQUIRE(__PHYSFS_platformMkDir((Dir / "a").c_str()) == 1);
  CHECK(__PHYSFS_platformMkDir((Dir / "a").c_str()) == 0);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_OS_ERROR);  // EEXIST
  CHECK(__PHYSFS_platformMkDir((Dir / "x/y").c_str()) == 0);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_NOT_FOUND);

  WriteWholeFile(Dir / "a/file", "x");
  REQUIRE(symlink((Dir / "a").c_str(), (Dir / "link").c_str()) == 0);

  CHECK(__PHYSFS_platformDelete((Dir / "a").c_str()) == 0);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_DIR_NOT_EMPTY);

  // A link to a directory is removed itself; its target stays.
  CHECK(__PHYSFS_platformDelete((Dir / "link").c_str()) == 1);
  struct stat Info;
  CHECK(lstat((Dir / "link").c_str(), &Info) != 0);
  CHECK(lstat((Dir / "a/file").c_str(), &Info) == 0);

  CHECK(__PHYSFS_platformDelete((Dir / "a/file").c_str()) == 1);
  CHECK(__PHYSFS_platformDelete((Dir / "a").c_str()) == 1);
  CHECK(lstat((Dir / "a").c_str(), &Info) != 0);

  CHECK(__PHYSFS_platformDelete((Dir / "a").c_str()) == 0);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_NOT_FOUND);
}

TEST_CASE("The base directory is the executable's own, ending with the separator", "[physfs][platform]")
{
  char aExe[4096];
  const ssize_t nLength = readlink("/proc/self/exe", aExe, sizeof(aExe) - 1);
  REQUIRE(nLength > 0);
  const std::string sExe(aExe, static_cast<size_t>(nLength));
  const std::string sExpected = sExe.substr(0, sExe.rfind('/') + 1);

  // The argument is not consulted on this platform.
  CHECK(TakeText(__PHYSFS_platformCalcBaseDir(nullptr)) == sExpected);
  CHECK(TakeText(__PHYSFS_platformCalcBaseDir("/elsewhere/prog")) == sExpected);
}

TEST_CASE("The user directory comes from HOME, else from the password database", "[physfs][platform]")
{
  SECTION("HOME without a final slash gets one")
  {
    CScopedEnv Home("HOME", "/home/someone");
    CHECK(TakeText(__PHYSFS_platformCalcUserDir()) == "/home/someone/");
  }
  SECTION("HOME with a final slash keeps just the one")
  {
    CScopedEnv Home("HOME", "/home/someone/");
    CHECK(TakeText(__PHYSFS_platformCalcUserDir()) == "/home/someone/");
  }
  SECTION("no HOME, or an empty one, falls back to the password entry")
  {
    for (const std::optional<std::string>& Value : {std::optional<std::string>(), std::optional<std::string>("")})
    {
      CScopedEnv Home("HOME", Value);
      const std::string sDir = TakeText(__PHYSFS_platformCalcUserDir());
      CHECK(sDir.size() > 1);
      CHECK(sDir.front() == '/');
      CHECK(sDir.back() == '/');
    }
  }
}

TEST_CASE("The preference directory follows the XDG data-home rules", "[physfs][platform]")
{
  struct SCase
  {
    const char* pszWhat;
    std::optional<std::string> DataHome;
    std::optional<std::string> Home;
    std::string sExpected;
  };
  const SCase aCases[] = {
      {"absolute XDG_DATA_HOME", "/data/home", "/home/u", "/data/home/org/app/"},
      {"XDG_DATA_HOME with a final slash", "/data/home/", "/home/u", "/data/home/org/app/"},
      {"no XDG_DATA_HOME", std::nullopt, "/home/u", "/home/u/.local/share/org/app/"},
      {"empty XDG_DATA_HOME", "", "/home/u", "/home/u/.local/share/org/app/"},
      {"relative XDG_DATA_HOME is ignored", "relative/dir", "/home/u/", "/home/u/.local/share/org/app/"},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszWhat);
    CScopedEnv DataHome("XDG_DATA_HOME", Case.DataHome);
    CScopedEnv Home("HOME", Case.Home);
    CHECK(TakeText(__PHYSFS_platformCalcPrefDir("org", "app")) == Case.sExpected);
  }

  SECTION("without HOME the password entry's home is used")
  {
    CScopedEnv DataHome("XDG_DATA_HOME", std::nullopt);
    CScopedEnv Home("HOME", std::nullopt);
    const std::string sDir = TakeText(__PHYSFS_platformCalcPrefDir("org", "app"));
    CHECK(sDir.front() == '/');
    CHECK(sDir.size() > std::string("/.local/share/org/app/").size());
    CHECK(sDir.substr(sDir.size() - std::string("/.local/share/org/app/").size()) == "/.local/share/org/app/");
  }
}

TEST_CASE("Start-up succeeds and no optical drive is reported", "[physfs][platform]")
{
  CHECK(__PHYSFS_platformInit() == 1);
  int nCalls = 0;
  __PHYSFS_platformDetectAvailableCDs([](void* pData, const char*) { ++*static_cast<int*>(pData); }, &nCalls);
  CHECK(nCalls == 0);
  __PHYSFS_platformDeinit();
}

TEST_CASE("Platform mutexes are recursive and exclude other threads", "[physfs][platform]")
{
  void* pMutex = __PHYSFS_platformCreateMutex();
  REQUIRE(pMutex != nullptr);

  REQUIRE(__PHYSFS_platformGrabMutex(pMutex) == 1);
  REQUIRE(__PHYSFS_platformGrabMutex(pMutex) == 1);  // the same thread again

  std::atomic<bool> bOtherHolds{false};
  std::thread Other([&] {
    __PHYSFS_platformGrabMutex(pMutex);
    bOtherHolds = true;
    __PHYSFS_platformReleaseMutex(pMutex);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  __PHYSFS_platformReleaseMutex(pMutex);
  CHECK_FALSE(bOtherHolds.load());  // still held once
  __PHYSFS_platformReleaseMutex(pMutex);
  Other.join();
  CHECK(bOtherHolds.load());

  __PHYSFS_platformDestroyMutex(pMutex);
  __PHYSFS_platformDestroyMutex(nullptr);
}

TEST_CASE("Thread ids are stable on a thread and differ between threads", "[physfs][platform]")
{
  void* pMine = __PHYSFS_platformGetThreadID();
  CHECK(__PHYSFS_platformGetThreadID() == pMine);
  void* pOther = nullptr;
  std::thread Other([&] { pOther = __PHYSFS_platformGetThreadID(); });
  Other.join();
  CHECK(pOther != pMine);
}
