// The event scope's services to script loading and the script subsystems:
// the post-load validation pass of script objects and the scope's government.

#include "eventscope.h"

#include "country.h"
#include "effects/effect.h"
#include "politics/politicalparty.h"
#include "politics/politicalstatus.h"
#include "scopedvariablewithpostvalidate.h"
#include "triggers/trigger.h"

void ValidateScriptObjects()
{
  CTriggerDataBase& Triggers = CTriggerDataBase::GetInstance();
  Triggers.RegisterGameVariables();
  PostValidateScopedVariables();
  Triggers.ValidateAll();
  CEffectDataBase::GetInstance().ValidateAll();
}

const CIdeology* CEventScope::GetGovernmentIdeology() const
{
  const CCountry* pCountry = _Tag.FindCountry();
  if (pCountry == nullptr)
    return nullptr;
  const CPoliticalStatus* pPolitics = pCountry->GetPoliticalStatus();
  if (pPolitics == nullptr)
    return nullptr;
  const CPoliticalParty* pRulingParty = pPolitics->GetRulingParty();
  return pRulingParty == nullptr ? nullptr : pRulingParty->GetIdeology();
}
