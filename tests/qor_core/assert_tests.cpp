#include "qor_core/assert.h"

#include "support/assert_capture.h"

#include <catch2/catch.hpp>

TEST_CASE("ordinary checks are skipped while asserts are disabled", "[assert]")
{
  CAssertCapture capture;
  int nEvaluated = 0;
  auto fails = [&] { ++nEvaluated; return false; };
  g_bAssertsEnabled = false;
  QOR_ASSERT(fails());
  QOR_ASSERT_IMPORTANT(fails());
  g_bAssertsEnabled = true;
  CHECK(nEvaluated == 1);
  CHECK(capture.Count("fails()") == 1);
}
