// Path rules as a security boundary, symbolic links, enumeration and the
// changes inside the write directory.

#include "physfs_fixture.h"

#include "support/assert_capture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace
{
// A mounted directory "root" that is also the write directory, next to a
// directory "outside" holding a secret that no virtual path may reach.
//   <tmp>/outside/secret.txt
//   <tmp>/root/inside.txt
//   <tmp>/root/sub/deeper.txt
class CEscapeFixture : public CPhysfsFixture
{
public:
  CEscapeFixture()
  {
    _sOutside = MakeDir("outside");
    MakeFile("outside/secret.txt", "secret");
    _sRoot = MakeDir("root");
    MakeFile("root/inside.txt", "inside");
    MakeFile("root/sub/deeper.txt", "deeper");
    REQUIRE(PHYSFS_mount(_sRoot.c_str(), nullptr, 1) == 1);
    REQUIRE(PHYSFS_setWriteDir(_sRoot.c_str()) == 1);
    ClearPhysfsError();
  }
  const std::string& Root() const { return _sRoot; }
  const std::string& Outside() const { return _sOutside; }
  // Nothing outside the root was created, changed or removed.
  void CheckOutsideUntouched() const
  {
    CHECK(ReadWholeFile(_sOutside + "/secret.txt") == "secret");
    size_t nEntries = 0;
    for (const auto& Entry : std::filesystem::directory_iterator(_sOutside))
    {
      (void)Entry;
      ++nEntries;
    }
    CHECK(nEntries == 1);
    CHECK(!std::filesystem::exists(std::filesystem::path(_sOutside).parent_path() / "evil"));
  }

private:
  std::string _sOutside;
  std::string _sRoot;
};
}  // namespace

TEST_CASE("Paths are normalised before use", "[physfs]")
{
  CEscapeFixture Fixture;
  const char* aEquivalent[] = {"sub/deeper.txt", "/sub/deeper.txt", "//sub//deeper.txt", "sub/deeper.txt/",
                               "///sub///deeper.txt///"};
  for (const char* pszPath : aEquivalent)
  {
    INFO(pszPath);
    CHECK(CPhysfsFixture::ReadVirtual(pszPath) == "deeper");
  }
  PHYSFS_Stat Stat;
  REQUIRE(PHYSFS_stat("///", &Stat) == 1);
  CHECK(Stat.filetype == PHYSFS_FILETYPE_DIRECTORY);
  CHECK(Stat.readonly == 0);
  CHECK(CPhysfsFixture::ListFiles("/") == CPhysfsFixture::ListFiles(""));
}

TEST_CASE("No path leaves the mounted root or the write directory", "[physfs]")
{
  CEscapeFixture Fixture;
  const std::string sAbsoluteSecret = Fixture.Outside() + "/secret.txt";
  const char* aRefused[] = {
      "..",
      ".",
      "../outside/secret.txt",
      "/../outside/secret.txt",
      "sub/../../outside/secret.txt",
      "sub/..",
      "./inside.txt",
      "sub/./deeper.txt",
      "sub/.",
      "..\\outside\\secret.txt",
      "sub\\deeper.txt",
      "C:/outside/secret.txt",
      "C:secret.txt",
      "a:b",
      "../evil",
      "../../evil",
  };
  for (const char* pszPath : aRefused)
  {
    INFO(pszPath);
    PHYSFS_Stat Stat;
    CHECK(PHYSFS_openRead(pszPath) == nullptr);
    CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_BAD_FILENAME);
    CHECK(PHYSFS_stat(pszPath, &Stat) == 0);
    CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_BAD_FILENAME);
    CHECK(PHYSFS_exists(pszPath) == 0);
    CHECK(PHYSFS_openWrite(pszPath) == nullptr);
    CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_BAD_FILENAME);
    CHECK(PHYSFS_openAppend(pszPath) == nullptr);
    CHECK(PHYSFS_mkdir(pszPath) == 0);
    CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_BAD_FILENAME);
    CHECK(PHYSFS_delete(pszPath) == 0);
    CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_BAD_FILENAME);
    // A refused directory lists nothing and is not an error of the walk.
    int nCalls = 0;
    CHECK(PHYSFS_enumerate(
              pszPath,
              [](void* pData, const char*, const char*, PHYSFS_FileType) {
                ++*static_cast<int*>(pData);
                return PHYSFS_ENUM_OK;
              },
              &nCalls) == 1);
    CHECK(nCalls == 0);
    CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_BAD_FILENAME);
  }

  // An absolute operating-system path is just a path below the root.
  CHECK(PHYSFS_openRead(sAbsoluteSecret.c_str()) == nullptr);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_NOT_FOUND);
  CHECK(PHYSFS_openWrite(sAbsoluteSecret.c_str()) == nullptr);
  CHECK(PHYSFS_delete(sAbsoluteSecret.c_str()) == 0);
  CHECK(PHYSFS_mkdir((Fixture.Outside() + "/made").c_str()) == 1);
  CHECK(std::filesystem::is_directory(Fixture.Root() + Fixture.Outside() + "/made"));

  Fixture.CheckOutsideUntouched();
  CHECK(CPhysfsFixture::ReadVirtual("inside.txt") == "inside");
}

