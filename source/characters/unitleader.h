#pragma once
// CUnitLeader: a leader of armies, navies or operatives. Others refer to it by
// its id (it is a reference object); the game state lists every leader by a
// leader index (gamestate.h, "Records"), which the leader keeps. So far the
// leader holds that index; skills, traits and the rest join it with the
// characters subsystem.

#include "karvanelib/id.h"

#include <cstdint>

class CUnitLeader : public CReferenceObject
{
public:
  CUnitLeader() = default;
  ~CUnitLeader() override;

  // Its place in the game state's list; 0 until it is listed.
  int32_t GetLeaderIndex() const { return _nLeaderIndex; }
  void SetLeaderIndex(int32_t nIndex) { _nLeaderIndex = nIndex; }

private:
  int32_t _nLeaderIndex = 0;
};
