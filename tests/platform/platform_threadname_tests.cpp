#include "platform/platform_threadname.h"

#include <catch2/catch.hpp>

#include <string>
#include <thread>

#include <pthread.h>

namespace
{
// The name the system holds for a new thread after it named itself.
std::string NameAfterSetting(const char* pszName)
{
  std::string sName;
  std::thread Thread([&] {
    PlatformSetCurrentThreadName(pszName);
    char szName[64] = {};
    if (pthread_getname_np(pthread_self(), szName, sizeof(szName)) == 0)
      sName = szName;
  });
  Thread.join();
  return sName;
}
} // namespace

TEST_CASE("a thread's name reaches the system, cut to 15 characters", "[platform]")
{
  CHECK(NameAfterSetting("Worker") == "Worker");
  CHECK(NameAfterSetting("Exactly15Chars!") == "Exactly15Chars!");
  // The system refuses a longer name outright; the cut one still arrives.
  CHECK(NameAfterSetting("A much longer thread name") == "A much longer t");
  CHECK(NameAfterSetting("").empty());
}
