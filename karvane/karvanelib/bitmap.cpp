#include "karvanelib/bitmap.h"

#include "qor_core/assert.h"
#include "qor_core/file.h"
#include "qor_core/log.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{

// "System Debug": bitmap failures are expected on user files and are not
// engine errors.
constexpr int32_t LOG_BITMAP = 257;

constexpr uint16_t BMP_TYPE = 0x4D42; // "BM"
constexpr int32_t BMP_FILE_HEADER_SIZE = 14;
constexpr int32_t BMP_INFO_HEADER_SIZE = 40;
constexpr int32_t BMP_HEADERS_SIZE = BMP_FILE_HEADER_SIZE + BMP_INFO_HEADER_SIZE;
constexpr uint32_t BMP_COMPRESSION_NONE = 0;
constexpr uint32_t BMP_COMPRESSION_RLE8 = 1;
constexpr int32_t BMP_PIXELS_PER_METRE = 2834; // 72 dpi

// Pitches and row offsets are 32-bit, so no pixel buffer may be larger.
constexpr int64_t MAX_PIXEL_BYTES = std::numeric_limits<int32_t>::max();

// Pixels are 7 bytes over-allocated: callers read them in 8-byte words.
constexpr int64_t PIXEL_SLACK = 7;
// The most pixels one RLE8 code pair (count and value) can give.
constexpr int64_t RLE8_MAX_RUN = 255;

struct SBitmapHeader
{
  uint16_t _nType = 0;
  uint32_t _nFileSize = 0;
  uint32_t _nDataOffset = 0;
  int32_t _nWidth = 0;
  int32_t _nHeight = 0;
  uint16_t _nBits = 0;
  uint32_t _nCompression = 0;
  uint32_t _nColorsUsed = 0;
};

