#include "karvanelib/application.h"

#include "karvanelib/random.h"
#include "platform/platform_sysinfo.h"

#include "qor_core/thread/qor_thread.h"

#include <catch2/catch.hpp>

#include <cstdint>

namespace
{
int64_t s_nFakeFrameCounter = 0;
int64_t ReadFakeFrameCounter() { return s_nFakeFrameCounter; }

class CTestApplication : public CApplication
{
public:
  bool bForbiddenInUpdate = false;
  bool bForbiddenInDraw = false;
  int64_t nDrawNanoseconds = 0;

protected:
  void UpdateFrame() override { bForbiddenInUpdate = IsRandomForbidden(); }
  void DrawFrame() override
  {
    bForbiddenInDraw = IsRandomForbidden();
    s_nFakeFrameCounter += nDrawNanoseconds;
  }
};
} // namespace

TEST_CASE("RunFrame updates and draws with random draws forbidden, then puts the flag back and keeps its length",
          "[application]")
{
  ThreadSetMainThread();
  s_nFakeFrameCounter = 1000000000;
  const PlatformPerformanceCounterSource pPrevious = PlatformSetPerformanceCounterSource(&ReadFakeFrameCounter);
  const bool bWasForbidden = GENERATE(false, true);
  SetRandomForbidden(bWasForbidden);

  CTestApplication Application;
  CHECK(Application.GetLastFrameDuration() == 0.0f);
  Application.nDrawNanoseconds = 25000000;
  Application.RunFrame();

  CHECK(Application.bForbiddenInUpdate);
  CHECK(Application.bForbiddenInDraw);
  CHECK(IsRandomForbidden() == bWasForbidden);
  CHECK(Application.GetLastFrameDuration() == Approx(0.025f));

  SetRandomForbidden(false);
  PlatformSetPerformanceCounterSource(pPrevious);
}
