#pragma once
// CBitmap: an image in memory as rows of 8, 16, 24 or 32-bit pixels, read
// from and written to BMP files through a CFile.
//
// The file form (little-endian):
//   file header, 14 bytes: "BM", file size (u32), two reserved u16, offset of
//     the pixel data (u32);
//   info header, 40 bytes: header size (40), width (i32), height (i32),
//     planes (u16, 1), bits per pixel (u16), compression (u32: 0 none,
//     1 RLE8), image size (u32), resolution x and y (i32), colours used
//     (u32), important colours (u32);
//   pixel rows from the bottom of the image to the top, each padded to a
//     multiple of 4 bytes: file stride = ((width * bits + 31) / 32) * 4.
// Save writes no colour table, also for 8 bits: 8-bit images carry palette
// indices whose meaning is the caller's. Load reads 1, 8, 16 and 24 bits,
// uncompressed or (8 bits only) RLE8; a 32-bit image saves but does not load.
//
// In memory row n starts at GetPixels() + n * GetPitch(). A bitmap is
// top-down (row 0 is the top of the image) unless it was loaded keeping the
// file's row order.
//
// BMP files are untrusted input. Load and ReadPixels refuse, with false and a
// log line, any header whose sizes are negative or whose buffer would not fit
// 31 bits, pixel data that starts or ends past the file, an RLE8 image with
// more pixels than its stream's code pairs could fill (255 each; refused
// before the pixels are allocated), and RLE8 runs, literals and deltas that
// would leave the row or the image. The destination
// of ReadPixels comes with its size for that reason. Pixels that an RLE8
// stream skips are 0.
//
// Game code derives its own bitmap classes, overriding the loading and the
// pixel reading; the base builds images and saves them.

#include <cstdint>
#include <memory>

class CFile;

class CBitmap
{
public:
  // Empty: no size, no pixels.
  CBitmap();
  // nBits is 8, 16, 24 or 32; any other depth logs "Illegal bitdepth" and
  // gives a bitmap of the size with no pixels. The pixels are not cleared.
  CBitmap(int32_t nWidth, int32_t nHeight, int32_t nBits);
  virtual ~CBitmap();

  CBitmap(const CBitmap&) = delete;
  CBitmap& operator=(const CBitmap&) = delete;

  // Replaces the image by the file's. bKeepFileOrder keeps the file's
  // bottom-up row order (not for RLE8 files). On false the size and pitch
  // are 0, unless the failure came from the pixel data itself. The file
  // must be seekable and positioned at 0, where the headers are read twice
  // (here and by ReadPixels); after a refused header it is back there.
  virtual bool Load(CFile& File, bool bKeepFileOrder);
  // Writes the whole image uncompressed (see the top of this file).
  virtual void Save(CFile& File);
  // Reads the headers and the pixel data into pDest, nDestSize bytes, rows
  // nPitch bytes apart (-1: the bitmap's pitch when it has one, else the
  // file stride), keeping at most nPitch bytes of each file row. Sets the
  // bitmap's size and depth from the file, not its pixels.
  virtual bool ReadPixels(CFile& File, uint8_t* pDest, int64_t nDestSize, int32_t nPitch, bool bKeepFileOrder);
  // Frees the pixels and loads the file again in top-down order.
  virtual bool Reload(CFile& File);

  int32_t GetWidth() const { return _nWidth; }
  int32_t GetHeight() const { return _nHeight; }
  int32_t GetBytesPerPixel() const { return _nBytesPerPixel; }
  uint32_t GetBitsPerPixel() const { return _nBitsPerPixel; }
  uint32_t GetColorCount() const { return _nColorCount; }
  int32_t GetPitch() const { return _nPitch; }
  int32_t GetFileStride() const { return _nFileStride; }
  // The colours-used field of the last file read.
  uint32_t GetColorsUsed() const { return _nColorsUsed; }
  uint8_t* GetPixels() { return _pPixels.get(); }
  const uint8_t* GetPixels() const { return _pPixels.get(); }
  // Bytes allocated for the pixels (0 without pixels).
  int32_t GetPixelBufferSize() const { return _nPixelBufferSize; }
  bool IsTopDown() const { return _bTopDown; }
  void SetTopDown(bool bTopDown) { _bTopDown = bTopDown; }

private:
  void FreePixels();

  int32_t _nWidth = 0;
  int32_t _nHeight = 0;
  int32_t _nBytesPerPixel = 0;
  uint32_t _nBitsPerPixel = 0;
  uint32_t _nColorCount = 0;
  int32_t _nPitch = 0;
  int32_t _nFileStride = 0;
  std::unique_ptr<uint8_t[]> _pPixels;
  int32_t _nPixelBufferSize = 0;
  uint32_t _nColorsUsed = 0;
  bool _bTopDown = true;
};
