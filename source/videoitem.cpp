#include "videoitem.h"

#include "eventscope.h"

#include "qor_parser/qor_parser.h"
#include "qor_parser/reader.h"
#include "tavo_tokens.h"

void ReadVideoWordList(CReader& Reader, CQorArray<CString>& Words)
{
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Expected start of list");
    return;
  }
  Words.Clear();
  ReadStringArray(Reader, Words);
}

CVideoItem::CVideoItem(const CString& sName) : _Name(sName) {}

CVideoItem::~CVideoItem() = default;

void CVideoItem::ReadMember(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _custom_icon_:
    if (!Reader.RefuseBlockValue())
      Reader.ReadString(_CustomIcon);
    return;
  case _video_:
    if (!Reader.RefuseBlockValue())
      Reader.ReadString(_Video);
    return;
  case _title_:
    if (!Reader.RefuseBlockValue())
      Reader.ReadString(_Title);
    return;
  case _trigger_:
    _Trigger = CAndTrigger();
    _Trigger.Read(Reader, SCOPE_TYPE_COUNTRY);
    return;
  case _alerts_:
    ReadVideoWordList(Reader, _Alerts);
    return;
  default:
    Reader.ErrorAndSkipValue("Invalid token for video item");
    return;
  }
}
