// The search path, mount points, roots, the write directory and the archiver
// registry.

#include "physfs_fixture.h"

#include <sys/stat.h>

namespace
{
std::vector<std::string> SearchPath()
{
  std::vector<std::string> Names;
  char** ppList = PHYSFS_getSearchPath();
  REQUIRE(ppList != nullptr);
  for (char** pp = ppList; *pp; ++pp)
    Names.emplace_back(*pp);
  PHYSFS_freeList(ppList);
  return Names;
}
}  // namespace

TEST_CASE("Reads take the first search-path entry that holds the path", "[physfs]")
{
  CPhysfsFixture Fixture;
  const std::string sA = Fixture.MakeDir("a");
  const std::string sB = Fixture.MakeDir("b");
  const std::string sC = Fixture.MakeDir("c");
  Fixture.MakeFile("a/x.txt", "from a");
  Fixture.MakeFile("b/x.txt", "from b");
  Fixture.MakeFile("b/only_b.txt", "b");
  Fixture.MakeFile("c/sub/deep.txt", "deep");

  REQUIRE(PHYSFS_mount(sA.c_str(), nullptr, 1) == 1);
  REQUIRE(PHYSFS_mount(sB.c_str(), nullptr, 1) == 1);
  REQUIRE(PHYSFS_mount(sC.c_str(), nullptr, 0) == 1);
  CHECK(SearchPath() == std::vector<std::string>{sC, sA, sB});

  CHECK(CPhysfsFixture::ReadVirtual("x.txt") == "from a");
  CHECK(std::string(PHYSFS_getRealDir("x.txt")) == sA);
  CHECK(std::string(PHYSFS_getRealDir("only_b.txt")) == sB);
  CHECK(CPhysfsFixture::ReadVirtual("sub/deep.txt") == "deep");
  CHECK(PHYSFS_getRealDir("nowhere.txt") == nullptr);

  SECTION("mounting a name again changes nothing")
  {
    CHECK(PHYSFS_mount(sB.c_str(), "elsewhere", 0) == 1);
    CHECK(SearchPath() == std::vector<std::string>{sC, sA, sB});
    CHECK(std::string(PHYSFS_getMountPoint(sB.c_str())) == "/");
  }
  SECTION("unmounting lets the next entry answer")
  {
    REQUIRE(PHYSFS_unmount(sA.c_str()) == 1);
    CHECK(CPhysfsFixture::ReadVirtual("x.txt") == "from b");
    CHECK(SearchPath() == std::vector<std::string>{sC, sB});
  }
  SECTION("the callback listing gives the same order")
  {
    std::vector<std::string> Names;
    PHYSFS_getSearchPathCallback(
        [](void* pData, const char* pszName) { static_cast<std::vector<std::string>*>(pData)->emplace_back(pszName); },
        &Names);
    CHECK(Names == std::vector<std::string>{sC, sA, sB});
  }
}

TEST_CASE("Mounting reports what could not be mounted", "[physfs]")
{
  CPhysfsFixture Fixture;
  const std::string sPlain = Fixture.MakeFile("plain.bin", "not an archive");
  const std::string sDir = Fixture.MakeDir("dir");
  ClearPhysfsError();

  CHECK(PHYSFS_mount(Fixture.Path("missing").c_str(), nullptr, 1) == 0);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_NOT_FOUND);
  CHECK(PHYSFS_mount(sPlain.c_str(), nullptr, 1) == 0);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_UNSUPPORTED);
  CHECK(PHYSFS_mount(nullptr, nullptr, 1) == 0);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_INVALID_ARGUMENT);
  CHECK(PHYSFS_mount(sDir.c_str(), "../x", 1) == 0);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_BAD_FILENAME);
  CHECK(PHYSFS_mountIo(nullptr, "x.cnt", nullptr, 1) == 0);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_INVALID_ARGUMENT);
  CHECK(SearchPath().empty());

  PHYSFS_Io* pWrongVersion = MakeTestStream("a=b");
  pWrongVersion->version = 1;
  CHECK(PHYSFS_mountIo(pWrongVersion, "v.cnt", nullptr, 1) == 0);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_UNSUPPORTED);
  pWrongVersion->destroy(pWrongVersion);

  CHECK(PHYSFS_unmount(sDir.c_str()) == 0);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_NOT_MOUNTED);
  CHECK(PHYSFS_getMountPoint(sDir.c_str()) == nullptr);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_NOT_MOUNTED);
}

