#pragma once
// ICurrentGameState: the current game state, as code that may run without a
// loaded game sees it. The game state implements it; the self-checks
// substitute a mock.
//
// Countries are named three ways: by tag reference, by tag text and by
// country-link index (which the game state turns into an index in the country
// database and into the tag text).

#include "qor_core/text.h"

class ICountry;
class ICountryTagRef;

class ICurrentGameState
{
public:
  virtual ~ICurrentGameState() = default;

  virtual bool IsInitialized() const = 0;
  virtual const ICountry& GetCountry(const ICountryTagRef& Tag) const = 0;
  virtual ICountry& AccessCountry(const ICountryTagRef& Tag) = 0;
  virtual int FindCountryLinkIndexFromTag(const CString& sTag) const = 0;
  virtual int FindCountryLinkIndexFromCountryIndex(int nCountryIndex) const = 0;
  // The index in the country database of a country-link index.
  virtual int GetCountryLinkIndexValue(int nLinkIndex) const = 0;
  virtual CString GetCountryLinkTagValue(int nLinkIndex) const = 0;
};
