#include "selectiongroupwriter.h"

#include "qor_parser/lexertoken.h"
#include "qor_parser/reader.h"
#include "qor_parser/writer.h"

#include "tavo_tokens.h"

namespace
{
// The entries of one group as the block of its number.
class CControlGroupBlock : public CPersistent
{
public:
  explicit CControlGroupBlock(CQorArray<SControlGroupData>& Entries) : _Entries(Entries) {}

  void WriteMembers(CWriter& Writer) override
  {
    for (SControlGroupData& Entry : _Entries)
    {
      Writer.WriteIndent();
      Entry.Write(Writer);
    }
  }

private:
  CQorArray<SControlGroupData>& _Entries;
};

// Whether the key is a number (a text key in the binary form), and which.
bool ReadGroupNumber(const LexerToken& Key, int32_t& nGroup)
{
  if (Key.GetType() != LEXER_TOKEN_NUMBER && Key.GetType() != LEXER_TOKEN_STRING)
    return false;
  return Key.ToInt(nGroup);
}
} // namespace

CSelectionGroupWriter::CSelectionGroupWriter(CCountryTag Tag,
                                             const CQorArray<SControlGroupData> (&Groups)[CONTROL_GROUP_COUNT])
    : _Tag(Tag)
{
  for (int32_t i = 0; i < CONTROL_GROUP_COUNT; ++i)
    _Groups[i] = Groups[i];
}

bool CSelectionGroupWriter::HasEntries(const CQorArray<SControlGroupData> (&Groups)[CONTROL_GROUP_COUNT])
{
  for (const CQorArray<SControlGroupData>& Group : Groups)
    if (!Group.IsEmpty())
      return true;
  return false;
}

void CSelectionGroupWriter::WriteMembers(CWriter& Writer)
{
  Writer.WriteString(_tag_, _Tag.GetLinkTagText());
  for (int32_t i = 0; i < CONTROL_GROUP_COUNT; ++i)
  {
    if (_Groups[i].IsEmpty())
      continue;
    CControlGroupBlock Block(_Groups[i]);
    Writer.WriteNamedObject(CString::FromInt(i), &Block);
  }
}

void CSelectionGroupWriter::ReadMember(CReader& Reader, int32_t nToken)
{
  if (nToken == _tag_)
  {
    CString sTag;
    if (!Reader.RefuseBlockValue() && Reader.ReadString(sTag))
      _Tag = CCountryTag::FromString(sTag);
    return;
  }
  int32_t nGroup = -1;
  if (!ReadGroupNumber(Reader.GetLeft(), nGroup))
  {
    CPersistent::ReadMember(Reader, nToken);
    return;
  }
  if (nGroup < 0 || nGroup >= CONTROL_GROUP_COUNT)
  {
    Reader.ErrorAndSkipValue("Group index is out of bounds");
    return;
  }
  ReadGroup(Reader, nGroup);
}

void CSelectionGroupWriter::ReadGroup(CReader& Reader, int32_t nGroup)
{
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Expected start of list");
    return;
  }
  CQorArray<SControlGroupData>& Group = _Groups[nGroup];
  Group.Clear();
  while (Reader.NextInBlock())
  {
    Reader.ReadNextToken();
    if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
    {
      Reader.ReportMalformedToken();
      continue;
    }
    Reader.ReadObject(*Group.PushBack(SControlGroupData()));
  }
}
