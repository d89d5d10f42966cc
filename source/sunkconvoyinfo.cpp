#include "sunkconvoyinfo.h"

#include "qor_parser/reader.h"
#include "qor_parser/writer.h"

#include "tavo_tokens.h"

CSunkConvoyInfo::~CSunkConvoyInfo() = default;

void CSunkConvoyInfo::Init(int32_t nMonthKey, CCountryTag First, CCountryTag Second)
{
  _nMonthKey = nMonthKey;
  _First = First;
  _Second = Second;
}

void CSunkConvoyInfo::WriteMembers(CWriter& Writer)
{
  Writer.WriteInt(_month_, _nMonthKey);
  Writer.WriteInt(_convoys_, _nCount);
  WriteCountryTag(Writer, _killer_country_, _First);
  WriteCountryTag(Writer, _owner_, _Second);
}

void CSunkConvoyInfo::ReadMember(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _month_:
    if (!Reader.RefuseBlockValue())
      Reader.ReadInt(_nMonthKey);
    return;
  case _convoys_:
    if (!Reader.RefuseBlockValue())
      Reader.ReadInt(_nCount);
    return;
  case _killer_country_:
    ReadCountryTag(Reader, _First);
    return;
  case _owner_:
    ReadCountryTag(Reader, _Second);
    return;
  default:
    Reader.SkipValue();
    return;
  }
}
