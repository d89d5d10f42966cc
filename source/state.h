#pragma once
// CState: a state of the running game, made from its static template
// (CStateTemplate, statetemplate.h). The game state will own the states in
// its state array, indexed by id; for now their owner makes them with their
// id and template.
//
// So far a state answers what the strategic regions ask of it: its id and
// its template, whose centre the regions measure to. Its provinces, owner,
// controller and the rest join it with the subsystems that keep them.

#include <cstdint>

class CStateTemplate;

class CState
{
public:
  // The template must outlive the state.
  CState(int32_t nId, const CStateTemplate& Template) : _pTemplate(&Template), _nId(nId) {}

  int32_t GetId() const { return _nId; }
  const CStateTemplate& GetTemplate() const { return *_pTemplate; }

private:
  const CStateTemplate* _pTemplate;
  int32_t _nId;
};
