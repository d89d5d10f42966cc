#include "countrycolors.h"

namespace
{
// Component by component with ==, so that a NaN is unequal to everything.
bool HasSameComponents(const CColor& A, const CColor& B)
{
  return A.GetRed() == B.GetRed() && A.GetGreen() == B.GetGreen() && A.GetBlue() == B.GetBlue() &&
         A.GetAlpha() == B.GetAlpha();
}
} // namespace

CCountryColors::CCountryColors(const CColor& MapColor, const CColor& InterfaceColor, uint8_t nFlags)
    : _MapColor(MapColor), _InterfaceColor(InterfaceColor), _nFlags(nFlags)
{
}

bool CCountryColors::operator==(const CCountryColors& Other) const
{
  return HasSameComponents(_MapColor, Other._MapColor) && HasSameComponents(_InterfaceColor, Other._InterfaceColor);
}
