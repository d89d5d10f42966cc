#include "gamedate.h"

#include "qor_parser/lexer.h"
#include "qor_parser/reader.h"
#include "qor_parser/script_fixture.h"
#include "qor_parser/script_roundtrip.h"
#include "qor_parser/tokennames.h"
#include "qor_parser/writer.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <cstdint>
#include <string>

using NScriptRoundTrip::CScriptInput;
using NScriptRoundTrip::EForm;
using NScriptRoundTrip::WriteScript;
using NScriptTest::CScript;

namespace
{
constexpr int32_t DATE_1936_NOON = 60759371; // 1936.1.1.12

int32_t DateKey()
{
  BuildStaticTokenTable();
  static const int32_t s_nKey = CLexer::FindOrAddDynamicToken("test_date");
  return s_nKey;
}

// A block with one date member, as game objects hold them.
class CDateHolder : public CPersistent
{
public:
  CGameDate Date;

  void ReadMember(CReader& Reader, int32_t nToken) override
  {
    if (nToken == DateKey())
      Date.Read(Reader);
    else
      CPersistent::ReadMember(Reader, nToken);
  }
  void WriteMembers(CWriter& Writer) override
  {
    Writer.WriteIndentedKey(DateKey());
    Date.Write(Writer);
  }
};

std::string ErrorsText(const CReader& Reader)
{
  std::string sText;
  for (const SReaderError& Error : Reader.GetErrors())
    sText += Error.GetText().GetStdString() + "\n";
  return sText;
}
} // namespace

TEST_CASE("The named dates and the default date", "[gamedate]")
{
  CHECK(CGameDate().ToString() == CString("1.1.1.1"));
  CHECK(CGameDate().GetRawValue() == 43808760);
  CHECK(CGameDate::BeginningOfTime.ToString() == CString("-1.1.1.1"));
  CHECK(CGameDate::UnsetDate.ToString() == CString("2.1.1.1"));
  CHECK(CGameDate::EndOfTime.ToString() == CString("99999.1.2.1"));
  CHECK(CGameDate::BeginningOfTime < CGameDate() );
  CHECK(CGameDate() < CGameDate::UnsetDate);
  CHECK(CGameDate::UnsetDate < CGameDate::EndOfTime);
}

TEST_CASE("A date made from text reports a text that is no date", "[gamedate]")
{
  CHECK(CGameDate(CString("1936.1.1.12")).GetRawValue() == DATE_1936_NOON);

  CAssertCapture Capture;
  const CGameDate Bad(CString("1936.2.29"));
  CHECK(Capture.Count("IsValid") == 1);
  CHECK(Bad.GetRawValue() == 43800000);

  // Copies keep the value and the persistent part.
  CGameDate Copy(DATE_1936_NOON);
  Copy.SetToken(42);
  CGameDate Assigned;
  Assigned = Copy;
  CHECK(Assigned.GetRawValue() == DATE_1936_NOON);
  CHECK(Assigned.GetToken() == 42);
}

TEST_CASE("Dates are written quoted in text and as the hour count in binary", "[gamedate]")
{
  CDateHolder Holder;
  Holder.Date = CGameDate(DATE_1936_NOON);
  CHECK(WriteScript(EForm::Text, [&](CWriter& Writer) { Writer.WriteTopLevel(Holder); }) ==
        "test_date=\"1936.1.1.12\"\n");
  CHECK(WriteScript(EForm::Text, [&](CWriter& Writer) {
          Writer.WriteKey(DateKey());
          Holder.Date.WriteValue(Writer);
        }) == "test_date=\"1936.1.1.12\" ");

  for (EForm eForm : {EForm::Text, EForm::Binary})
  {
    INFO(NScriptRoundTrip::FormName(eForm));
    const std::string sBytes = WriteScript(eForm, [&](CWriter& Writer) { Writer.WriteTopLevel(Holder); });
    CScriptInput Input(eForm, sBytes);
    CDateHolder Back;
    Back.Read(Input.Reader());
    CHECK(Back.Date.GetRawValue() == DATE_1936_NOON);
  }

  // The binary form is the bare count: reading 60759371 gives the same date
  // as the text.
  const std::string sBinary = WriteScript(EForm::Binary, [&](CWriter& Writer) {
    Writer.WriteKey(DateKey());
    Writer.WriteBareInt(DATE_1936_NOON);
  });
  CScriptInput Input(EForm::Binary, sBinary);
  CDateHolder Back;
  Back.Read(Input.Reader());
  CHECK(Back.Date == CGameDate(CString("1936.1.1.12")));
}

TEST_CASE("Reading a text that is no date records the error and keeps the date", "[gamedate]")
{
  struct SCase
  {
    const char* pszScript;
    const char* pszShown; // the text in the message
  };
  const SCase aCases[] = {
      {"test_date = \"1936.2.30\"", "1936.2.30"},
      {"test_date = 1936.1.1.25", "1936.1.1.25"},
      {"test_date = yesterday", "yesterday"},
  };
  DateKey();
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszScript);
    CScript Script(Case.pszScript);
    REQUIRE(Script.Reader().ReadStatement(false));
    CGameDate Date(DATE_1936_NOON);
    Date.Read(Script.Reader());
    CHECK(Date.GetRawValue() == DATE_1936_NOON);
    CHECK_THAT(ErrorsText(Script.Reader()),
               Catch::Contains(std::string("Invalid date: ") + Case.pszShown +
                               ". Expected date in format \"YYYY.MM.DD.HH\""));
    Script.Reader().ClearErrors();
  }

  CScript Good("test_date = 1936.1.1");
  REQUIRE(Good.Reader().ReadStatement(false));
  CGameDate Date;
  Date.Read(Good.Reader());
  CHECK(Date.ToString() == CString("1936.1.1.1"));
  CHECK(Good.Reader().HasNoErrors());
}
