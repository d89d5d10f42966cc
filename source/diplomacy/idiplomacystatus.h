#pragma once
// IDiplomacyStatus: a country's diplomatic state, as code that may run without
// a loaded game sees it (ICountry::GetDiplomacyStatus) and as the country's
// own queries read it (CCountry::GetDiplomacy). The game's CDiplomacyStatus
// implements it; the self-checks and tests substitute mocks.
//
// Countries are named by ICountryTagRef; two references name the same
// country when their GetIndex agree. Lists of countries the game keeps as
// tags come back as CCountryTag.

#include "countrytag.h"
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

  // Mode 0: the country has an enemy at war or holds a war relation. Mode 1:
  // it holds a war relation against a country that is no government in
  // exile.
  virtual bool IsAtWar(int nMode) const = 0;
  // The countries this one fights, directly or through its allies' wars.
  virtual const CQorArray<CCountryTag>& GetEnemiesAtWar() const = 0;
  // True when the country's faction lists Other among its members.
  virtual bool HasFactionMember(ICountryTagRef Other) const = 0;
  // True when the country has a faction and is its first member.
  virtual bool IsFactionLeader() const = 0;
  // The country holds a war relation in which it attacks (defends). The
  // relations code answers; until then no war is either.
  virtual bool HasOffensiveWarRelation() const { return false; }
  virtual bool HasDefensiveWarRelation() const { return false; }
};
