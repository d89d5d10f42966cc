#include "gamedate.h"

#include "qor_parser/lexer.h"
#include "qor_parser/reader.h"
#include "qor_parser/writer.h"

#include "qor_core/assert.h"

namespace
{
constexpr int32_t DEFAULT_DATE = CGregorianDate::YEAR_ZERO + CGregorianDate::HOURS_PER_YEAR; // 1.1.1.1
} // namespace

// Constant-initialised, so that other start-up code may read them.
constinit const CGameDate CGameDate::BeginningOfTime(43791240);
constinit const CGameDate CGameDate::UnsetDate(43817520);
constinit const CGameDate CGameDate::EndOfTime(919791264);

CGameDate::CGameDate() : CGregorianDate(DEFAULT_DATE) {}

CGameDate::CGameDate(const CString& sText) : CGregorianDate(YEAR_ZERO)
{
  const bool IsValid = SetFromString(sText);
  QOR_ASSERT(IsValid);
}

CGameDate::~CGameDate() = default;

void CGameDate::Write(CWriter& Writer)
{
  if (Writer.IsBinary())
  {
    Writer.WriteBareInt(_nDate);
    return;
  }
  Writer.WriteBareString(ToString(), false, false);
}

void CGameDate::WriteMembers(CWriter& /*Writer*/) {}

void CGameDate::Read(CReader& Reader)
{
  if (Reader.GetLexer().IsBinary())
  {
    int32_t nValue = 0;
    if (Reader.ReadInt(nValue))
      _nDate = nValue;
    return;
  }
  CString sText;
  if (!Reader.ReadString(sText))
    return;
  if (!SetFromString(sText))
    Reader.AddError(CString("Invalid date: ") + sText + ". Expected date in format \"YYYY.MM.DD.HH\"");
}

void CGameDate::PostReadValidate(const CString& /*sFileName*/, int32_t /*nFirstLine*/, int32_t /*nLastLine*/) {}

void CGameDate::InitPostRead() {}
