#pragma once
// The weight of one text of a scripted localisation (scriptedlocalization.h):
// a base value and modifiers, each with "factor" and "add".
//
//   weight = (base + every add) x (the product of every factor)
//
// Every add is applied before any factor, whatever the modifiers' order, and
// the modifiers' conditions are not evaluated: each modifier of the list
// contributes. Raw words are combined: adds as plain 32-bit sums, each
// factor product in 64 bits divided by 1000 and truncated toward zero; the
// computation ends with 0 as soon as the product is 0.

#include "meantimetohappen.h"

#include "qor_core/fixed.h"

class CEventScope;

struct SScriptedTextWeight
{
  CScopedVariable Base;
  MTTHModifierArray Modifiers;
};

CFixedPoint CalculateScriptedTextWeight(const SScriptedTextWeight& Weight, const CEventScope& Scope);
