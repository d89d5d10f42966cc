#include "platform/platform_process.h"

#include <catch2/catch.hpp>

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
