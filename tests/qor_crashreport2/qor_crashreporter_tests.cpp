#include "qor_crashreport2/qor_crashreporter.h"

#include <catch2/catch.hpp>

TEST_CASE("Crash reporter values: a key set again takes the new value, an unknown key reads empty, clearing forgets all",
          "[qor_crashreport2]")
{
  CQorCrashReporter::Clear();
  CHECK(CQorCrashReporter::GetValue("IsMapInGoodState").IsEmpty());
  CQorCrashReporter::SetValue("IsMapInGoodState", "no");
  CQorCrashReporter::SetValue("Other", "1");
  CQorCrashReporter::SetValue("IsMapInGoodState", "yes");
  CHECK(CQorCrashReporter::GetValue("IsMapInGoodState") == "yes");
  CHECK(CQorCrashReporter::GetValue("Other") == "1");
  CQorCrashReporter::SetValue(nullptr, nullptr);
  CHECK(CQorCrashReporter::GetValue("").IsEmpty());
  CQorCrashReporter::Clear();
  CHECK(CQorCrashReporter::GetValue("Other").IsEmpty());
}
