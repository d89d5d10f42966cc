#include "graphics/videoplayer.h"

#include "platform/platform_browser.h"

#include "qor_core/virtualfilesystem_physfs.h"
#include "qor_core/vfs_fixture.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

TEST_CASE("Stopping the video player empties its browser page and hides it", "[videos]")
{
  CVfsFixture Vfs;
  CVideoPlayer Player;
  Player.Show();
  REQUIRE(Player.IsShown());

  SECTION("with a browser")
  {
    CPlatformBrowserInstance Browser;
    Player.SetBrowser(&Browser);
    Player.Stop();
    const std::string sBase = VFSGetBaseDir().GetStdString();
    REQUIRE_FALSE(sBase.empty());
    CHECK(Browser.GetLoadedAddresses() == std::vector<std::string>{sBase + "/script/video_dummy.html"});
  }
  SECTION("without a browser") { Player.Stop(); }
  CHECK_FALSE(Player.IsShown());
}
