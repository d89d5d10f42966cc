#include "platform/platform_sysinfo.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>

namespace
{
std::atomic<PlatformPerformanceCounterSource> s_pCounterSource{nullptr};

constexpr int64_t NANOSECONDS_PER_SECOND = 1000000000;

// Reads one line-oriented text file; false when it cannot be opened.
bool SysinfoReadTextFile(const char* pszPath, std::string& sOut)
{
  FILE* pFile = std::fopen(pszPath, "r");
  if (!pFile)
    return false;
  char aBuffer[4096];
  size_t nRead;
  while ((nRead = std::fread(aBuffer, 1, sizeof(aBuffer), pFile)) > 0)
    sOut.append(aBuffer, nRead);
  std::fclose(pFile);
  return true;
}

// The value after "key" and a colon (cpuinfo) or "key=" (os-release).
std::string SysinfoValueAfter(const std::string& sLine, size_t nSeparator)
{
  std::string sValue = sLine.substr(nSeparator + 1);
  const size_t nFirst = sValue.find_first_not_of(" \t\"");
  const size_t nLast = sValue.find_last_not_of(" \t\"\r");
  if (nFirst == std::string::npos)
    return std::string();
  return sValue.substr(nFirst, nLast - nFirst + 1);
}
} // namespace

int64_t PlatformQueryPerformanceCounter()
{
  if (PlatformPerformanceCounterSource pSource = s_pCounterSource.load())
    return pSource();
  timespec Now{};
  clock_gettime(CLOCK_MONOTONIC, &Now);
  return static_cast<int64_t>(Now.tv_sec) * NANOSECONDS_PER_SECOND + Now.tv_nsec;
}

int64_t PlatformQueryPerformanceFrequency()
{
  return NANOSECONDS_PER_SECOND;
}

PlatformPerformanceCounterSource PlatformSetPerformanceCounterSource(PlatformPerformanceCounterSource pSource)
{
  return s_pCounterSource.exchange(pSource);
}

void PlatformCpuid(uint32_t nLeaf, uint32_t aRegisters[4])
{
  aRegisters[0] = aRegisters[1] = aRegisters[2] = aRegisters[3] = 0;
#if defined(__x86_64__) || defined(__i386__)
  __cpuid(nLeaf, aRegisters[0], aRegisters[1], aRegisters[2], aRegisters[3]);
#else
  (void)nLeaf;
#endif
}

int32_t PlatformGetLogicalProcessorCount()
{
  const long nCount = sysconf(_SC_NPROCESSORS_ONLN);
  return nCount > 0 ? static_cast<int32_t>(nCount) : 1;
}

bool PlatformGetPhysicalCoreCount(int32_t* pCount)
{
  // A core is one (package, core) pair of /proc/cpuinfo; logical processors
  // of the same core (hyper-threads) repeat the pair.
  std::string sText;
  if (!SysinfoReadTextFile("/proc/cpuinfo", sText))
    return false;
  std::set<std::pair<std::string, std::string>> Cores;
  std::string sPackage;
  std::string sCore;
  bool bHaveCore = false;
  size_t nPos = 0;
  while (nPos <= sText.size())
  {
    size_t nEnd = sText.find('\n', nPos);
    if (nEnd == std::string::npos)
      nEnd = sText.size();
    const std::string sLine = sText.substr(nPos, nEnd - nPos);
    nPos = nEnd + 1;
    const size_t nColon = sLine.find(':');
    if (sLine.empty() || nColon == std::string::npos)
    {
      // A blank line ends the block of one logical processor.
      if (bHaveCore)
        Cores.emplace(sPackage, sCore);
      sPackage.clear();
      sCore.clear();
      bHaveCore = false;
      continue;
    }
    if (sLine.compare(0, 11, "physical id") == 0)
      sPackage = SysinfoValueAfter(sLine, nColon);
    else if (sLine.compare(0, 7, "core id") == 0)
    {
      sCore = SysinfoValueAfter(sLine, nColon);
      bHaveCore = true;
    }
  }
  if (Cores.empty())
    return false;
  *pCount = static_cast<int32_t>(Cores.size());
  return true;
}

