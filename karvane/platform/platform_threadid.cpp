#include "platform/platform_threadid.h"

#include <sys/syscall.h>
#include <unistd.h>

uint32_t PlatformGetCurrentThreadId()
{
  // The kernel's thread id, not pthread_self: it is small, stable for the
  // thread's life and the same number debuggers and /proc show.
  return static_cast<uint32_t>(syscall(SYS_gettid));
}
