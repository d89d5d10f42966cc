#include "triggers/powerbalancetrigger.h"

#include "effects/powerbalanceeffect.h"

void CPowerBalanceTrigger::ReadMember(CReader& Reader, int32_t nKey, int32_t /*nScopeType*/)
{
  ReadPowerBalanceId(Reader, nKey, _PowerBalanceId);
}
