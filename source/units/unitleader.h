#pragma once
// CUnitLeader: the military role a character can take: a corps commander, a
// field marshal, a navy leader or an operative. It is a reference object
// named by its CID and belongs to its character (GetCharacter), which in
// turn names it as its role (CCharacter::GetUnitLeaderRole).
//
// So far a leader is its kind and its character: what scopes ask when they
// tell army leaders, navy leaders and operatives apart. Skills, traits,
// modifiers and orders join it with the characters subsystem.

#include "karvanelib/id.h"
#include "karvanelib/ref.h"

#include <cstdint>

class CCharacter;

enum class EUnitLeaderType : int32_t
{
  CorpsCommander = 0,
  FieldMarshal = 1,
  Navy = 2,
  Operative = 3,
};

class CUnitLeader : public CReferenceObject
{
public:
  // Registers the leader under Id; a null character leaves it without one.
  CUnitLeader(const CID& Id, EUnitLeaderType eType, CCharacter* pCharacter);
  ~CUnitLeader() override;

  EUnitLeaderType GetLeaderType() const { return _eType; }
  // Corps commanders and field marshals.
  bool IsArmyLeader() const
  {
    return _eType == EUnitLeaderType::CorpsCommander || _eType == EUnitLeaderType::FieldMarshal;
  }
  // Null without a character, or when it is gone.
  CCharacter* GetCharacter() const;

private:
  EUnitLeaderType _eType;
  CRef<CCharacter> _Character;
};
