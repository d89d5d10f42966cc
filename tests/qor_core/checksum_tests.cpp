#include "qor_core/checksum.h"

#include "support/assert_capture.h"

#include <catch2/catch.hpp>

namespace
{
CChecksum MakeChecksum(const char* pszName, const char* pszData, const char* pszExecutable)
{
  CChecksum Checksum{CString(pszName)};
  Checksum.SetDataChecksum(CString(pszData));
  Checksum.SetExecutableChecksum(CString(pszExecutable));
  Checksum.SetFinalized(true);
  return Checksum;
}
} // namespace

TEST_CASE("CChecksum display string shows the data checksum's last four characters", "[checksum]")
{
  struct SCase
  {
    const char* pszData;
    const char* pszDisplay;
  };
  const SCase Cases[] = {
      {"a1b2c3", "version (b2c3)"},
      {"abcde", "version (bcde)"},
      {"abcd", "version ()"},
      {"", "version ()"},
  };
  for (const SCase& Case : Cases)
  {
    INFO("data checksum \"" << Case.pszData << "\"");
    CHECK(MakeChecksum("version", Case.pszData, "x").GetDisplayString() == CString(Case.pszDisplay));
  }
  // No check on an unfinalized record.
  CAssertCapture Capture;
  CChecksum Unfinalized{CString("v")};
  CHECK(Unfinalized.GetDisplayString() == CString("v ()"));
  CHECK(Capture.Count() == 0);
}

TEST_CASE("CChecksum compares name and both checksum texts only", "[checksum]")
{
  const CChecksum Base = MakeChecksum("version", "abcdef", "123456");
  CChecksum SameTexts = MakeChecksum("version", "abcdef", "123456");
  SameTexts.SetStoredValue(42);
  SameTexts.GetDataDigest().update("x", 1); // digests are not compared
  CHECK(Base == SameTexts);
  CHECK_FALSE(Base == MakeChecksum("other", "abcdef", "123456"));
  CHECK_FALSE(Base == MakeChecksum("version", "abcdeF", "123456"));
  CHECK_FALSE(Base == MakeChecksum("version", "abcdef", "1234567"));
}

TEST_CASE("CChecksum reports reading an unfinalized record and goes on", "[checksum]")
{
  CAssertCapture Capture;
  CChecksum Checksum{CString("version")};
  Checksum.SetDataChecksum(CString("abcdef"));
  CHECK(Checksum.GetDataChecksum() == CString("abcdef"));
  CHECK(Checksum.GetExecutableChecksum().IsEmpty());
  CHECK(Checksum == Checksum);
  CHECK(Capture.Count("_bFinalized") == 3);
}
