#pragma once
// IRelation: one relation in force between two countries
// (IDiplomacyStatus::GetAllActiveRelations), as code that may run without a
// loaded game sees it. The game's CRelation family implements it.

#include "icountrytag.h"
#include "qor_parser/lexertoken.h"

class IRelation
{
public:
  virtual ~IRelation() = default;

  // The kind of relation as its script keyword (_war_relation_ for a war).
  virtual LexerToken GetToken() const = 0;
  // The party that is not Party. Naming neither party is the caller's fault;
  // implementations report it.
  virtual ICountryTagRef GetOther(ICountryTagRef Party) const = 0;
};
