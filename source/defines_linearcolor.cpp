#include "defines_linearcolor.h"

#include <cmath>

namespace
{
bool s_bLinearColorSpace = false;
}

bool IsLinearColorSpace()
{
  return s_bLinearColorSpace;
}

void SetLinearColorSpace(bool bLinear)
{
  s_bLinearColorSpace = bLinear;
}

void ConvertToLinearColor(float* pRed, float* pGreen, float* pBlue)
{
  if (!s_bLinearColorSpace)
    return;
  *pRed = std::pow(*pRed, 2.2f);
  *pGreen = std::pow(*pGreen, 2.2f);
  *pBlue = std::pow(*pBlue, 2.2f);
}
