#pragma once
// Starting processes from the platform layer.
//
// Processes are always started from an argument vector, never through a
// shell, so every argument reaches the new process exactly as given, quotes
// and spaces included. A started process gets a process group of its own and
// is never waited for.

#include <string>
#include <vector>

// The full path of the running executable; false when it cannot be had.
bool PlatformGetExecutablePath(std::string& sPath);

// Starts the running executable again with Args after the program name;
// false when the path cannot be had or the start fails.
bool PlatformStartOwnExecutable(const std::vector<std::string>& Args);

// The path of a program to start: sProgram itself when it holds a "/", else
// the first regular, executable file of that name in the folders of the PATH
// variable (an empty element standing for the working directory). Empty when
// there is none.
std::string PlatformFindProgram(const std::string& sProgram);

// Starts pszPath with the argument vector Argv (Argv[0] being the program
// name) in the caller's environment and working directory. Returns the new
// process id, or -1 on failure.
int PlatformStartProcess(const char* pszPath, const std::vector<std::string>& Argv);
