#include "platform/platform_threadname.h"

#include <pthread.h>

void PlatformSetCurrentThreadName(const char* pszName)
{
  // The kernel keeps at most 15 characters plus the terminating zero and
  // refuses longer names outright, so cut the name rather than lose it.
  char szShort[16] = {};
  for (int i = 0; i < 15 && pszName[i] != '\0'; ++i)
    szShort[i] = pszName[i];
  pthread_setname_np(pthread_self(), szShort);
}
