#pragma once
// CCountryInterface: a game country seen through the game interfaces
// (icountrytag.h, icountry.h), so that game code can hand its countries to
// code written against them: the diplomacy reads of IDiplomacyStatus take
// the other country as an ICountryTagRef.
//
//   const CCountryInterface Other(*OtherTag.GetCountry());
//   Diplomacy.GetRelationStatus(Other.GetRef());
//
// As a tag it stands for the country's index (GetIndex is the country index
// of its tag); as a country its diplomacy is what the country's queries read
// (CCountry::GetDiplomacy). A small view: the country must outlive it, and
// references made from it must not outlive it.

#include "icountry.h"
#include "icountrytag.h"

class CCountry;

class CCountryInterface final : public ICountryTag, public ICountry
{
public:
  explicit CCountryInterface(const CCountry& Country) : _pCountry(&Country) {}

  int GetIndex() const override;
  CString GetTag() const override;
  const ICountry& GetCountry() const override { return *this; }
  const IDiplomacyStatus& GetDiplomacyStatus() const override;

  ICountryTagRef GetRef() const { return ICountryTagRef(*this); }

private:
  const CCountry* _pCountry;
};
