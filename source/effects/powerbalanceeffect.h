#pragma once
// CPowerBalanceEffect: the base of the balance-of-power effects, which name
// the balance they act on by its id inside their block:
//
//   remove_power_balance = { id = power_balance_id }
//
// The base reads that id (ReadPowerBalanceId); the keyword classes, their
// execution and the post-load check that the balance exists come with the
// balance of power. CPowerBalanceTrigger (triggers/powerbalancetrigger.h)
// reads its id the same way.

#include "effects/effect.h"

#include "qor_parser/hashedstring.h"

// The id member of a balance-of-power block: "id" replaces the id (text as
// written, hash ignoring case); any other key is an "Unexpected token" and
// its value is skipped.
void ReadPowerBalanceId(CReader& Reader, int32_t nKey, CHashedString& Id);

class CPowerBalanceEffect : public CEffect
{
public:
  // The block holds the id, no child effects.
  void ReadMember(CReader& Reader, int32_t nKey, int32_t nScopeType) override;

  // Empty until an "id" is read.
  const CHashedString& GetPowerBalanceId() const { return _PowerBalanceId; }

private:
  CHashedString _PowerBalanceId;
};
