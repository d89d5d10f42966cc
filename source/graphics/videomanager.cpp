#include "graphics/videomanager.h"

#include "qor_console/console/consolecmdmanager.h"

CVideoManager& CVideoManager::Get()
{
  static CVideoManager s_Manager;
  return s_Manager;
}

namespace
{
// "reset_played_videos": forgets which videos the user has seen or hidden.
SConsoleCommandResult ResetPlayedVideosCommand(const CQorArray<CString>& /*Arguments*/, int64_t /*nUserData*/)
{
  if (!CVideoManager::Get().AccessUserData().ResetPlayed())
    return {false, CString("Could not write ") + USER_VIDEO_DATA_FILE};
  return {true, "Played videos has been reset"};
}

const bool s_bResetPlayedVideosRegistered = []
{
  SConsoleCommandEntry Entry;
  Entry._Name = "reset_played_videos";
  Entry._Description = "Reset played videos";
  Entry._pAction = &ResetPlayedVideosCommand;
  CConsoleCmdManager::Get().AddCommand(Entry);
  return true;
}();
} // namespace
