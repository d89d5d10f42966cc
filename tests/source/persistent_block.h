#pragma once
// Persistent objects of the game through the writer and the reader, for the
// round-trip and malformed-input tests: an object written as the block of a
// test key ("test_block={ ... }") in text or binary form, and such a block
// read back into an object, with the engine checks that the read raised
// (the reader reports each member's errors through one).

#include "qor_parser/persistent.h"
#include "qor_parser/reader.h"
#include "qor_parser/script_roundtrip.h"
#include "qor_parser/tokennames.h"
#include "qor_parser/writer.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

namespace NPersistentBlock
{
using NScriptRoundTrip::EForm;

inline int32_t TestKey()
{
  BuildStaticTokenTable();
  static const int32_t s_nKey = CTokenNames::FindOrAddDynamicToken("test_block");
  return s_nKey;
}

inline std::string WriteBlock(EForm eForm, CPersistent& Object)
{
  return NScriptRoundTrip::WriteScript(eForm, [&](CWriter& Writer) { Writer.WriteObject(TestKey(), Object); });
}

// Reads the first statement of sBytes, which must hold a block, into Object;
// gives the texts of the checks raised meanwhile.
inline std::vector<std::string> ReadBlock(EForm eForm, const std::string& sBytes, CPersistent& Object)
{
  CAssertCapture Capture;
  NScriptRoundTrip::CScriptInput Input(eForm, sBytes, "test.txt");
  REQUIRE(Input.Reader().ReadStatement(false));
  Input.Reader().ReadObject(Object);
  std::vector<std::string> Reports;
  for (const SCapturedAssertion& Assertion : Capture.All())
    Reports.push_back(Assertion.sText);
  return Reports;
}

// Whether one of the reports holds the text.
inline bool Mentions(const std::vector<std::string>& Reports, const std::string& sText)
{
  for (const std::string& sReport : Reports)
    if (sReport.find(sText) != std::string::npos)
      return true;
  return false;
}
} // namespace NPersistentBlock
