#pragma once
// CStrategicRegion: a strategic region of the running game. The game state
// owns the regions in its region array, each at its index
// (CGameState::AddStrategicRegion, GetStrategicRegion); index 0 is never a
// region.
//
// So far a region is its index, which scopes save and find it again by. Its
// template, provinces, neighbours and ranges join it with the map.

#include <cstdint>

class CStrategicRegion
{
public:
  explicit CStrategicRegion(int32_t nIndex) : _nIndex(nIndex) {}

  int32_t GetIndex() const { return _nIndex; }

private:
  int32_t _nIndex;
};
