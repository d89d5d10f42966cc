#include "karvanelib/graphicssettings.h"

#include "qor_parser/script_fixture.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

namespace
{
// Stands in for the device layer: the settings file asks for a level, the
// adapter supports the listed ones.
class CFakeDevice : public IGraphicsSettingsProvider
{
public:
  CFakeDevice(int32_t nRequested, std::vector<int32_t> aSupported)
      : _nRequested(nRequested), _aSupported(std::move(aSupported))
  {
  }
  void FillGraphicsSettings(CGraphicsSettings& Settings) override
  {
    Settings.SetFullscreen(true);
    Settings.SetRequestedMultisampleLevel(_nRequested);
    for (int32_t nLevel : _aSupported)
      Settings.AccessMultisampleSupport(nLevel)._bSupported = true;
  }

private:
  int32_t _nRequested;
  std::vector<int32_t> _aSupported;
};
} // namespace

TEST_CASE("The multisample level is the highest supported one at or below the request", "[graphicssettings]")
{
  struct SCase
  {
    int32_t nRequested;
    std::vector<int32_t> aSupported;
    int32_t nUsable;
    int32_t nChosen;
    const char* pszLog;
  };
  const SCase Case = GENERATE(values<SCase>({
      {8, {8}, 8, 8, "Using multisampling: 8\n"},
      {8, {2, 4}, 0, 0, "Not using multisampling.\n"},
      {1, {2}, 0, 0, "Not using multisampling.\n"},
      {0, {}, 0, 0, "Not using multisampling.\n"},
      {-4, {2}, 0, 0, "Not using multisampling.\n"},
      {16, {16}, 16, 16, "Using multisampling: 16\n"},
  }));
  CAPTURE(Case.nRequested);

  CGraphicsSettings Settings;
  CFakeDevice(Case.nRequested, Case.aSupported).FillGraphicsSettings(Settings);
  CHECK(Settings.IsFullscreen());

  NScriptTest::SLogRecorder Log;
  CHECK(Settings.GetUsableMultisampleLevel() == Case.nUsable);
  CHECK(Settings.ChooseMultisampleLevel(Settings.GetUsableMultisampleLevel()) == Case.nChosen);
  CHECK(Log.Lines() == std::vector<std::string>{Case.pszLog});
}

TEST_CASE("Choosing a level walks down to a supported one or gives up", "[graphicssettings]")
{
  struct SCase
  {
    int32_t nLevel;
    std::vector<int32_t> aSupported;
    int32_t nChosen;
    const char* pszLog;
  };
  const SCase Case = GENERATE(values<SCase>({
      {8, {2, 4}, 4, "Using multisampling: 4\n"},
      {8, {}, 0, "Multisampling disabled because your graphics card doesn't have enough memory.\n"},
      // Levels above 16 read the entry of 16 and are taken as asked.
      {20, {16}, 20, "Using multisampling: 20\n"},
      {20, {4}, 4, "Using multisampling: 4\n"},
  }));
  CAPTURE(Case.nLevel);

  CGraphicsSettings Settings;
  CFakeDevice(0, Case.aSupported).FillGraphicsSettings(Settings);
  NScriptTest::SLogRecorder Log;
  CHECK(Settings.ChooseMultisampleLevel(Case.nLevel) == Case.nChosen);
  CHECK(Log.Lines() == std::vector<std::string>{Case.pszLog});
}
