// A diplomatic action waiting for its recipient: who owns the action, and
// when the answer is due.
#include "diplomacy/diplomaticaction.h"
#include "diplomacy/incomingdiplomaticaction.h"

#include "defines_diplomacy.h"
#include "karvanelib/id.h"
#include "qor_core/thread/qor_thread.h"
#include "support/assert_capture.h"
#include "support/define_override.h"

#include <catch2/catch.hpp>

#include <string>

namespace
{
class CCountedAction : public CDiplomaticAction
{
public:
  CCountedAction(const CGameDate& Date, int& nLive)
      : CDiplomaticAction(CCountryTag(1), CCountryTag(2), Date, ANSWER_NONE, -1, true), _nLive(nLive)
  {
    ++_nLive;
  }
  ~CCountedAction() override { --_nLive; }

private:
  int& _nLive;
};
} // namespace

TEST_CASE("CDiplomaticAction: a request expires at the first hour of its last day", "[diplomacy]")
{
  struct SCase
  {
    const char* pszSent;
    int32_t nDays;
    const char* pszExpiry;
  };
  const SCase Case = GENERATE(values<SCase>({
      {"1936.1.1.1", 3, "1936.1.4.1"},
      {"1936.1.1.13", 3, "1936.1.4.1"},
      {"1936.1.1.24", 3, "1936.1.4.1"},
      {"1936.12.30.7", 5, "1937.1.4.1"},
      {"1936.5.10.18", 0, "1936.5.10.1"},
  }));
  CAPTURE(Case.pszSent, Case.nDays);
  const CDefineOverride Days(NDefines::NDiplomacy::DIPLOMACY_REQUEST_EXPIRY_DAYS, Case.nDays);
  const CGameDate Sent{CString(Case.pszSent)};
  const CDiplomaticAction Action(CCountryTag(1), CCountryTag(2), Sent, CDiplomaticAction::ANSWER_NONE, -1, true);
  CHECK(Action.GetLastCommandDate() == Sent);
  CHECK(std::string(Action.GetExpiryDate().ToString().c_str()) == Case.pszExpiry);
}

TEST_CASE("CIncomingDiplomaticAction: owns its action until it is taken", "[diplomacy]")
{
  ThreadSetMainThread();
  InitReferenceTables(0, 1);
  int nLive = 0;

  SECTION("deleted with the incoming action")
  {
    {
      CIncomingDiplomaticAction Incoming(new CCountedAction(CGameDate(), nLive));
      CHECK(Incoming.IsCreated());
      CHECK(Incoming.GetAction()->GetRecipient() == CCountryTag(2));
      CHECK(nLive == 1);
    }
    CHECK(nLive == 0);
  }
  SECTION("taken: the caller owns it, the incoming action is empty")
  {
    CDiplomaticAction* pAction = nullptr;
    {
      CIncomingDiplomaticAction Incoming(new CCountedAction(CGameDate(), nLive));
      pAction = Incoming.TakeAction();
      CAssertCapture Capture;
      CHECK(Incoming.GetAction() == nullptr);
      CHECK(Incoming.GetActionForUpdate() == nullptr);
      CHECK(Capture.Count("_pDiplomaticAction != nullptr") == 2);
    }
    CHECK(nLive == 1);
    delete pAction;
    CHECK(nLive == 0);
  }
  SECTION("made without an action")
  {
    CAssertCapture Capture;
    CIncomingDiplomaticAction Incoming(nullptr);
    CHECK(Capture.Count("_pDiplomaticAction != nullptr") == 1);
    CHECK(Incoming.TakeAction() == nullptr);
  }
}
