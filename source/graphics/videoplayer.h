#pragma once
// CVideoPlayer: the in-game video player, two windows around an embedded
// browser page that plays the video. The video manager (videomanager.h)
// holds the one player of the game.
//
// Stop silences it: when the player has a browser, the browser loads the
// empty video page (the program's base directory followed by
// "/script/video_dummy.html"), so that nothing keeps playing behind a hidden
// window; then both windows are hidden. The in-game browser window calls it
// before it opens.
//
// Until the widget library lands, the player keeps the shown state of its
// two windows itself. Main thread only.

class IBrowserInstance;

class CVideoPlayer
{
public:
  // The browser of the video window; null while it has none. Not owned: the
  // browser widget owns it and hands it over while it lives.
  void SetBrowser(IBrowserInstance* pBrowser) { _pBrowser = pBrowser; }
  IBrowserInstance* GetBrowser() const { return _pBrowser; }

  // Shows both windows.
  void Show();
  // See the file comment.
  void Stop();
  // True while either window is shown.
  bool IsShown() const;

private:
  enum EWindow
  {
    WINDOW_VIDEO,
    WINDOW_CONTROLS,
    WINDOW_COUNT,
  };

  IBrowserInstance* _pBrowser = nullptr;
  bool _abWindowShown[WINDOW_COUNT] = {};
};
