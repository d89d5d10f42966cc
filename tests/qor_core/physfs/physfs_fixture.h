#pragma once
// Shared by the file-system layer's tests: a started layer for the length of
// one test case, a temporary directory tree, and a small test archive format
// whose streams count the calls made on them.
//
// The test format ("cnt"): an archive is a text file of lines "path=content";
// a path ending in "/" is a directory; a file named "broken" is listed but
// cannot be opened.

#include "qor_core/physfs/physfs.h"
#include "qor_core/physfs/physfs_internal.h"

#include "physfs_test_support.h"

#include <catch2/catch.hpp>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <cstring>
#include <strings.h>
#include <map>
#include <string>
#include <vector>

struct SStreamCounters
{
  int nReads = 0;
  int nWrites = 0;
  int nSeeks = 0;
};

// Counters of every stream the test archiver handed out.
inline SStreamCounters& TestStreamCounters()
{
  static SStreamCounters s_Counters;
  return s_Counters;
}

struct STestArchive
{
  std::map<std::string, std::string> Files;
  std::map<std::string, bool> Directories;
};

struct STestStream
{
  std::string sData;
  PHYSFS_uint64 nPos = 0;
};

inline PHYSFS_sint64 TestStreamRead(PHYSFS_Io* io, void* buf, PHYSFS_uint64 len)
{
  ++TestStreamCounters().nReads;
  STestStream* pStream = static_cast<STestStream*>(io->opaque);
  const PHYSFS_uint64 nLeft = pStream->sData.size() - pStream->nPos;
  const PHYSFS_uint64 n = len < nLeft ? len : nLeft;
  memcpy(buf, pStream->sData.data() + pStream->nPos, static_cast<size_t>(n));
  pStream->nPos += n;
  return static_cast<PHYSFS_sint64>(n);
}

inline PHYSFS_sint64 TestStreamWrite(PHYSFS_Io*, const void*, PHYSFS_uint64)
{
  ++TestStreamCounters().nWrites;
  SetThreadErrorCode(PHYSFS_ERR_READ_ONLY);
  return -1;
}

inline int TestStreamSeek(PHYSFS_Io* io, PHYSFS_uint64 pos)
{
  ++TestStreamCounters().nSeeks;
  STestStream* pStream = static_cast<STestStream*>(io->opaque);
  if (pos > pStream->sData.size())
  {
    SetThreadErrorCode(PHYSFS_ERR_PAST_EOF);
    return 0;
  }
  pStream->nPos = pos;
  return 1;
}

inline PHYSFS_sint64 TestStreamTell(PHYSFS_Io* io)
{
  return static_cast<PHYSFS_sint64>(static_cast<STestStream*>(io->opaque)->nPos);
}

inline PHYSFS_sint64 TestStreamLength(PHYSFS_Io* io)
{
  return static_cast<PHYSFS_sint64>(static_cast<STestStream*>(io->opaque)->sData.size());
}

inline void TestStreamDestroy(PHYSFS_Io* io)
{
  delete static_cast<STestStream*>(io->opaque);
  delete io;
}

inline PHYSFS_Io* MakeTestStream(const std::string& sData);

inline PHYSFS_Io* TestStreamDuplicate(PHYSFS_Io* io)
{
  return MakeTestStream(static_cast<STestStream*>(io->opaque)->sData);
}

inline PHYSFS_Io* MakeTestStream(const std::string& sData)
{
  PHYSFS_Io* io = new PHYSFS_Io{0,
                                new STestStream{sData, 0},
                                TestStreamRead,
                                TestStreamWrite,
                                TestStreamSeek,
                                TestStreamTell,
                                TestStreamLength,
                                TestStreamDuplicate,
                                nullptr,
                                TestStreamDestroy};
  return io;
}

