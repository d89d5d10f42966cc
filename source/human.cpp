#include "human.h"

#include "qor_parser/qor_parser.h"
#include "qor_parser/reader.h"
#include "qor_parser/writer.h"

#include "tavo_tokens.h"

CHuman::CHuman() = default;

CHuman::CHuman(const CString& sUser, const CString& sName, int32_t nMachineId, bool bHotJoined)
    : _User(sUser), _Name(sName), _nMachineId(nMachineId)
{
  if (bHotJoined)
    _nFlags |= FLAG_HOT_JOINED;
}

CHuman::~CHuman() = default;

void CHuman::WriteMembers(CWriter& Writer)
{
  Writer.WriteString(_user_, _User);
  Writer.WriteBool(_country_leader_, HasFlags(FLAG_COUNTRY_LEADER));
  if (_nMachineId != NO_MACHINE)
    Writer.WriteInt(_id_, _nMachineId);
  Writer.WriteIntList(_pinned_strategic_regions_, _PinnedStrategicRegions);
}

void CHuman::ReadMember(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _user_:
    if (!Reader.RefuseBlockValue())
      Reader.ReadString(_User);
    return;
  case _country_leader_:
  {
    bool bLeader = false;
    if (Reader.RefuseBlockValue() || !Reader.ReadBool(bLeader))
      return;
    if (bLeader)
      SetFlags(FLAG_COUNTRY_LEADER);
    else
      ClearFlags(FLAG_COUNTRY_LEADER);
    return;
  }
  case _id_:
    if (!Reader.RefuseBlockValue())
      Reader.ReadInt(_nMachineId);
    return;
  case _pinned_strategic_regions_:
    if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
    {
      Reader.ErrorAndSkipValue("Expected start of list");
      return;
    }
    _PinnedStrategicRegions.Clear();
    ReadIntArray(Reader, _PinnedStrategicRegions);
    return;
  case _pinned_theatres_:
    // Saves of older versions; the regions replaced the theatres.
    Reader.SkipValue();
    return;
  default:
    CPersistent::ReadMember(Reader, nToken);
    return;
  }
}
