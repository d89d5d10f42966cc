#pragma once
// CAce: an air ace, a reference object named by its CID. Scopes and saved
// event targets hold aces by that id.
//
// So far an ace is its id; its names, wing and mission join it with the air
// warfare subsystem.

#include "karvanelib/id.h"

class CAce : public CReferenceObject
{
public:
  // Registers the ace under Id.
  explicit CAce(const CID& Id) : CReferenceObject(Id) {}
};