TEST_CASE("Symbolic links below a mounted directory are refused unless allowed", "[physfs]")
{
  CEscapeFixture Fixture;
  REQUIRE(symlink(Fixture.Outside().c_str(), (Fixture.Root() + "/outdir").c_str()) == 0);
  REQUIRE(symlink((Fixture.Outside() + "/secret.txt").c_str(), (Fixture.Root() + "/outfile").c_str()) == 0);
  REQUIRE(symlink((Fixture.Root() + "/inside.txt").c_str(), (Fixture.Root() + "/sub/back").c_str()) == 0);
  REQUIRE(symlink("nowhere", (Fixture.Root() + "/dangling").c_str()) == 0);

  SECTION("forbidden")
  {
    REQUIRE(PHYSFS_symbolicLinksPermitted() == 0);
    const char* aThroughLinks[] = {"outdir", "outdir/secret.txt", "outfile", "sub/back", "dangling",
                                   "dangling/x"};
    for (const char* pszPath : aThroughLinks)
    {
      INFO(pszPath);
      PHYSFS_Stat Stat;
      CHECK(PHYSFS_openRead(pszPath) == nullptr);
      CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_SYMLINK_FORBIDDEN);
      CHECK(PHYSFS_stat(pszPath, &Stat) == 0);
      CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_SYMLINK_FORBIDDEN);
      CHECK(PHYSFS_exists(pszPath) == 0);
      CHECK(PHYSFS_isSymbolicLink(pszPath) == 0);
      CHECK(PHYSFS_openWrite(pszPath) == nullptr);
      CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_SYMLINK_FORBIDDEN);
      CHECK(PHYSFS_openAppend(pszPath) == nullptr);
      CHECK(PHYSFS_delete(pszPath) == 0);
      CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_SYMLINK_FORBIDDEN);
    }
    CHECK(PHYSFS_openWrite("outdir/new.txt") == nullptr);
    CHECK(PHYSFS_mkdir("outdir/newdir") == 0);
    CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_SYMLINK_FORBIDDEN);
    CHECK(CPhysfsFixture::ListFiles("") == std::vector<std::string>{"inside.txt", "sub"});
    CHECK(CPhysfsFixture::ListFiles("sub") == std::vector<std::string>{"deeper.txt"});
    CHECK(CPhysfsFixture::ListFiles("outdir").empty());
    Fixture.CheckOutsideUntouched();
    CHECK(std::filesystem::is_symlink(Fixture.Root() + "/outfile"));
  }
  SECTION("allowed")
  {
    PHYSFS_permitSymbolicLinks(1);
    REQUIRE(PHYSFS_symbolicLinksPermitted() == 1);
    CHECK(CPhysfsFixture::ReadVirtual("outdir/secret.txt") == "secret");
    CHECK(CPhysfsFixture::ReadVirtual("outfile") == "secret");
    CHECK(CPhysfsFixture::ReadVirtual("sub/back") == "inside");
    CHECK(PHYSFS_isSymbolicLink("outfile") == 1);
    CHECK(CPhysfsFixture::ListFiles("") ==
          std::vector<std::string>{"dangling", "inside.txt", "outdir", "outfile", "sub"});
    // The directory archiver's stat does not follow links, so a linked
    // directory can be read through but is not listed as a directory.
    CHECK(CPhysfsFixture::ListFiles("outdir").empty());
    PHYSFS_permitSymbolicLinks(0);
  }
}

