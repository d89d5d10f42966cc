#pragma once
// CUnitAdjuster: three fixed-point modifiers, attack, defence and movement
// (0.1 means +10 %), for units in one situation: its key is a terrain token
// or "night", "fort", "river", "amphibious", and "none" while unset.
//
// Sub-unit definitions carry one per terrain and the four special ones;
// division templates combine them, leader traits scale and add them, and the
// designer and technology views show them.
//
// Arithmetic. Assignment and += take the other's key only while this one's
// is "none", so an adjuster keeps the situation it was made for:
//
//   CUnitAdjuster River(_river_);      // keyed "river"
//   River = PlainsAdjuster;             // values of plains, still "river"
//
// Products truncate toward zero (value x factor / 1000); dividing by 0 gives
// the raw value -1 in each field, the fixed-point division's rule.
// ApplyFactor strengthens bonuses and softens penalties for a factor above 1:
// positive values times f, negative values times (2 - f).
//
// Script and save form, a block under the adjuster's key with the values that
// are not 0, in this order:
//
//   plains = { attack = 0.100 defence = -0.050 movement = 0.200 }
//
// Reading takes the three keys in any order (a missing key keeps its value);
// any other key is "Unexpected token" and its value skipped.
//
// Tooltip lines ("STAT_ADJUSTER_" + ATTACK, DEFENCE or MOVEMENT): the name,
// then the _DIFF text with VALUE = the value in diff mode, else the _VALUE
// text with VALUE = 1 + the value (the resulting multiplier), then "\n".
//
// A plain value type; no shared state.

#include "qor_parser/persistent.h"

#include "qor_core/fixed.h"
#include "qor_core/text.h"

#include <cstdint>

class CDivisionTemplateData;
class CReader;
class CWriter;

class CUnitAdjuster : public CPersistent
{
public:
  // Keyed "none", all 0.
  CUnitAdjuster() = default;
  explicit CUnitAdjuster(int32_t nKeyToken);
  CUnitAdjuster(int32_t nKeyToken, CFixedPoint Attack, CFixedPoint Defence, CFixedPoint Movement);
  // A copy keeps the source's key.
  CUnitAdjuster(const CUnitAdjuster& Other) = default;
  // The values; the key only while this one's is "none".
  CUnitAdjuster& operator=(const CUnitAdjuster& Other);
  ~CUnitAdjuster() override;

  // Arithmetic ------------------------------------------------------------------

  // The same key with every value times the factor.
  CUnitAdjuster Scaled(CFixedPoint Factor) const;
  // Adds the values; the key as assignment.
  CUnitAdjuster& operator+=(const CUnitAdjuster& Other);
  CUnitAdjuster& operator/=(CFixedPoint Divisor);
  void ApplyFactor(CFixedPoint Factor);

  // attack + 2 x defence + 3 x movement, raw (wrapping), for the game's
  // checksums.
  int32_t GetChecksum() const;

  CFixedPoint GetAttack() const { return _Attack; }
  CFixedPoint GetDefence() const { return _Defence; }
  CFixedPoint GetMovement() const { return _Movement; }
  bool IsZero() const;

  // Texts -----------------------------------------------------------------------

  // Empty for a zero adjuster. Otherwise, with bWithHeading, the heading (or
  // the localised name of the key) highlighted ("\x11H" ... "\x11!") and
  // "\n"; then the lines of movement, attack and defence that are not 0.
  CString GetTooltip(bool bDiff, const CString* pHeading, bool bWithHeading) const;
  CString GetAttackStatLine(bool bDiff) const;
  CString GetDefenceStatLine(bool bDiff) const;
  CString GetMovementStatLine(bool bDiff) const;
  // For movement, attack and defence, each when this adjuster's value is not
  // 0: its line; the template's battalions' average for this key
  // ("STAT_ADJUSTER_BASE", BASE = 1 + the average as a _VALUE text) when it
  // has battalions, then each support company with a value for this key
  // ("STAT_ADJUSTER_BATALION", BATALION = its name for the template's
  // country, VALUE = a _DIFF text); then "\n". Holes of the grids are no
  // battalions.
  CString GetTemplateTooltip(const CDivisionTemplateData& Template) const;

  // Script and save form --------------------------------------------------------

  void WriteMembers(CWriter& Writer) override;
  void ReadMember(CReader& Reader, int32_t nToken) override;

private:
  // Which value a line or a breakdown is about.
  enum EValue : int32_t
  {
    VALUE_ATTACK,
    VALUE_DEFENCE,
    VALUE_MOVEMENT,
  };

  static CFixedPoint GetValue(const CUnitAdjuster& Adjuster, EValue eValue);
  CString GetStatLine(EValue eValue, bool bDiff) const;
  CString GetTemplateBreakdown(EValue eValue, const CDivisionTemplateData& Template) const;
  // Takes the other's key when this one has none.
  void AdoptKey(const CUnitAdjuster& Other);

  CFixedPoint _Attack;
  CFixedPoint _Defence;
  CFixedPoint _Movement;
};
