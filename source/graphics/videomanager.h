#pragma once
// CVideoManager: the one video player of the game (videoplayer.h) together
// with the user's video record (uservideodata.h), made on first use and kept
// for the process. The developer console's "reset_played_videos" empties the
// record's lists and rewrites "video_data.txt" through it.
//
//   CVideoManager::Get().AccessPlayer().Stop();
//
// Main thread only.

#include "graphics/videoplayer.h"
#include "uservideodata.h"

class CVideoManager
{
public:
  static CVideoManager& Get();

  CVideoPlayer& AccessPlayer() { return _Player; }
  CUserVideoData& AccessUserData() { return _UserData; }

private:
  CVideoManager() = default;

  CVideoPlayer _Player;
  CUserVideoData _UserData;
};
