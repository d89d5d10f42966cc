#pragma once
// CMeanTimeToHappen ("MTTH"): a scripted quantity, a base value that
// modifiers scale and shift when their conditions hold in a scope. Events
// read it as the expected number of days before they fire and turn it into a
// chance per check; combat tactics, technologies and script values
// ("mtth:<name>", scoppedvariable.h) only ask for its value in a scope.
//
//   mean_time_to_happen = {
//     days = 30                      <- or months (x 30), years (x 365),
//                                       base, factor: the last one wins
//     modifier = { factor = 0.5 add = 2 has_war = yes }
//   }
//
// The modifier rule (Calculate, GetChancePerCheck, CalculateWeight): for
// each modifier in order whose conditions hold, value = value x factor /
// 1000 + add (raw words, the product in 64 bits, truncated toward zero);
// the walk stops as soon as the value is exactly 0.
//
// SMTTHWeight: a weight with the same modifiers, a base variable and a
// multiplier (AI choices of event options, random lists).
//
// CMeanTimeToHappenDatabase: the named MTTH definitions of the script data,
// found by the token id of their name.
//
//   CMeanTimeToHappenDatabase Database;
//   Database.Add(CLexer::FindOrAddDynamicToken("my_mtth"), new CMeanTimeToHappen(0));
//   const CMeanTimeToHappen* pMtth = Database.Find(nToken);   // null when unknown
//
// An MTTH is script data: it writes nothing (never saved). Values are read
// from any thread (the variable frame is per thread); definitions are made
// while script data loads and not changed afterwards.

#include "gameitemdatabase.h"
#include "scoppedvariable.h"
#include "triggers/logicaltriggers.h"

#include "qor_parser/persistent.h"

#include "qor_core/fixed.h"
#include "qor_core/qor_robin_hood_table.h"
#include "qor_core/qor_scopedptr.h"
#include "qor_core/qorarray.h"

#include <cstdint>

class CEventScope;

// The chance per check that means "certainly", in millionths.
constexpr int32_t MTTH_CHANCE_CERTAIN = 1000000;

// One modifier: its children are conditions that must all hold; "factor"
// (default 1.0) and "add" (default 0) are script values.
class CMTTHModifier : public CAndTrigger
{
public:
  CMTTHModifier();

  const CScopedVariable& GetFactor() const { return _Factor; }
  const CScopedVariable& GetAdd() const { return _Add; }
  // For modifiers built in code.
  void SetFactor(const CScopedVariable& Factor) { _Factor = Factor; }
  void SetAdd(const CScopedVariable& Add) { _Add = Add; }

  // "factor" and "add"; every other key is a condition.
  void ReadMember(CReader& Reader, int32_t nKey, int32_t nScopeType) override;

private:
  CScopedVariable _Factor;
  CScopedVariable _Add;
};

// The modifiers of an MTTH or a weight, owned.
using MTTHModifierArray = CQorArray<TScopedPtr<CMTTHModifier>>;

// The modifier rule over Value in the scope; true when it reached 0.
bool ApplyMTTHModifiers(const MTTHModifierArray& Modifiers, const CEventScope& Scope, CFixedPoint& Value);

class CMeanTimeToHappen : public CPersistent
{
public:
  // Base 1.0; the modifiers' conditions are for scopes of the type mask.
  explicit CMeanTimeToHappen(int32_t nScopeType);

  int32_t GetScopeType() const { return _nScopeType; }
  CFixedPoint GetBase() const { return _Base; }
  void SetBase(CFixedPoint Base) { _Base = Base; }
  const MTTHModifierArray& GetModifiers() const { return _Modifiers; }
  // Takes the modifier over (modifiers built in code).
  void AddModifier(CMTTHModifier* pModifier);

  // The keys of the file comment; any other key logs "unknown command '<key>'
  // for MTTH in file <file> line : <line>" and is skipped.
  void ReadMember(CReader& Reader, int32_t nToken) override;

  // The value in a scope: the base and the modifier rule, unclamped.
  CFixedPoint Calculate(const CEventScope& Scope) const;
  // The chance in millionths that an event with this mean time (in days)
  // fires at one check every nIntervalDays days: interval / mean, at least
  // 1 and at most MTTH_CHANCE_CERTAIN; a mean of a day or less (or exactly
  // 0) is certain; a negative mean is 1 when the base is positive, else
  // certain. The interval times 1,000,000 is taken in 64 bits, so intervals
  // of any length give their true ratio.
  int32_t GetChancePerCheck(const CEventScope& Scope, int32_t nIntervalDays) const;

private:
  int32_t _nScopeType;
  CFixedPoint _Base;
  MTTHModifierArray _Modifiers;
};

// A weight: the base variable in the scope, the modifier rule, then times
// the multiplier (64-bit product, truncated).
struct SMTTHWeight
{
  MTTHModifierArray Modifiers;
  CFixedPoint Multiplier = CFixedPoint::FromRaw(1000);
  CScopedVariable Base;
};

CFixedPoint CalculateWeight(const SMTTHWeight& Weight, const CEventScope& Scope);

class CMeanTimeToHappenDatabase : public TGameItemDatabase<CMeanTimeToHappenDatabase>
{
public:
  CMeanTimeToHappenDatabase();
  ~CMeanTimeToHappenDatabase();

  // Takes the definition over under the token; a token given again replaces
  // the definition it had.
  void Add(int32_t nToken, CMeanTimeToHappen* pMeanTimeToHappen);
  // Null for a token no definition has.
  const CMeanTimeToHappen* Find(int32_t nToken) const;

private:
  CQorRobinHoodTable<int32_t, TScopedPtr<CMeanTimeToHappen>> _Definitions;
};
