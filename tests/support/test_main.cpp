// Entry of every test executable under tests/.
#define CATCH_CONFIG_RUNNER
#include <catch2/catch.hpp>

#include "support/assert_capture.h"

int main(int argc, char* argv[])
{
  InstallTestAssertionCallback();
  return Catch::Session().run(argc, argv);
}