bool PlatformGetTotalPhysicalMemory(uint64_t* pBytes)
{
  const long nPages = sysconf(_SC_PHYS_PAGES);
  const long nPageSize = sysconf(_SC_PAGE_SIZE);
  if (nPages <= 0 || nPageSize <= 0)
    return false;
  *pBytes = static_cast<uint64_t>(nPages) * static_cast<uint64_t>(nPageSize);
  return true;
}

bool PlatformGetWorkingSetSize(uint64_t* pBytes)
{
  // The second field of statm is the resident set, in pages.
  std::string sStatm;
  unsigned long long nTotalPages = 0;
  unsigned long long nResidentPages = 0;
  if (!SysinfoReadTextFile("/proc/self/statm", sStatm) ||
      std::sscanf(sStatm.c_str(), "%llu %llu", &nTotalPages, &nResidentPages) != 2)
    return false;
  const long nPageSize = sysconf(_SC_PAGESIZE);
  if (nPageSize <= 0)
    return false;
  *pBytes = static_cast<uint64_t>(nResidentPages) * static_cast<uint64_t>(nPageSize);
  return true;
}

bool PlatformGetComputerName(char* pBuffer, uint32_t* pSize)
{
  if (*pSize == 0)
    return false;
  if (gethostname(pBuffer, *pSize) != 0)
    return false;
  // gethostname need not terminate a name that was cut.
  pBuffer[*pSize - 1] = '\0';
  *pSize = static_cast<uint32_t>(std::strlen(pBuffer));
  return true;
}

int32_t PlatformGetUiLanguageName(char* pBuffer, int32_t nBufferSize)
{
  // The locale variables in the order the C library consults them for
  // messages; the language is the part before the territory ("en_GB.UTF-8").
  const char* pszLocale = nullptr;
  for (const char* pszName : {"LC_ALL", "LC_MESSAGES", "LANG"})
  {
    const char* pszValue = std::getenv(pszName);
    if (pszValue && *pszValue)
    {
      pszLocale = pszValue;
      break;
    }
  }
  // The C locale's messages are English.
  if (!pszLocale || std::strcmp(pszLocale, "C") == 0 || std::strncmp(pszLocale, "C.", 2) == 0 ||
      std::strcmp(pszLocale, "POSIX") == 0)
    pszLocale = "en";
  int32_t nLength = 0;
  while (std::isalpha(static_cast<unsigned char>(pszLocale[nLength])))
    ++nLength;
  if (nLength == 0 || nLength + 1 > nBufferSize)
    return 0;
  for (int32_t i = 0; i < nLength; ++i)
    pBuffer[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(pszLocale[i])));
  pBuffer[nLength] = '\0';
  return nLength + 1;
}

EPlatformOsVersionResult PlatformGetOsVersion(SPlatformOsVersion* pVersion)
{
  utsname Name{};
  if (uname(&Name) != 0)
    return PLATFORM_OS_VERSION_CALL_FAILED;
  unsigned nMajor = 0;
  unsigned nMinor = 0;
  unsigned nBuild = 0;
  std::sscanf(Name.release, "%u.%u.%u", &nMajor, &nMinor, &nBuild);
  pVersion->nMajor = nMajor;
  pVersion->nMinor = nMinor;
  pVersion->nBuild = nBuild;
  pVersion->nProductType = 1;

  // The distribution's own name when it gives one, else the kernel's.
  std::string sProduct;
  std::string sText;
  if (SysinfoReadTextFile("/etc/os-release", sText))
  {
    const size_t nKey = sText.find("PRETTY_NAME=");
    if (nKey != std::string::npos && (nKey == 0 || sText[nKey - 1] == '\n'))
    {
      const size_t nEnd = sText.find('\n', nKey);
      const std::string sLine = sText.substr(nKey, nEnd == std::string::npos ? std::string::npos : nEnd - nKey);
      sProduct = SysinfoValueAfter(sLine, sLine.find('='));
    }
  }
  if (sProduct.empty())
    sProduct = std::string(Name.sysname) + " " + Name.release;
  std::snprintf(pVersion->szProductName, sizeof(pVersion->szProductName), "%s", sProduct.c_str());
  return PLATFORM_OS_VERSION_OK;
}