inline void* TestOpenArchive(PHYSFS_Io* io, const char* name, int forWriting, int* claimed)
{
  const size_t nLength = strlen(name);
  if (!io || nLength < 4 || strcasecmp(name + nLength - 4, ".cnt") != 0)
  {
    SetThreadErrorCode(PHYSFS_ERR_UNSUPPORTED);
    return nullptr;
  }
  *claimed = 1;
  std::string sText;
  char aBuffer[256];
  for (;;)
  {
    const PHYSFS_sint64 n = io->read(io, aBuffer, sizeof(aBuffer));
    if (n <= 0)
      break;
    sText.append(aBuffer, static_cast<size_t>(n));
  }
  STestArchive* pArchive = new STestArchive;
  pArchive->Directories[""] = true;
  size_t nStart = 0;
  while (nStart < sText.size())
  {
    size_t nEnd = sText.find('\n', nStart);
    if (nEnd == std::string::npos)
      nEnd = sText.size();
    const std::string sLine = sText.substr(nStart, nEnd - nStart);
    nStart = nEnd + 1;
    const size_t nEquals = sLine.find('=');
    if (nEquals == std::string::npos)
      continue;
    std::string sPath = sLine.substr(0, nEquals);
    if (!sPath.empty() && sPath.back() == '/')
    {
      sPath.pop_back();
      pArchive->Directories[sPath] = true;
    }
    else
    {
      pArchive->Files[sPath] = sLine.substr(nEquals + 1);
    }
    for (size_t nSlash = sPath.rfind('/'); nSlash != std::string::npos; nSlash = sPath.rfind('/', nSlash - 1))
    {
      pArchive->Directories[sPath.substr(0, nSlash)] = true;
      if (nSlash == 0)
        break;
    }
  }
  io->destroy(io);  // on success the archiver owns the stream
  return pArchive;
}

inline PHYSFS_EnumerateCallbackResult TestEnumerate(void* opaque, const char* dirname, PHYSFS_EnumerateCallback cb,
                                                    const char* origdir, void* callbackdata)
{
  STestArchive* pArchive = static_cast<STestArchive*>(opaque);
  if (!pArchive->Directories.count(dirname))
  {
    SetThreadErrorCode(PHYSFS_ERR_NOT_FOUND);
    return PHYSFS_ENUM_ERROR;
  }
  const std::string sPrefix = *dirname ? std::string(dirname) + "/" : std::string();
  std::vector<std::pair<std::string, PHYSFS_FileType>> Children;
  for (const auto& [sPath, bDir] : pArchive->Directories)
  {
    if (!sPath.empty() && sPath.compare(0, sPrefix.size(), sPrefix) == 0 &&
        sPath.find('/', sPrefix.size()) == std::string::npos)
      Children.emplace_back(sPath.substr(sPrefix.size()), PHYSFS_FILETYPE_DIRECTORY);
  }
  for (const auto& [sPath, sData] : pArchive->Files)
  {
    if (sPath.compare(0, sPrefix.size(), sPrefix) == 0 && sPath.find('/', sPrefix.size()) == std::string::npos)
      Children.emplace_back(sPath.substr(sPrefix.size()), PHYSFS_FILETYPE_REGULAR);
  }
  for (const auto& [sName, eType] : Children)
  {
    const PHYSFS_EnumerateCallbackResult result = cb(callbackdata, origdir, sName.c_str(), eType);
    if (result == PHYSFS_ENUM_ERROR)
      SetThreadErrorCode(PHYSFS_ERR_APP_CALLBACK);
    if (result != PHYSFS_ENUM_OK)
      return result;
  }
  return PHYSFS_ENUM_OK;
}

inline PHYSFS_Io* TestOpenRead(void* opaque, const char* name)
{
  STestArchive* pArchive = static_cast<STestArchive*>(opaque);
  auto It = pArchive->Files.find(name);
  if (It == pArchive->Files.end())
  {
    SetThreadErrorCode(PHYSFS_ERR_NOT_FOUND);
    return nullptr;
  }
  if (It->first == "broken" || It->first.size() > 7 && It->first.compare(It->first.size() - 7, 7, "/broken") == 0)
  {
    SetThreadErrorCode(PHYSFS_ERR_CORRUPT);
    return nullptr;
  }
  return MakeTestStream(It->second);
}

inline PHYSFS_Io* TestOpenWrite(void*, const char*)
{
  SetThreadErrorCode(PHYSFS_ERR_READ_ONLY);
  return nullptr;
}

inline int TestRemoveOrMkdir(void*, const char*)
{
  SetThreadErrorCode(PHYSFS_ERR_READ_ONLY);
  return 0;
}

inline int TestStat(void* opaque, const char* name, PHYSFS_Stat* stat)
{
  STestArchive* pArchive = static_cast<STestArchive*>(opaque);
  auto It = pArchive->Files.find(name);
  if (It != pArchive->Files.end())
  {
    *stat = {static_cast<PHYSFS_sint64>(It->second.size()), 0, 0, 0, PHYSFS_FILETYPE_REGULAR, 1};
    return 1;
  }
  if (pArchive->Directories.count(name))
  {
    *stat = {0, 0, 0, 0, PHYSFS_FILETYPE_DIRECTORY, 1};
    return 1;
  }
  SetThreadErrorCode(PHYSFS_ERR_NOT_FOUND);
  return 0;
}

