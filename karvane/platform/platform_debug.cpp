#include "platform/platform_debug.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace
{
std::atomic<PlatformDebugOutputSink> s_pDebugOutputSink{nullptr};
std::atomic<PlatformDebuggerProbe> s_pDebuggerProbe{nullptr};

bool IsTracerAttached()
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
} // namespace

void PlatformOutputDebugString(const char* pszText)
{
  if (!pszText)
    return;
  if (PlatformDebugOutputSink pSink = s_pDebugOutputSink.load())
  {
    pSink(pszText);
    return;
  }
  std::fputs(pszText, stderr);
}

bool PlatformIsDebuggerPresent()
{
  if (PlatformDebuggerProbe pProbe = s_pDebuggerProbe.load())
    return pProbe();
  return IsTracerAttached();
}

void PlatformDebugBreak() { std::raise(SIGTRAP); }

void PlatformFatalExit(int nCode)
{
  if (IsTracerAttached())
    std::raise(SIGTRAP);
  std::_Exit(nCode);
}

PlatformDebugOutputSink PlatformSetDebugOutputSink(PlatformDebugOutputSink pSink)
{
  return s_pDebugOutputSink.exchange(pSink);
}

PlatformDebuggerProbe PlatformSetDebuggerProbe(PlatformDebuggerProbe pProbe) { return s_pDebuggerProbe.exchange(pProbe); }
