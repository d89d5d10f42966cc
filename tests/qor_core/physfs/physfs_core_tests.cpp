// Start-up, shutdown, errors per thread, the allocator and the freeze.

#include "physfs_fixture.h"

#include "support/assert_capture.h"

#include <atomic>
#include <thread>
#include <vector>

TEST_CASE("Error texts come from the table and unknown codes have none", "[physfs]")
{
  struct SCase
  {
    int nCode;
    const char* pszText;
  };
  const SCase aCases[] = {
      {0, "no error"},
      {2, "out of memory"},
      {5, "argv[0] is NULL"},
      {12, "symlinks are forbidden"},
      {23, "filename is illegal or insecure"},
      {24, "tried to modify a file the OS needs"},
      {29, "app callback reported error"},
  };
  for (const SCase& Case : aCases)
    CHECK(std::string(PHYSFS_getErrorByCode(PHYSFS_ErrorCode(Case.nCode))) == Case.pszText);
  CHECK(PHYSFS_getErrorByCode(PHYSFS_ErrorCode(30)) == nullptr);
  CHECK(PHYSFS_getErrorByCode(PHYSFS_ErrorCode(-1)) == nullptr);
}

TEST_CASE("The last error is per thread and is cleared by reading it", "[physfs]")
{
  ClearPhysfsError();
  CHECK(PHYSFS_getLastError() == nullptr);
  CHECK(PHYSFS_openRead(nullptr) == nullptr);

  PHYSFS_ErrorCode OtherThreadCode = PHYSFS_ERR_OTHER_ERROR;
  std::thread Other([&] { OtherThreadCode = PHYSFS_getLastErrorCode(); });
  Other.join();
  CHECK(OtherThreadCode == PHYSFS_ERR_OK);

  // A successful call does not reset a pending code.
  PHYSFS_Version Version;
  PHYSFS_getLinkedVersion(&Version);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_INVALID_ARGUMENT);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_OK);

  PHYSFS_unmount("never mounted");
  CHECK(std::string(PHYSFS_getLastError()) == "not mounted");
  CHECK(PHYSFS_getLastError() == nullptr);
}

TEST_CASE("Version and the directory separator", "[physfs]")
{
  PHYSFS_Version Version{};
  PHYSFS_getLinkedVersion(&Version);
  CHECK(Version.major == 3);
  CHECK(Version.minor == 1);
  CHECK(Version.patch == 0);
  PHYSFS_getLinkedVersion(nullptr);
  CHECK(std::string(PHYSFS_getDirSeparator()) == "/");
}

TEST_CASE("Start-up and shutdown refuse being called in the wrong state", "[physfs]")
{
  ClearPhysfsError();
  REQUIRE(PHYSFS_isInit() == 0);
  CHECK(PHYSFS_deinit() == 0);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_NOT_INITIALIZED);
  CHECK(PHYSFS_getAllocator() == nullptr);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_NOT_INITIALIZED);
  CHECK(PHYSFS_supportedArchiveTypes() == nullptr);
  CHECK(PHYSFS_getPrefDir("org", "app") == nullptr);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_NOT_INITIALIZED);

  REQUIRE(PHYSFS_init(nullptr) == 1);
  CHECK(PHYSFS_isInit() == 1);
  CHECK(PHYSFS_init(nullptr) == 0);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_IS_INITIALIZED);
  CHECK(PHYSFS_setAllocator(nullptr) == 0);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_IS_INITIALIZED);

  const std::string sBaseDir = PHYSFS_getBaseDir();
  const std::string sUserDir = PHYSFS_getUserDir();
  CHECK(sBaseDir.back() == '/');
  CHECK(sUserDir.back() == '/');

  REQUIRE(PHYSFS_deinit() == 1);
  CHECK(PHYSFS_isInit() == 0);
  CHECK(PHYSFS_getBaseDir() == nullptr);
}

namespace
{
std::atomic<int> g_nOutsideAllocations{0};
bool g_bOutsideInitAnswer = true;
int OutsideInit()
{
  return g_bOutsideInitAnswer ? 1 : 0;
}
void* OutsideMalloc(PHYSFS_uint64 n)
{
  ++g_nOutsideAllocations;
  return malloc(static_cast<size_t>(n));
}
void* OutsideRealloc(void* p, PHYSFS_uint64 n)
{
  ++g_nOutsideAllocations;
  return realloc(p, static_cast<size_t>(n));
}
void OutsideFree(void* p)
{
  free(p);
}
}  // namespace

