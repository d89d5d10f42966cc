#include "air/airwingtimedreinforcemnetdisabler.h"

#include "qor_parser/qor_parser.h"
#include "qor_parser/reader.h"
#include "qor_parser/writer.h"
#include "tavo_tokens.h"

void CAirWingTimedReinforcemnetDisabler::Write(CWriter& Writer) const
{
  Writer.BeginBlock();
  Writer.WriteInt(_remaining_hours_, _RemainingHours);
  Writer.WriteBool(_should_start_on_transfer_, _bTransferPending);
  Writer.EndBlock();
}

void CAirWingTimedReinforcemnetDisabler::ReadMember(CReader& Reader, int32_t nToken)
{
  const bool bKnown = nToken == _remaining_hours_ || nToken == _should_start_on_transfer_;
  if (bKnown && Reader.RefuseBlockValue())
    return;
  switch (nToken)
  {
  case _remaining_hours_:
    Reader.ReadInt(_RemainingHours);
    break;
  case _should_start_on_transfer_:
    Reader.ReadBool(_bTransferPending);
    break;
  default:
    Reader.UnexpectedToken();
    break;
  }
}

bool CAirWingTimedReinforcemnetDisabler::Read(CReader& Reader)
{
  return ReadKeyedRecord(Reader, *this,
                         [](CReader& R, CAirWingTimedReinforcemnetDisabler& Disabler, int32_t nToken)
                         {
                           Disabler.ReadMember(R, nToken);
                           return true;
                         });
}
