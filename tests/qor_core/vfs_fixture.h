#pragma once
// Shared by the tests of the engine's file functions, file classes and file
// loggers: a started file-system layer over a scratch tree
//   <tmp>/write  the write directory, also the first search-path entry, so
//                that what the tests write can be read, listed and renamed;
//   <tmp>/data   a second search-path entry, searched after it;
// and a logger that keeps the lines it is given.

#include "qor_core/log.h"
#include "qor_core/physfs/physfs.h"
#include "qor_core/physfs/physfs_test_support.h"
#include "qor_core/text.h"
#include "qor_core/virtualfilesystem_physfs.h"

#include <catch2/catch.hpp>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

class CVfsFixture
{
public:
  CVfsFixture()
  {
    ClearPhysfsError();
    REQUIRE(PHYSFS_init(nullptr) == 1);
    std::filesystem::create_directories(WritePath(""));
    std::filesystem::create_directories(DataPath(""));
    REQUIRE(PHYSFS_setWriteDir(WriteRoot().c_str()) == 1);
    REQUIRE(PHYSFS_mount(WriteRoot().c_str(), nullptr, 1) == 1);
    REQUIRE(PHYSFS_mount(DataRoot().c_str(), nullptr, 1) == 1);
    VFSStoreSearchPath();
  }
  ~CVfsFixture()
  {
    VFSClearPreSpecifiedFiles();
    VFSClearRootRestrictions();
    VFSClearSearchPath();
    PHYSFS_deinit();
    ClearPhysfsError();
  }
  CVfsFixture(const CVfsFixture&) = delete;
  CVfsFixture& operator=(const CVfsFixture&) = delete;

  std::string WriteRoot() const { return _Temp / "write"; }
  std::string DataRoot() const { return _Temp / "data"; }
  std::string WritePath(const std::string& sRelative) const { return WriteRoot() + "/" + sRelative; }
  std::string DataPath(const std::string& sRelative) const { return DataRoot() + "/" + sRelative; }

  // Files made directly in the operating system, below one of the roots.
  void MakeWriteFile(const std::string& sRelative, const std::string& sBytes) { MakeFile(WritePath(sRelative), sBytes); }
  void MakeDataFile(const std::string& sRelative, const std::string& sBytes) { MakeFile(DataPath(sRelative), sBytes); }
  std::string ReadWritten(const std::string& sRelative) const { return ReadWholeFile(WritePath(sRelative)); }
  bool IsWritten(const std::string& sRelative) const { return std::filesystem::exists(WritePath(sRelative)); }

private:
  static void MakeFile(const std::string& sPath, const std::string& sBytes)
  {
    std::filesystem::create_directories(std::filesystem::path(sPath).parent_path());
    WriteWholeFile(sPath, sBytes);
  }

  CTempDir _Temp;
};

struct SLoggedLine
{
  int32_t nCategory;
  std::string sText;
  std::string sFile; // the location the line was logged with
  int32_t nLine;
};

class CCapturingLogger : public CLogger
{
public:
  void Log(int32_t nCategory, const CString& sFile, int32_t nLine, const CString& sText) override
  {
    std::lock_guard<std::mutex> Lock(_Mutex);
    _Lines.push_back({nCategory, sText.GetStdString(), sFile.GetStdString(), nLine});
  }
  int32_t GetLoggerKind() const override { return 0; }

  std::vector<SLoggedLine> Lines() const
  {
    std::lock_guard<std::mutex> Lock(_Mutex);
    return _Lines;
  }
  // How many lines hold sText as a part.
  size_t Count(const std::string& sText) const
  {
    size_t n = 0;
    for (const SLoggedLine& Line : Lines())
      n += Line.sText.find(sText) != std::string::npos ? 1 : 0;
    return n;
  }

private:
  mutable std::mutex _Mutex;
  std::vector<SLoggedLine> _Lines;
};

// Makes a capturing logger the current logger for one scope.
class CScopedCapturingLogger
{
public:
  CScopedCapturingLogger() : _pLogger(new CCapturingLogger) { SetLogger(_pLogger); }
  ~CScopedCapturingLogger() { SetLogger(nullptr); }
  CScopedCapturingLogger(const CScopedCapturingLogger&) = delete;
  CScopedCapturingLogger& operator=(const CScopedCapturingLogger&) = delete;

  CCapturingLogger* operator->() const { return _pLogger; }
  CCapturingLogger& Get() const { return *_pLogger; }

private:
  CCapturingLogger* _pLogger; // owned by the log from SetLogger on
};

inline std::vector<std::string> ToStrings(const CQorArray<CString>& Names)
{
  std::vector<std::string> Result;
  for (const CString& sName : Names)
    Result.push_back(sName.GetStdString());
  return Result;
}
