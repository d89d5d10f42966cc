#include "sunkconvoyinfo.h"

CSunkConvoyInfo::~CSunkConvoyInfo() = default;

void CSunkConvoyInfo::Init(int32_t nMonthKey, CCountryTag First, CCountryTag Second)
{
  _nMonthKey = nMonthKey;
  _First = First;
  _Second = Second;
}
