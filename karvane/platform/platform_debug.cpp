#include "platform/platform_debug.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

void PlatformOutputDebugString(const char* pszText)
{
  if (pszText)
    std::fputs(pszText, stderr);
}

bool PlatformIsDebuggerPresent()
{
  // A tracer shows up as a nonzero TracerPid in /proc/self/status.
  std::ifstream status("/proc/self/status");
  std::string sLine;
  while (std::getline(status, sLine))
  {
    if (sLine.rfind("TracerPid:", 0) == 0)
      return std::strtol(sLine.c_str() + 10, nullptr, 10) != 0;
  }
  return false;
}

void PlatformDebugBreak() { std::raise(SIGTRAP); }
