#include "diplomacy/worldthreat.h"

#include "country.h"
#include "defines_diplomacy.h"
#include "gamestate.h"

#include "qor_parser/reader.h"
#include "qor_parser/writer.h"

#include "qor_core/assert.h"

#include "tavo_tokens.h"

namespace
{
constexpr CFixedPoint MAX_AMOUNT = CFixedPoint::FromRaw(100000);

CFixedPoint Clamp(CFixedPoint Value, CFixedPoint Low, CFixedPoint High)
{
  return Value < Low ? Low : (Value > High ? High : Value);
}

bool SameCountry(CCountryTag A, CCountryTag B) { return A == B; }

bool IsCountryAtWar(CCountryTag Tag)
{
  const CCountry* pCountry = Tag.GetCountry();
  return pCountry != nullptr && pCountry->IsAtWar(0);
}

// Whether B sorts before A (the list's order).
bool SortsBefore(const CThreatSource& B, const CThreatSource& A)
{
  const int32_t nCountryA = A.GetCountry().GetIndex();
  const int32_t nCountryB = B.GetCountry().GetIndex();
  if (nCountryA != nCountryB)
    return nCountryB < nCountryA;
  if (A.GetDate().GetRawValue() != B.GetDate().GetRawValue())
    return B.GetDate().GetRawValue() < A.GetDate().GetRawValue();
  if (SameCountry(A.GetTarget(), B.GetTarget()))
    return B.GetFinalThreat() < A.GetFinalThreat();
  return B.GetTarget().GetIndex() < A.GetTarget().GetIndex();
}
} // namespace

void CThreatSource::DailyUpdate()
{
  const bool bAtWar = IsCountryAtWar(_Country);
  if (bAtWar)
    _vFinalThreat = _vThreat;
  else if (!_Target.IsValid())
    _vFinalThreat = CFixedPoint();
  const CFixedPoint Gap = _vFinalThreat - _vThreat;
  const bool bStepTowardFinal = (_DailyChange.GetRaw() > 0 && Gap.GetRaw() > 0) ||
                                (_DailyChange.GetRaw() < 0 && Gap.GetRaw() < 0);
  if (bStepTowardFinal)
  {
    const CFixedPoint Next = _vThreat + _DailyChange;
    _vThreat = _DailyChange.GetRaw() > 0 ? (Next > _vFinalThreat ? _vFinalThreat : Next)
                                         : (Next < _vFinalThreat ? _vFinalThreat : Next);
    return;
  }
  const CFixedPoint Decay = NDefines::NDiplomacy::TENSION_DECAY_DAILY;
  if (_vThreat <= _vFinalThreat)
  {
    const CFixedPoint Next = _vThreat + Decay;
    _vThreat = Next < _vFinalThreat ? Next : _vFinalThreat;
  }
  else if (!bAtWar)
  {
    const CFixedPoint Next = _vThreat - Decay;
    _vThreat = Next > _vFinalThreat ? Next : _vFinalThreat;
  }
}

CWorldThreat::~CWorldThreat() { _Sources.DeleteAll(); }

void CWorldThreat::AddThreatSource(CCountryTag Country, CFixedPoint Amount, const CString& sLabel,
                                   const CGameDate& Date, int32_t nDays, CCountryTag Target)
{
  Amount = Clamp(Amount, -MAX_AMOUNT, MAX_AMOUNT);
  auto* pSource = new CThreatSource();
  pSource->_Country = Country;
  pSource->_Target = Target;
  pSource->_vFinalThreat = Amount;
  pSource->_Label = sLabel;
  pSource->_Date = Date;
  if (nDays <= 0)
  {
    pSource->_vThreat = Amount;
  }
  else
  {
    // amount / days as a fixed-point quotient, without forming days * 1000.
    pSource->_DailyChange = CFixedPoint::FromRaw(Amount.GetRaw() / nDays);
    QOR_ASSERT_MSG(pSource->_vFinalThreat == pSource->_vThreat || pSource->_DailyChange != CFixedPoint(),
                   "_vFinalThreat == _vThreat || _DailyChange != VZERO");
  }
  int32_t nLow = 0;
  int32_t nHigh = _Sources.GetSize();
  while (nLow < nHigh)
  {
    const int32_t nMiddle = nLow + (nHigh - nLow) / 2;
    if (SortsBefore(*pSource, *_Sources[nMiddle]))
      nHigh = nMiddle;
    else
      nLow = nMiddle + 1;
  }
  _Sources.Insert(nLow, pSource);
  Recalculate();
}