TEST_CASE("An outside allocator serves the layer after start-up", "[physfs]")
{
  const PHYSFS_Allocator Outside = {OutsideInit, nullptr, OutsideMalloc, OutsideRealloc, OutsideFree};
  ClearPhysfsError();

  SECTION("its Init answering 0 fails start-up without an error code")
  {
    g_bOutsideInitAnswer = false;
    REQUIRE(PHYSFS_setAllocator(&Outside) == 1);
    CHECK(PHYSFS_init(nullptr) == 0);
    CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_OK);
    CHECK(PHYSFS_isInit() == 0);
  }
  SECTION("its functions are used, and a null allocator restores the default")
  {
    g_bOutsideInitAnswer = true;
    g_nOutsideAllocations = 0;
    REQUIRE(PHYSFS_setAllocator(&Outside) == 1);
    REQUIRE(PHYSFS_init(nullptr) == 1);
    CHECK(g_nOutsideAllocations > 0);
    CHECK(PHYSFS_getAllocator()->Malloc == OutsideMalloc);
    REQUIRE(PHYSFS_deinit() == 1);

    REQUIRE(PHYSFS_setAllocator(nullptr) == 1);
    REQUIRE(PHYSFS_init(nullptr) == 1);
    CHECK(PHYSFS_getAllocator()->Malloc != OutsideMalloc);
    REQUIRE(PHYSFS_deinit() == 1);
  }
  g_bOutsideInitAnswer = true;
  PHYSFS_setAllocator(nullptr);
}

TEST_CASE("Shutdown writes out buffered bytes of open write handles", "[physfs]")
{
  CTempDir Temp;
  REQUIRE(PHYSFS_init(nullptr) == 1);
  REQUIRE(PHYSFS_setWriteDir(Temp.Path().c_str()) == 1);
  REQUIRE(PHYSFS_mount(Temp.Path().c_str(), nullptr, 1) == 1);
  PHYSFS_File* pWrite = PHYSFS_openWrite("pending.txt");
  REQUIRE(pWrite != nullptr);
  REQUIRE(PHYSFS_setBuffer(pWrite, 64) == 1);
  REQUIRE(PHYSFS_writeBytes(pWrite, "abc", 3) == 3);
  CHECK(ReadWholeFile(Temp / "pending.txt").empty());
  PHYSFS_File* pRead = PHYSFS_openRead("pending.txt");
  REQUIRE(pRead != nullptr);

  REQUIRE(PHYSFS_deinit() == 1);
  CHECK(ReadWholeFile(Temp / "pending.txt") == "abc");
  CHECK(PHYSFS_getWriteDir() == nullptr);
  char** ppSearchPath = PHYSFS_getSearchPath();
  REQUIRE(ppSearchPath != nullptr);
  CHECK(ppSearchPath[0] == nullptr);
  PHYSFS_freeList(ppSearchPath);
}

TEST_CASE("Shutdown keeps the layer started while buffered bytes cannot be written", "[physfs]")
{
  CTempDir Temp;
  REQUIRE(PHYSFS_init(nullptr) == 1);
  REQUIRE(PHYSFS_setWriteDir(Temp.Path().c_str()) == 1);
  PHYSFS_File* pWrite = PHYSFS_openWrite("full.txt");
  REQUIRE(pWrite != nullptr);
  REQUIRE(PHYSFS_setBuffer(pWrite, 64) == 1);
  REQUIRE(PHYSFS_writeBytes(pWrite, "abcd", 4) == 4);
  ClearPhysfsError();
  {
    CScopedFileSizeLimit Limit(0);
    CHECK(PHYSFS_deinit() == 0);
    CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_FILES_STILL_OPEN);
    CHECK(PHYSFS_isInit() == 1);
    CHECK(PHYSFS_close(pWrite) == 0);
  }
  CHECK(std::string(PHYSFS_getWriteDir()) == Temp.Path());
  CHECK(PHYSFS_close(pWrite) == 1);
  CHECK(ReadWholeFile(Temp / "full.txt") == "abcd");
  REQUIRE(PHYSFS_deinit() == 1);
}

TEST_CASE("While frozen, changes are refused and reported, reads go on", "[physfs]")
{
  CPhysfsFixture Fixture;
  const std::string sFirst = Fixture.MakeDir("first");
  const std::string sSecond = Fixture.MakeDir("second");
  Fixture.MakeFile("first/a.txt", "first");
  REQUIRE(PHYSFS_mount(sFirst.c_str(), nullptr, 1) == 1);
  PHYSFS_freezeConfig(true);

  struct SChange
  {
    const char* pszName;
    int (*pfnChange)(const std::string& sMounted, const std::string& sOther);
  };
  const SChange aChanges[] = {
      {"mount", [](const std::string&, const std::string& sOther) { return PHYSFS_mount(sOther.c_str(), nullptr, 1); }},
      {"unmount", [](const std::string& sMounted, const std::string&) { return PHYSFS_unmount(sMounted.c_str()); }},
      {"setWriteDir", [](const std::string&, const std::string& sOther) { return PHYSFS_setWriteDir(sOther.c_str()); }},
      {"setRoot", [](const std::string& sMounted, const std::string&) { return PHYSFS_setRoot(sMounted.c_str(), "x"); }},
      {"deregisterArchiver", [](const std::string&, const std::string&) { return PHYSFS_deregisterArchiver("cnt"); }},
  };
  for (const SChange& Change : aChanges)
  {
    INFO(Change.pszName);
    CAssertCapture Capture;
    ClearPhysfsError();
    CHECK(Change.pfnChange(sFirst, sSecond) == 0);
    CHECK(Capture.Count("!_FrozenConfig") == 1);
    CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_INVALID_ARGUMENT);
    char** ppAfter = PHYSFS_getSearchPath();
    REQUIRE(ppAfter[0] != nullptr);
    CHECK(std::string(ppAfter[0]) == sFirst);
    CHECK(ppAfter[1] == nullptr);
    PHYSFS_freeList(ppAfter);
  }
  // The root was not set either: the file is still at the top.
  CHECK(PHYSFS_getWriteDir() == nullptr);
  CHECK(CPhysfsFixture::ReadVirtual("a.txt") == "first");
  CHECK(PHYSFS_exists("a.txt") == 1);

  PHYSFS_freezeConfig(false);
  CHECK(PHYSFS_mount(sSecond.c_str(), nullptr, 1) == 1);
}

