#include "karvanelib/color.h"

#include "karvanelib/random.h"

#include "qor_parser/lexer.h"
#include "qor_parser/reader.h"
#include "qor_parser/writer.h"

#include "qor_core/color.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
bool s_bDeviceSwapsRedBlue = false;

// Component x 255 cut toward zero. Components come from script text and game
// code unchecked: NaN gives 0 and values beyond the int32 range are held at
// its ends, where a plain cast would be undefined.
int32_t ToScaledInt(float fComponent)
{
  const float fScaled = fComponent * 255.0f;
  if (!(fScaled == fScaled))
    return 0;
  if (fScaled >= 2147483520.0f) // the largest float below 2^31
    return INT32_MAX;
  if (fScaled <= -2147483648.0f)
    return INT32_MIN;
  return static_cast<int32_t>(fScaled);
}

uint32_t ToByte(float fComponent)
{
  return static_cast<uint32_t>(ToScaledInt(fComponent)) & 0xFFu;
}

// A block component: values above 1 are on the 0-255 scale.
bool ReadComponent(CLexer& Lexer, float& fComponent)
{
  float f = 0.0f;
  // An overflowing text such as 1e999 scans as an infinity; it is no colour.
  if (Lexer.Tok().GetType() != LEXER_TOKEN_NUMBER || !Lexer.Tok().ToFloat(f) || !std::isfinite(f))
    return false;
  fComponent = f > 1.0f ? f / 255.0f : f;
  return true;
}
} // namespace

CColor::CColor() : _fRed(1.0f), _fGreen(1.0f), _fBlue(1.0f), _fAlpha(1.0f) {}

CColor::CColor(float fRed, float fGreen, float fBlue, float fAlpha)
  : _fRed(fRed), _fGreen(fGreen), _fBlue(fBlue), _fAlpha(fAlpha)
{
}

CColor::CColor(const float* pComponents)
  : _fRed(pComponents[0]), _fGreen(pComponents[1]), _fBlue(pComponents[2]), _fAlpha(pComponents[3])
{
}

CColor::CColor(const CColor& A, const CColor& B, float fT)
{
  const float t = std::clamp(fT, 0.0f, 1.0f);
  _fRed = A._fRed + (B._fRed - A._fRed) * t;
  _fGreen = A._fGreen + (B._fGreen - A._fGreen) * t;
  _fBlue = A._fBlue + (B._fBlue - A._fBlue) * t;
  _fAlpha = A._fAlpha + (B._fAlpha - A._fAlpha) * t;
}

void CColor::SetComponents(float fRed, float fGreen, float fBlue, float fAlpha)
{
  _fRed = fRed;
  _fGreen = fGreen;
  _fBlue = fBlue;
  _fAlpha = fAlpha;
}

void CColor::SetRGB(const float* pRgb)
{
  SetComponents(pRgb[0], pRgb[1], pRgb[2], 1.0f);
}

bool CColor::HasValidComponents() const
{
  return _fRed > -1.0f && _fGreen > -1.0f && _fBlue > -1.0f && _fAlpha > -1.0f;
}

void CColor::HsvToRgb()
{
  ::HsvToRgb(_fRed, _fGreen, _fBlue, &_fRed, &_fGreen, &_fBlue);
}

void CColor::RgbToHsv()
{
  ::RgbToHsv(_fRed, _fGreen, _fBlue, &_fRed, &_fGreen, &_fBlue);
}

uint32_t CColor::ToDeviceColor() const
{
  const uint32_t nHigh = s_bDeviceSwapsRedBlue ? ToByte(_fBlue) : ToByte(_fRed);
  const uint32_t nLow = s_bDeviceSwapsRedBlue ? ToByte(_fRed) : ToByte(_fBlue);
  return (ToByte(_fAlpha) << 24) | (nHigh << 16) | (ToByte(_fGreen) << 8) | nLow;
}

void CColor::SetRandomHue(int32_t nSeed)
{
  CSimpleRandom Random;
  Random.Seed(nSeed > 0 ? nSeed : 5489);
  const float fHue = static_cast<float>(Random.RandomInt() % 360) / 360.0f;
  float fRed = 0.0f;
  float fGreen = 0.0f;
  float fBlue = 0.0f;
  ::HsvToRgb(fHue, 1.0f, 1.0f, &fRed, &fGreen, &fBlue);
  _fRed = std::min(fRed, 0.99f);
  _fGreen = std::min(fGreen, 0.99f);
  _fBlue = std::min(fBlue, 0.99f);
}

void CColor::Write(CWriter& Writer)
{
  Writer.BeginInlineBlock();
  for (float fComponent : {_fRed, _fGreen, _fBlue})
  {
    Writer.WriteBareInt(ToScaledInt(fComponent));
    Writer.WriteLexerToken(LexerToken(LEXER_TOKEN_SPACE, " "));
  }
  if (_fAlpha != 1.0f)
  {
    Writer.WriteBareInt(ToScaledInt(_fAlpha));
    Writer.WriteLexerToken(LexerToken(LEXER_TOKEN_SPACE, " "));
  }
  Writer.EndInlineBlock();
}

void CColor::WriteMembers(CWriter& /*Writer*/) {}

void CColor::Read(CReader& Reader)
{
  CLexer& Lexer = Reader.GetLexer();
  const int32_t nType = Lexer.Tok().GetType();
  if (nType == LEXER_TOKEN_NUMBER)
  {
    uint32_t nColor = 0;
    if (!Lexer.Tok().ToHex(nColor))
    {
      Reader.ReportMalformedToken();
      return;
    }
    float aComponents[4];
    ColorFromPackedArgb(aComponents, nColor);
    SetComponents(aComponents[0], aComponents[1], aComponents[2], aComponents[3]);
    return;
  }
  if (nType != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ReportMalformedToken();
    return;
  }

  // A broken block is reported and skipped to its "}", so that its rest is
  // not read as members of the enclosing block.
  const auto Malformed = [&]()
  {
    Reader.ReportMalformedToken();
    const int32_t nAt = Lexer.Tok().GetType();
    if (nAt == LEXER_TOKEN_OPEN_BRACE)
      Reader.SkipValue();
    if (nAt != LEXER_TOKEN_CLOSE_BRACE)
      Reader.SkipToBlockEnd();
  };

  for (float* pComponent : {&_fRed, &_fGreen, &_fBlue})
  {
    if (!Reader.ReadNextToken() || !ReadComponent(Lexer, *pComponent))
    {
      Malformed();
      return;
    }
  }
  _fAlpha = 1.0f;
  if (!Reader.ReadNextToken())
  {
    Malformed();
    return;
  }
  if (Lexer.Tok().GetType() != LEXER_TOKEN_CLOSE_BRACE)
  {
    if (!ReadComponent(Lexer, _fAlpha) || !Reader.ReadNextToken())
    {
      Malformed();
      return;
    }
  }
  if (Lexer.Tok().GetType() != LEXER_TOKEN_CLOSE_BRACE)
    Malformed();
}

const CColor& CColor::White()
{
  static const CColor s_White;
  return s_White;
}

void SetDeviceColorSwapsRedBlue(bool bSwapped)
{
  s_bDeviceSwapsRedBlue = bSwapped;
}

bool GetDeviceColorSwapsRedBlue()
{
  return s_bDeviceSwapsRedBlue;
}
