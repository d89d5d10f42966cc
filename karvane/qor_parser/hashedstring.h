#pragma once
// CHashedString: a name together with a 32-bit hash that ignores the case of
// letters, so that lookups compare one number before they compare texts.
//
// The hash is FNV-1 over the bytes with bit 0x20 cleared (0xDF mask): start
// from 0x811C9DC5, then per byte multiply by 16777619 and exclusive-or the
// masked byte. A new string holds the empty text and the hash 0xFFFFFFFF.
// Two strings are equal when the hashes are and the texts are, case ignored.

#include "qor_core/text.h"

#include <cstdint>
#include <utility>

class CHashedString
{
public:
  CHashedString() = default;
  explicit CHashedString(CString sText) { Set(std::move(sText)); }

  void Set(CString sText)
  {
    _sText = std::move(sText);
    _nHash = Hash(_sText.c_str(), _sText.GetLength());
  }

  const CString& GetText() const { return _sText; }
  uint32_t GetHash() const { return _nHash; }

  bool operator==(const CHashedString& Other) const
  {
    return _nHash == Other._nHash && _sText.EqualsNoCase(Other._sText);
  }

  static uint32_t Hash(const char* pText, int32_t nLength)
  {
    uint32_t nHash = 0x811C9DC5u;
    for (int32_t i = 0; i < nLength; ++i)
      nHash = (nHash * 16777619u) ^ (static_cast<uint8_t>(pText[i]) & 0xDFu);
    return nHash;
  }

private:
  CString _sText;
  uint32_t _nHash = 0xFFFFFFFFu;
};
