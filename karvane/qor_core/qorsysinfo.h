#pragma once
// CSystemInfo: a description of the machine, gathered once on request.
//
// Gather fills every member from the platform's queries; a query that fails
// leaves its member at the value it had (the defaults below, or an earlier
// Gather's). The game's timer dump writes the operating-system text, the
// processor text and the computer's name into the first line of its file.

#include "qor_core/text.h"

#include <cstdint>

class CSystemInfo
{
public:
  CSystemInfo();

  void Gather();

  const CString& GetOSName() const { return _sOSName; }
  // ISO 639 name of the user-interface language ("en").
  const CString& GetLanguage() const { return _sLanguage; }
  // The processor's brand text as the processor states it, leading blanks kept.
  const CString& GetProcessorBrand() const { return _sProcessorBrand; }
  const CString& GetComputerName() const { return _sComputerName; }
  int32_t GetLogicalProcessors() const { return _nLogicalProcessors; }
  int32_t GetPhysicalCores() const { return _nPhysicalCores; }
  int32_t GetPhysicalMemoryMB() const { return _nPhysicalMemoryMB; }

private:
  CString _sOSName;
  CString _sLanguage;
  CString _sProcessorBrand;
  CString _sComputerName;
  int32_t _nLogicalProcessors = 0;
  int32_t _nPhysicalCores = 0;
  int32_t _nPhysicalMemoryMB = 0;
};

// The operating system's product name; "Unknown" (with a log line under
// "Karvane Debug") when the version query fails.
CString GetWindowsVersionName();
// The product name of a Windows version: nProductType 1 is a workstation,
// anything else a server. "Unknown" for a version the table does not know.
CString GetWindowsVersionNameFromNumbers(uint32_t nMajor, uint32_t nMinor, uint32_t nBuild, uint32_t nProductType);
