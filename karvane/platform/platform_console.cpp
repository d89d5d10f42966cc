#include "platform/platform_console.h"

#include <cstdio>

#include <unistd.h>

void PlatformPause()
{
  if (!isatty(STDIN_FILENO))
    return;
  std::fputs("Press Enter to continue . . . ", stdout);
  std::fflush(stdout);
  for (int c = std::getchar(); c != '\n' && c != EOF; c = std::getchar())
  {
  }
}