TEST_CASE("A mount point places an entry inside the virtual tree", "[physfs]")
{
  CPhysfsFixture Fixture;
  const std::string sMaps = Fixture.MakeDir("maps");
  Fixture.MakeFile("maps/europe.txt", "europe");
  const std::string sTop = Fixture.MakeDir("top");
  REQUIRE(PHYSFS_mount(sMaps.c_str(), "/data//maps/", 1) == 1);
  REQUIRE(PHYSFS_mount(sTop.c_str(), nullptr, 1) == 1);

  CHECK(std::string(PHYSFS_getMountPoint(sMaps.c_str())) == "data/maps/");
  CHECK(std::string(PHYSFS_getMountPoint(sTop.c_str())) == "/");
  CHECK(CPhysfsFixture::ReadVirtual("data/maps/europe.txt") == "europe");
  CHECK(PHYSFS_exists("europe.txt") == 0);
  CHECK(PHYSFS_isDirectory("data") == 1);
  CHECK(PHYSFS_isDirectory("data/maps") == 1);
  CHECK(PHYSFS_exists("data/maps") == 1);
  CHECK(PHYSFS_exists("data/map") == 0);
  CHECK(PHYSFS_exists("dat") == 0);
  CHECK(CPhysfsFixture::ListFiles("") == std::vector<std::string>{"data"});
  CHECK(CPhysfsFixture::ListFiles("data") == std::vector<std::string>{"maps"});
  CHECK(CPhysfsFixture::ListFiles("data/maps") == std::vector<std::string>{"europe.txt"});

  PHYSFS_Stat Stat;
  REQUIRE(PHYSFS_stat("data", &Stat) == 1);
  CHECK(Stat.filetype == PHYSFS_FILETYPE_DIRECTORY);
  CHECK(Stat.readonly == 1);
}

TEST_CASE("An entry with open read handles cannot be unmounted", "[physfs]")
{
  CPhysfsFixture Fixture;
  const std::string sDir = Fixture.MakeDir("dir");
  Fixture.MakeFile("dir/f.txt", "f");
  REQUIRE(PHYSFS_mount(sDir.c_str(), nullptr, 1) == 1);
  PHYSFS_File* pFile = PHYSFS_openRead("f.txt");
  REQUIRE(pFile != nullptr);
  ClearPhysfsError();
  CHECK(PHYSFS_unmount(sDir.c_str()) == 0);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_FILES_STILL_OPEN);
  REQUIRE(PHYSFS_close(pFile) == 1);
  CHECK(PHYSFS_removeFromSearchPath(sDir.c_str()) == 1);
  CHECK(SearchPath().empty());
}

TEST_CASE("A root narrows an entry to one of its subdirectories", "[physfs]")
{
  CPhysfsFixture Fixture;
  const std::string sDir = Fixture.MakeDir("dir");
  Fixture.MakeFile("dir/x", "top x");
  Fixture.MakeFile("dir/a/b/x", "inner x");
  const std::string sOther = Fixture.MakeDir("other");
  Fixture.MakeFile("other/mnt/x", "other x");

  CHECK(PHYSFS_setRoot("not mounted", "a") == 1);
  REQUIRE(PHYSFS_mount(sDir.c_str(), "mnt", 1) == 1);
  REQUIRE(PHYSFS_mount(sOther.c_str(), nullptr, 1) == 1);
  CHECK(CPhysfsFixture::ReadVirtual("mnt/x") == "top x");

  REQUIRE(PHYSFS_setRoot(sDir.c_str(), "/a/b/") == 1);
  CHECK(CPhysfsFixture::ReadVirtual("mnt/x") == "inner x");
  CHECK(std::string(PHYSFS_getRealDir("mnt/x")) == sDir);
  CHECK(PHYSFS_exists("mnt/b") == 0);
  // The first entry puts its root in front of the path in place; the second
  // entry must still be asked for the path as it was given.
  Fixture.MakeFile("other/mnt/only_other", "other");
  CHECK(CPhysfsFixture::ReadVirtual("mnt/only_other") == "other");
  CHECK(std::string(PHYSFS_getRealDir("mnt/only_other")) == sOther);

  ClearPhysfsError();
  CHECK(PHYSFS_setRoot(sDir.c_str(), "../a") == 0);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_BAD_FILENAME);
  CHECK(CPhysfsFixture::ReadVirtual("mnt/x") == "inner x");

  REQUIRE(PHYSFS_setRoot(sDir.c_str(), "/") == 1);
  CHECK(CPhysfsFixture::ReadVirtual("mnt/x") == "top x");
}

