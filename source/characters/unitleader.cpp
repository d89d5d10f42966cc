#include "characters/unitleader.h"

#include "characters/character.h"

CUnitLeader::CUnitLeader(const CID& Id, EUnitLeaderType eType, CCharacter* pCharacter)
    : CReferenceObject(Id), _eType(eType), _Character(pCharacter != nullptr ? pCharacter->GetId() : NOID)
{
}

CUnitLeader::~CUnitLeader() = default;

CCharacter* CUnitLeader::GetCharacter() const { return _Character.GetPtr(); }
