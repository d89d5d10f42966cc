#pragma once
// Machine queries of the platform layer: the performance counter, the
// processor identification instruction, processor and memory counts, the
// process's working set, the computer's name, the user-interface language and the operating system's
// version. CSystemInfo and CStopwatch call these; they hold no state.
//
// Every query that can fail says so through its result and leaves its output
// untouched then, so the caller keeps whatever default it had.

#include <cstdint>

// The monotonic counter and its ticks per second (a constant, never 0).
int64_t PlatformQueryPerformanceCounter();
int64_t PlatformQueryPerformanceFrequency();

// The CPUID instruction: EAX, EBX, ECX, EDX of the leaf into aRegisters.
// Processors without it give four zeros.
void PlatformCpuid(uint32_t nLeaf, uint32_t aRegisters[4]);

// Processors the system runs on (at least 1).
int32_t PlatformGetLogicalProcessorCount();
// Distinct physical cores; false when the topology cannot be read.
bool PlatformGetPhysicalCoreCount(int32_t* pCount);
// Installed memory in bytes; false when unknown.
bool PlatformGetTotalPhysicalMemory(uint64_t* pBytes);
// The running process's working set (its resident memory) in bytes; false
// when unknown.
bool PlatformGetWorkingSetSize(uint64_t* pBytes);
// The computer's name, zero-terminated, into a buffer of *pSize bytes; on
// success *pSize becomes the name's length without the zero.
bool PlatformGetComputerName(char* pBuffer, uint32_t* pSize);
// The ISO 639 name of the user-interface language ("en"), zero-terminated.
// The result counts the characters written including the zero; 0 on failure
// (the name does not fit, or no language is configured).
int32_t PlatformGetUiLanguageName(char* pBuffer, int32_t nBufferSize);

// How the version query ended; the failures match the three stages of the
// query (finding the system module, finding its entry, calling it).
enum EPlatformOsVersionResult : int32_t
{
  PLATFORM_OS_VERSION_OK = 0,
  PLATFORM_OS_VERSION_NO_MODULE = 1,
  PLATFORM_OS_VERSION_NO_ENTRY = 2,
  PLATFORM_OS_VERSION_CALL_FAILED = 3,
};

struct SPlatformOsVersion
{
  uint32_t nMajor = 0;
  uint32_t nMinor = 0;
  uint32_t nBuild = 0;
  // 1 for a workstation edition, anything else for a server.
  uint32_t nProductType = 0;
  // The system's own product name where it states one (empty where the
  // version numbers have to be named by a table, as on Windows).
  char szProductName[128] = {};
};
EPlatformOsVersionResult PlatformGetOsVersion(SPlatformOsVersion* pVersion);

// Test seam: replaces the performance counter (null restores the real one);
// returns the previous replacement.
using PlatformPerformanceCounterSource = int64_t (*)();
PlatformPerformanceCounterSource PlatformSetPerformanceCounterSource(PlatformPerformanceCounterSource pSource);
