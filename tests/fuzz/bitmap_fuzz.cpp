// Fuzzes BMP loading: the input is read as a bitmap file through a memory file
// over an exact-size heap copy (so the address sanitizer sees any read past
// it), in top-down order and, for files that are not RLE8, in file order.
// What loads must save, and the saved file must load back to the same pixels.
// No input may crash, hang or make an engine check fire (that aborts), since
// bitmap files are untrusted.
//
// Headers that claim more than 1 Mi pixels are skipped before loading:
// the loader accepts images up to 2 GiB, and an RLE8 file of a few bytes may
// claim one, which only makes the fuzzer slow. Refusals of larger sizes are
// covered by the unit tests.

#include "karvanelib/bitmap.h"

#include "qor_core/assert.h"
#include "qor_core/blob.h"
#include "qor_core/memoryfile.h"

#include "../support/fuzz_checks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
uint32_t GetU32(const uint8_t* p)
{
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// The image's rows are inside its pixel buffer.
void CheckShape(const CBitmap& Image)
{
  const int64_t nRowBytes = (static_cast<int64_t>(Image.GetWidth()) * Image.GetBitsPerPixel() + 7) / 8;
  Require(Image.GetPitch() >= nRowBytes);
  if (Image.GetHeight() > 0 && nRowBytes > 0)
    Require(static_cast<int64_t>(Image.GetHeight() - 1) * Image.GetPitch() + nRowBytes <= Image.GetPixelBufferSize());
}

void SaveAndReload(CBitmap& Image)
{
  CBlob Saved;
  {
    CMemoryFile Out(&Saved, 0, OPEN_WRITE, false);
    Image.Save(Out);
  }
  CMemoryFile In(&Saved, 0, OPEN_READ, false);
  CBitmap Again;
  Require(Again.Load(In, false));
  Require(Again.GetWidth() == Image.GetWidth() && Again.GetHeight() == Image.GetHeight());
  Require(Again.GetBitsPerPixel() == Image.GetBitsPerPixel());
  const int64_t nRowBytes = (static_cast<int64_t>(Image.GetWidth()) * Image.GetBitsPerPixel() + 7) / 8;
  for (int32_t nRow = 0; nRow < Image.GetHeight(); ++nRow)
  {
    const int32_t nSourceRow = Image.IsTopDown() ? nRow : Image.GetHeight() - 1 - nRow;
    Require(std::memcmp(Again.GetPixels() + static_cast<int64_t>(nRow) * Again.GetPitch(),
                        Image.GetPixels() + static_cast<int64_t>(nSourceRow) * Image.GetPitch(),
                        static_cast<size_t>(nRowBytes)) == 0);
  }
}

void LoadOnce(const uint8_t* pData, size_t nSize, bool bKeepFileOrder)
{
  std::unique_ptr<uint8_t[]> pBytes(new uint8_t[nSize ? nSize : 1]);
  if (nSize)
    memcpy(pBytes.get(), pData, nSize);
  CMemoryFile File(pBytes.get(), static_cast<int32_t>(nSize), 0, OPEN_READ, false);
  CBitmap Image;
  if (!Image.Load(File, bKeepFileOrder))
    return;
  CheckShape(Image);
  SaveAndReload(Image);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
  static const bool s_bInstalled = (SetAssertionCallback(&AbortOnAssertion), true);
  (void)s_bInstalled;
  if (nSize > (1u << 24))
    return 0;

  bool bRle8 = false;
  if (nSize >= 54)
  {
    const int64_t nWidth = static_cast<int32_t>(GetU32(pData + 18));
    const int64_t nHeight = static_cast<int32_t>(GetU32(pData + 22));
    // Rows cost time even when they are empty.
    if (std::max<int64_t>(nWidth, 1) * std::max<int64_t>(nHeight, 1) > (int64_t(1) << 20))
      return 0;
    bRle8 = GetU32(pData + 30) == 1;
  }
  LoadOnce(pData, nSize, false);
  // Keeping the order of an RLE8 file is a caller's mistake the loader reports.
  if (!bRle8)
    LoadOnce(pData, nSize, true);
  return 0;
}
