#include "graphics/videoplayer.h"

#include "platform/platform_browser.h"

#include "qor_core/text.h"
#include "qor_core/virtualfilesystem_physfs.h"

void CVideoPlayer::Show()
{
  for (bool& bShown : _abWindowShown)
    bShown = true;
}

void CVideoPlayer::Stop()
{
  if (_pBrowser != nullptr)
  {
    const CString sEmptyPage = VFSGetBaseDir() + "/script/video_dummy.html";
    BrowserLoadUrl(_pBrowser, sEmptyPage.c_str());
  }
  for (bool& bShown : _abWindowShown)
    bShown = false;
}

bool CVideoPlayer::IsShown() const
{
  for (const bool bShown : _abWindowShown)
    if (bShown)
      return true;
  return false;
}
