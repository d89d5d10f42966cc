#pragma once
// CCountryManpower: the manpower a country has at its disposal, and the
// separate pool of a government in exile. Owned by its country.
//
// So far it takes manpower in (disbanded units return theirs here); the
// pools' growth, their use by divisions and the per-state pools join it with
// the country's manpower.
//
// Main thread only.

#include <cstdint>

class CCountryManpower
{
public:
  // AddManpower's flags.
  static constexpr uint32_t MANPOWER_TO_EXILE = 1u;

  // Adds nAmount to the manpower, or with MANPOWER_TO_EXILE to the exile
  // manpower.
  void AddManpower(int64_t nAmount, uint32_t nFlags);

  int64_t GetManpower() const { return _nManpower; }
  int64_t GetExileManpower() const { return _nExileManpower; }

private:
  int64_t _nManpower = 0;
  int64_t _nExileManpower = 0;
};
