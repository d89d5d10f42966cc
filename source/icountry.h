#pragma once
// ICountry: a country seen through an interface (see icountrytag.h for why
// such interfaces exist). Only what interface-based game code reads is here.

class IDiplomacyStatus;

class ICountry
{
public:
  virtual ~ICountry() = default;

  virtual const IDiplomacyStatus& GetDiplomacyStatus() const = 0;
};
