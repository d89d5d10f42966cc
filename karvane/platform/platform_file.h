#pragma once
// File operations of the platform layer that the virtual file system's own
// POSIX layer does not offer, on real paths of the operating system.

// Renames or moves pszOld to pszNew, keeping an existing pszNew: the call
// then fails and both files stay as they were. False when nothing was moved.
bool PlatformMoveFileNoReplace(const char* pszOld, const char* pszNew);
