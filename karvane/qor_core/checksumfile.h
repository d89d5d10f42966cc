#pragma once
// CChecksumFile: a write-only file that keeps nothing but the two-sum
// checksum of the bytes written to it.
//
// The game-state checksum that multiplayer peers compare is made by writing
// the whole game state through the ordinary writer into a binary checksum
// file, in one pass and constant memory. Writers of the script format know
// this file type and leave out some members (mostly names and texts). The
// form flag only tells the writers which format to produce: a text and a
// binary rendering of the same data give different checksums.
//
// The two-sum checksum (also CMemoryFile::CalcChecksum, and the archive
// files'). Every peer must compute the same bits:
//   A = B = 0; for each byte b, taken unsigned:
//     A += b, and when A > 65535, A -= 65535;
//     B += A, and when B > 65535, B -= 65535;
//   result (A << 16) | B.
// A sum is reduced only when it exceeds 65535, so it can rest at 65535 and is
// never folded to 0: 257 bytes of 0xFF give 0xFFFFFFFF.

#include "qor_core/file.h"

#include <cstddef>
#include <cstdint>

struct STwoSumChecksum
{
  int32_t nSumA = 0;
  int32_t nSumB = 0;

  void Update(const void* pData, size_t nCount);
  void Update(uint8_t nByte);
  uint32_t Get() const { return (static_cast<uint32_t>(nSumA) << 16) | static_cast<uint32_t>(nSumB); }
  void Reset() { nSumA = nSumB = 0; }
};

class CChecksumFile : public CFile
{
public:
  // Named "checksum", opened for writing.
  explicit CChecksumFile(int32_t nText);

  // Reading is refused: reported, nothing read, false (0 for GetChar).
  char GetChar() override;
  bool ReadAll(CBlob& Out) override;
  // OPEN_WRITE starts a new checksum; OPEN_WRITE_APPEND continues the current
  // one; OPEN_READ is refused as a read but still starts a new checksum in
  // OPEN_WRITE (and answers false).
  bool Reopen(bool bText, EFileOpenMode eMode) override;
  bool Read(void* pOut, int32_t nCount) override;
  bool PrepareRead() override;
  uint64_t WriteString(const char* pszText) override;
  void WriteChar(char c) override;
  void Write(const void* pData, uint64_t nCount) override;
  bool IsValid() const override;
  // Starts a new checksum.
  bool Rewind() override;
  // The width of the checksum: 4.
  int64_t GetSize() const override;
  int64_t Tell() const override;
  int64_t QueryExtra() override;
  // The checksum so far, whatever the argument; the sums are kept.
  uint32_t CalcChecksum(int32_t nMaxSize) override;

private:
  STwoSumChecksum _Checksum;
};