uint16_t GetU16(const uint8_t* p)
{
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t GetU32(const uint8_t* p)
{
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

void PutU16(uint8_t* p, uint32_t n)
{
  p[0] = static_cast<uint8_t>(n);
  p[1] = static_cast<uint8_t>(n >> 8);
}

void PutU32(uint8_t* p, uint32_t n)
{
  PutU16(p, n);
  PutU16(p + 2, n >> 16);
}

bool ReadFileHeader(CFile& File, SBitmapHeader& Header)
{
  uint8_t aBytes[BMP_FILE_HEADER_SIZE];
  if (!File.Read(aBytes, BMP_FILE_HEADER_SIZE))
    return false;
  Header._nType = GetU16(aBytes);
  Header._nFileSize = GetU32(aBytes + 2);
  Header._nDataOffset = GetU32(aBytes + 10);
  return true;
}

bool ReadInfoHeader(CFile& File, SBitmapHeader& Header)
{
  uint8_t aBytes[BMP_INFO_HEADER_SIZE];
  if (!File.Read(aBytes, BMP_INFO_HEADER_SIZE))
    return false;
  Header._nWidth = static_cast<int32_t>(GetU32(aBytes + 4));
  Header._nHeight = static_cast<int32_t>(GetU32(aBytes + 8));
  Header._nBits = GetU16(aBytes + 14);
  Header._nCompression = GetU32(aBytes + 16);
  Header._nColorsUsed = GetU32(aBytes + 32);
  return true;
}

// The depths a file may have; 0 for the others.
int32_t BytesPerPixelOfFileDepth(uint32_t nBits)
{
  switch (nBits)
  {
  case 1:
  case 8:
    return 1;
  case 16:
    return 2;
  case 24:
    return 3;
  default:
    return 0;
  }
}

uint32_t ColorCountOfDepth(uint32_t nBits)
{
  return nBits < 32 ? (1u << nBits) : 0;
}

// Bytes that hold one row's pixels.
int64_t RowBytes(int64_t nWidth, int64_t nBits)
{
  return (nWidth * nBits + 7) / 8;
}

int64_t FileStride(int64_t nWidth, int64_t nBits)
{
  return (nWidth * nBits + 31) / 32 * 4;
}

// nRows rows nRowSize bytes apart, plus nExtra, stays within MAX_PIXEL_BYTES.
bool FitsPixelLimit(int64_t nRowSize, int64_t nRows, int64_t nExtra)
{
  if (nRowSize > MAX_PIXEL_BYTES - nExtra)
    return false;
  return nRows == 0 || nRowSize <= (MAX_PIXEL_BYTES - nExtra) / nRows;
}

void LogBitmap(const char* pszText)
{
  GetLogger()->CreateStream(__FILE__, __LINE__, LOG_BITMAP) << pszText << "\n";
}

void LogIllegalSize(const SBitmapHeader& Header)
{
  GetLogger()->CreateStream(__FILE__, __LINE__, LOG_BITMAP)
      << "Attempting to load a bitmap of illegal size " << Header._nWidth << "x" << Header._nHeight << "\n";
}

void LogCorruptPixels()
{
  LogBitmap("Attempting to load a bitmap with corrupt pixel data.");
}

// The header's size is one memory can hold.
bool HasSaneSize(const SBitmapHeader& Header)
{
  if (Header._nWidth < 0 || Header._nHeight < 0)
    return false;
  const int64_t nStride = FileStride(Header._nWidth, Header._nBits);
  const int64_t nPitch = RowBytes(Header._nWidth, Header._nBits);
  return FitsPixelLimit(nStride, Header._nHeight, 0) &&
         FitsPixelLimit(nPitch + PIXEL_SLACK, Header._nHeight, PIXEL_SLACK);
}

// The pixel data starts inside the file, and uncompressed it also ends there
// (nFileSize -1: unknown). An RLE8 stream must hold enough code pairs to
// fill the image with runs (each gives at most RLE8_MAX_RUN pixels), so that
// a small file cannot make us allocate a huge one. Takes a header of sane
// size.
bool PixelDataFitsFile(const SBitmapHeader& Header, int64_t nFileSize)
{
  if (nFileSize < 0)
    return true;
  // Also a colour table that claims to run past the end of the file.
  if (static_cast<int64_t>(Header._nDataOffset) > nFileSize)
    return false;
  const int64_t nData = nFileSize - static_cast<int64_t>(Header._nDataOffset);
  if (Header._nCompression == BMP_COMPRESSION_NONE)
    return FileStride(Header._nWidth, Header._nBits) * Header._nHeight <= nData;
  if (Header._nCompression == BMP_COMPRESSION_RLE8)
    return static_cast<int64_t>(Header._nWidth) * Header._nHeight <= nData / 2 * RLE8_MAX_RUN;
  return true;
}

// Decodes an RLE8 stream into rows nPitch bytes apart, nRowBytes of each
// usable, from the last row up. Every count, literal and delta is checked
// against the row and the image before a byte is written.
bool DecodeRle8(CFile& File, uint8_t* pDest, int32_t nHeight, int64_t nPitch, int64_t nRowBytes)
{
  int64_t nRow = static_cast<int64_t>(nHeight) - 1;
  int64_t nX = 0;
  for (;;)
  {
    uint8_t aPair[2];
    if (!File.Read(aPair, 2))
      return false; // no end-of-bitmap before the end of the file
    const int64_t nCount = aPair[0];
    const uint8_t nCode = aPair[1];
    if (nCount > 0)
    {
      if (nRow < 0 || nX + nCount > nRowBytes)
        return false;
      memset(pDest + nRow * nPitch + nX, nCode, static_cast<size_t>(nCount));
      nX += nCount;
      continue;
    }
    switch (nCode)
    {
    case 0: // end of line
      if (nRow < 0)
        return false;
      --nRow;
      nX = 0;
      break;
    case 1: // end of bitmap
      return true;
    case 2: // delta
    {
      uint8_t aDelta[2];
      if (!File.Read(aDelta, 2))
        return false;
      if (nX + aDelta[0] > nRowBytes || nRow - aDelta[1] < 0)
        return false;
      nX += aDelta[0];
      nRow -= aDelta[1];
      break;
    }
    default: // literal bytes, padded to an even count
    {
      const int32_t nLiteral = nCode;
      if (nRow < 0 || nX + nLiteral > nRowBytes)
        return false;
      if (!File.Read(pDest + nRow * nPitch + nX, nLiteral))
        return false;
      nX += nLiteral;
      uint8_t nPadding = 0;
      if ((nLiteral & 1) != 0 && !File.Read(&nPadding, 1))
        return false;
      break;
    }
    }
  }
}

} // namespace

CBitmap::CBitmap() = default;

CBitmap::CBitmap(int32_t nWidth, int32_t nHeight, int32_t nBits) : _nWidth(nWidth), _nHeight(nHeight)
{
  if (nBits != 8 && nBits != 16 && nBits != 24 && nBits != 32)
  {
    LogBitmap("Illegal bitdepth");
    return;
  }
  const int64_t nPitch = static_cast<int64_t>(nWidth) * (nBits / 8);
  const bool bSizeFits = nWidth >= 0 && nHeight >= 0 && FitsPixelLimit(nPitch, nHeight, PIXEL_SLACK);
  QOR_ASSERT_MSG(bSizeFits, "Bitmap size is negative or too large");
  if (!bSizeFits)
  {
    _nWidth = 0;
    _nHeight = 0;
    return;
  }
  _nBitsPerPixel = static_cast<uint32_t>(nBits);
  _nColorCount = ColorCountOfDepth(_nBitsPerPixel);
  _nBytesPerPixel = nBits / 8;
  _nPitch = static_cast<int32_t>(nPitch);
  _nFileStride = static_cast<int32_t>(FileStride(nWidth, nBits));
  _nPixelBufferSize = static_cast<int32_t>(nPitch * nHeight + PIXEL_SLACK);
  _pPixels.reset(new uint8_t[static_cast<size_t>(_nPixelBufferSize)]);
}

CBitmap::~CBitmap() = default;

void CBitmap::FreePixels()
{
  _pPixels.reset();
  _nPixelBufferSize = 0;
}

bool CBitmap::Load(CFile& File, bool bKeepFileOrder)
{
  _nWidth = 0;
  _nHeight = 0;
  _nPitch = 0;

  SBitmapHeader Header;
  if (!ReadFileHeader(File, Header))
    return false;
  if (Header._nType != BMP_TYPE)
  {
    File.Seek(0);
    return false;
  }
  if (!ReadInfoHeader(File, Header))
  {
    File.Seek(0);
    return false;
  }
  File.Seek(0);

  if (BytesPerPixelOfFileDepth(Header._nBits) == 0)
  {
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_BITMAP)
        << "We do not support bitdepth at " << Header._nBits << "\n";
    return false;
  }
  // Refused before allocating, so that a small file cannot claim a huge image.
  if (!HasSaneSize(Header))
  {
    LogIllegalSize(Header);
    return false;
  }
  if (!PixelDataFitsFile(Header, File.GetSize()))
  {
    LogCorruptPixels();
    return false;
  }

  const int64_t nPitch = RowBytes(Header._nWidth, Header._nBits);
  const int64_t nBufferSize = (nPitch + PIXEL_SLACK) * Header._nHeight + PIXEL_SLACK;
  FreePixels();
  // Cleared: pixels an RLE8 stream skips would otherwise be left undefined.
  _pPixels.reset(new uint8_t[static_cast<size_t>(nBufferSize)]());
  _nPixelBufferSize = static_cast<int32_t>(nBufferSize);
  _nWidth = Header._nWidth;
  _nHeight = Header._nHeight;
  _nPitch = static_cast<int32_t>(nPitch);
  // RLE8 files always decode top-down (ReadPixels reports a request to keep
  // their order and goes on).
  _bTopDown = !bKeepFileOrder || Header._nCompression == BMP_COMPRESSION_RLE8;
  return ReadPixels(File, _pPixels.get(), nBufferSize, -1, bKeepFileOrder);
}

