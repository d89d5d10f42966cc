// The pieces archive readers share: the directory tree, the memory stream,
// scratch blocks; and the directory archiver's own answers.

#include "physfs_fixture.h"

#include "support/assert_capture.h"

#include <thread>

namespace
{
// The tree as an archive reader would use it: its own fields behind the base.
struct STestTreeEntry
{
  __PHYSFS_DirTreeEntry Tree;
  PHYSFS_uint64 nOffset;
};

class CTree
{
public:
  CTree() { REQUIRE(InitEntryTree(&_Tree, sizeof(STestTreeEntry)) == 1); }
  ~CTree() { FreeEntryTree(&_Tree); }
  __PHYSFS_DirTreeEntry* Add(const char* pszPath, int bIsDir)
  {
    std::string sPath = pszPath;
    return static_cast<__PHYSFS_DirTreeEntry*>(AddTreeEntry(&_Tree, sPath.data(), bIsDir));
  }
  __PHYSFS_DirTreeEntry* Find(const char* pszPath)
  {
    return static_cast<__PHYSFS_DirTreeEntry*>(FindTreeEntry(&_Tree, pszPath));
  }
  std::vector<std::pair<std::string, PHYSFS_FileType>> List(const char* pszDir,
                                                           PHYSFS_EnumerateCallbackResult* pResult = nullptr,
                                                           int nStopAfter = -1)
  {
    SList List{{}, nStopAfter};
    const PHYSFS_EnumerateCallbackResult Result = EnumerateTreeDirectory(&_Tree, pszDir, Collect, "orig", &List);
    if (pResult)
      *pResult = Result;
    return List.Entries;
  }

private:
  struct SList
  {
    std::vector<std::pair<std::string, PHYSFS_FileType>> Entries;
    int nStopAfter;
  };
  static PHYSFS_EnumerateCallbackResult Collect(void* pData, const char* pszOrigDir, const char* pszName,
                                                PHYSFS_FileType eType)
  {
    SList* pList = static_cast<SList*>(pData);
    CHECK(std::string(pszOrigDir) == "orig");
    pList->Entries.emplace_back(pszName, eType);
    return int(pList->Entries.size()) == pList->nStopAfter ? PHYSFS_ENUM_STOP : PHYSFS_ENUM_OK;
  }
  __PHYSFS_DirTree _Tree;
};

using TListing = std::vector<std::pair<std::string, PHYSFS_FileType>>;
}  // namespace

TEST_CASE("The directory tree makes parents and lists children newest first", "[physfs]")
{
  CTree Tree;
  ClearPhysfsError();
  __PHYSFS_DirTreeEntry* pFile = Tree.Add("a/b/c", 0);
  REQUIRE(pFile != nullptr);
  CHECK(std::string(pFile->name) == "a/b/c");
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_OK);
  CHECK(Tree.List("") == TListing{{"a", PHYSFS_FILETYPE_DIRECTORY}});
  CHECK(Tree.List("a") == TListing{{"b", PHYSFS_FILETYPE_DIRECTORY}});
  CHECK(Tree.List("a/b") == TListing{{"c", PHYSFS_FILETYPE_UNDETERMINED}});
  CHECK(std::string(Tree.Find("")->name) == "/");

  // An existing entry comes back unchanged.
  reinterpret_cast<STestTreeEntry*>(pFile)->nOffset = 77;
  __PHYSFS_DirTreeEntry* pAgain = Tree.Add("a/b/c", 1);
  CHECK(pAgain == pFile);
  CHECK(pAgain->isdir == 0);
  CHECK(reinterpret_cast<STestTreeEntry*>(pAgain)->nOffset == 77);

  CHECK(Tree.Add("a/b/c/d", 0) == nullptr);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_CORRUPT);

  Tree.Add("dir/x", 0);
  Tree.Add("dir/y", 1);
  Tree.Add("dir/z", 0);
  CHECK(Tree.List("dir") == TListing{{"z", PHYSFS_FILETYPE_UNDETERMINED},
                                     {"y", PHYSFS_FILETYPE_DIRECTORY},
                                     {"x", PHYSFS_FILETYPE_UNDETERMINED}});
  PHYSFS_EnumerateCallbackResult Result = PHYSFS_ENUM_OK;
  CHECK(Tree.List("dir", &Result, 1).size() == 1);
  CHECK(Result == PHYSFS_ENUM_STOP);
  CHECK(Tree.List("none", &Result).empty());
  CHECK(Result == PHYSFS_ENUM_ERROR);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_NOT_FOUND);
  CHECK(Tree.Find("dir/w") == nullptr);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_NOT_FOUND);

  // Many entries share buckets; each is still found.
  for (int i = 0; i < 500; ++i)
    REQUIRE(Tree.Add(("many/f" + std::to_string(i)).c_str(), 0) != nullptr);
  for (int i = 499; i >= 0; --i)
    REQUIRE(Tree.Find(("many/f" + std::to_string(i)).c_str()) != nullptr);
}

namespace
{
int g_nMemoryDeletes = 0;
void CountMemoryDelete(void*)
{
  ++g_nMemoryDeletes;
}
}  // namespace

