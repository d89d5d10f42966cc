#include "karvanelib/hotkeymanager.h"

#include "karvanelib/qorkeys.h"

#include "qor_parser/script_fixture.h"

#include "qor_core/MurmurHash3.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <map>
#include <string>
#include <vector>

namespace
{
class CCountingListener : public IHotkeyListener
{
public:
  explicit CCountingListener(std::vector<std::string>* pCalls = nullptr, const char* pszName = "") :
      _pCalls(pCalls), _pszName(pszName)
  {
  }
  void OnHotkey(const CKeyEvent& /*Event*/) override
  {
    ++_nCalls;
    if (_pCalls)
      _pCalls->push_back(_pszName);
  }

  int _nCalls = 0;
  std::vector<std::string>* _pCalls;
  const char* _pszName;
};

// The one manager, created for a test and gone after it.
struct SManagerFixture
{
  SManagerFixture()
  {
    HotkeyManager::CreateInstance();
    pManager = HotkeyManager::Get();
  }
  ~SManagerFixture() { HotkeyManager::DestroyInstance(); }

  HotkeyManager* pManager;
  NScriptTest::SLogRecorder Log;
};

const CKeyEvent s_F5(QORK_F5, 0);
const CKeyEvent s_CtrlF5(QORK_F5, QORKMOD_CTRL);
} // namespace

TEST_CASE("The combination key packs key code, modifiers and reserved word 3", "[hotkeymanager]")
{
  CHECK(HotkeyManager::GetCombinationKey(CKeyEvent(QORK_F5, QORKMOD_CTRL)) ==
        static_cast<int64_t>(0x0000000140000000LL + 62));
  CHECK(HotkeyManager::GetCombinationKey(CKeyEvent('a', 0)) == 97);

  CKeyEvent Reserved(97, 5);
  Reserved._nReserved3 = 2;
  CHECK(HotkeyManager::GetCombinationKey(Reserved) == static_cast<int64_t>(0x0000020500000061LL));
  // Sign extension lets a negative word cover the words above it.
  CHECK(HotkeyManager::GetCombinationKey(CKeyEvent(QORK_F5, -1)) == static_cast<int64_t>(0xFFFFFFFF40000000ULL + 62));
  CHECK(HotkeyManager::GetCombinationKey(CKeyEvent(-2, 0)) == -2);

  Reserved._nReserved1 = 12345;
  CHECK(HotkeyManager::GetCombinationKey(Reserved) == static_cast<int64_t>(0x0000020500000061LL));

  // The table hashes the key's bytes with MurmurHash3, seed 0.
  const int64_t nKey = HotkeyManager::GetCombinationKey(s_CtrlF5);
  CHECK(TQorRobinHoodHash<int64_t>()(nKey) == MurmurHash3_x86_32(&nKey, 8, 0));
}

TEST_CASE_METHOD(SManagerFixture, "Listeners are kept per combination in the order added", "[hotkeymanager]")
{
  std::vector<std::string> Calls;
  CCountingListener First(&Calls, "first"), Second(&Calls, "second");

  CHECK(pManager->AddListener(s_CtrlF5, &First));
  CHECK(pManager->AddListener(s_F5, &First));
  CHECK(pManager->AddListener(s_CtrlF5, &Second));
  CHECK(pManager->GetCombinationCount() == 2);

  const HotkeyManager::TListeners* pListeners = pManager->GetListeners(s_CtrlF5);
  REQUIRE(pListeners);
  REQUIRE(pListeners->GetSize() == 2);
  CHECK((*pListeners)[0] == &First);
  CHECK((*pListeners)[1] == &Second);
  CHECK(pManager->GetListeners(CKeyEvent(QORK_F6, 0)) == nullptr);

  CHECK(pManager->Dispatch(s_CtrlF5) == 2);
  CHECK(Calls == std::vector<std::string>{"first", "second"});
  CHECK(pManager->Dispatch(s_F5) == 1);
  CHECK(pManager->Dispatch(CKeyEvent(QORK_F5, QORKMOD_SHIFT)) == 0);
  CHECK(Log.Lines().empty());

  SECTION("events differing only in reserved word 1 share the combination")
  {
    CKeyEvent Other = s_CtrlF5;
    Other._nReserved1 = 99;
    CHECK(pManager->GetListeners(Other) == pListeners);
    CHECK_FALSE(pManager->AddListener(Other, &First));
  }
  SECTION("reserved word 3 makes another combination")
  {
    CKeyEvent Other = s_CtrlF5;
    Other._nReserved3 = 1;
    CHECK(pManager->GetListeners(Other) == nullptr);
    CHECK(pManager->AddListener(Other, &First));
  }
  SECTION("removal")
  {
    CHECK(pManager->RemoveListener(s_CtrlF5, &First));
    CHECK_FALSE(pManager->RemoveListener(s_CtrlF5, &First));
    CHECK(pManager->GetListeners(s_CtrlF5)->GetSize() == 1);
    CHECK(pManager->RemoveListenerEverywhere(&Second) == 1);
    CHECK(pManager->GetListeners(s_CtrlF5) == nullptr);
    CHECK(pManager->RemoveListenerEverywhere(&First) == 1);
    CHECK(pManager->GetCombinationCount() == 0);
  }
}