inline void TestCloseArchive(void* opaque)
{
  delete static_cast<STestArchive*>(opaque);
}

inline PHYSFS_Archiver MakeTestArchiver(const char* pszExtension = "cnt")
{
  return PHYSFS_Archiver{0,
                         {pszExtension, "Test archives", "tests", "none", 0},
                         TestOpenArchive,
                         TestEnumerate,
                         TestOpenRead,
                         TestOpenWrite,
                         TestOpenWrite,
                         TestRemoveOrMkdir,
                         TestRemoveOrMkdir,
                         TestStat,
                         TestCloseArchive};
}

// A started layer with the test archiver registered, and a scratch tree.
// Shutdown at the end releases every mount, handle and the write directory.
class CPhysfsFixture
{
public:
  CPhysfsFixture()
  {
    ClearPhysfsError();
    PHYSFS_permitSymbolicLinks(0);
    REQUIRE(PHYSFS_init(nullptr) == 1);
    const PHYSFS_Archiver Archiver = MakeTestArchiver();
    REQUIRE(PHYSFS_registerArchiver(&Archiver) == 1);
    TestStreamCounters() = SStreamCounters();
  }
  ~CPhysfsFixture()
  {
    PHYSFS_freezeConfig(false);
    PHYSFS_deinit();
    ClearPhysfsError();
  }

  // Creates the directories and a file below the scratch tree.
  std::string MakeFile(const std::string& sRelative, const std::string& sBytes)
  {
    const std::string sPath = _Temp / sRelative;
    std::filesystem::create_directories(std::filesystem::path(sPath).parent_path());
    WriteWholeFile(sPath, sBytes);
    return sPath;
  }
  std::string MakeDir(const std::string& sRelative)
  {
    const std::string sPath = _Temp / sRelative;
    std::filesystem::create_directories(sPath);
    return sPath;
  }
  std::string Path(const std::string& sRelative) const { return _Temp / sRelative; }

  // The whole content of a virtual file, read through the layer.
  static std::string ReadVirtual(const char* pszPath)
  {
    PHYSFS_File* pFile = PHYSFS_openRead(pszPath);
    REQUIRE(pFile != nullptr);
    std::string sResult;
    char aBuffer[64];
    for (;;)
    {
      const PHYSFS_sint64 n = PHYSFS_readBytes(pFile, aBuffer, sizeof(aBuffer));
      REQUIRE(n >= 0);
      if (n == 0)
        break;
      sResult.append(aBuffer, static_cast<size_t>(n));
    }
    REQUIRE(PHYSFS_close(pFile) == 1);
    return sResult;
  }

  static bool WriteVirtual(const char* pszPath, const std::string& sBytes)
  {
    PHYSFS_File* pFile = PHYSFS_openWrite(pszPath);
    if (!pFile)
      return false;
    const bool bOk = PHYSFS_writeBytes(pFile, sBytes.data(), sBytes.size()) == PHYSFS_sint64(sBytes.size());
    return PHYSFS_close(pFile) == 1 && bOk;
  }

  static std::vector<std::string> ListFiles(const char* pszDir)
  {
    std::vector<std::string> Names;
    char** ppList = PHYSFS_enumerateFiles(pszDir);
    if (!ppList)
      return Names;
    for (char** pp = ppList; *pp; ++pp)
      Names.emplace_back(*pp);
    PHYSFS_freeList(ppList);
    return Names;
  }

private:
  CTempDir _Temp;
};

// Caps the size of files this process may write (RLIMIT_FSIZE), so that
// writes beyond it fail (EFBIG) or stop short, until the scope ends.
class CScopedFileSizeLimit
{
public:
  explicit CScopedFileSizeLimit(rlim_t nBytes)
  {
    _pfnOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &_Old);
    rlimit Limit = _Old;
    Limit.rlim_cur = nBytes;
    REQUIRE(setrlimit(RLIMIT_FSIZE, &Limit) == 0);
  }
  ~CScopedFileSizeLimit() { Lift(); }
  void Lift()
  {
    if (_bLifted)
      return;
    _bLifted = true;
    setrlimit(RLIMIT_FSIZE, &_Old);
    std::signal(SIGXFSZ, _pfnOldHandler);
  }
  CScopedFileSizeLimit(const CScopedFileSizeLimit&) = delete;
  CScopedFileSizeLimit& operator=(const CScopedFileSizeLimit&) = delete;

private:
  rlimit _Old{};
  void (*_pfnOldHandler)(int) = nullptr;
  bool _bLifted = false;
};