TEST_CASE("A symbolic link as the mounted directory itself is followed", "[physfs]")
{
  CPhysfsFixture Fixture;
  Fixture.MakeFile("real/f.txt", "f");
  const std::string sLink = Fixture.Path("link");
  REQUIRE(symlink(Fixture.Path("real").c_str(), sLink.c_str()) == 0);
  REQUIRE(PHYSFS_mount(sLink.c_str(), nullptr, 1) == 1);
  CHECK(CPhysfsFixture::ReadVirtual("f.txt") == "f");
  CHECK(CPhysfsFixture::ListFiles("") == std::vector<std::string>{"f.txt"});
}

TEST_CASE("The root of the virtual tree always exists", "[physfs]")
{
  CPhysfsFixture Fixture;
  PHYSFS_Stat Stat;
  REQUIRE(PHYSFS_stat("", &Stat) == 1);
  CHECK(Stat.filetype == PHYSFS_FILETYPE_DIRECTORY);
  CHECK(Stat.readonly == 1);
  ClearPhysfsError();
  CHECK(PHYSFS_stat("anything", &Stat) == 0);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_OK);
  CHECK(PHYSFS_stat(nullptr, &Stat) == 0);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_INVALID_ARGUMENT);

  REQUIRE(PHYSFS_setWriteDir(Fixture.MakeDir("w").c_str()) == 1);
  REQUIRE(PHYSFS_stat("", &Stat) == 1);
  CHECK(Stat.readonly == 0);
}

namespace
{
struct SEnumerated
{
  std::vector<std::pair<std::string, PHYSFS_FileType>> Entries;
  std::string sOrigDir;
  int nAnswerAfter = -1;  // give Answer from this call on
  PHYSFS_EnumerateCallbackResult Answer = PHYSFS_ENUM_OK;
};

PHYSFS_EnumerateCallbackResult Record(void* pData, const char* pszOrigDir, const char* pszName, PHYSFS_FileType eType)
{
  SEnumerated* pEnumerated = static_cast<SEnumerated*>(pData);
  pEnumerated->sOrigDir = pszOrigDir;
  pEnumerated->Entries.emplace_back(pszName, eType);
  if (pEnumerated->nAnswerAfter >= 0 && int(pEnumerated->Entries.size()) > pEnumerated->nAnswerAfter)
    return pEnumerated->Answer;
  return PHYSFS_ENUM_OK;
}
}  // namespace

