#pragma once
// IDiplomacyStatus: a country's diplomatic state, as code that may run without
// a loaded game sees it (ICountry::GetDiplomacyStatus). The game's
// CDiplomacyStatus implements it; the self-checks substitute mocks.

#include "icountrytag.h"
#include "qor_core/qorarray.h"

class IRelation;
class IRelationStatus;

class IDiplomacyStatus
{
public:
  virtual ~IDiplomacyStatus() = default;

  // The relations in force for this country, in the order they were made.
  virtual const CQorArray<IRelation*, int>& GetAllActiveRelations() const = 0;
  // True when both countries belong to one faction (and there is one).
  virtual bool HasSameNonNullFaction(ICountryTagRef Other) const = 0;
  // Everything between this country and the other, seen from this one; null
  // when the game keeps nothing for the pair.
  virtual const IRelationStatus* GetRelationStatus(ICountryTagRef Other) const = 0;
};
