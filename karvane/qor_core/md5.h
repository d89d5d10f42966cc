#pragma once
// MD5 message digest (RFC 1321).
//
// Checksums of files and saves are compared between machines, so the digest
// must match the published algorithm byte for byte. An object collects input
// with update, is closed once with finalize, and can then be read as hex text;
// there is no reset, a new digest needs a new object. Misuse (update or
// finalize after finalize, hex text before it) writes a line to the standard
// error stream and does nothing.

#include <cstdint>

class MD5
{
public:
  MD5();

  void update(const unsigned char* pInput, uint32_t nLength);
  void update(const char* pInput, uint32_t nLength)
  {
    update(reinterpret_cast<const unsigned char*>(pInput), nLength);
  }
  void finalize();

  // The digest as 32 lower-case hex digits and a zero, written into pBuffer
  // (at least 33 bytes) or, when it is null, into one static buffer shared by
  // every caller (so threads pass their own). Empty text before finalize.
  const char* hex_digest(char* pBuffer = nullptr) const;

  bool is_finalized() const { return _bFinalized; }
  // The 16 digest bytes; meaningful once finalized.
  const uint8_t* raw_digest() const { return _Digest; }

private:
  void transform(const uint8_t* pBlock);

  uint32_t _State[4];
  uint32_t _Count[2]; // bits fed so far, low word first
  uint8_t _Buffer[64];
  uint8_t _Digest[16];
  bool _bFinalized;
};
