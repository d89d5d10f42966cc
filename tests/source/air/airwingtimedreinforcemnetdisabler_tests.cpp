#include "air/airwingtimedreinforcemnetdisabler.h"

#include "qor_parser/persistent.h"
#include "qor_parser/reader.h"
#include "qor_parser/script_fixture.h"
#include "qor_parser/script_roundtrip.h"
#include "qor_parser/tokennames.h"
#include "qor_parser/writer.h"
#include "support/assert_capture.h"
#include "tavo_tokens.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

using NScriptRoundTrip::CScriptInput;
using NScriptRoundTrip::EForm;
using NScriptRoundTrip::WriteScript;
using NScriptTest::CScript;
using NScriptTest::SLogRecorder;

namespace
{
// The part of an air wing that saves its disabler, with a member after it so
// that a block that swallows too much shows.
class CWingHolder : public CPersistent
{
public:
  explicit CWingHolder(int32_t nDuration) : Disabler(nDuration) {}

  CAirWingTimedReinforcemnetDisabler Disabler;
  int32_t nAfter = 0;
  bool bReadResult = false;

  void ReadMember(CReader& Reader, int32_t nToken) override
  {
    if (nToken == _timed_disabling_)
      bReadResult = Disabler.Read(Reader);
    else if (nToken == _remaining_hours_)
      Reader.ReadInt(nAfter);
    else
      CPersistent::ReadMember(Reader, nToken);
  }
  void WriteMembers(CWriter& Writer) override
  {
    Writer.WriteIndentedKey(_timed_disabling_);
    Disabler.Write(Writer);
  }
};

int32_t CountContaining(const std::vector<std::string>& Lines, const std::string& sPart)
{
  int32_t nCount = 0;
  for (const std::string& sLine : Lines)
    nCount += sLine.find(sPart) != std::string::npos ? 1 : 0;
  return nCount;
}
} // namespace

TEST_CASE("A completed transfer starts a full period even while one runs, a pending one leaves it",
          "[airwingtimedreinforcemnetdisabler]")
{
  CAirWingTimedReinforcemnetDisabler Disabler(10);
  Disabler.StartDisabling();
  for (int i = 0; i < 6; ++i)
    Disabler.Update();
  Disabler.StartDisablingOnTransfer();
  CHECK(Disabler.GetRemainingHours() == 4);
  Disabler.OnTransferCompleted();
  CHECK(Disabler.GetRemainingHours() == 10);
  CHECK_FALSE(Disabler.IsTransferPending());
  // The mark is used up: a second completion changes nothing.
  Disabler.Update();
  Disabler.OnTransferCompleted();
  CHECK(Disabler.GetRemainingHours() == 9);

  // An elapsed timer stays at 0; a period of 0 hours disables nothing.
  CAirWingTimedReinforcemnetDisabler Instant(0);
  Instant.StartDisabling();
  Instant.Update();
  CHECK(Instant.GetRemainingHours() == 0);
  CHECK(Instant.CanReinforce());
}

TEST_CASE("The disabler is saved as remaining hours and the pending start, not the duration",
          "[airwingtimedreinforcemnetdisabler]")
{
  BuildStaticTokenTable();
  CWingHolder Holder(10);
  Holder.Disabler.StartDisabling();
  for (int i = 0; i < 5; ++i)
    Holder.Disabler.Update();
  Holder.Disabler.StartDisablingOnTransfer();
  CHECK(WriteScript(EForm::Text, [&](CWriter& Writer) { Writer.WriteTopLevel(Holder); }) ==
        "timed_disabling={\n\tremaining_hours=5\n\tshould_start_on_transfer=yes\n}\n");

  const CWingHolder Idle(3);
  struct SCase
  {
    const CWingHolder* pHolder;
    int32_t nHours;
    bool bPending;
  };
  const SCase aCases[] = {{&Holder, 5, true}, {&Idle, 0, false}};
  for (const SCase& Case : aCases)
    for (EForm eForm : {EForm::Text, EForm::Binary})
    {
      INFO(NScriptRoundTrip::FormName(eForm) << " " << Case.nHours);
      CWingHolder Source = *Case.pHolder;
      const std::string sBytes = WriteScript(eForm, [&](CWriter& Writer) { Writer.WriteTopLevel(Source); });
      CScriptInput Input(eForm, sBytes);
      // Loaded into a wing whose own period is 24 hours: that stays.
      CWingHolder Back(24);
      Back.Disabler.StartDisablingOnTransfer();
      Back.Read(Input.Reader());
      CHECK(Back.bReadResult);
      CHECK(Back.Disabler.GetDuration() == 24);
      CHECK(Back.Disabler.GetRemainingHours() == Case.nHours);
      CHECK(Back.Disabler.IsTransferPending() == Case.bPending);
    }
}

TEST_CASE("Bad disabler blocks are reported, the known keys are still read", "[airwingtimedreinforcemnetdisabler]")
{
  BuildStaticTokenTable();
  struct SCase
  {
    const char* pszScript;
    int32_t nHours;
    bool bPending;
    int32_t nAfter;
    bool bRead;
    const char* pszError;
    int32_t nReports;
  };
  const SCase aCases[] = {
      {"timed_disabling = { duration = 99 remaining_hours = 5 should_start_on_transfer = yes } remaining_hours = 1",
       5, true, 1, true, "Unexpected token", 1},
      {"timed_disabling = { remaining_hours = { 3 } should_start_on_transfer = yes } remaining_hours = 1", 0, true, 1,
       true, "Malformed token", 1},
      {"timed_disabling = { remaining_hours = many should_start_on_transfer = maybe } remaining_hours = 1", 0, false,
       1, true, "Malformed token", 2},
      {"timed_disabling = 5 remaining_hours = 1", 0, false, 1, false, "Expected opening brace", 1},
      {"timed_disabling = { remaining_hours = 7", 7, false, 0, true, "Expected closing brace", 1},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszScript);
    SLogRecorder Log;
    CAssertCapture Capture;
    CScript Script(Case.pszScript);
    CWingHolder Holder(10);
    Holder.Read(Script.Reader());
    CHECK(Holder.bReadResult == Case.bRead);
    CHECK(Holder.Disabler.GetDuration() == 10);
    CHECK(Holder.Disabler.GetRemainingHours() == Case.nHours);
    CHECK(Holder.Disabler.IsTransferPending() == Case.bPending);
    CHECK(Holder.nAfter == Case.nAfter);
    // Logged with file and line, once per bad statement, whether the
    // block's reading or the wing's loop reports it.
    CHECK(CountContaining(Log.Lines(), Case.pszError) == Case.nReports);
  }
}
