#pragma once
// CSelectable: the base of every map object a player can pick (divisions,
// fleets, air wings, battles, operatives). It knows its kind, fixed at
// construction, and whether it is in the idler's selection. The kinds:
//
//   0 division   1 task force   2 air wing   3 battle
//   11 fleet     12 operative   13 railway gun
//
// The game's lists of units name unit kinds with these numbers too.

#include <cstdint>

enum ESelectableKind : int32_t
{
  SELECTABLE_ARMY = 0,
  SELECTABLE_TASK_FORCE = 1,
  SELECTABLE_AIR_WING = 2,
  SELECTABLE_BATTLE = 3,
  SELECTABLE_FLEET = 11,
  SELECTABLE_OPERATIVE = 12,
  SELECTABLE_RAILWAY_GUN = 13,
};

class CSelectable
{
public:
  explicit CSelectable(int32_t nKind) : _nKind(nKind) {}
  virtual ~CSelectable();
  CSelectable(const CSelectable&) = delete;
  CSelectable& operator=(const CSelectable&) = delete;

  int32_t GetKind() const { return _nKind; }
  // True exactly while the object is in the selection.
  bool IsSelected() const { return _bSelected; }
  // The selection refuses an object that answers false.
  virtual bool CanBeSelected() const { return true; }

private:
  int32_t _nKind;
  bool _bSelected = false;
};
