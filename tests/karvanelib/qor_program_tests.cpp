#include "karvanelib/qor_program.h"

#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_aCalls;

class CFakeHooks : public IProgramFrameHooks
{
public:
  void First() override { g_aCalls.push_back("first"); }
  void Second() override { g_aCalls.push_back("second"); }
  void Third(int32_t nValue) override { g_aCalls.push_back("third " + std::to_string(nValue)); }
};

class CFakeEventSource : public IProgramEventSource
{
public:
  bool PumpEvents(IInputEventListener* pListener, IProgramFrameHooks* pFirst, void* pSecond, void* pThird) override
  {
    g_aCalls.push_back("pump");
    _pListener = pListener;
    _pFirst = pFirst;
    _pSecond = pSecond;
    _pThird = pThird;
    return bQuit;
  }

  bool bQuit = false;
  IInputEventListener* _pListener = nullptr;
  IProgramFrameHooks* _pFirst = nullptr;
  void* _pSecond = nullptr;
  void* _pThird = nullptr;
};
} // namespace

TEST_CASE("Processing events pumps with the program's members, then runs the frame hooks", "[qor_program]")
{
  struct SCase
  {
    float fPercentage;
    bool bQuit;
    const char* pszThird;
  };
  const SCase Case = GENERATE(values<SCase>({
      {0.0f, false, "third 1"},
      {50.0f, true, "third 3"},
      {99.0f, false, "third 4"},
      {100.0f, false, "third 5"},
  }));
  CAPTURE(Case.fPercentage);

  g_aCalls.clear();
  CProgram Program;
  CFakeHooks Hooks;
  CFakeEventSource Source;
  int nSecond = 0;
  int nThird = 0;
  Program.SetMembers(&Hooks, &nSecond, &nThird);
  Program.SetEventSource(&Source);
  Program.AccessSettings()._fPercentage = Case.fPercentage;
  Source.bQuit = Case.bQuit;

  auto* pListener = reinterpret_cast<IInputEventListener*>(&nSecond);
  CHECK(CProgram::Get()->ProcessEvents(pListener) == Case.bQuit);
  CHECK(g_aCalls == std::vector<std::string>{"pump", "first", "second", Case.pszThird});
  CHECK(Source._pListener == pListener);
  CHECK(Source._pFirst == &Hooks);
  CHECK(Source._pSecond == &nSecond);
  CHECK(Source._pThird == &nThird);
}

TEST_CASE("The program information reports its absence", "[qor_program]")
{
  {
    CProgram Program;
    CHECK(CProgram::GetConst() == &Program);
    Program.GetDisplaySettings()._nWidth = 1920;
    CHECK(Program.AccessSettings()._Display._nWidth == 1920);

    // No event source and no hooks: nothing to pump, nothing to run.
    CAssertCapture Capture;
    CHECK_FALSE(Program.ProcessEvents(nullptr));
    CHECK(Capture.Count("_pEventSource") == 1);
  }
  CAssertCapture Capture;
  CHECK(CProgram::Get() == nullptr);
  CHECK(CProgram::GetConst() == nullptr);
  CHECK(Capture.Count("_pInstance") == 2);
}