TEST_CASE("Enumeration walks every entry, the list merges and sorts", "[physfs]")
{
  CPhysfsFixture Fixture;
  Fixture.MakeFile("one/x.txt", "1");
  Fixture.MakeFile("one/b.txt", "1");
  Fixture.MakeFile("one/dir/in.txt", "1");
  Fixture.MakeFile("two/x.txt", "2");
  Fixture.MakeFile("two/a.txt", "2");
  REQUIRE(PHYSFS_mount(Fixture.Path("one").c_str(), nullptr, 1) == 1);
  REQUIRE(PHYSFS_mount(Fixture.Path("two").c_str(), nullptr, 1) == 1);
  REQUIRE(PHYSFS_mount(Fixture.Path("one").c_str(), nullptr, 1) == 1);
  REQUIRE(PHYSFS_mountIo(MakeTestStream("deep/file=z\n"), "t.cnt", "mnt/a/b", 1) == 1);

  SEnumerated All;
  REQUIRE(PHYSFS_enumerate("/", Record, &All) == 1);
  CHECK(All.sOrigDir == "/");
  int nX = 0;
  bool bDirTyped = false;
  for (const auto& [sName, eType] : All.Entries)
  {
    nX += sName == "x.txt";
    bDirTyped = bDirTyped || (sName == "dir" && eType == PHYSFS_FILETYPE_DIRECTORY);
  }
  CHECK(nX == 2);
  CHECK(bDirTyped);
  CHECK(All.Entries.back() == std::make_pair(std::string("mnt"), PHYSFS_FILETYPE_UNDETERMINED));
  CHECK(CPhysfsFixture::ListFiles("") == std::vector<std::string>{"a.txt", "b.txt", "dir", "mnt", "x.txt"});
  CHECK(CPhysfsFixture::ListFiles("mnt") == std::vector<std::string>{"a"});
  CHECK(CPhysfsFixture::ListFiles("mnt/a") == std::vector<std::string>{"b"});
  CHECK(CPhysfsFixture::ListFiles("mnt/a/b") == std::vector<std::string>{"deep"});
  CHECK(CPhysfsFixture::ListFiles("mnt/a/b/deep") == std::vector<std::string>{"file"});
  CHECK(CPhysfsFixture::ListFiles("x.txt").empty());
  CHECK(CPhysfsFixture::ListFiles("nothing").empty());

  std::vector<std::string> FromCallback;
  PHYSFS_enumerateFilesCallback(
      "dir",
      [](void* pData, const char* pszOrigDir, const char* pszName) {
        static_cast<std::vector<std::string>*>(pData)->push_back(std::string(pszOrigDir) + "|" + pszName);
      },
      &FromCallback);
  CHECK(FromCallback == std::vector<std::string>{"dir|in.txt"});

  SECTION("answering 0 stops the walk without error")
  {
    SEnumerated Stopped;
    Stopped.nAnswerAfter = 0;
    Stopped.Answer = PHYSFS_ENUM_STOP;
    CHECK(PHYSFS_enumerate("", Record, &Stopped) == 1);
    CHECK(Stopped.Entries.size() == 1);
  }
  SECTION("answering -1 fails the walk with the callback's code")
  {
    SEnumerated Failed;
    Failed.nAnswerAfter = 1;
    Failed.Answer = PHYSFS_ENUM_ERROR;
    ClearPhysfsError();
    CHECK(PHYSFS_enumerate("", Record, &Failed) == 0);
    CHECK(Failed.Entries.size() == 2);
    CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_APP_CALLBACK);
  }
  SECTION("a failing callback at a mount-point ancestor also fails the walk")
  {
    REQUIRE(PHYSFS_unmount(Fixture.Path("one").c_str()) == 1);
    REQUIRE(PHYSFS_unmount(Fixture.Path("two").c_str()) == 1);
    SEnumerated Failed;
    Failed.nAnswerAfter = 0;
    Failed.Answer = PHYSFS_ENUM_ERROR;
    ClearPhysfsError();
    CHECK(PHYSFS_enumerate("mnt", Record, &Failed) == 0);
    CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_APP_CALLBACK);
  }
  CHECK(PHYSFS_enumerate(nullptr, Record, nullptr) == 0);
  CHECK(PHYSFS_enumerate("", nullptr, nullptr) == 0);
}

TEST_CASE("Directories are made and entries deleted inside the write directory", "[physfs]")
{
  CPhysfsFixture Fixture;
  ClearPhysfsError();
  CHECK(PHYSFS_delete("x") == 0);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_NO_WRITE_DIR);
  CHECK(PHYSFS_mkdir("x") == 0);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_NO_WRITE_DIR);

  const std::string sDir = Fixture.MakeDir("w");
  Fixture.MakeFile("w/a/keep.txt", "k");
  Fixture.MakeFile("w/file", "f");
  REQUIRE(PHYSFS_setWriteDir(sDir.c_str()) == 1);

  CHECK(PHYSFS_mkdir("a/b/c") == 1);
  CHECK(std::filesystem::is_directory(sDir + "/a/b/c"));
  CHECK(PHYSFS_mkdir("a/b/c") == 1);
  CHECK(PHYSFS_mkdir("file/sub") == 0);
  CHECK(!std::filesystem::exists(sDir + "/file/sub"));

  CHECK(PHYSFS_delete("a/b") == 0);  // not empty
  CHECK(PHYSFS_delete("a/b/c") == 1);
  CHECK(PHYSFS_delete("a/b") == 1);
  CHECK(PHYSFS_delete("file") == 1);
  CHECK(!std::filesystem::exists(sDir + "/file"));
  CHECK(PHYSFS_delete("file") == 0);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_NOT_FOUND);
  CHECK(std::filesystem::exists(sDir + "/a/keep.txt"));
}
