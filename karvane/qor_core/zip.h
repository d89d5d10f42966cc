#pragma once
// CZipArchive: writes ZIP archives into a binary CFile (an archive file, a
// memory file), or continues one: the existing central directory is read at
// construction, new entries are written over it and the directory is written
// again behind them. Reading archives for their data is the file-system
// layer's ZIP archiver; this class never extracts.
//
// Usage:
//   CZipArchive Zip(&Target, false, nullptr, 0);
//   Zip.AddFile(&Source, "oos/state.txt", 8, 7);
//   Zip.WriteEnd();
// With bAutoWriteEnd the directory and end record are rewritten after every
// AddFile, so the target is a complete archive between calls.
//
// Layout written (all numbers little-endian, offsets and sizes 32-bit, no
// Zip64, no archive comment, times and dates 0):
//   per entry   local header (30 bytes) + name + data
//               [+ data descriptor (16 bytes) when the target cannot seek
//                back to fill the header in; general flag 0x0008 then stays]
//   directory   per entry: central header (46 bytes) + name + extra + comment
//   end record  22 bytes; its directory offset is where the directory starts
// Entries of an existing archive keep their central record as read (extra
// field and comment included); added entries have neither.
//
// Methods: 0 stored, 8 raw deflate (zlib), 12 bzip2 (level = block size in
// 100,000-byte units). Sources are compressed through halves of the work
// buffer; the default buffer (50,000,000 bytes) is taken once per writer.
//
// Failures are reported through the engine checks and the writer goes on:
//   - a target whose last 22 bytes are not an end record (another file, or an
//     archive with a comment) makes the writer invalid; it still writes when
//     asked, after reporting "_bValid";
//   - a compression or source-read failure after the local header leaves the
//     entry with compressed size 0 (its data unusable); AddFile answers true;
//   - an unknown method, an unsafe name (absolute, a drive, a ".." element,
//     empty or longer than 65,535 bytes), a source of 4 GiB or more, or a
//     65,536th entry is refused before anything is written: AddFile false.

#include "qor_core/qorarray.h"

#include <cstdint>

class CFile;
class CString;

class CZipArchive
{
public:
  static constexpr uint64_t DEFAULT_BUFFER_SIZE = 50000000;

  // pBuffer may be null (or nBufferSize 0): the writer then owns a default
  // buffer. A given buffer stays the caller's.
  CZipArchive(CFile* pFile, bool bAutoWriteEnd, uint8_t* pBuffer, uint64_t nBufferSize);
  ~CZipArchive();

  CZipArchive(const CZipArchive&) = delete;
  CZipArchive& operator=(const CZipArchive&) = delete;

  // Writes the whole of pSource as sName. Stored reads the source from its
  // current position, the compressing methods from its start.
  bool AddFile(CFile* pSource, const CString& sName, int nMethod, int nLevel);
  // The central directory and end record at the write offset. Without
  // auto-write-end, call once after the last AddFile.
  void WriteEnd();

  // The target was empty or held a readable archive.
  bool IsValid() const { return _bValid; }
  int32_t GetNumEntries() const { return _Entries.GetSize(); }

  static constexpr int LOCAL_HEADER_SIZE = 30;
  static constexpr int CENTRAL_HEADER_SIZE = 46;
  static constexpr int END_RECORD_SIZE = 22;
  static constexpr int DATA_DESCRIPTOR_SIZE = 16;

private:
  // The central header image and, outside it, the owned name, extra field
  // and comment, each one byte longer than its length (a terminating zero).
  struct SCentralEntry
  {
    uint8_t aHeader[CENTRAL_HEADER_SIZE] = {};
    CQorArray<uint8_t> Name;
    CQorArray<uint8_t> Extra;
    CQorArray<uint8_t> Comment;
  };

  bool ReadCentralDirectory();
  void ResetEndRecord();
  void WriteCentralDirectory();
  // Each gives the compressed size (0 on failure) and sets nCrc.
  uint32_t Store(CFile* pSource, uint32_t& nCrc);
  uint32_t Deflate(CFile* pSource, int nLevel, uint32_t& nCrc);
  uint32_t Bzip2(CFile* pSource, int nLevel, uint32_t& nCrc);

  CFile* _pFile = nullptr;
  uint32_t _nWriteOffset = 0;
  CQorArray<SCentralEntry*> _Entries;
  uint8_t _aEndRecord[END_RECORD_SIZE] = {};
  uint8_t* _pComment = nullptr;  // never set: no archive comment is written
  bool _bAutoWriteEnd = false;
  bool _bOwnsBuffer = false;
  uint8_t* _pBuffer = nullptr;
  uint64_t _nBufferSize = 0;
  bool _bValid = false;
};
