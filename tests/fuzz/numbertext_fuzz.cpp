// Number texts from script, save and network input: every parser gets
// arbitrary bytes (as a zero-terminated text) and must give a value without
// reading past the text or overflowing.
#include "qor_core/fixed.h"
#include "qor_core/text.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
  const std::string sText(reinterpret_cast<const char*>(pData), nSize);
  const CString Text(sText.c_str());
  (void)Text.ToInt();
  (void)Text.ToInt64();
  (void)Text.ToFloat();
  (void)CFixedPoint::FromString(sText.c_str());
  return 0;
}
