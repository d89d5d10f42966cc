#include "characters/character.h"

#include "dynamicvariables.h"
#include "characters/unitleader.h"
#include "variables.h"

CCharacter::CCharacter(const CID& Id) : CReferenceObject(Id), _pVariables(new CVariables(&UnitLeaderDynamicVariables()))
{
  _pVariables->SetSeed(static_cast<int32_t>(Id.GetHash()));
}

CCharacter::~CCharacter() = default;

CUnitLeader* CCharacter::GetUnitLeaderRole() const { return _UnitLeaderRole.GetPtr(); }

void CCharacter::SetUnitLeaderRole(CUnitLeader* pLeader)
{
  _UnitLeaderRole = CRef<CUnitLeader>(pLeader != nullptr ? pLeader->GetId() : NOID);
}

const CVariables& CCharacter::GetVariables() const { return *_pVariables; }

CVariables& CCharacter::AccessVariables() { return *_pVariables; }
