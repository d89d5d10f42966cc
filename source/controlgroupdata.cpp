#include "controlgroupdata.h"

#include "qor_parser/reader.h"
#include "qor_parser/writer.h"

#include "tavo_tokens.h"

void SControlGroupData::WriteMembers(CWriter& Writer)
{
  if (_Id.GetType() != 0 || _Id.GetID() != 0)
    WriteKeyCID(Writer, _id_, _Id);
  if (_nProvince > 0)
    Writer.WriteInt(_province_, _nProvince);
  if (_nAir > 0)
    Writer.WriteInt(_air_, _nAir);
  if (_nNaval > 0)
    Writer.WriteInt(_naval_, _nNaval);
}

void SControlGroupData::ReadMember(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _id_:
    ReadCID(Reader, _Id);
    return;
  case _province_:
    if (!Reader.RefuseBlockValue())
      Reader.ReadInt(_nProvince);
    return;
  case _naval_:
    if (!Reader.RefuseBlockValue())
      Reader.ReadInt(_nNaval);
    return;
  case _air_:
    if (!Reader.RefuseBlockValue())
      Reader.ReadInt(_nAir);
    return;
  default:
    Reader.SkipValue();
    return;
  }
}