bool CBitmap::ReadPixels(CFile& File, uint8_t* pDest, int64_t nDestSize, int32_t nPitch, bool bKeepFileOrder)
{
  SBitmapHeader Header;
  if (!ReadFileHeader(File, Header) || Header._nType != BMP_TYPE)
  {
    LogBitmap("Attempting to load an illegal bitmap-type with a corrupt header.");
    return false;
  }
  if (!ReadInfoHeader(File, Header))
    return false;

  if (Header._nCompression != BMP_COMPRESSION_NONE && Header._nCompression != BMP_COMPRESSION_RLE8)
    return false;
  const bool bRle8 = Header._nCompression == BMP_COMPRESSION_RLE8;

  const int32_t nBytesPerPixel = BytesPerPixelOfFileDepth(Header._nBits);
  // RLE8 codes single bytes: at any other depth it is not a bitmap we know.
  if (nBytesPerPixel == 0 || (bRle8 && Header._nBits != 8))
  {
    LogBitmap("Attempting to load an unsupported bitmap-type");
    return false;
  }
  if (!HasSaneSize(Header))
  {
    LogIllegalSize(Header);
    return false;
  }
  if (!PixelDataFitsFile(Header, File.GetSize()))
  {
    LogCorruptPixels();
    return false;
  }
  QOR_ASSERT(nPitch >= -1);
  if (nPitch < -1)
    return false;

  _nBytesPerPixel = nBytesPerPixel;
  _nBitsPerPixel = Header._nBits;
  _nColorCount = ColorCountOfDepth(_nBitsPerPixel);
  _nWidth = Header._nWidth;
  _nHeight = Header._nHeight;
  _nFileStride = static_cast<int32_t>(FileStride(Header._nWidth, Header._nBits));
  if (nPitch == -1)
  {
    if (_nPitch <= 0)
      _nPitch = _nFileStride;
    nPitch = _nPitch;
  }
  else
  {
    _nPitch = nPitch;
  }
  _nColorsUsed = Header._nColorsUsed;

  // The part of each destination row that is written: at most the pitch, and
  // no more than the file gives per row.
  const int64_t nRowBytes = std::min<int64_t>(nPitch, bRle8 ? _nWidth : _nFileStride);
  if (_nHeight > 0 && nRowBytes > 0)
  {
    const int64_t nNeeded = static_cast<int64_t>(_nHeight - 1) * nPitch + nRowBytes;
    if (pDest == nullptr || nNeeded > nDestSize)
    {
      LogIllegalSize(Header);
      return false;
    }
  }

  if (Header._nDataOffset > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()) ||
      !File.Seek(static_cast<int32_t>(Header._nDataOffset)))
  {
    LogCorruptPixels();
    return false;
  }

  if (bRle8)
  {
    const bool bFlip = bKeepFileOrder;
    QOR_ASSERT(!bFlip && "No flipping of compressed files");
    if (!DecodeRle8(File, pDest, _nHeight, nPitch, nRowBytes))
    {
      LogCorruptPixels();
      return false;
    }
    return true;
  }

  if (_nHeight == 0 || _nFileStride == 0)
    return true;
  std::unique_ptr<uint8_t[]> pRow(new uint8_t[static_cast<size_t>(_nFileStride)]);
  for (int32_t nFileRow = 0; nFileRow < _nHeight; ++nFileRow)
  {
    if (!File.Read(pRow.get(), _nFileStride))
    {
      LogCorruptPixels();
      return false;
    }
    const int64_t nBottomPos = bKeepFileOrder ? nFileRow : static_cast<int64_t>(_nHeight) - 1 - nFileRow;
    QOR_ASSERT(nBottomPos > -1);
    if (nBottomPos < 0)
      return false;
    if (nRowBytes > 0)
      memcpy(pDest + nBottomPos * nPitch, pRow.get(), static_cast<size_t>(nRowBytes));
  }
  return true;
}

