#include "qor_core/qorsysinfo.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"
#include "platform/platform_sysinfo.h"

#include <cstddef>
#include <cstring>
#include <vector>

CSystemInfo::CSystemInfo() : _sOSName("unknown"), _sLanguage("unknown")
{
}

void CSystemInfo::Gather()
{
  _sOSName = GetWindowsVersionName() + " x86_64";

  {
    char LanguageName[10] = {};
    const int32_t nWritten = PlatformGetUiLanguageName(LanguageName, static_cast<int32_t>(sizeof(LanguageName)));
    if (nWritten > 0)
    {
      CString& OutLanguage = _sLanguage;
      OutLanguage = CString(LanguageName, nWritten - 1);
      QOR_ASSERT_MSG(static_cast<std::size_t>(OutLanguage.GetLength()) == std::strlen(LanguageName),
                     "static_cast<std::size_t>( OutLanguage.GetSize() ) == std::strlen( LanguageName )");
    }
  }

  {
    constexpr uint32_t COMPUTER_NAME_BUFFER = 32767;
    std::vector<char> Buffer(COMPUTER_NAME_BUFFER, '\0');
    uint32_t nSize = COMPUTER_NAME_BUFFER;
    if (PlatformGetComputerName(Buffer.data(), &nSize))
      _sComputerName = CString(Buffer.data(), static_cast<int32_t>(nSize));
  }

  _nLogicalProcessors = PlatformGetLogicalProcessorCount();
  _nPhysicalCores = _nLogicalProcessors;
  int32_t nCores = 0;
  if (PlatformGetPhysicalCoreCount(&nCores))
    _nPhysicalCores = nCores;

  {
    uint32_t aRegisters[4];
    PlatformCpuid(0x80000000u, aRegisters);
    if (aRegisters[0] >= 0x80000004u)
    {
      char aBrand[49] = {};
      for (uint32_t i = 0; i < 3; ++i)
      {
        PlatformCpuid(0x80000002u + i, aRegisters);
        std::memcpy(aBrand + 16 * i, aRegisters, 16);
      }
      _sProcessorBrand = CString(aBrand);
    }
  }

  uint64_t nBytes = 0;
  if (PlatformGetTotalPhysicalMemory(&nBytes))
    _nPhysicalMemoryMB = static_cast<int32_t>(nBytes >> 20);
}

CString GetWindowsVersionNameFromNumbers(uint32_t nMajor, uint32_t nMinor, uint32_t nBuild, uint32_t nProductType)
{
  const bool bWorkstation = nProductType == 1;
  if (nMajor == 10)
  {
    if (nBuild >= 22000)
      return "Windows 11";
    return bWorkstation ? "Windows 10" : "Windows Server 2016";
  }
  if (nMajor == 6)
  {
    switch (nMinor)
    {
    case 3:
      return bWorkstation ? "Windows 8.1" : "Windows Server 2012 R2";
    case 2:
      return bWorkstation ? "Windows 8" : "Windows Server 2012";
    case 1:
      return bWorkstation ? "Windows 7" : "Windows Server 2008 R2";
    case 0:
      return bWorkstation ? "Windows Vista" : "Windows Server 2008";
    default:
      break;
    }
  }
  if (nMajor == 5)
  {
    switch (nMinor)
    {
    case 2:
      return bWorkstation ? "Windows XP" : "Windows Server 2003";
    case 1:
      return "Windows XP";
    case 0:
      return "Windows 2000";
    default:
      break;
    }
  }
  return "Unknown";
}

CString GetWindowsVersionName()
{
  SPlatformOsVersion Version;
  switch (PlatformGetOsVersion(&Version))
  {
  case PLATFORM_OS_VERSION_OK:
    break;
  case PLATFORM_OS_VERSION_NO_MODULE:
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_DEBUG),
                 "Failed to get Windows Version (GetModuleHandle failed)");
    return "Unknown";
  case PLATFORM_OS_VERSION_NO_ENTRY:
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_DEBUG),
                 "Failed to get Windows Version (GetProcAddress failed)");
    return "Unknown";
  default:
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_DEBUG),
                 "Failed to get Windows Version (GetVersion failed)");
    return "Unknown";
  }
  // A system that names itself is taken at its word; the numbers are
  // Windows' own only where no name comes with them.
  if (Version.szProductName[0] != '\0')
    return CString(Version.szProductName);
  return GetWindowsVersionNameFromNumbers(Version.nMajor, Version.nMinor, Version.nBuild, Version.nProductType);
}
