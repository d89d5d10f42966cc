#include "qor_core/qorsysinfo.h"

#include <catch2/catch.hpp>

#include <cctype>

TEST_CASE("CSystemInfo starts with its defaults", "[sysinfo]")
{
  const CSystemInfo Info;
  CHECK(Info.GetOSName() == CString("unknown"));
  CHECK(Info.GetLanguage() == CString("unknown"));
  CHECK(Info.GetProcessorBrand().IsEmpty());
  CHECK(Info.GetComputerName().IsEmpty());
  CHECK(Info.GetLogicalProcessors() == 0);
  CHECK(Info.GetPhysicalCores() == 0);
  CHECK(Info.GetPhysicalMemoryMB() == 0);
}

TEST_CASE("CSystemInfo gathers a plausible description of this machine", "[sysinfo]")
{
  CSystemInfo Info;
  Info.Gather();
  INFO("OS: " << Info.GetOSName().c_str() << ", CPU: " << Info.GetProcessorBrand().c_str()
              << ", host: " << Info.GetComputerName().c_str() << ", language: " << Info.GetLanguage().c_str());

  CHECK(Info.GetOSName().EndsWith(" x86_64"));
  CHECK(Info.GetOSName().GetLength() > 7);
  CHECK_FALSE(Info.GetOSName().StartsWith("unknown"));

  const CString& sLanguage = Info.GetLanguage();
  REQUIRE(sLanguage.GetLength() >= 2);
  CHECK(sLanguage.GetLength() <= 9);
  for (int32_t i = 0; i < sLanguage.GetLength(); ++i)
    CHECK(std::islower(static_cast<unsigned char>(sLanguage[i])));

  CHECK_FALSE(Info.GetComputerName().IsEmpty());
#if defined(__x86_64__) || defined(__i386__)
  CHECK_FALSE(Info.GetProcessorBrand().IsEmpty());
#endif
  CHECK(Info.GetLogicalProcessors() >= 1);
  CHECK(Info.GetPhysicalCores() >= 1);
  CHECK(Info.GetPhysicalCores() <= Info.GetLogicalProcessors());
  CHECK(Info.GetPhysicalMemoryMB() >= 64);
}

TEST_CASE("Windows versions are named by major, minor, build and edition", "[sysinfo]")
{
  struct SCase
  {
    uint32_t nMajor;
    uint32_t nMinor;
    uint32_t nBuild;
    const char* pszWorkstation;
    const char* pszServer;
  };
  const SCase Case = GENERATE(SCase{10, 0, 22000, "Windows 11", "Windows 11"},
                              SCase{10, 0, 26100, "Windows 11", "Windows 11"},
                              SCase{10, 0, 21999, "Windows 10", "Windows Server 2016"},
                              SCase{6, 3, 9600, "Windows 8.1", "Windows Server 2012 R2"},
                              SCase{6, 2, 9200, "Windows 8", "Windows Server 2012"},
                              SCase{6, 1, 7601, "Windows 7", "Windows Server 2008 R2"},
                              SCase{6, 0, 6002, "Windows Vista", "Windows Server 2008"},
                              SCase{5, 2, 3790, "Windows XP", "Windows Server 2003"},
                              SCase{5, 1, 2600, "Windows XP", "Windows XP"},
                              SCase{5, 0, 2195, "Windows 2000", "Windows 2000"},
                              SCase{6, 4, 0, "Unknown", "Unknown"}, SCase{4, 0, 1381, "Unknown", "Unknown"},
                              SCase{11, 0, 30000, "Unknown", "Unknown"});
  CHECK(GetWindowsVersionNameFromNumbers(Case.nMajor, Case.nMinor, Case.nBuild, 1) == CString(Case.pszWorkstation));
  CHECK(GetWindowsVersionNameFromNumbers(Case.nMajor, Case.nMinor, Case.nBuild, 3) == CString(Case.pszServer));
}
