#include "uservideodata.h"

#include "videoitem.h"

#include "qor_parser/lexer.h"
#include "qor_parser/reader.h"
#include "qor_parser/writer.h"
#include "tavo_tokens.h"

#include "qor_core/file.h"
#include "qor_core/log.h"
#include "qor_core/virtualfilesystem.h"
#include "qor_core/virtualfilesystem_physfs.h"

namespace
{
// A name that would not read back as one word is quoted; a leading '@'
// would read as a script constant.
void WriteVideoWordList(CWriter& Writer, int32_t nKey, const CQorArray<CString>& Words)
{
  if (Words.IsEmpty())
    return;
  Writer.WriteIndentedKey(nKey);
  Writer.BeginBlock();
  for (const CString& sWord : Words)
  {
    Writer.WriteIndent();
    const bool bBare = CTextLexer::IsWord(sWord) && sWord[0] != '@';
    Writer.WriteBareString(sWord, false, bBare);
  }
  Writer.EndBlock();
}
} // namespace

CUserVideoData::CUserVideoData() = default;

CUserVideoData::~CUserVideoData() = default;

void CUserVideoData::ReadMember(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _consumed_:
    ReadVideoWordList(Reader, _Consumed);
    return;
  case _hide_:
    ReadVideoWordList(Reader, _Hide);
    return;
  case _aggression_enabled_:
    if (!Reader.RefuseBlockValue())
      Reader.ReadBool(_bAggressionEnabled);
    return;
  default:
    Reader.ErrorAndSkipValue("Invalid token for user video data");
    return;
  }
}

void CUserVideoData::WriteMembers(CWriter& Writer)
{
  Writer.WriteBool(_aggression_enabled_, _bAggressionEnabled);
  WriteVideoWordList(Writer, _consumed_, _Consumed);
  WriteVideoWordList(Writer, _hide_, _Hide);
}

bool CUserVideoData::Load()
{
  _Consumed.Clear();
  _Hide.Clear();
  _bAggressionEnabled = false;
  if (!VFSExists(USER_VIDEO_DATA_FILE))
    return false;
  CTextLexer Lexer(CString(USER_VIDEO_DATA_FILE), 1);
  CReader Reader(&Lexer);
  Reader.ReadObject(*this);
  return true;
}

bool CUserVideoData::Save()
{
  try
  {
    CArchiveFile File(CString(USER_VIDEO_DATA_TEMP_FILE), 1, 1);
    {
      CWriter Writer(&File, false);
      Writer.WriteTopLevel(*this);
    }
    if (!File.Flush())
      throw CFileException(__LINE__, __FILE__, "Could not write " + CString(USER_VIDEO_DATA_TEMP_FILE));
  }
  catch (const CFileException& Exception)
  {
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR)
        << "failed to write the user's video data: " << Exception.GetMessage().c_str() << "\n";
    return false;
  }
  if (VFSExists(USER_VIDEO_DATA_FILE))
    VFSDelete(USER_VIDEO_DATA_FILE);
  VFSRename(USER_VIDEO_DATA_TEMP_FILE, USER_VIDEO_DATA_FILE);
  // The written record stays under its temporary name when the rename fails.
  return !VFSExists(USER_VIDEO_DATA_TEMP_FILE);
}

bool CUserVideoData::ResetPlayed()
{
  _Consumed.Clear();
  _Hide.Clear();
  return Save();
}