TEST_CASE("Shutdown clears the freeze", "[physfs]")
{
  {
    CPhysfsFixture Fixture;
    PHYSFS_freezeConfig(true);
    REQUIRE(PHYSFS_deinit() == 1);
  }
  CAssertCapture Capture;
  REQUIRE(PHYSFS_init(nullptr) == 1);
  CHECK(Capture.Count() == 0);
  REQUIRE(PHYSFS_deinit() == 1);
}

TEST_CASE("Frozen configuration serves many reading threads at once", "[physfs]")
{
  CPhysfsFixture Fixture;
  for (int i = 0; i < 16; ++i)
    Fixture.MakeFile("tree/f" + std::to_string(i) + ".txt", std::string(100 + i, 'x'));
  REQUIRE(PHYSFS_mount(Fixture.Path("tree").c_str(), "data", 1) == 1);
  PHYSFS_freezeConfig(true);

  std::atomic<int> nFailures{0};
  std::vector<std::thread> Threads;
  for (int t = 0; t < 8; ++t)
  {
    Threads.emplace_back([&nFailures] {
      for (int nRound = 0; nRound < 50; ++nRound)
      {
        const std::string sName = "data/f" + std::to_string(nRound % 16) + ".txt";
        PHYSFS_File* pFile = PHYSFS_openRead(sName.c_str());
        if (!pFile)
        {
          ++nFailures;
          continue;
        }
        PHYSFS_setBuffer(pFile, 32);
        char aBuffer[256];
        if (PHYSFS_readBytes(pFile, aBuffer, sizeof(aBuffer)) != 100 + nRound % 16)
          ++nFailures;
        PHYSFS_close(pFile);
        char** ppList = PHYSFS_enumerateFiles("data");
        int nCount = 0;
        for (char** pp = ppList; pp && *pp; ++pp)
          ++nCount;
        if (nCount != 16)
          ++nFailures;
        PHYSFS_freeList(ppList);
      }
    });
  }
  for (std::thread& Thread : Threads)
    Thread.join();
  CHECK(nFailures == 0);
}

TEST_CASE("Unfrozen, changes and reads on many threads are serialised", "[physfs]")
{
  CPhysfsFixture Fixture;
  Fixture.MakeFile("steady/s.txt", "steady");
  Fixture.MakeFile("coming/c.txt", "coming");
  REQUIRE(PHYSFS_mount(Fixture.Path("steady").c_str(), nullptr, 1) == 1);
  const std::string sComing = Fixture.Path("coming");

  std::atomic<bool> bStop{false};
  std::atomic<int> nFailures{0};
  std::thread Changer([&] {
    for (int i = 0; i < 300; ++i)
    {
      PHYSFS_mount(sComing.c_str(), i % 2 ? "sub" : nullptr, i % 3);
      PHYSFS_unmount(sComing.c_str());  // refused while a reader holds c.txt
    }
    bStop = true;
  });
  std::vector<std::thread> Readers;
  for (int t = 0; t < 4; ++t)
  {
    Readers.emplace_back([&] {
      while (!bStop)
      {
        PHYSFS_File* pFile = PHYSFS_openRead("s.txt");
        char aBuffer[16];
        if (!pFile || PHYSFS_readBytes(pFile, aBuffer, sizeof(aBuffer)) != 6 || PHYSFS_close(pFile) != 1)
          ++nFailures;
        if (PHYSFS_File* pComing = PHYSFS_openRead("c.txt"))
          PHYSFS_close(pComing);
        char** ppList = PHYSFS_enumerateFiles("");
        PHYSFS_freeList(ppList);
      }
    });
  }
  Changer.join();
  for (std::thread& Reader : Readers)
    Reader.join();
  CHECK(nFailures == 0);
}
