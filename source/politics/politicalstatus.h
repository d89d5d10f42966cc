#pragma once
// CPoliticalStatus: a country's politics: its parties, the ruling party,
// ideas, elections and political power. The country owns it
// (CCountry::GetPoliticalStatus).
//
// So far the status holds only its ruling party, which is null until the
// politics subsystem initialises the parties; everything that asks for the
// government (CEventScope::GetGovernmentIdeology) then reads "none".

class CPoliticalParty;

class CPoliticalStatus
{
public:
  // The ruling party, one of the country's parties; null before
  // initialisation.
  CPoliticalParty* GetRulingParty() const { return _pRulingParty; }

private:
  CPoliticalParty* _pRulingParty = nullptr;
};
