#pragma once
// CCountryAI: the AI of one country. The country makes it for its country
// index when it is initialised (CCountry::Initialize), owns it and deletes it
// when it is reset; a country that was reset and not yet initialised has
// none.
//
// So far the AI knows the country it plays for; its strategies, modules and
// ministers join it with the AI subsystem.

#include <cstdint>

class CCountryAI
{
public:
  explicit CCountryAI(int32_t nCountryIndex) : _nCountryIndex(nCountryIndex) {}
  CCountryAI(const CCountryAI&) = delete;
  CCountryAI& operator=(const CCountryAI&) = delete;

  int32_t GetCountryIndex() const { return _nCountryIndex; }

private:
  int32_t _nCountryIndex;
};
