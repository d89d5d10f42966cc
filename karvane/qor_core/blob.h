#pragma once
// CBlob: a growable block of raw bytes.
//
// Serialised data travels in blobs wherever the engine moves bytes rather than
// text: memory files read and write through one, network packages and
// large-file chunks are assembled in and cut from one, and the script reader
// and writer keep binary values in script text as a blob's base64 form.
//
// A blob is a value (copies copy the bytes) with no encoding and no
// terminator: zero bytes are ordinary content. Storage grows by the array's
// rule (the larger of twice the capacity and the size needed) and is never
// given back by Clear or a smaller SetSize.

#include "qor_core/qorarray.h"

#include <cstdint>

class CString;

class CBlob
{
public:
  CBlob() = default;
  explicit CBlob(int32_t nCapacity) : _Data(nCapacity) {}

  int8_t* GetData() { return _Data.GetIterStart(); }
  const int8_t* GetData() const { return _Data.GetIterStart(); }
  int32_t GetSize() const { return _Data.GetSize(); }
  int32_t GetCapacity() const { return _Data.GetCapacity(); }
  bool IsEmpty() const { return _Data.IsEmpty(); }

  // The byte at nPos; 0 for a position outside the blob.
  char GetByte(int32_t nPos) const;

  void Append(const CBlob& Other);
  // The string's bytes and its terminating zero (length + 1 bytes).
  void Append(const CString& sText);
  void Append(const void* pData, int32_t nCount);

  // Decodes base64 text and appends the bytes. Malformed text throws the
  // decoder's std::runtime_error (see CyoDecode.h) and appends nothing.
  void AppendBase64(const CString& sText);
  // The base64 text of all bytes, (size + 2) / 3 * 4 characters.
  CString GetBase64() const;

  // The bytes [nPos1, nPos2), nPos2 clamped to the size. nPos1 must lie inside
  // the blob and nPos2 not before it; otherwise the result is empty.
  CBlob Mid(uint64_t nPos1, uint64_t nPos2) const;

  // The bytes as text up to the first zero byte, carriage returns left out.
  // bWide asks for 16-bit characters, which nothing reads: below two bytes it
  // gives the empty string, otherwise the same as the byte form.
  CString ToString(bool bWide) const;

  // Growing fills with zero bytes; shrinking keeps the storage.
  void SetSize(int32_t n);
  void Clear() { _Data.Clear(); }

private:
  CQorArray<int8_t> _Data;
};
