#pragma once
// CMemoryFile: a CFile over bytes in memory.
//
// Two modes:
//   buffer mode: over a caller's buffer of fixed length (the capacity). In
//     OPEN_READ the whole buffer is the content; in the write modes the
//     content starts empty and grows up to the capacity. A write that does
//     not fit is refused whole. Never allocates.
//   blob mode: over a CBlob, whose size is the content length. Writes
//     overwrite bytes inside the content and append the rest; the blob is
//     never cleared by the constructor, so a file built in OPEN_WRITE over a
//     non-empty blob writes over its first bytes (call SeekToEnd first to add
//     after them).
// The file has the empty name (SetFileName gives it one) and translates
// nothing in either form.
//
// Untrusted input (saves, network packages) is read through this class, so no
// count or position can make it touch a byte outside the content:
//   - Read of a negative count, of a count beyond the content or from a
//     position past it answers false, moves nothing and sets the failed flag;
//   - GetChar past the end answers 0xFF (-1) and still advances, so IsValid
//     turns false once the position passes the end (the lexers stop there);
//   - a write that does not fit, or whose count does not fit the 32-bit
//     position, is refused whole and sets the failed flag;
//   - a write from a position pushed past the content first brings the
//     position back to the end of the content.
// The failed flag keeps IsValid false until Rewind (or CalcChecksum, which
// rewinds); later reads and writes that fit are carried out again.
//
// An owning file frees its buffer with delete[] (allocate it as new char[])
// and destroys its blob with delete.

#include "qor_core/file.h"

#include <cstdint>

class CBlob;

class CMemoryFile : public CFile
{
public:
  // Buffer mode over nSize bytes at pBuffer. A negative size, or a null
  // buffer with bytes, is reported and gives an empty file that has failed.
  CMemoryFile(void* pBuffer, int32_t nSize, int32_t nText, EFileOpenMode eMode, bool bOwns);
  // Blob mode; a null blob is reported and gives an empty file.
  CMemoryFile(CBlob* pBlob, int32_t nText, EFileOpenMode eMode, bool bOwns);
  ~CMemoryFile() override;

  char GetChar() override;
  // The whole content from its first byte, whatever the position; the
  // position then advances by the content's length.
  bool ReadAll(CBlob& Out) override;
  // OPEN_READ goes to the start, OPEN_WRITE empties the content (a blob keeps
  // its storage), OPEN_WRITE_APPEND goes to the end. Answers true.
  bool Reopen(bool bText, EFileOpenMode eMode) override;
  bool Read(void* pOut, int32_t nCount) override;
  bool PrepareRead() override;
  uint64_t WriteString(const char* pszText) override;
  void WriteChar(char c) override;
  void Write(const void* pData, uint64_t nCount) override;
  bool IsValid() const override;
  // Any position from 0 to the content's length.
  bool Seek(int32_t nPosition) override;
  void SeekToEnd() override;
  // Back to the start; clears the failed flag. The line counter is kept.
  bool Rewind() override;
  bool Flush() override;
  int64_t GetSize() const override;
  int64_t Tell() const override;
  int64_t QueryExtra() override;
  // Rewinds and checksums the first nMaxSize bytes (-1: all); the position
  // ends after them. A size beyond the content is reported and clamped.
  uint32_t CalcChecksum(int32_t nMaxSize) override;

  bool HasFailed() const { return _bFailed; }

private:
  bool IsBlobMode() const { return _pBlob != nullptr; }
  int32_t GetContentSize() const;
  const uint8_t* GetContent() const;
  // Bounds a position pushed past the content by reads before writing there.
  void PullPositionIntoContent();
  bool HasRoomFor(uint64_t nCount) const;
  void StoreBytes(const void* pData, int32_t nCount);
  void AdvancePosition(int64_t nCount);

  CBlob* _pBlob = nullptr;
  char* _pBuffer = nullptr;
  // Buffer mode: the content length. No role in blob mode.
  int32_t _nUsedSize = 0;
  int32_t _nPosition = 0;
  // Buffer mode: the buffer's length; -1 in blob mode.
  int32_t _nCapacity = -1;
  // Set by a refused write or a failed read; cleared by Rewind.
  bool _bFailed = false;
  bool _bOwns = false;
};
