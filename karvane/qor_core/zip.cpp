#include "qor_core/zip.h"

#include "qor_core/assert.h"
#include "qor_core/file.h"
#include "qor_core/text.h"

#include <bzlib.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace
{

constexpr uint32_t LOCAL_HEADER_SIG = 0x04034B50;
constexpr uint32_t CENTRAL_HEADER_SIG = 0x02014B50;
constexpr uint32_t END_RECORD_SIG = 0x06054B50;
constexpr uint32_t DATA_DESCRIPTOR_SIG = 0x08074B50;

constexpr uint16_t FLAG_DATA_DESCRIPTOR = 0x0008;
constexpr uint16_t VERSION_MADE_BY = 63;
constexpr uint16_t MAX_ENTRIES = 0xFFFF;
constexpr uint32_t MAX_NAME_LENGTH = 0xFFFF;

// CFile::Read and the compressors' counters take 32-bit counts.
constexpr uint64_t MAX_CHUNK = 0x7FFFFFFF;

void Put16(uint8_t* p, uint16_t n)
{
  p[0] = static_cast<uint8_t>(n);
  p[1] = static_cast<uint8_t>(n >> 8);
}

void Put32(uint8_t* p, uint32_t n)
{
  Put16(p, static_cast<uint16_t>(n));
  Put16(p + 2, static_cast<uint16_t>(n >> 16));
}

uint16_t Get16(const uint8_t* p)
{
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t Get32(const uint8_t* p)
{
  return static_cast<uint32_t>(Get16(p)) | (static_cast<uint32_t>(Get16(p + 2)) << 16);
}

uint16_t VersionNeeded(int nMethod)
{
  switch (nMethod)
  {
    case 0: return 10;
    case 8: return 20;
    default: return 46;
  }
}

// Names that another tool would unpack outside its target directory are
// refused: absolute paths, drive prefixes and ".." elements. Both separators
// count, since unpackers on Windows split at either.
bool IsSafeEntryName(const CString& sName)
{
  const std::string& s = sName.GetStdString();
  if (s.empty() || s.size() > MAX_NAME_LENGTH || s[0] == '/' || s[0] == '\\')
    return false;
  if (s.size() >= 2 && s[1] == ':')
    return false;
  size_t nStart = 0;
  while (nStart <= s.size())
  {
    size_t nEnd = s.find_first_of("/\\", nStart);
    if (nEnd == std::string::npos)
      nEnd = s.size();
    if (s.compare(nStart, nEnd - nStart, "..") == 0)
      return false;
    nStart = nEnd + 1;
  }
  return true;
}

// Positions the source for the next round of a compressor; the first round
// starts at 0 and later rounds re-read what the compressor left.
bool SeekSource(CFile* pSource, uint64_t nPosition)
{
  if (pSource->Tell() == static_cast<int64_t>(nPosition))
    return true;
  return nPosition <= MAX_CHUNK && pSource->Seek(static_cast<int32_t>(nPosition));
}

}  // namespace

CZipArchive::CZipArchive(CFile* pFile, bool bAutoWriteEnd, uint8_t* pBuffer, uint64_t nBufferSize)
    : _pFile(pFile), _bAutoWriteEnd(bAutoWriteEnd)
{
  QOR_ASSERT_MSG(pFile, "pFile");
  if (!pFile)
    return;
  QOR_ASSERT(pFile->IsBinary() && "File should be binary, might fly anyways. If it does, remove this assert");
  const int64_t nSize = pFile->GetSize();
  _nWriteOffset = nSize > 0 && nSize <= UINT32_MAX ? static_cast<uint32_t>(nSize) : 0;
  ResetEndRecord();
  if (pBuffer == nullptr || nBufferSize == 0)
  {
    _pBuffer = new uint8_t[DEFAULT_BUFFER_SIZE];
    _nBufferSize = DEFAULT_BUFFER_SIZE;
    _bOwnsBuffer = true;
  }
  else
  {
    _pBuffer = pBuffer;
    _nBufferSize = nBufferSize;
  }
  _bValid = ReadCentralDirectory();
}

CZipArchive::~CZipArchive()
{
  for (SCentralEntry* pEntry : _Entries)
    delete pEntry;
  if (_bOwnsBuffer)
    delete[] _pBuffer;
}

void CZipArchive::ResetEndRecord()
{
  memset(_aEndRecord, 0, sizeof(_aEndRecord));
  Put32(_aEndRecord, END_RECORD_SIG);
}

bool CZipArchive::ReadCentralDirectory()
{
  const int64_t nSize = _pFile->GetSize();
  if (nSize < END_RECORD_SIZE)
    return true;
  const int64_t nEndPosition = nSize - END_RECORD_SIZE;
  if (nSize > UINT32_MAX || !_pFile->Seek(static_cast<int32_t>(nEndPosition)))
  {
    QOR_ASSERT_FAIL("Cannot seek in stream and we do not support this kind of archive reading.");
    return false;
  }
  if (!_pFile->Read(_aEndRecord, END_RECORD_SIZE))
  {
    ResetEndRecord();
    return false;
  }
  if (Get32(_aEndRecord) != END_RECORD_SIG)
  {
    ResetEndRecord();
    QOR_ASSERT_FAIL(
        "Invalid directory ending, file file might be corrupted(not a zip?) or contain zip comment and we do not "
        "support zip comment.");
    return false;
  }
  // New entries go where the directory starts; a directory said to start
  // beyond the end record would make them land outside the archive.
  const uint32_t nDirectoryOffset = Get32(_aEndRecord + 16);
  if (nDirectoryOffset > nEndPosition)
  {
    ResetEndRecord();
    QOR_ASSERT_FAIL("Invalid directory offset, file might be corrupted.");
    return false;
  }
  const uint16_t nTotalEntries = Get16(_aEndRecord + 10);
  _Entries.Reserve(nTotalEntries);
  _nWriteOffset = nDirectoryOffset;
  _pFile->Seek(static_cast<int32_t>(nDirectoryOffset));

  for (uint16_t i = 0; i < nTotalEntries; ++i)
  {
    SCentralEntry* pEntry = new SCentralEntry;
    bool bKeep = _pFile->Read(pEntry->aHeader, CENTRAL_HEADER_SIZE);
    if (bKeep && Get32(pEntry->aHeader) != CENTRAL_HEADER_SIG)
    {
      QOR_ASSERT_FAIL("Invalid directory header, file might be corrupted.");
      bKeep = false;
    }
    CQorArray<uint8_t>* aParts[] = {&pEntry->Name, &pEntry->Extra, &pEntry->Comment};
    const uint16_t aLengths[] = {Get16(pEntry->aHeader + 28), Get16(pEntry->aHeader + 30),
                                 Get16(pEntry->aHeader + 32)};
    for (int nPart = 0; bKeep && nPart < 3; ++nPart)
    {
      aParts[nPart]->Resize(aLengths[nPart] + 1);
      (*aParts[nPart])[aLengths[nPart]] = 0;
      bKeep = aLengths[nPart] == 0 || _pFile->Read(aParts[nPart]->GetIterStart(), aLengths[nPart]);
    }
    if (bKeep)
      _Entries.PushBack(pEntry);
    else
      delete pEntry;
  }
  _pFile->SeekToEnd();
  return true;
}

bool CZipArchive::AddFile(CFile* pSource, const CString& sName, int nMethod, int nLevel)
{
  QOR_ASSERT(_bValid);
  if (!_pFile || !pSource)
  {
    QOR_ASSERT_FAIL("pSource");
    return false;
  }
  if (nMethod != 0 && nMethod != 8 && nMethod != 12)
  {
    QOR_ASSERT_FAIL("Invalid compression method");
    return false;
  }
  if (!IsSafeEntryName(sName))
  {
    QOR_ASSERT_FAIL(CString("Unsafe name for a zip entry: " + sName.GetStdString()).c_str());
    return false;
  }
  const int64_t nSourceSize = pSource->GetSize();
  if (nSourceSize < 0 || nSourceSize >= UINT32_MAX)
  {
    QOR_ASSERT_FAIL("Source too large for a zip entry, zip64 is not supported.");
    return false;
  }
  if (_Entries.GetSize() >= MAX_ENTRIES)
  {
    QOR_ASSERT_FAIL("Too many entries for a zip archive, zip64 is not supported.");
    return false;
  }

  const uint32_t nEntryOffset = _nWriteOffset;
  const uint16_t nNameLength = static_cast<uint16_t>(sName.GetLength());
  uint8_t aLocal[LOCAL_HEADER_SIZE] = {};
  Put32(aLocal, LOCAL_HEADER_SIG);
  Put16(aLocal + 4, VersionNeeded(nMethod));
  Put16(aLocal + 6, FLAG_DATA_DESCRIPTOR);
  Put16(aLocal + 8, static_cast<uint16_t>(nMethod));
  Put16(aLocal + 26, nNameLength);

  _pFile->Seek(static_cast<int32_t>(nEntryOffset));
  _pFile->Write(aLocal, LOCAL_HEADER_SIZE);
  _pFile->Write(sName.c_str(), nNameLength);

  uint32_t nCrc = 0;
  uint32_t nCompressedSize = 0;
  switch (nMethod)
  {
    case 0: nCompressedSize = Store(pSource, nCrc); break;
    case 8: nCompressedSize = Deflate(pSource, nLevel, nCrc); break;
    default: nCompressedSize = Bzip2(pSource, nLevel, nCrc); break;
  }

  uint64_t nEntryEnd = uint64_t(nEntryOffset) + LOCAL_HEADER_SIZE + nNameLength + nCompressedSize;
  if (nEntryEnd + DATA_DESCRIPTOR_SIZE > UINT32_MAX)
  {
    // The entry is left behind the write offset, where the next write goes.
    QOR_ASSERT_FAIL("Archive too large, zip64 is not supported.");
    return false;
  }
  // The sizes go into the image either way: the central record takes them
  // from it even when the local header cannot be rewritten.
  Put32(aLocal + 14, nCrc);
  Put32(aLocal + 18, nCompressedSize);
  Put32(aLocal + 22, static_cast<uint32_t>(nSourceSize));

  if (_pFile->Seek(static_cast<int32_t>(nEntryOffset)))
  {
    Put16(aLocal + 6, 0);
    _pFile->Write(aLocal, LOCAL_HEADER_SIZE);
    _pFile->Write(sName.c_str(), nNameLength);
    _pFile->Seek(static_cast<int32_t>(nEntryEnd));
  }
  else
  {
    if (_bAutoWriteEnd)
    {
      QOR_ASSERT(!_bAutoWriteEnd && "File is not seekable and thus not compatible with AutoWriteEnd");
      _bAutoWriteEnd = false;
    }
    uint8_t aDescriptor[DATA_DESCRIPTOR_SIZE];
    Put32(aDescriptor, DATA_DESCRIPTOR_SIG);
    Put32(aDescriptor + 4, nCrc);
    Put32(aDescriptor + 8, nCompressedSize);
    Put32(aDescriptor + 12, static_cast<uint32_t>(nSourceSize));
    _pFile->Write(aDescriptor, DATA_DESCRIPTOR_SIZE);
    nEntryEnd += DATA_DESCRIPTOR_SIZE;
  }

  SCentralEntry* pEntry = new SCentralEntry;
  uint8_t* pHeader = pEntry->aHeader;
  Put32(pHeader, CENTRAL_HEADER_SIG);
  Put16(pHeader + 4, VERSION_MADE_BY);
  memcpy(pHeader + 6, aLocal + 4, 26);  // version needed .. name length, as in the local header
  Put16(pHeader + 34, Get16(_aEndRecord + 4));
  Put32(pHeader + 42, nEntryOffset);
  pEntry->Name.Resize(nNameLength + 1);
  memcpy(pEntry->Name.GetIterStart(), sName.c_str(), nNameLength + 1u);
  pEntry->Extra.Resize(1, 0);
  pEntry->Comment.Resize(1, 0);
  _Entries.PushBack(pEntry);

  _nWriteOffset = static_cast<uint32_t>(nEntryEnd);
  if (_bAutoWriteEnd)
    WriteCentralDirectory();
  return true;
}

void CZipArchive::WriteEnd()
{
  QOR_ASSERT(_bValid);
  if (!_pFile)
    return;
  _pFile->Seek(static_cast<int32_t>(_nWriteOffset));
  WriteCentralDirectory();
}

void CZipArchive::WriteCentralDirectory()
{
  // The counts and the directory size come from the records actually held,
  // so a record dropped while reading the old directory cannot leave the end
  // record promising more than the directory has.
  uint32_t nDirectorySize = 0;
  for (const SCentralEntry* pEntry : _Entries)
  {
    const uint8_t* pHeader = pEntry->aHeader;
    _pFile->Write(pHeader, CENTRAL_HEADER_SIZE);
    const uint16_t aLengths[] = {Get16(pHeader + 28), Get16(pHeader + 30), Get16(pHeader + 32)};
    const CQorArray<uint8_t>* aParts[] = {&pEntry->Name, &pEntry->Extra, &pEntry->Comment};
    for (int nPart = 0; nPart < 3; ++nPart)
      if (aLengths[nPart] > 0)
        _pFile->Write(aParts[nPart]->GetIterStart(), aLengths[nPart]);
    nDirectorySize += CENTRAL_HEADER_SIZE + aLengths[0] + aLengths[1] + aLengths[2];
  }
  Put16(_aEndRecord + 8, static_cast<uint16_t>(_Entries.GetSize()));
  Put16(_aEndRecord + 10, static_cast<uint16_t>(_Entries.GetSize()));
  Put32(_aEndRecord + 12, nDirectorySize);
  Put32(_aEndRecord + 16, _nWriteOffset);
  Put16(_aEndRecord + 20, 0);
  _pFile->Write(_aEndRecord, END_RECORD_SIZE);
}

uint32_t CZipArchive::Store(CFile* pSource, uint32_t& nCrc)
{
  const uint64_t nSize = static_cast<uint64_t>(pSource->GetSize());
  const uint64_t nChunkMax = std::min(_nBufferSize, MAX_CHUNK);
  uLong nRunningCrc = crc32(0, Z_NULL, 0);
  uint64_t nRemaining = nSize;
  while (nRemaining > 0)
  {
    const uint64_t nChunk = std::min(nRemaining, nChunkMax);
    if (!pSource->Read(_pBuffer, static_cast<int32_t>(nChunk)))
    {
      QOR_ASSERT_FAIL("Could not read the source file.");
      nCrc = 0;
      return 0;
    }
    nRunningCrc = crc32(nRunningCrc, _pBuffer, static_cast<uInt>(nChunk));
    _pFile->Write(_pBuffer, nChunk);
    nRemaining -= nChunk;
  }
  nCrc = static_cast<uint32_t>(nRunningCrc);
  return static_cast<uint32_t>(nSize);
}

uint32_t CZipArchive::Deflate(CFile* pSource, int nLevel, uint32_t& nCrc)
{
  nCrc = 0;
  z_stream Stream;
  memset(&Stream, 0, sizeof(Stream));
  if (deflateInit2_(&Stream, nLevel, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY, "1.2.3",
                    static_cast<int>(sizeof(z_stream))) != Z_OK)
  {
    QOR_ASSERT_FAIL("Failure!");
    return 0;
  }
  const uint64_t nInputSize = std::min(_nBufferSize / 2, MAX_CHUNK);
  const uint64_t nOutputSize = std::min(_nBufferSize - _nBufferSize / 2, MAX_CHUNK);
  uint8_t* pInput = _pBuffer;
  uint8_t* pOutput = _pBuffer + _nBufferSize / 2;
  const uint64_t nSize = static_cast<uint64_t>(pSource->GetSize());
  uLong nRunningCrc = crc32(0, Z_NULL, 0);
  uint64_t nCompressedSize = 0;
  auto Fail = [&Stream]() -> uint32_t {
    QOR_ASSERT_FAIL("Yeah it failed.");
    deflateEnd(&Stream);
    return 0;
  };

  uint64_t nRemaining = nSize;
  while (nRemaining > 0)
  {
    const uint64_t nChunk = std::min(nRemaining, nInputSize);
    if (!SeekSource(pSource, nSize - nRemaining) || !pSource->Read(pInput, static_cast<int32_t>(nChunk)))
      return Fail();
    Stream.next_in = pInput;
    Stream.avail_in = static_cast<uInt>(nChunk);
    Stream.next_out = pOutput;
    Stream.avail_out = static_cast<uInt>(nOutputSize);
    if (deflate(&Stream, Z_NO_FLUSH) != Z_OK)
      return Fail();
    const uInt nConsumed = static_cast<uInt>(nChunk) - Stream.avail_in;
    const uInt nProduced = static_cast<uInt>(nOutputSize) - Stream.avail_out;
    nRunningCrc = crc32(nRunningCrc, pInput, nConsumed);
    _pFile->Write(pOutput, nProduced);
    nCompressedSize += nProduced;
    nRemaining = nSize - Stream.total_in;
    if (nConsumed == 0 && nProduced == 0)
      return Fail();
  }
  // The finish repeats while the output half fills, so a small work buffer
  // still yields the whole stream.
  int nResult = Z_OK;
  do
  {
    Stream.next_in = nullptr;
    Stream.avail_in = 0;
    Stream.next_out = pOutput;
    Stream.avail_out = static_cast<uInt>(nOutputSize);
    nResult = deflate(&Stream, Z_FINISH);
    const uInt nProduced = static_cast<uInt>(nOutputSize) - Stream.avail_out;
    if ((nResult != Z_OK && nResult != Z_STREAM_END) || (nResult == Z_OK && nProduced == 0))
      return Fail();
    _pFile->Write(pOutput, nProduced);
    nCompressedSize += nProduced;
  } while (nResult == Z_OK);

  QOR_ASSERT(( uLong ) nCompressedSize == Stream.total_out && "Compressed data size differs.");
  deflateEnd(&Stream);
  nCrc = static_cast<uint32_t>(nRunningCrc);
  return static_cast<uint32_t>(nCompressedSize);
}

uint32_t CZipArchive::Bzip2(CFile* pSource, int nLevel, uint32_t& nCrc)
{
  nCrc = 0;
  if (nLevel == 0)
  {
    QOR_ASSERT_FAIL("Compression lvl for bz2 cannot be NONE");
    nLevel = 1;
  }
  bz_stream Stream;
  memset(&Stream, 0, sizeof(Stream));
  if (BZ2_bzCompressInit(&Stream, nLevel, 0, 30) != BZ_OK)
  {
    QOR_ASSERT_FAIL("Failure!");
    return 0;
  }
  const uint64_t nHalf = std::min(_nBufferSize / 2, MAX_CHUNK);
  uint8_t* pInput = _pBuffer;
  uint8_t* pOutput = _pBuffer + _nBufferSize / 2;
  const uint64_t nSize = static_cast<uint64_t>(pSource->GetSize());
  uLong nRunningCrc = crc32(0, Z_NULL, 0);
  uint64_t nCompressedSize = 0;
  auto Fail = [&Stream]() -> uint32_t {
    QOR_ASSERT_FAIL("Yeah it failed.");
    BZ2_bzCompressEnd(&Stream);
    return 0;
  };
  auto TotalIn = [&Stream]() { return (uint64_t(Stream.total_in_hi32) << 32) | Stream.total_in_lo32; };

  uint64_t nRemaining = nSize;
  while (nRemaining > 0)
  {
    const uint64_t nChunk = std::min(nRemaining, nHalf);
    if (!SeekSource(pSource, nSize - nRemaining) || !pSource->Read(pInput, static_cast<int32_t>(nChunk)))
      return Fail();
    Stream.next_in = reinterpret_cast<char*>(pInput);
    Stream.avail_in = static_cast<unsigned int>(nChunk);
    Stream.next_out = reinterpret_cast<char*>(pOutput);
    Stream.avail_out = static_cast<unsigned int>(nHalf);
    if (BZ2_bzCompress(&Stream, BZ_RUN) < 0)
      return Fail();
    const unsigned int nConsumed = static_cast<unsigned int>(nChunk) - Stream.avail_in;
    const unsigned int nProduced = static_cast<unsigned int>(nHalf) - Stream.avail_out;
    nRunningCrc = crc32(nRunningCrc, pInput, nConsumed);
    _pFile->Write(pOutput, nProduced);
    nCompressedSize += nProduced;
    nRemaining = nSize - TotalIn();
    if (nConsumed == 0 && nProduced == 0)
      return Fail();
  }
  int nResult = BZ_FINISH_OK;
  do
  {
    Stream.next_in = nullptr;
    Stream.avail_in = 0;
    Stream.next_out = reinterpret_cast<char*>(pOutput);
    Stream.avail_out = static_cast<unsigned int>(nHalf);
    nResult = BZ2_bzCompress(&Stream, BZ_FINISH);
    const unsigned int nProduced = static_cast<unsigned int>(nHalf) - Stream.avail_out;
    if ((nResult != BZ_OK && nResult != BZ_FINISH_OK && nResult != BZ_STREAM_END) ||
        (nResult != BZ_STREAM_END && nProduced == 0))
      return Fail();
    _pFile->Write(pOutput, nProduced);
    nCompressedSize += nProduced;
  } while (nResult != BZ_STREAM_END);

  QOR_ASSERT(( uint ) nCompressedSize == Stream.total_out_lo32 && "Compressed data size differs.");
  BZ2_bzCompressEnd(&Stream);
  nCrc = static_cast<uint32_t>(nRunningCrc);
  return static_cast<uint32_t>(nCompressedSize);
}