void CBitmap::Save(CFile& File)
{
  const int64_t nRowBytes = RowBytes(_nWidth, _nBitsPerPixel);
  const int64_t nStride = FileStride(_nWidth, _nBitsPerPixel);
  const int64_t nNeeded =
      (_nHeight > 0 && nRowBytes > 0) ? static_cast<int64_t>(_nHeight - 1) * _nPitch + nRowBytes : 0;
  // Also refuses a bitmap whose pitch is smaller than its rows, whose last row
  // would be read past the pixels.
  const bool bSavable = _nBitsPerPixel != 0 && _nPitch >= nRowBytes && nNeeded <= _nPixelBufferSize;
  QOR_ASSERT_MSG(bSavable, "Bitmap has no pixels for its size");
  if (!bSavable)
    return;

  uint8_t aHeaders[BMP_HEADERS_SIZE] = {};
  PutU16(aHeaders, BMP_TYPE);
  // The file-size field is 32 bits; it wraps for images past 4 GiB.
  PutU32(aHeaders + 2, static_cast<uint32_t>(static_cast<uint64_t>(BMP_HEADERS_SIZE + nStride * _nHeight)));
  PutU32(aHeaders + 10, BMP_HEADERS_SIZE);
  uint8_t* pInfo = aHeaders + BMP_FILE_HEADER_SIZE;
  PutU32(pInfo, BMP_INFO_HEADER_SIZE);
  PutU32(pInfo + 4, static_cast<uint32_t>(_nWidth));
  PutU32(pInfo + 8, static_cast<uint32_t>(_nHeight));
  PutU16(pInfo + 12, 1);
  PutU16(pInfo + 14, _nBitsPerPixel);
  PutU32(pInfo + 16, BMP_COMPRESSION_NONE);
  PutU32(pInfo + 24, BMP_PIXELS_PER_METRE);
  PutU32(pInfo + 28, BMP_PIXELS_PER_METRE);
  File.Write(aHeaders, sizeof(aHeaders));

  static const uint8_t s_aPadding[4] = {};
  // Rows of width 0 have no bytes in the file at all.
  for (int32_t n = 0; n < _nHeight && nStride > 0; ++n)
  {
    const int64_t nRow = _bTopDown ? _nHeight - 1 - n : n;
    if (nRowBytes > 0)
      File.Write(_pPixels.get() + nRow * _nPitch, static_cast<uint64_t>(nRowBytes));
    File.Write(s_aPadding, static_cast<uint64_t>(nStride - nRowBytes));
  }
}

bool CBitmap::Reload(CFile& File)
{
  FreePixels();
  return Load(File, false);
}