TEST_CASE("The memory stream", "[physfs]")
{
  static const char s_szBytes[] = "0123456789";
  g_nMemoryDeletes = 0;
  ClearPhysfsError();
  PHYSFS_Io* pParent = CreateMemoryStream(s_szBytes, 10, CountMemoryDelete);
  REQUIRE(pParent != nullptr);
  char aBuffer[16];

  CHECK(pParent->length(pParent) == 10);
  REQUIRE(pParent->seek(pParent, 10) == 1);
  CHECK(pParent->read(pParent, aBuffer, 4) == 0);
  CHECK(pParent->seek(pParent, 11) == 0);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_PAST_EOF);
  CHECK(pParent->write(pParent, "x", 1) == -1);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_OPEN_FOR_READING);
  REQUIRE(pParent->seek(pParent, 7) == 1);
  CHECK(pParent->read(pParent, aBuffer, 16) == 3);
  CHECK(std::string(aBuffer, 3) == "789");
  CHECK(pParent->tell(pParent) == 10);
  CHECK(pParent->flush(pParent) == 1);

  PHYSFS_Io* pDuplicate = pParent->duplicate(pParent);
  PHYSFS_Io* pDuplicateOfDuplicate = pDuplicate->duplicate(pDuplicate);
  REQUIRE(pDuplicate != nullptr);
  REQUIRE(pDuplicateOfDuplicate != nullptr);
  CHECK(pDuplicate->tell(pDuplicate) == 0);
  CHECK(pDuplicate->read(pDuplicate, aBuffer, 2) == 2);
  CHECK(pDuplicateOfDuplicate->tell(pDuplicateOfDuplicate) == 0);

  SECTION("the bytes are handed back once, after the last of them, parent first")
  {
    pParent->destroy(pParent);
    CHECK(g_nMemoryDeletes == 0);
    CHECK(pDuplicateOfDuplicate->read(pDuplicateOfDuplicate, aBuffer, 10) == 10);
    pDuplicate->destroy(pDuplicate);
    CHECK(g_nMemoryDeletes == 0);
    pDuplicateOfDuplicate->destroy(pDuplicateOfDuplicate);
    CHECK(g_nMemoryDeletes == 1);
  }
  SECTION("duplicates first, on another thread")
  {
    std::thread Other([&] {
      pDuplicateOfDuplicate->destroy(pDuplicateOfDuplicate);
      pDuplicate->destroy(pDuplicate);
    });
    Other.join();
    CHECK(g_nMemoryDeletes == 0);
    pParent->destroy(pParent);
    CHECK(g_nMemoryDeletes == 1);
  }
}

TEST_CASE("Exact reads and scratch blocks of both kinds", "[physfs]")
{
  PHYSFS_Io* pStream = CreateMemoryStream("abcdef", 6, nullptr);
  char aBuffer[8];
  CHECK(ReadExactly(pStream, aBuffer, 4) == 1);
  CHECK(ReadExactly(pStream, aBuffer, 4) == 0);
  pStream->destroy(pStream);

  for (size_t nBytes : {size_t(1), size_t(511), size_t(512), size_t(100000)})
  {
    char* pBlock = static_cast<char*>(AllocScratch(nBytes));
    REQUIRE(pBlock != nullptr);
    memset(pBlock, 'x', nBytes);
    FreeScratch(pBlock);
  }
}

TEST_CASE("The directory archiver claims directories only", "[physfs]")
{
  CTempDir Temp;
  WriteWholeFile(Temp / "plain", "p");
  ClearPhysfsError();
  int bClaimed = 0;
  CHECK(__PHYSFS_Archiver_DIR.openArchive(nullptr, (Temp / "plain").c_str(), 0, &bClaimed) == nullptr);
  CHECK(bClaimed == 0);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_UNSUPPORTED);
  CHECK(__PHYSFS_Archiver_DIR.openArchive(nullptr, (Temp / "missing").c_str(), 0, &bClaimed) == nullptr);
  CHECK(bClaimed == 0);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_NOT_FOUND);

  void* pState = __PHYSFS_Archiver_DIR.openArchive(nullptr, Temp.Path().c_str(), 1, &bClaimed);
  REQUIRE(pState != nullptr);
  CHECK(bClaimed == 1);
  PHYSFS_Stat Stat;
  REQUIRE(__PHYSFS_Archiver_DIR.stat(pState, "plain", &Stat) == 1);
  CHECK(Stat.filetype == PHYSFS_FILETYPE_REGULAR);
  CHECK(Stat.filesize == 1);
  REQUIRE(__PHYSFS_Archiver_DIR.stat(pState, "", &Stat) == 1);
  CHECK(Stat.filetype == PHYSFS_FILETYPE_DIRECTORY);
  CHECK(std::string(__PHYSFS_Archiver_DIR.info.description) == "Non-archive, direct filesystem I/O");
  CHECK(__PHYSFS_Archiver_DIR.info.supportsSymlinks == 1);
  __PHYSFS_Archiver_DIR.closeArchive(pState);
}
