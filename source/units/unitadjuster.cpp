#include "units/unitadjuster.h"

#include "countrylocalization.h"
#include "subunitdefinition.h"
#include "units/divisiontemplate.h"

#include "karvanelib/localize.h"
#include "qor_parser/lexer.h"
#include "qor_parser/reader.h"
#include "qor_parser/writer.h"

#include "tavo_tokens.h"

namespace
{
const char* const VALUE_NAMES[] = {"ATTACK", "DEFENCE", "MOVEMENT"};

CString LocalizeAdjusterKey(const CString& sKey)
{
  CString sText;
  return Localize(sText, sKey.c_str());
}

CString LocalizeWithFixed(const CString& sKey, CFixedPoint Value)
{
  SLocalizeArg Argument;
  Argument.SetFixed("VALUE", Value);
  CString sText;
  return Localize(sText, sKey.c_str(), &Argument, 1);
}

// The localised _VALUE text of a value: VALUE = 1 + the value.
CString GetMultiplierText(const char* pszName, CFixedPoint Value)
{
  return LocalizeWithFixed(CString("STAT_ADJUSTER_") + pszName + "_VALUE", Value + CFixedPoint::VONE);
}

CString GetDiffText(const char* pszName, CFixedPoint Value)
{
  return LocalizeWithFixed(CString("STAT_ADJUSTER_") + pszName + "_DIFF", Value);
}

// A value that is no number is reported and leaves the old one.
void ReadAdjusterValue(CReader& Reader, CFixedPoint& Value)
{
  CFixedPoint Read;
  if (!Reader.RefuseBlockValue() && Reader.ReadFixedPoint(Read))
    Value = Read;
}

CFixedPoint ScaleNegative(CFixedPoint Value, CFixedPoint Factor)
{
  if (Value.GetRaw() > 0)
    return Value * Factor;
  if (Value.GetRaw() < 0)
    return Value * (CFixedPoint::FromInt(2) - Factor);
  return Value;
}
} // namespace

CUnitAdjuster::CUnitAdjuster(int32_t nKeyToken)
{
  SetToken(nKeyToken);
}

CUnitAdjuster::CUnitAdjuster(int32_t nKeyToken, CFixedPoint Attack, CFixedPoint Defence, CFixedPoint Movement)
    : _Attack(Attack), _Defence(Defence), _Movement(Movement)
{
  SetToken(nKeyToken);
}

CUnitAdjuster::~CUnitAdjuster() = default;

void CUnitAdjuster::AdoptKey(const CUnitAdjuster& Other)
{
  if (GetToken() == _none_)
    SetToken(Other.GetToken());
}

CUnitAdjuster& CUnitAdjuster::operator=(const CUnitAdjuster& Other)
{
  _Attack = Other._Attack;
  _Defence = Other._Defence;
  _Movement = Other._Movement;
  AdoptKey(Other);
  return *this;
}

// Arithmetic --------------------------------------------------------------------------

CUnitAdjuster CUnitAdjuster::Scaled(CFixedPoint Factor) const
{
  return CUnitAdjuster(GetToken(), _Attack * Factor, _Defence * Factor, _Movement * Factor);
}

CUnitAdjuster& CUnitAdjuster::operator+=(const CUnitAdjuster& Other)
{
  _Attack += Other._Attack;
  _Defence += Other._Defence;
  _Movement += Other._Movement;
  AdoptKey(Other);
  return *this;
}

CUnitAdjuster& CUnitAdjuster::operator/=(CFixedPoint Divisor)
{
  _Attack /= Divisor;
  _Defence /= Divisor;
  _Movement /= Divisor;
  return *this;
}

void CUnitAdjuster::ApplyFactor(CFixedPoint Factor)
{
  _Attack = ScaleNegative(_Attack, Factor);
  _Defence = ScaleNegative(_Defence, Factor);
  _Movement = ScaleNegative(_Movement, Factor);
}

int32_t CUnitAdjuster::GetChecksum() const
{
  const uint32_t nSum = static_cast<uint32_t>(_Attack.GetRaw()) + 2u * static_cast<uint32_t>(_Defence.GetRaw()) +
                        3u * static_cast<uint32_t>(_Movement.GetRaw());
  return static_cast<int32_t>(nSum);
}

bool CUnitAdjuster::IsZero() const
{
  return _Attack.GetRaw() == 0 && _Defence.GetRaw() == 0 && _Movement.GetRaw() == 0;
}

CFixedPoint CUnitAdjuster::GetValue(const CUnitAdjuster& Adjuster, EValue eValue)
{
  switch (eValue)
  {
  case VALUE_ATTACK:
    return Adjuster._Attack;
  case VALUE_DEFENCE:
    return Adjuster._Defence;
  case VALUE_MOVEMENT:
    return Adjuster._Movement;
  }
  return CFixedPoint();
}

