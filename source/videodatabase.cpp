#include "videodatabase.h"

#include "qor_console/console/consolecmdmanager.h"
#include "qor_parser/lexer.h"
#include "qor_parser/reader.h"

#include "qor_core/virtualfilesystem_physfs.h"

CVideoDatabase::CVideoDatabase() = default;

CVideoDatabase::~CVideoDatabase() = default;

void CVideoDatabase::Clear()
{
  _Items.Clear();
}

void CVideoDatabase::Load(const CString& sFolder)
{
  CQorArray<CString> Files;
  VFSGetFiles(sFolder.c_str(), Files, nullptr, nullptr, 0);
  for (const CString& sFile : Files)
  {
    CTextLexer Lexer(sFolder + "/" + sFile, 1);
    CReader Reader(&Lexer);
    ReadVideoFile(Reader);
  }
}

void CVideoDatabase::ReadVideoFile(CReader& Reader)
{
  while (Reader.ReadStatement(false))
  {
    if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
      Reader.ErrorAndSkipValue("Expected opening brace");
    else
      Reader.ReadObject(*_Items.PushBack(CVideoItem(CString(Reader.GetLeft().GetString()))));
    if (!Reader.HasNoErrors())
      Reader.ReportErrors();
  }
}

namespace
{
// "reload_video_player": a developer's reload of the video definitions.
SConsoleCommandResult ReloadVideoPlayerCommand(const CQorArray<CString>& /*Arguments*/, int64_t /*nUserData*/)
{
  CVideoDatabase& Videos = CVideoDatabase::AccessInstance();
  Videos.Clear();
  Videos.Load(VIDEO_DEFINITIONS_FOLDER);
  return {true, "Video database and video player reset"};
}

const bool s_bReloadVideoPlayerRegistered = []
{
  SConsoleCommandEntry Entry;
  Entry._Name = "reload_video_player";
  Entry._Description = "Reload video data in the video player and database";
  Entry._pAction = &ReloadVideoPlayerCommand;
  CConsoleCmdManager::Get().AddCommand(Entry);
  return true;
}();
} // namespace
