#pragma once
// CCountryColors: a country's colours, the map colour and the interface
// colour, with a byte of flags telling which of the two were read (1: the
// map colour, 2: the interface colour). The game state keeps one record per
// tag text, filled from the country colour file; a country shows one and
// falls back to its original one.
//
// Two records are equal when all eight components are exactly equal (a NaN
// component makes them unequal); the flags do not count.
//
// Reading the colour file's entries (with the global hue, saturation and
// brightness adjustments) belongs to the country's colours and is not here
// yet: a record is built from two colours.

#include "karvanelib/color.h"
#include "qor_parser/persistent.h"

#include <cstdint>

class CCountryColors : public CPersistent
{
public:
  static constexpr uint8_t MAP_COLOR_READ = 1;
  static constexpr uint8_t INTERFACE_COLOR_READ = 2;

  // Both opaque white, nothing read.
  CCountryColors() = default;
  CCountryColors(const CColor& MapColor, const CColor& InterfaceColor, uint8_t nFlags);
  CCountryColors(const CCountryColors&) = default;
  CCountryColors& operator=(const CCountryColors&) = default;

  const CColor& GetMapColor() const { return _MapColor; }
  const CColor& GetInterfaceColor() const { return _InterfaceColor; }
  uint8_t GetFlags() const { return _nFlags; }

  bool operator==(const CCountryColors& Other) const;
  bool operator!=(const CCountryColors& Other) const { return !(*this == Other); }

private:
  CColor _MapColor;
  CColor _InterfaceColor;
  uint8_t _nFlags = 0;
};
