#pragma once
// CPowerBalanceTrigger: the base of the balance-of-power triggers, which name
// the balance they test by its id inside their block:
//
//   has_power_balance = { id = power_balance_id }
//
// The base reads the id as the effects' base does (effects/
// powerbalanceeffect.h); the keyword classes and their tests come with the
// balance of power.

#include "triggers/trigger.h"

#include "qor_parser/hashedstring.h"

class CPowerBalanceTrigger : public CTrigger
{
public:
  // The block holds the id, no child triggers.
  void ReadMember(CReader& Reader, int32_t nKey, int32_t nScopeType) override;

  // Empty until an "id" is read.
  const CHashedString& GetPowerBalanceId() const { return _PowerBalanceId; }

private:
  CHashedString _PowerBalanceId;
};