TEST_CASE_METHOD(SManagerFixture, "Refused listeners are logged and leave the table alone", "[hotkeymanager]")
{
  CCountingListener Listener;
  REQUIRE(pManager->AddListener(s_CtrlF5, &Listener));

  CHECK_FALSE(pManager->AddListener(s_CtrlF5, &Listener));
  CHECK_FALSE(pManager->AddListener(s_F5, nullptr));
  CHECK(pManager->GetCombinationCount() == 1);
  CHECK(pManager->GetListeners(s_CtrlF5)->GetSize() == 1);
  CHECK(pManager->GetListeners(s_F5) == nullptr);
  CHECK(Log.Lines() == std::vector<std::string>{
                           "HotkeyManager::AddListener - trying to add same listener twice for event CTRL+F5\n",
                           "HotkeyManager::AddListener - trying to add null listener for event F5\n"});
}

TEST_CASE_METHOD(SManagerFixture, "Many combinations survive the table's growth", "[hotkeymanager]")
{
  std::vector<CCountingListener> Listeners(300);
  for (int32_t i = 0; i < 300; ++i)
    REQUIRE(pManager->AddListener(CKeyEvent(1000 + i, i % 8), &Listeners[i]));
  CHECK(pManager->GetCombinationCount() == 300);
  for (int32_t i = 0; i < 300; ++i)
  {
    const HotkeyManager::TListeners* pFound = pManager->GetListeners(CKeyEvent(1000 + i, i % 8));
    REQUIRE(pFound);
    CHECK((*pFound)[0] == &Listeners[i]);
  }
}

namespace
{
// Removes (and forgets) another listener of the same combination when called.
class CRemovingListener : public IHotkeyListener
{
public:
  void OnHotkey(const CKeyEvent& Event) override
  {
    ++_nCalls;
    HotkeyManager::Get()->RemoveListener(Event, _pVictim);
    HotkeyManager::Get()->RemoveListener(Event, this);
  }
  IHotkeyListener* _pVictim = nullptr;
  int _nCalls = 0;
};
} // namespace

TEST_CASE_METHOD(SManagerFixture, "A listener that removes others during a dispatch", "[hotkeymanager]")
{
  CRemovingListener Remover;
  auto* pVictim = new CCountingListener();
  Remover._pVictim = pVictim;
  REQUIRE(pManager->AddListener(s_F5, &Remover));
  REQUIRE(pManager->AddListener(s_F5, pVictim));
  CHECK(pManager->Dispatch(s_F5) == 1);
  CHECK(pVictim->_nCalls == 0);
  delete pVictim;
  CHECK(pManager->GetListeners(s_F5) == nullptr);
}

TEST_CASE("The manager is reported when it is missing or made twice", "[hotkeymanager]")
{
  CAssertCapture capture;
  CHECK_FALSE(HotkeyManager::IsInstanceCreated());
  CHECK(HotkeyManager::Get() == nullptr);
  CHECK(capture.Count("IsInstanceCreated()") == 1);
  HotkeyManager::CreateInstance();
  HotkeyManager* pFirst = HotkeyManager::Get();
  HotkeyManager::CreateInstance();
  CHECK(capture.Count("!IsInstanceCreated()") == 1);
  CHECK(HotkeyManager::Get() == pFirst);
  HotkeyManager::DestroyInstance();
  CHECK_FALSE(HotkeyManager::IsInstanceCreated());
}

