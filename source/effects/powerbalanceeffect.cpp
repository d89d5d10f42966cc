#include "effects/powerbalanceeffect.h"

#include "qor_parser/reader.h"

#include "tavo_tokens.h"

void ReadPowerBalanceId(CReader& Reader, int32_t nKey, CHashedString& Id)
{
  if (nKey == _id_)
    Reader.ReadHashedString(Id);
  else
    Reader.UnexpectedToken();
}

void CPowerBalanceEffect::ReadMember(CReader& Reader, int32_t nKey, int32_t /*nScopeType*/)
{
  ReadPowerBalanceId(Reader, nKey, _PowerBalanceId);
}
