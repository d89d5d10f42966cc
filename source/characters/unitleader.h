#pragma once
// CUnitLeader: the military role a character can take: a corps commander, a
// field marshal, a navy leader or an operative. It is a reference object
// named by its CID and belongs to its character (GetCharacter), which in
// turn names it as its role (CCharacter::GetUnitLeaderRole). The game state
// lists every leader by a leader index (gamestate.h, "Records"), which the
// leader keeps.
//
// So far a leader is its kind, its character and its leader index: what
// scopes ask when they tell army leaders, navy leaders and operatives apart,
// and what the game state's records keep. Skills, traits, modifiers and
// orders join it with the characters subsystem.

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
  // Not registered, a corps commander without a character.
  CUnitLeader() = default;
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

  // Its place in the game state's list; 0 until it is listed.
  int32_t GetLeaderIndex() const { return _nLeaderIndex; }
  void SetLeaderIndex(int32_t nIndex) { _nLeaderIndex = nIndex; }

private:
  EUnitLeaderType _eType = EUnitLeaderType::CorpsCommander;
  CRef<CCharacter> _Character;
  int32_t _nLeaderIndex = 0;
};
