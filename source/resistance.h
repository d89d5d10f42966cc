#pragma once
// CResistance: a state's record of the resistance against those who occupy
// it, embedded in every state (state.h).
//
// So far it holds the occupied country: the country the resistance of the
// state stands for while another controls it (the empty tag while nobody is
// occupied). The resistance and compliance values, their daily change, the
// garrisons and the occupation modifiers come with the occupation subsystem,
// which starts and ends the record as control of the state changes.

#include "countrytag.h"

class CResistance
{
public:
  CCountryTag GetOccupiedCountryTag() const { return _OccupiedCountryTag; }
  void SetOccupiedCountryTag(CCountryTag Tag) { _OccupiedCountryTag = Tag; }

private:
  CCountryTag _OccupiedCountryTag;
};