void CWorldThreat::UpdateThreatSource(CCountryTag Country, CFixedPoint Amount, const CString& sLabel,
                                      const CGameDate& Date, CCountryTag Target)
{
  Amount = Clamp(Amount, -MAX_AMOUNT, MAX_AMOUNT);
  CThreatSource* pFound = nullptr;
  for (CThreatSource* pSource : _Sources)
  {
    if (SameCountry(pSource->_Country, Country) && SameCountry(pSource->_Target, Target) &&
        pSource->_DailyChange.GetRaw() > 0)
    {
      pFound = pSource;
      break;
    }
  }
  if (pFound == nullptr)
  {
    QOR_ASSERT_FAIL("Tried to update Threat Source, but no match found");
    return;
  }
  pFound->_Label = sLabel;
  pFound->_vFinalThreat = Amount;
  if (Amount == pFound->_vThreat)
    pFound->_vThreat = Amount;
  else if (Amount < pFound->_vThreat)
    pFound->_DailyChange = NDefines::NDiplomacy::TENSION_DECAY_DAILY;
  Recalculate();
}

void CWorldThreat::DailyUpdate()
{
  for (CThreatSource* pSource : _Sources)
    pSource->DailyUpdate();
  Recalculate();
}

CFixedPoint CWorldThreat::GetThreatGeneratedBy(CCountryTag Country) const
{
  const int32_t nIndex = Country.GetIndex();
  if (nIndex <= 0 || nIndex >= _ThreatPerCountry.GetSize())
    return CFixedPoint();
  return Clamp(CFixedPoint::FromRaw(_ThreatPerCountry[nIndex]), CFixedPoint(), MAX_AMOUNT);
}

void CWorldThreat::Recalculate()
{
  int32_t nKept = 0;
  for (int32_t i = 0; i < _Sources.GetSize(); ++i)
  {
    CThreatSource* pSource = _Sources[i];
    if (pSource->_vThreat.GetRaw() == 0 && pSource->_vFinalThreat.GetRaw() == 0)
    {
      delete pSource;
      continue;
    }
    _Sources[nKept++] = pSource;
  }
  _Sources.Resize(nKept);
  RecalculateTotals();
  _vWorldTension = Clamp(_vSum, CFixedPoint(), MAX_AMOUNT) * CFixedPoint::FromRaw(10);
}

void CWorldThreat::RecalculateTotals()
{
  const int32_t nCountries =
      CCurrentGameState::HasInstance() ? CCurrentGameState::GetInstance()->GetNumberOfCountries() : 0;
  _ThreatPerCountry.Resize(nCountries);
  for (int32_t& nThreat : _ThreatPerCountry)
    nThreat = 0;
  _vSum = CFixedPoint();
  for (const CThreatSource* pSource : _Sources)
  {
    _vSum += pSource->_vThreat;
    const int32_t nIndex = pSource->_Country.GetIndex();
    if (nIndex >= 0 && nIndex < _ThreatPerCountry.GetSize())
      _ThreatPerCountry[nIndex] = (CFixedPoint::FromRaw(_ThreatPerCountry[nIndex]) + pSource->_vThreat).GetRaw();
  }
}

void CThreatSource::WriteMembers(CWriter& Writer)
{
  Writer.WriteFixedPoint(_threat_, _vThreat);
  Writer.WriteFixedPoint(_final_threat_, _vFinalThreat);
  Writer.WriteFixedPoint(_daily_, _DailyChange);
  WriteCountryTag(Writer, _tag_, _Country);
  WriteCountryTag(Writer, _target_, _Target);
  Writer.WriteObject(_date_, _Date);
  if (!Writer.IsChecksumWriter())
    Writer.WriteString(_label_, _Label);
}

void CThreatSource::ReadMember(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _threat_:
    if (!Reader.RefuseBlockValue())
      Reader.ReadFixedPoint(_vThreat);
    return;
  case _final_threat_:
    if (!Reader.RefuseBlockValue())
      Reader.ReadFixedPoint(_vFinalThreat);
    return;
  case _daily_:
    if (!Reader.RefuseBlockValue())
      Reader.ReadFixedPoint(_DailyChange);
    return;
  case _tag_:
    ReadCountryTag(Reader, _Country);
    return;
  case _target_:
    ReadCountryTag(Reader, _Target);
    return;
  case _date_:
    if (!Reader.RefuseBlockValue())
      Reader.ReadObject(_Date);
    return;
  case _label_:
    if (!Reader.RefuseBlockValue())
      Reader.ReadString(_Label);
    return;
  default:
    CPersistent::ReadMember(Reader, nToken);
    return;
  }
}

void CWorldThreat::WriteMembers(CWriter& Writer)
{
  for (CThreatSource* pSource : _Sources)
    Writer.WriteObject(_threat_, *pSource);
}

void CWorldThreat::ReadMember(CReader& Reader, int32_t nToken)
{
  if (nToken != _threat_)
  {
    CPersistent::ReadMember(Reader, nToken);
    return;
  }
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Expected start of block");
    return;
  }
  auto* pSource = new CThreatSource();
  _Sources.PushBack(pSource);
  Reader.ReadObject(*pSource);
}

void CWorldThreat::InitPostRead() { Recalculate(); }