TEST_CASE("A hot-key script reads into bindings in order", "[hotkeymanager]")
{
  NScriptTest::SLogRecorder Log;
  NScriptTest::CScript Script("# comment\n"
                              "quick_save = \"CTRL+F5\"\n"
                              "quick_load = F9\n"
                              "pause = SPACE\n"
                              "pause = PAUSE\n"
                              "select_all = ctrl+a\n");
  CHotkeyBindings Bindings;
  Bindings.Read(Script.Reader());
  CHECK(Log.Lines().empty());

  const CQorArray<SHotkeyBinding>& Read = Bindings.GetBindings();
  REQUIRE(Read.GetSize() == 5);
  const std::pair<const char*, CKeyEvent> Expected[] = {
      {"quick_save", CKeyEvent(QORK_F5, QORKMOD_CTRL)}, {"quick_load", CKeyEvent(QORK_F9, 0)},
      {"pause", CKeyEvent(QORK_SPACE, 0)},              {"pause", CKeyEvent(QORK_PAUSE, 0)},
      {"select_all", CKeyEvent('a', QORKMOD_CTRL)},
  };
  for (int32_t i = 0; i < Read.GetSize(); ++i)
  {
    CHECK(Read[i]._sAction == CString(Expected[i].first));
    CHECK(Read[i]._KeyEvent == Expected[i].second);
  }
  CHECK(Read[0]._nLine == 2);
}

TEST_CASE("Malformed hot-key scripts report each bad entry and keep the good ones", "[hotkeymanager]")
{
  NScriptTest::SLogRecorder Log;
  CAssertCapture capture;
  NScriptTest::CScript Script("good = F1\n"
                              "block = { CTRL+F2 }\n"
                              "unknown = ctrl+F13\n"
                              "wrong_case = f3\n"
                              "compare > F4\n"
                              "empty = \"\"\n"
                              "also_good = alt+x\n"
                              "dangling =");
  CHotkeyBindings Bindings;
  Bindings.Read(Script.Reader());

  const CQorArray<SHotkeyBinding>& Read = Bindings.GetBindings();
  REQUIRE(Read.GetSize() == 2);
  CHECK(Read[0]._sAction == CString("good"));
  CHECK(Read[1]._sAction == CString("also_good"));
  CHECK(Read[1]._KeyEvent == CKeyEvent('x', QORKMOD_ALT));

  // Three unknown names (the empty text among them) through ParseKeyEvent's
  // report; three malformed statements through the reader's.
  CHECK(capture.Count("false") == 3);
  int nNotFound = 0, nMalformed = 0;
  for (const std::string& sLine : Log.Lines())
  {
    nNotFound += sLine.rfind("Could not find matching key for name: ", 0) == 0;
    nMalformed += sLine.find("Malformed token") != std::string::npos;
  }
  CHECK(nNotFound == 3);
  CHECK(nMalformed == 3);
  CHECK(capture.Count() == 6);
}

TEST_CASE_METHOD(SManagerFixture, "Bindings become listeners, unknown actions and duplicates are refused",
                 "[hotkeymanager]")
{
  NScriptTest::CScript Script("save = CTRL+F5\n"
                              "save = ctrl+F5\n"
                              "save = F5\n"
                              "load = F9\n"
                              "nobody = F10\n");
  CHotkeyBindings Bindings;
  Bindings.Read(Script.Reader());
  REQUIRE(Bindings.GetBindings().GetSize() == 5);

  CCountingListener Save, Load;
  const std::map<std::string, IHotkeyListener*> Actions = {{"save", &Save}, {"load", &Load}};
  const int32_t nAdded = pManager->AddListeners(Bindings,
                                                [&Actions](const CString& sAction) -> IHotkeyListener*
                                                {
                                                  const auto it = Actions.find(sAction.GetStdString());
                                                  return it == Actions.end() ? nullptr : it->second;
                                                });
  CHECK(nAdded == 3);
  CHECK(Log.Lines() == std::vector<std::string>{
                           "HotkeyManager::AddListener - trying to add same listener twice for event CTRL+F5\n",
                           "HotkeyManager::AddListener - trying to add null listener for event F10\n"});
  CHECK(pManager->Dispatch(s_CtrlF5) == 1);
  CHECK(pManager->Dispatch(s_F5) == 1);
  CHECK(pManager->Dispatch(CKeyEvent(QORK_F9, 0)) == 1);
  CHECK(Save._nCalls == 2);
  CHECK(Load._nCalls == 1);
  CHECK(pManager->GetListeners(CKeyEvent(QORK_F10, 0)) == nullptr);
}
