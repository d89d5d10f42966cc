#pragma once
// Helpers for the file-system layer's tests: a unique scratch directory under
// /tmp that is removed with everything in it, files written and read whole,
// and an environment variable set or unset for one scope.

#include "qor_core/physfs/physfs.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>

class CTempDir
{
public:
  CTempDir()
  {
    char aTemplate[] = "/tmp/physfs_test_XXXXXX";
    if (mkdtemp(aTemplate) == nullptr)
      throw std::runtime_error("mkdtemp failed");
    _sPath = aTemplate;
  }
  ~CTempDir()
  {
    std::error_code Error;
    std::filesystem::remove_all(_sPath, Error);
  }
  CTempDir(const CTempDir&) = delete;
  CTempDir& operator=(const CTempDir&) = delete;

  const std::string& Path() const { return _sPath; }
  std::string operator/(const std::string& sName) const { return _sPath + "/" + sName; }

private:
  std::string _sPath;
};

inline void WriteWholeFile(const std::string& sPath, const std::string& sBytes)
{
  std::ofstream Out(sPath, std::ios::binary | std::ios::trunc);
  Out.write(sBytes.data(), static_cast<std::streamsize>(sBytes.size()));
}

inline std::string ReadWholeFile(const std::string& sPath)
{
  std::ifstream In(sPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// Sets (or, given nullopt, unsets) one environment variable and restores the
// old state when the scope ends.
class CScopedEnv
{
public:
  CScopedEnv(const char* pszName, std::optional<std::string> Value) : _sName(pszName)
  {
    if (const char* pszOld = getenv(pszName))
      _Old = pszOld;
    if (Value)
      setenv(pszName, Value->c_str(), 1);
    else
      unsetenv(pszName);
  }
  ~CScopedEnv()
  {
    if (_Old)
      setenv(_sName.c_str(), _Old->c_str(), 1);
    else
      unsetenv(_sName.c_str());
  }
  CScopedEnv(const CScopedEnv&) = delete;
  CScopedEnv& operator=(const CScopedEnv&) = delete;

private:
  std::string _sName;
  std::optional<std::string> _Old;
};

// Clears any error code an earlier test left on this thread.
inline void ClearPhysfsError()
{
  PHYSFS_getLastErrorCode();
}
