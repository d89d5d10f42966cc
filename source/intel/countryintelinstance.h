#pragma once
// SCountryIntelInstance: what one country knows about another, as four
// fixed-point amounts. It is the unit of every intel quantity of the game:
// intel held, what a source contributes, caps, base values and factors.
// All zero is "nothing known"; in zero-initialised storage it starts so.
//
// The helpers below work component by component, in CFixedPoint arithmetic
// (products truncate toward zero).

#include "qor_core/fixed.h"

#include <algorithm>

struct SCountryIntelInstance
{
  CFixedPoint _Civilian;
  CFixedPoint _Army;
  CFixedPoint _Navy;
  CFixedPoint _Air;

  bool operator==(const SCountryIntelInstance&) const = default;

  SCountryIntelInstance& operator+=(const SCountryIntelInstance& Other)
  {
    _Civilian += Other._Civilian;
    _Army += Other._Army;
    _Navy += Other._Navy;
    _Air += Other._Air;
    return *this;
  }

  // Each component times the same factor.
  SCountryIntelInstance Scaled(CFixedPoint Factor) const
  {
    return {_Civilian * Factor, _Army * Factor, _Navy * Factor, _Air * Factor};
  }
  // Each component times its own factor.
  SCountryIntelInstance Scaled(const SCountryIntelInstance& Factors) const
  {
    return {_Civilian * Factors._Civilian, _Army * Factors._Army, _Navy * Factors._Navy, _Air * Factors._Air};
  }

  static SCountryIntelInstance Min(const SCountryIntelInstance& A, const SCountryIntelInstance& B)
  {
    return {std::min(A._Civilian, B._Civilian), std::min(A._Army, B._Army), std::min(A._Navy, B._Navy),
            std::min(A._Air, B._Air)};
  }
  static SCountryIntelInstance Max(const SCountryIntelInstance& A, const SCountryIntelInstance& B)
  {
    return {std::max(A._Civilian, B._Civilian), std::max(A._Army, B._Army), std::max(A._Navy, B._Navy),
            std::max(A._Air, B._Air)};
  }
};