// Texts ----------------------------------------------------------------------------------

CString CUnitAdjuster::GetStatLine(EValue eValue, bool bDiff) const
{
  const char* pszName = VALUE_NAMES[eValue];
  const CFixedPoint Value = GetValue(*this, eValue);
  return LocalizeAdjusterKey(CString("STAT_ADJUSTER_") + pszName) +
         (bDiff ? GetDiffText(pszName, Value) : GetMultiplierText(pszName, Value)) + "\n";
}

CString CUnitAdjuster::GetAttackStatLine(bool bDiff) const
{
  return GetStatLine(VALUE_ATTACK, bDiff);
}

CString CUnitAdjuster::GetDefenceStatLine(bool bDiff) const
{
  return GetStatLine(VALUE_DEFENCE, bDiff);
}

CString CUnitAdjuster::GetMovementStatLine(bool bDiff) const
{
  return GetStatLine(VALUE_MOVEMENT, bDiff);
}

CString CUnitAdjuster::GetTooltip(bool bDiff, const CString* pHeading, bool bWithHeading) const
{
  if (IsZero())
    return CString();
  CString sText;
  if (bWithHeading)
  {
    const CString sHeading = pHeading != nullptr ? *pHeading : LocalizeAdjusterKey(CLexer::GetTokenText(GetToken()));
    sText += "\x11H" + sHeading + "\x11!\n";
  }
  for (const EValue eValue : {VALUE_MOVEMENT, VALUE_ATTACK, VALUE_DEFENCE})
    if (GetValue(*this, eValue).GetRaw() != 0)
      sText += GetStatLine(eValue, bDiff);
  return sText;
}

CString CUnitAdjuster::GetTemplateBreakdown(EValue eValue, const CDivisionTemplateData& Template) const
{
  const char* pszName = VALUE_NAMES[eValue];
  CFixedPoint Sum;
  int32_t nBattalions = 0;
  for (const auto& Column : Template.GetRegiments())
    for (const CSubUnitDefinition* pBattalion : Column)
    {
      if (!pBattalion->IsValid())
        continue;
      Sum += GetValue(pBattalion->GetAdjuster(GetToken()), eValue);
      ++nBattalions;
    }
  if (nBattalions == 0)
    return CString();

  SLocalizeArg Base;
  Base.SetText("VALUE", GetMultiplierText(pszName, Sum / CFixedPoint::FromInt(nBattalions)));
  CString sText;
  Localize(sText, "STAT_ADJUSTER_BASE", &Base, 1);
  sText += "\n";
  for (const auto& Column : Template.GetSupport())
    for (const CSubUnitDefinition* pCompany : Column)
    {
      if (!pCompany->IsValid())
        continue;
      const CFixedPoint Value = GetValue(pCompany->GetAdjuster(GetToken()), eValue);
      if (Value.GetRaw() == 0)
        continue;
      SLocalizeArg aArguments[2];
      aArguments[0].SetText("BATALION", LocalizeForCountry(Template.GetCountryTag(), pCompany->GetName()));
      aArguments[1].SetText("VALUE", GetDiffText(pszName, Value));
      CString sLine;
      sText += Localize(sLine, "STAT_ADJUSTER_BATALION", aArguments, 2) + "\n";
    }
  return sText;
}

CString CUnitAdjuster::GetTemplateTooltip(const CDivisionTemplateData& Template) const
{
  CString sText;
  for (const EValue eValue : {VALUE_MOVEMENT, VALUE_ATTACK, VALUE_DEFENCE})
  {
    if (GetValue(*this, eValue).GetRaw() == 0)
      continue;
    sText += GetStatLine(eValue, false) + GetTemplateBreakdown(eValue, Template) + "\n";
  }
  return sText;
}

// Script and save form ------------------------------------------------------------------

void CUnitAdjuster::WriteMembers(CWriter& Writer)
{
  if (_Attack.GetRaw() != 0)
    Writer.WriteFixedPoint(_attack_, _Attack);
  if (_Defence.GetRaw() != 0)
    Writer.WriteFixedPoint(_defence_, _Defence);
  if (_Movement.GetRaw() != 0)
    Writer.WriteFixedPoint(_movement_, _Movement);
}

void CUnitAdjuster::ReadMember(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _attack_:
    ReadAdjusterValue(Reader, _Attack);
    break;
  case _defence_:
    ReadAdjusterValue(Reader, _Defence);
    break;
  case _movement_:
    ReadAdjusterValue(Reader, _Movement);
    break;
  default:
    CPersistent::ReadMember(Reader, nToken);
    break;
  }
}
