#include "effects/powerbalanceeffect.h"

#include "triggers/powerbalancetrigger.h"

#include "qor_parser/script_fixture.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <string>

namespace
{
class CTestPowerBalanceTrigger : public CPowerBalanceTrigger
{
public:
  bool EvaluateActual(const CEventScope& /*Scope*/) const override { return true; }
  CString GetOwnDesc(const CEventScope&, bool, int32_t) const override { return CString(); }
  int32_t GetSupportedScopes() const override { return 0; }
  int32_t GetSupportedTargets() const override { return SUPPORTED_TARGET_NONE; }
};

template <typename TObject>
void ReadObject(TObject& Object, const std::string& sText)
{
  NScriptTest::CScript Script(sText);
  Script.Reader().ReadStatement(false);
  Object.Read(Script.Reader(), 0);
}
} // namespace

TEST_CASE("Balance-of-power blocks read their id, the last one winning, and refuse other keys", "[powerbalance]")
{
  struct SCase
  {
    const char* pszText;
    const char* pszId;
    size_t nReports; // the block's errors, reported at its end
  };
  const SCase Cases[] = {
      {"key = { id = Balance_One }", "Balance_One", 0},
      {"key = { id = first id = second }", "second", 0},
      {"key = { id = first value = { a = 1 } }", "first", 1},
      {"key = { }", "", 0},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszText);
    CAssertCapture Capture;
    CPowerBalanceEffect Effect;
    ReadObject(Effect, Case.pszText);
    CHECK(Effect.GetPowerBalanceId().GetText().GetStdString() == Case.pszId);
    CHECK(Effect.IsEmpty());
    CTestPowerBalanceTrigger Trigger;
    ReadObject(Trigger, Case.pszText);
    CHECK(Trigger.GetPowerBalanceId().GetText().GetStdString() == Case.pszId);
    // Without an id the hash stays -1.
    const uint32_t nHash = *Case.pszId != 0 ? CHashedString(CString(Case.pszId)).GetHash() : 0xFFFFFFFFu;
    CHECK(Trigger.GetPowerBalanceId().GetHash() == nHash);
    CHECK(Capture.Count() >= Case.nReports * 2);
  }
  // The hash ignores case, the text keeps it.
  CHECK(CHashedString(CString("ABC")).GetHash() == CHashedString(CString("abc")).GetHash());
}
