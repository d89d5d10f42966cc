#include "qor_parser/intpairs.h"

#include "qor_parser/reader.h"
#include "qor_parser/writer.h"
#include "script_fixture.h"
#include "script_roundtrip.h"

#include "tavo_tokens.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

using NScriptTest::CScript;

TEST_CASE("ReadIntPair reads two numbers and reports any other count", "[intpairs]")
{
  struct SCase
  {
    const char* pszValue;
    TIntPair Expected;
    std::vector<std::string> Errors;
  };
  const SCase aCases[] = {
      {"{ 12 34 }", {12, 34}, {}},
      {"{ 4294967295 -5 }", {-1, -5}, {}},
      {"{ 1 2 3 4 }", {1, 2}, {"Expected only 2 elements: 3, near line: 1"}},
      {"{ 5 }", {5, 0}, {"Expected 2 elements: }, near line: 1"}},
      {"{ }", {0, 0}, {"Expected 2 elements: }, near line: 1"}},
      {"{ 1 4294967296 }", {1, -1}, {"Malformed token: 4294967296, near line: 1"}},
      {"7", {0, 0}, {"Expected opening brace: random, near line: 1"}},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszValue);
    CScript Script(std::string("random = ") + Case.pszValue + " after = 1");
    CReader& Reader = Script.Reader();
    REQUIRE(Reader.ReadStatement(true));
    TIntPair Pair(99, 99);
    ReadIntPair(Reader, Pair);
    CHECK(Pair == Case.Expected);
    CHECK(Script.Errors() == Case.Errors);
    Reader.ClearErrors();
    // The list is read to its end and no further.
    REQUIRE(Reader.ReadStatement(true));
    CHECK(Reader.GetLeft().GetString() == std::string("after"));
  }
}

TEST_CASE("WriteIntPair writes an inline list that reads back", "[intpairs]")
{
  using NScriptRoundTrip::EForm;
  const TIntPair Pair(-7, 2147483647);
  const auto Write = [&](CWriter& Writer) { WriteIntPair(Writer, _random_, Pair); };
  CHECK(NScriptRoundTrip::WriteScript(EForm::Text, Write) == "random={ -7 2147483647 }\n");

  for (const EForm eForm : {EForm::Text, EForm::Binary})
  {
    INFO(NScriptRoundTrip::FormName(eForm));
    NScriptRoundTrip::CScriptInput Input(eForm, NScriptRoundTrip::WriteScript(eForm, Write));
    CReader& Reader = Input.Reader();
    REQUIRE(Reader.ReadStatement(true));
    CHECK(Reader.GetLeft().GetType() == _random_);
    TIntPair Read(0, 0);
    ReadIntPair(Reader, Read);
    CHECK(Read == Pair);
    CHECK(Reader.IsOk());
  }
}
