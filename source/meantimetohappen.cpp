#include "meantimetohappen.h"

#include "eventscope.h"
#include "gamelogcategories.h"

#include "qor_parser/reader.h"
#include "qor_parser/lexer.h"

#include "qor_core/log.h"

#include "tavo_tokens.h"

namespace
{
// Value x factor / 1000 + add, the product in 64 bits.
CFixedPoint ScaleAndShift(CFixedPoint Value, CFixedPoint Factor, CFixedPoint Add)
{
  const int64_t nScaled = static_cast<int64_t>(Value.GetRaw()) * Factor.GetRaw() / 1000;
  return CFixedPoint::FromRaw(static_cast<int32_t>(static_cast<uint32_t>(nScaled))) + Add;
}

CFixedPoint ReadWholeDays(CReader& Reader, int32_t nDaysPerUnit)
{
  int32_t nValue = 0;
  Reader.ReadInt(nValue);
  // Script values beyond the fixed-point range are clamped like every other
  // whole number the game turns into one.
  const int64_t nDays = static_cast<int64_t>(nValue) * nDaysPerUnit;
  const int64_t nMax = CFixedPoint::GetMaxInteger().ToInt();
  if (nDays >= nMax)
    return CFixedPoint::GetMaxInteger();
  if (nDays <= -nMax)
    return CFixedPoint::GetMaxInteger().Negate();
  return CFixedPoint::FromInt(static_cast<int32_t>(nDays));
}
} // namespace

CMTTHModifier::CMTTHModifier() : _Factor(CScopedVariable::FromRawConstant(1000)), _Add(CScopedVariable::FromRawConstant(0))
{
}

void CMTTHModifier::ReadMember(CReader& Reader, int32_t nKey, int32_t nScopeType)
{
  switch (nKey)
  {
  case _factor_:
    _Factor = CScopedVariable();
    _Factor.ReadFromReader(Reader);
    break;
  case _add_:
    _Add = CScopedVariable();
    _Add.ReadFromReader(Reader);
    break;
  default:
    CAndTrigger::ReadMember(Reader, nKey, nScopeType);
    break;
  }
}

bool ApplyMTTHModifiers(const MTTHModifierArray& Modifiers, const CEventScope& Scope, CFixedPoint& Value)
{
  for (const TScopedPtr<CMTTHModifier>& pModifier : Modifiers)
  {
    if (!pModifier->Evaluate(Scope))
      continue;
    Value = ScaleAndShift(Value, pModifier->GetFactor().GetValue(Scope), pModifier->GetAdd().GetValue(Scope));
    if (Value.GetRaw() == 0)
      return true;
  }
  return false;
}

CMeanTimeToHappen::CMeanTimeToHappen(int32_t nScopeType) : _nScopeType(nScopeType), _Base(CFixedPoint::FromRaw(1000))
{
}

void CMeanTimeToHappen::AddModifier(CMTTHModifier* pModifier) { _Modifiers.PushBack(TScopedPtr<CMTTHModifier>(pModifier)); }

void CMeanTimeToHappen::ReadMember(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _modifier_:
  {
    CMTTHModifier* pModifier = new CMTTHModifier();
    AddModifier(pModifier);
    pModifier->Read(Reader, _nScopeType);
    break;
  }
  case _factor_:
  case _base_:
    Reader.ReadFixedPoint(_Base);
    break;
  case _days_:
    _Base = ReadWholeDays(Reader, 1);
    break;
  case _months_:
    _Base = ReadWholeDays(Reader, 30);
    break;
  case _years_:
    _Base = ReadWholeDays(Reader, 365);
    break;
  default:
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY)
        << "unknown command '" << Reader.GetLeft().GetString() << "' for MTTH in file " << Reader.GetFileName()
        << " line : " << Reader.GetLine() << "\n";
    Reader.SkipValue();
    break;
  }
}

CFixedPoint CMeanTimeToHappen::Calculate(const CEventScope& Scope) const
{
  CFixedPoint Value = _Base;
  if (_Modifiers.IsEmpty())
    return Value;
  SVariablesGuard Guard(Scope, false);
  ApplyMTTHModifiers(_Modifiers, Scope, Value);
  return Value;
}

int32_t CMeanTimeToHappen::GetChancePerCheck(const CEventScope& Scope, int32_t nIntervalDays) const
{
  const CFixedPoint Value = Calculate(Scope);
  if (Value.GetRaw() == 0)
    return MTTH_CHANCE_CERTAIN;
  if (Value.GetRaw() < 0)
    return _Base.GetRaw() > 0 ? 1 : MTTH_CHANCE_CERTAIN;
  if (Value.GetRaw() <= 1000)
    return MTTH_CHANCE_CERTAIN;
  const int64_t nChance = static_cast<int64_t>(nIntervalDays) * MTTH_CHANCE_CERTAIN / (Value.GetRaw() / 1000);
  if (nChance > MTTH_CHANCE_CERTAIN)
    return MTTH_CHANCE_CERTAIN;
  return nChance <= 0 ? 1 : static_cast<int32_t>(nChance);
}

CFixedPoint CalculateWeight(const SMTTHWeight& Weight, const CEventScope& Scope)
{
  CFixedPoint Value = Weight.Base.GetValue(Scope);
  if (ApplyMTTHModifiers(Weight.Modifiers, Scope, Value))
    return CFixedPoint::FromRaw(0);
  const int64_t nProduct = static_cast<int64_t>(Weight.Multiplier.GetRaw()) * Value.GetRaw() / 1000;
  return CFixedPoint::FromRaw(static_cast<int32_t>(static_cast<uint32_t>(nProduct)));
}

CMeanTimeToHappenDatabase::CMeanTimeToHappenDatabase() = default;

CMeanTimeToHappenDatabase::~CMeanTimeToHappenDatabase() = default;

void CMeanTimeToHappenDatabase::Add(int32_t nToken, CMeanTimeToHappen* pMeanTimeToHappen)
{
  _Definitions.FindOrInsert(nToken).first->GetValue() = TScopedPtr<CMeanTimeToHappen>(pMeanTimeToHappen);
}

const CMeanTimeToHappen* CMeanTimeToHappenDatabase::Find(int32_t nToken) const
{
  const TScopedPtr<CMeanTimeToHappen>* pFound = _Definitions.FindValue(nToken);
  return pFound != nullptr ? pFound->GetRaw() : nullptr;
}
