#pragma once
// CPoliticalParty: one ideology's party within one country's politics
// (politicalstatus.h). So far a party knows its ideology; popularity,
// leaders and names come with the politics subsystem.

class CIdeology;

class CPoliticalParty
{
public:
  explicit CPoliticalParty(const CIdeology* pIdeology) : _pIdeology(pIdeology) {}

  const CIdeology* GetIdeology() const { return _pIdeology; }

private:
  const CIdeology* _pIdeology;
};
