#include "qor_core/blob.h"

#include "qor_core/CyoDecode.h"
#include "qor_core/CyoEncode.h"
#include "qor_core/assert.h"
#include "qor_core/text.h"

#include <cstdint>
#include <string>
#include <vector>

char CBlob::GetByte(int32_t nPos) const
{
  if (nPos < 0 || nPos >= _Data.GetSize())
    return 0;
  return static_cast<char>(_Data[nPos]);
}

CBlob CBlob::Mid(uint64_t nPos1, uint64_t nPos2) const
{
  // Compared in 64 bits: a position beyond the 32-bit size type must not wrap
  // into the blob. The report keeps the established text.
  const uint64_t nSize = static_cast<uint64_t>(_Data.GetSize());
  const bool bValid = nPos1 < nSize && nPos2 >= nPos1;
  QOR_ASSERT_IMPORTANT_MSG(bValid, "( CQorArray<int8>::SizeT ) nPos1 < _Data.GetSize() && nPos2 >= nPos1");
  CBlob Result;
  if (!bValid)
    return Result;
  const uint64_t nEnd = nPos2 < nSize ? nPos2 : nSize;
  Result.Append(_Data.GetIterStart() + nPos1, static_cast<int32_t>(nEnd - nPos1));
  return Result;
}

void CBlob::Append(const CBlob& Other)
{
  _Data.InsertRange(_Data.GetSize(), Other._Data.GetIterStart(), Other._Data.GetSize());
}

void CBlob::Append(const CString& sText)
{
  Append(sText.c_str(), sText.GetLength() + 1);
}

void CBlob::Append(const void* pData, int32_t nCount)
{
  _Data.InsertRange(_Data.GetSize(), static_cast<const int8_t*>(pData), nCount);
}

void CBlob::AppendBase64(const CString& sText)
{
  const int32_t nLength = sText.GetLength();
  if (nLength == 0)
    return;
  // Whole groups of three, also for a padded last group: the decoder writes
  // them. One spare byte keeps the buffer non-null for texts shorter than a
  // group, so they meet the decoder's size error rather than its null check.
  std::vector<int8_t> Decoded(static_cast<size_t>(nLength / 4) * 3 + 1);
  const uint32_t nCount = Base64Decode(Decoded.data(), sText.c_str(), static_cast<uint32_t>(nLength));
  Append(Decoded.data(), static_cast<int32_t>(nCount));
}

CString CBlob::GetBase64() const
{
  const uint32_t nSize = static_cast<uint32_t>(_Data.GetSize());
  if (nSize == 0)
    return CString();
  std::string sText(Base64EncodeGetLength(nSize), '\0');
  Base64Encode(sText.data(), _Data.GetIterStart(), nSize);
  return CString(std::move(sText));
}

CString CBlob::ToString(bool bWide) const
{
  if (bWide && _Data.GetSize() < 2)
    return CString();
  std::string sText;
  sText.reserve(static_cast<size_t>(_Data.GetSize()));
  for (const int8_t nByte : _Data)
  {
    if (nByte == 0)
      break;
    if (nByte != '\r')
      sText.push_back(static_cast<char>(nByte));
  }
  return CString(std::move(sText));
}

void CBlob::SetSize(int32_t n)
{
  _Data.Resize(n);
}
