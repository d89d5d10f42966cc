#include "platform/platform_process.h"

#include <climits>
#include <cstdlib>

#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace
{
// The kernel's name for the running image; it stays valid even when the file
// on disk has been replaced since the start.
const char* const OWN_EXECUTABLE = "/proc/self/exe";
} // namespace

bool PlatformGetExecutablePath(std::string& sPath)
{
  char szPath[PATH_MAX];
  const ssize_t nLength = readlink(OWN_EXECUTABLE, szPath, sizeof(szPath));
  if (nLength <= 0 || nLength >= static_cast<ssize_t>(sizeof(szPath)))
    return false;
  sPath.assign(szPath, static_cast<std::size_t>(nLength));
  return true;
}

bool PlatformStartOwnExecutable(const std::vector<std::string>& Args)
{
  std::string sPath;
  if (!PlatformGetExecutablePath(sPath) || sPath.empty())
    return false;
  std::vector<std::string> Argv;
  Argv.reserve(Args.size() + 1);
  Argv.push_back(sPath);
  Argv.insert(Argv.end(), Args.begin(), Args.end());
  return PlatformStartProcess(OWN_EXECUTABLE, Argv) != -1;
}

std::string PlatformFindProgram(const std::string& sProgram)
{
  if (sProgram.find('/') != std::string::npos)
    return sProgram;
  const char* pszPath = std::getenv("PATH");
  if (!pszPath)
    return std::string();
  const std::string sPath(pszPath);
  size_t nStart = 0;
  for (;;)
  {
    const size_t nEnd = sPath.find(':', nStart);
    const std::string sDirectory = sPath.substr(nStart, nEnd == std::string::npos ? std::string::npos : nEnd - nStart);
    const std::string sCandidate = (sDirectory.empty() ? std::string(".") : sDirectory) + "/" + sProgram;
    struct stat Stat;
    if (stat(sCandidate.c_str(), &Stat) == 0 && S_ISREG(Stat.st_mode) && access(sCandidate.c_str(), X_OK) == 0)
      return sCandidate;
    if (nEnd == std::string::npos)
      return std::string();
    nStart = nEnd + 1;
  }
}

int PlatformStartProcess(const char* pszPath, const std::vector<std::string>& Argv)
{
  std::vector<char*> ArgPointers;
  ArgPointers.reserve(Argv.size() + 1);
  for (const std::string& sArg : Argv)
    ArgPointers.push_back(const_cast<char*>(sArg.c_str()));
  ArgPointers.push_back(nullptr);

  posix_spawnattr_t Attributes;
  if (posix_spawnattr_init(&Attributes) != 0)
    return -1;
  // A group of its own, so a Ctrl+C meant for the caller does not end it.
  posix_spawnattr_setflags(&Attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&Attributes, 0);

  pid_t nPid = -1;
  const int nError = posix_spawn(&nPid, pszPath, nullptr, &Attributes, ArgPointers.data(), environ);
  posix_spawnattr_destroy(&Attributes);
  return nError == 0 ? static_cast<int>(nPid) : -1;
}