TEST_CASE("The write directory", "[physfs]")
{
  CPhysfsFixture Fixture;
  const std::string sFirst = Fixture.MakeDir("w1");
  const std::string sSecond = Fixture.MakeDir("w2");
  const std::string sPlain = Fixture.MakeFile("plain.txt", "keep me");
  ClearPhysfsError();

  CHECK(PHYSFS_getWriteDir() == nullptr);
  CHECK(PHYSFS_openWrite("x") == nullptr);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_NO_WRITE_DIR);

  REQUIRE(PHYSFS_setWriteDir(sFirst.c_str()) == 1);
  CHECK(std::string(PHYSFS_getWriteDir()) == sFirst);
  PHYSFS_File* pFile = PHYSFS_openWrite("out.txt");
  REQUIRE(pFile != nullptr);

  CHECK(PHYSFS_setWriteDir(sSecond.c_str()) == 0);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_FILES_STILL_OPEN);
  CHECK(std::string(PHYSFS_getWriteDir()) == sFirst);
  REQUIRE(PHYSFS_close(pFile) == 1);

  CHECK(PHYSFS_setWriteDir(sPlain.c_str()) == 0);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_UNSUPPORTED);
  CHECK(PHYSFS_getWriteDir() == nullptr);
  CHECK(ReadWholeFile(sPlain) == "keep me");

  REQUIRE(PHYSFS_setWriteDir(sSecond.c_str()) == 1);
  CHECK(CPhysfsFixture::WriteVirtual("new.txt", "second"));
  CHECK(ReadWholeFile(sSecond + "/new.txt") == "second");
  REQUIRE(PHYSFS_setWriteDir(nullptr) == 1);
  CHECK(PHYSFS_getWriteDir() == nullptr);
}

namespace
{
int g_nDeleted = 0;
void CountDelete(void*)
{
  ++g_nDeleted;
}
}  // namespace

TEST_CASE("Streams and memory can be mounted through a registered archiver", "[physfs]")
{
  CPhysfsFixture Fixture;
  static const char s_szArchive[] = "readme=hello\nsub/inner=deep\nempty/=\n";
  g_nDeleted = 0;

  REQUIRE(PHYSFS_mountMemory(s_szArchive, sizeof(s_szArchive) - 1, CountDelete, "mem.cnt", "m", 1) == 1);
  CHECK(CPhysfsFixture::ReadVirtual("m/readme") == "hello");
  CHECK(CPhysfsFixture::ReadVirtual("m/sub/inner") == "deep");
  CHECK(PHYSFS_isDirectory("m/empty") == 1);
  CHECK(CPhysfsFixture::ListFiles("m") == std::vector<std::string>{"empty", "readme", "sub"});
  // The test archiver read the memory stream whole and destroyed it.
  CHECK(g_nDeleted == 1);
  // Mounting the name again succeeds without a second entry, and the new
  // stream, which the layer now owns, is released rather than lost.
  REQUIRE(PHYSFS_mountMemory(s_szArchive, sizeof(s_szArchive) - 1, CountDelete, "mem.cnt", "other", 1) == 1);
  CHECK(g_nDeleted == 2);
  CHECK(std::string(PHYSFS_getMountPoint("mem.cnt")) == "m/");
  REQUIRE(PHYSFS_mountIo(MakeTestStream("ignored=1"), "mem.cnt", nullptr, 1) == 1);
  REQUIRE(PHYSFS_unmount("mem.cnt") == 1);

  // Not recognised: the stream is destroyed, the bytes are not handed back.
  g_nDeleted = 0;
  ClearPhysfsError();
  CHECK(PHYSFS_mountMemory(s_szArchive, sizeof(s_szArchive) - 1, CountDelete, "mem.unknown", nullptr, 1) == 0);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_UNSUPPORTED);
  CHECK(g_nDeleted == 0);

  REQUIRE(PHYSFS_mountIo(MakeTestStream("a=1"), "io.cnt", nullptr, 1) == 1);
  CHECK(CPhysfsFixture::ReadVirtual("a") == "1");

  SECTION("an archive file on disk is found by its extension")
  {
    const std::string sArchive = Fixture.MakeFile("pack.CNT", "b=2\n");
    REQUIRE(PHYSFS_mount(sArchive.c_str(), nullptr, 1) == 1);
    CHECK(CPhysfsFixture::ReadVirtual("b") == "2");
  }
  SECTION("an open handle can be mounted and is closed by unmounting")
  {
    const std::string sDir = Fixture.MakeDir("d");
    Fixture.MakeFile("d/inner.cnt", "c=3\n");
    REQUIRE(PHYSFS_mount(sDir.c_str(), nullptr, 1) == 1);
    PHYSFS_File* pFile = PHYSFS_openRead("inner.cnt");
    REQUIRE(pFile != nullptr);
    REQUIRE(PHYSFS_mountHandle(pFile, "inner.cnt", "nested", 1) == 1);
    CHECK(CPhysfsFixture::ReadVirtual("nested/c") == "3");
  }
}

