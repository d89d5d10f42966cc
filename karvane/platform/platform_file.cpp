#include "platform/platform_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

bool PlatformMoveFileNoReplace(const char* pszOld, const char* pszNew)
{
  if (renameat2(AT_FDCWD, pszOld, AT_FDCWD, pszNew, RENAME_NOREPLACE) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS)
    return false;
  // A file system without the flag: a hard link fails on an existing target.
  if (link(pszOld, pszNew) != 0)
    return false;
  unlink(pszOld);
  return true;
}
