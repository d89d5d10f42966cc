#include "qor_core/fixed.h"

#include "qor_core/text.h"

#include <ostream>

std::ostream& operator<<(std::ostream& stream, CFixedPoint value)
{
  char szText[24];
  WriteFixedPointText(szText, value, 3);
  return stream << szText;
}