TEST_CASE("The archiver registry", "[physfs]")
{
  CPhysfsFixture Fixture;
  ClearPhysfsError();

  const PHYSFS_ArchiveInfo** ppInfo = PHYSFS_supportedArchiveTypes();
  REQUIRE(ppInfo != nullptr);
  bool bFound = false;
  for (const PHYSFS_ArchiveInfo** pp = ppInfo; *pp; ++pp)
    bFound = bFound || std::string((*pp)->extension) == "cnt";
  CHECK(bFound);

  PHYSFS_Archiver Duplicate = MakeTestArchiver("CnT");
  CHECK(PHYSFS_registerArchiver(&Duplicate) == 0);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_DUPLICATE);

  PHYSFS_Archiver Incomplete = MakeTestArchiver("inc");
  Incomplete.stat = nullptr;
  CHECK(PHYSFS_registerArchiver(&Incomplete) == 0);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_INVALID_ARGUMENT);
  PHYSFS_Archiver Future = MakeTestArchiver("fut");
  Future.version = 1;
  CHECK(PHYSFS_registerArchiver(&Future) == 0);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_UNSUPPORTED);
  CHECK(PHYSFS_registerArchiver(nullptr) == 0);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_INVALID_ARGUMENT);

  REQUIRE(PHYSFS_mountIo(MakeTestStream("a=1"), "in_use.cnt", nullptr, 1) == 1);
  CHECK(PHYSFS_deregisterArchiver("CNT") == 0);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_FILES_STILL_OPEN);
  REQUIRE(PHYSFS_unmount("in_use.cnt") == 1);
  CHECK(PHYSFS_deregisterArchiver("CNT") == 1);
  CHECK(PHYSFS_deregisterArchiver("cnt") == 0);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_NOT_FOUND);

  // The registry keeps its own copy of the record's texts.
  char szExtension[] = "tmp";
  PHYSFS_Archiver Temporary = MakeTestArchiver(szExtension);
  REQUIRE(PHYSFS_registerArchiver(&Temporary) == 1);
  szExtension[0] = 'x';
  CHECK(PHYSFS_deregisterArchiver("tmp") == 1);
}

TEST_CASE("The preference directory is made and the standard set-up uses it", "[physfs]")
{
  CPhysfsFixture Fixture;
  CScopedEnv DataHome("XDG_DATA_HOME", Fixture.Path("xdg"));
  ClearPhysfsError();

  CHECK(PHYSFS_getPrefDir("", "app") == nullptr);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_INVALID_ARGUMENT);

  const char* pszPrefDir = PHYSFS_getPrefDir("org", "app");
  REQUIRE(pszPrefDir != nullptr);
  const std::string sPrefDir = pszPrefDir;
  CHECK(sPrefDir == Fixture.Path("xdg") + "/org/app/");
  struct stat Info;
  REQUIRE(::stat(sPrefDir.c_str(), &Info) == 0);
  CHECK(S_ISDIR(Info.st_mode));

  WriteWholeFile(sPrefDir + "one.cnt", "from_one=1\n");
  WriteWholeFile(sPrefDir + "two.CNT", "from_two=2\n");
  WriteWholeFile(sPrefDir + "cnt", "not an archive: no dot\n");
  REQUIRE(PHYSFS_setSaneConfig("org", "app", "cnt", 0, 0) == 1);
  CHECK(std::string(PHYSFS_getWriteDir()) == sPrefDir);
  const std::vector<std::string> Path = SearchPath();
  REQUIRE(Path.size() == 4);
  CHECK(Path[0] == sPrefDir);
  CHECK(Path[1] == PHYSFS_getBaseDir());
  CHECK(CPhysfsFixture::ReadVirtual("from_one") == "1");
  CHECK(CPhysfsFixture::ReadVirtual("from_two") == "2");
}
