#include "platform/platform_random.h"

#include <atomic>
#include <cerrno>

#include <sys/random.h>

namespace
{
std::atomic<PlatformRandomBytesSource> s_pRandomBytesSource{nullptr};

bool GetSystemRandomBytes(void* pBuffer, size_t nSize)
{
  auto* pBytes = static_cast<unsigned char*>(pBuffer);
  size_t nDone = 0;
  while (nDone < nSize)
  {
    const ssize_t nGot = getrandom(pBytes + nDone, nSize - nDone, 0);
    if (nGot < 0)
    {
      if (errno == EINTR)
        continue;
      return false;
    }
    nDone += static_cast<size_t>(nGot);
  }
  return true;
}
} // namespace

bool PlatformGetRandomBytes(void* pBuffer, size_t nSize)
{
  if (PlatformRandomBytesSource pSource = s_pRandomBytesSource.load())
    return pSource(pBuffer, nSize);
  return GetSystemRandomBytes(pBuffer, nSize);
}

PlatformRandomBytesSource PlatformSetRandomBytesSource(PlatformRandomBytesSource pSource)
{
  return s_pRandomBytesSource.exchange(pSource);
}
