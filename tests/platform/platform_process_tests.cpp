#include "platform/platform_process.h"

#include <catch2/catch.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

TEST_CASE("the executable path names this running program", "[platform]")
{
  std::string sPath;
  REQUIRE(PlatformGetExecutablePath(sPath));
  CHECK(sPath.ends_with("/karvane_platform_tests"));
}

TEST_CASE("a process that cannot be started gives -1", "[platform]")
{
  CHECK(PlatformStartProcess("/nonexistent/karvane/program", {"program"}) == -1);
}

TEST_CASE("a started process runs in a process group of its own", "[platform]")
{
  // Any short program serves; it is waited for here only to reap it (until
  // then it keeps its group even after it has ended).
  const int nPid = PlatformStartProcess("/usr/bin/test", {"test", "-n", "x"});
  REQUIRE(nPid > 0);
  CHECK(getpgid(nPid) == nPid);
  CHECK(getpgid(nPid) != getpgrp());
  int nStatus = 0;
  REQUIRE(waitpid(nPid, &nStatus, 0) == nPid);
  CHECK(WIFEXITED(nStatus));
}

TEST_CASE("a program is looked up along PATH unless its name holds a slash", "[platform]")
{
  // Three folders: a directory of the program's name (executable bit and
  // all), a plain file of that name without the bit, then the program.
  namespace fs = std::filesystem;
  const fs::path Root = fs::temp_directory_path() / ("karvane_findprogram_" + std::to_string(getpid()));
  fs::remove_all(Root);
  fs::create_directories(Root / "a" / "tool");
  fs::create_directories(Root / "b");
  fs::create_directories(Root / "c");
  std::ofstream(Root / "b" / "tool") << "#!/bin/sh\n";
  std::ofstream(Root / "c" / "tool") << "#!/bin/sh\n";
  fs::permissions(Root / "b" / "tool", fs::perms::owner_read | fs::perms::owner_write);
  fs::permissions(Root / "c" / "tool", fs::perms::owner_all);

  const char* pszSavedPath = std::getenv("PATH");
  const std::string sSavedPath = pszSavedPath ? pszSavedPath : "";
  const std::string sFolders = (Root / "a").string() + ":" + (Root / "b").string() + ":" + (Root / "c").string();
  setenv("PATH", sFolders.c_str(), 1);
  const std::string sFound = PlatformFindProgram("tool");
  const std::string sMissing = PlatformFindProgram("no_such_tool");
  const std::string sGiven = PlatformFindProgram("./tool");
  setenv("PATH", "", 1);
  const std::string sEmptyPath = PlatformFindProgram("tool");
  setenv("PATH", sSavedPath.c_str(), 1);
  fs::remove_all(Root);

  CHECK(sFound == (Root / "c" / "tool").string());
  CHECK(sMissing.empty());
  CHECK(sGiven == "./tool");
  // An empty PATH is one empty element: the working directory, which has no
  // such program.
  CHECK(sEmptyPath.empty());
}
