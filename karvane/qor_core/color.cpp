#include "qor_core/color.h"

#include <algorithm>
#include <cmath>

float* ColorFromPackedArgb(float* pColor, uint32_t nPackedArgb)
{
  pColor[0] = static_cast<float>((nPackedArgb >> 16) & 0xFF) / 255.0f;
  pColor[1] = static_cast<float>((nPackedArgb >> 8) & 0xFF) / 255.0f;
  pColor[2] = static_cast<float>(nPackedArgb & 0xFF) / 255.0f;
  pColor[3] = static_cast<float>((nPackedArgb >> 24) & 0xFF) / 255.0f;
  return pColor;
}

void HsvToRgb(float fHue, float fSaturation, float fValue, float* pRed, float* pGreen, float* pBlue)
{
  if (fSaturation == 0.0f)
  {
    *pRed = *pGreen = *pBlue = fValue;
    return;
  }
  const float x = fHue * 6.0f;
  // Capped above only: a hue of exactly 1 lands in sector 5 with f = 1, which
  // is the colour of hue 0. Negative hues fall through to the last formula.
  const float fSector = std::min(std::floor(x), 5.0f);
  const float f = x - fSector;
  const float p = (1.0f - fSaturation) * fValue;
  const float q = (1.0f - f * fSaturation) * fValue;
  const float t = (1.0f - (1.0f - f) * fSaturation) * fValue;

  float r, g, b;
  if (fSector == 0.0f)
    r = fValue, g = t, b = p;
  else if (fSector == 1.0f)
    r = q, g = fValue, b = p;
  else if (fSector == 2.0f)
    r = p, g = fValue, b = t;
  else if (fSector == 3.0f)
    r = p, g = q, b = fValue;
  else if (fSector == 4.0f)
    r = t, g = p, b = fValue;
  else
    r = fValue, g = p, b = q;
  *pRed = r;
  *pGreen = g;
  *pBlue = b;
}

void RgbToHsv(float fRed, float fGreen, float fBlue, float* pHue, float* pSaturation, float* pValue)
{
  const float fMax = std::max({fRed, fGreen, fBlue});
  if (fMax == 0.0f)
  {
    *pHue = *pSaturation = *pValue = 0.0f;
    return;
  }
  *pValue = fMax;
  float r = fRed / fMax;
  float g = fGreen / fMax;
  float b = fBlue / fMax;
  const float fMin = std::min({r, g, b});
  const float fSaturation = std::max({r, g, b}) - fMin;
  if (fSaturation == 0.0f)
  {
    *pHue = 0.0f;
    *pSaturation = 0.0f;
    return;
  }
  *pSaturation = fSaturation;
  r = (r - fMin) / fSaturation;
  g = (g - fMin) / fSaturation;
  b = (b - fMin) / fSaturation;

  // Ties go to red, then green.
  float fHue;
  if (r >= g && r >= b)
  {
    fHue = (g - b) * 60.0f;
    if (fHue < 0.0f)
      fHue += 360.0f;
  }
  else if (g >= b)
    fHue = (b - r) * 60.0f + 120.0f;
  else
    fHue = (r - g) * 60.0f + 240.0f;
  *pHue = fHue / 360.0f;
}
