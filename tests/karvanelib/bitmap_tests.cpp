#include "karvanelib/bitmap.h"

#include "qor_core/blob.h"
#include "qor_core/log.h"
#include "qor_core/memoryfile.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

// Keeps every line the engine logs while it is in scope.
class CLogCapture : public CLogger
{
public:
  void Log(int32_t nCategory, const CString&, int32_t, const CString& sText) override
  {
    _Lines.push_back(sText.c_str());
    _Categories.push_back(nCategory);
  }
  int32_t GetLoggerKind() const override { return 0; }

  std::vector<std::string> _Lines;
  std::vector<int32_t> _Categories;
};

struct SScopedLog
{
  CLogCapture* pLog = new CLogCapture();
  SScopedLog() { SetLogger(pLog); }
  ~SScopedLog() { SetLogger(nullptr); }
  SScopedLog(const SScopedLog&) = delete;
  SScopedLog& operator=(const SScopedLog&) = delete;

  const std::vector<std::string>& Lines() const { return pLog->_Lines; }
  bool Has(const std::string& sText) const
  {
    for (const std::string& sLine : Lines())
      if (sLine.find(sText) != std::string::npos)
        return true;
    return false;
  }
};

void PutU16(Bytes& Data, size_t nPos, uint32_t n)
{
  Data[nPos] = static_cast<uint8_t>(n);
  Data[nPos + 1] = static_cast<uint8_t>(n >> 8);
}

void PutU32(Bytes& Data, size_t nPos, uint32_t n)
{
  PutU16(Data, nPos, n);
  PutU16(Data, nPos + 2, n >> 16);
}

uint32_t GetU32(const Bytes& Data, size_t nPos)
{
  return Data[nPos] | (Data[nPos + 1] << 8) | (Data[nPos + 2] << 16) | (static_cast<uint32_t>(Data[nPos + 3]) << 24);
}

// Offsets of the header fields in a file.
constexpr size_t FILE_SIZE = 2, DATA_OFFSET = 10, WIDTH = 18, HEIGHT = 22, BITS = 28, COMPRESSION = 30,
                 COLORS_USED = 46;

// A BMP file: both headers, the bytes between them and the pixel data
// (palette, say), and the pixel data as it lies in the file.
Bytes MakeBmp(int32_t nWidth, int32_t nHeight, uint16_t nBits, uint32_t nCompression, const Bytes& PixelData,
              const Bytes& Palette = {})
{
  Bytes Data(54);
  const uint32_t nOffset = static_cast<uint32_t>(54 + Palette.size());
  Data[0] = 'B';
  Data[1] = 'M';
  PutU32(Data, FILE_SIZE, static_cast<uint32_t>(nOffset + PixelData.size()));
  PutU32(Data, DATA_OFFSET, nOffset);
  PutU32(Data, 14, 40);
  PutU32(Data, WIDTH, static_cast<uint32_t>(nWidth));
  PutU32(Data, HEIGHT, static_cast<uint32_t>(nHeight));
  PutU16(Data, 26, 1);
  PutU16(Data, BITS, nBits);
  PutU32(Data, COMPRESSION, nCompression);
  PutU32(Data, COLORS_USED, static_cast<uint32_t>(Palette.size() / 4));
  Data.insert(Data.end(), Palette.begin(), Palette.end());
  Data.insert(Data.end(), PixelData.begin(), PixelData.end());
  return Data;
}

// The file form of image rows given top first: bottom first, each padded to
// nStride bytes.
Bytes FileRows(const std::vector<Bytes>& Rows, size_t nStride)
{
  Bytes Data;
  for (auto it = Rows.rbegin(); it != Rows.rend(); ++it)
  {
    Bytes Row = *it;
    Row.resize(nStride, 0);
    Data.insert(Data.end(), Row.begin(), Row.end());
  }
  return Data;
}

// A read-only file over a copy of the bytes.
struct SFile
{
  explicit SFile(const Bytes& Data)
  {
    if (!Data.empty())
      Blob.Append(Data.data(), static_cast<int32_t>(Data.size()));
    pFile = std::make_unique<CMemoryFile>(&Blob, 0, OPEN_READ, false);
  }
  CBlob Blob;
  std::unique_ptr<CMemoryFile> pFile;
};

Bytes SaveToBytes(CBitmap& Bitmap)
{
  CBlob Blob;
  CMemoryFile File(&Blob, 0, OPEN_WRITE, false);
  Bitmap.Save(File);
  const auto* p = reinterpret_cast<const uint8_t*>(Blob.GetData());
  return Bytes(p, p + Blob.GetSize());
}

Bytes Row(const CBitmap& Bitmap, int32_t nRow, int32_t nBytes)
{
  const uint8_t* p = Bitmap.GetPixels() + static_cast<int64_t>(nRow) * Bitmap.GetPitch();
  return Bytes(p, p + nBytes);
}

} // namespace

TEST_CASE("A 24-bit image saves with padded bottom-up rows and loads back", "[bitmap]")
{
  CBitmap Image(3, 2, 24);
  REQUIRE(Image.GetPitch() == 9);
  for (int i = 0; i < 18; ++i)
    Image.GetPixels()[i] = static_cast<uint8_t>(i + 1);

  const Bytes File = SaveToBytes(Image);
  REQUIRE(File.size() == 78);
  CHECK(GetU32(File, FILE_SIZE) == 78);
  CHECK(GetU32(File, DATA_OFFSET) == 54);
  CHECK(GetU32(File, 38) == 2834);
  CHECK(GetU32(File, 42) == 2834);
  // The bottom row (stored second) comes first, then three padding bytes.
  CHECK(Bytes(File.begin() + 54, File.begin() + 66) == Bytes{10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0});
  CHECK(Bytes(File.begin() + 66, File.end()) == Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0});

  SFile In(File);
  CBitmap Loaded;
  REQUIRE(Loaded.Load(*In.pFile, false));
  CHECK(Loaded.GetWidth() == 3);
  CHECK(Loaded.GetHeight() == 2);
  CHECK(Loaded.GetPitch() == 9);
  CHECK(Loaded.GetFileStride() == 12);
  CHECK(Loaded.GetBytesPerPixel() == 3);
  CHECK(std::memcmp(Loaded.GetPixels(), Image.GetPixels(), 18) == 0);
}

TEST_CASE("Images round-trip at every loadable depth, in either row order", "[bitmap]")
{
  const int32_t nBits = GENERATE(8, 16, 24);
  const int32_t nWidth = GENERATE(1, 2, 3, 5);
  const bool bKeepFileOrder = GENERATE(false, true);
  CAPTURE(nBits, nWidth, bKeepFileOrder);
  const int32_t nHeight = 3;

  CBitmap Image(nWidth, nHeight, nBits);
  const int32_t nRowBytes = nWidth * nBits / 8;
  for (int32_t i = 0; i < nRowBytes * nHeight; ++i)
    Image.GetPixels()[i] = static_cast<uint8_t>(i * 7 + 1);
  const Bytes File = SaveToBytes(Image);
  const int32_t nStride = (nWidth * nBits + 31) / 32 * 4;
  REQUIRE(File.size() == static_cast<size_t>(54 + nStride * nHeight));

  SFile In(File);
  CBitmap Loaded;
  REQUIRE(Loaded.Load(*In.pFile, bKeepFileOrder));
  REQUIRE(Loaded.GetPitch() == nRowBytes);
  CHECK(Loaded.GetBitsPerPixel() == static_cast<uint32_t>(nBits));
  CHECK(Loaded.IsTopDown() == !bKeepFileOrder);
  for (int32_t nRow = 0; nRow < nHeight; ++nRow)
  {
    const int32_t nSourceRow = bKeepFileOrder ? nHeight - 1 - nRow : nRow;
    CHECK(Row(Loaded, nRow, nRowBytes) == Row(Image, nSourceRow, nRowBytes));
  }
  // Saving what was loaded gives the same file, whichever the row order.
  CHECK(SaveToBytes(Loaded) == File);
}

TEST_CASE("Hand-made paletted and 1-bit files load", "[bitmap]")
{
  SECTION("8-bit with a colour table between the headers and the pixels")
  {
    const Bytes Palette(4 * 4, 0x5A);
    const Bytes Data = MakeBmp(3, 2, 8, 0, FileRows({{1, 2, 3}, {4, 5, 6}}, 4), Palette);
    SFile In(Data);
    CBitmap Image;
    REQUIRE(Image.Load(*In.pFile, false));
    CHECK(Image.GetColorsUsed() == 4);
    CHECK(Image.GetColorCount() == 256);
    CHECK(Row(Image, 0, 3) == Bytes{1, 2, 3});
    CHECK(Row(Image, 1, 3) == Bytes{4, 5, 6});

    SFile Again(Data);
    REQUIRE(Image.Load(*Again.pFile, true));
    CHECK(Row(Image, 0, 3) == Bytes{4, 5, 6});
    CHECK_FALSE(Image.IsTopDown());
  }
  SECTION("1-bit rows keep their packed bytes and save back unchanged")
  {
    const Bytes Data = MakeBmp(10, 2, 1, 0, FileRows({{0xF0, 0xC0}, {0x0F, 0x40}}, 4));
    SFile In(Data);
    CBitmap Image;
    REQUIRE(Image.Load(*In.pFile, false));
    CHECK(Image.GetPitch() == 2);
    CHECK(Row(Image, 0, 2) == Bytes{0xF0, 0xC0});
    CHECK(Row(Image, 1, 2) == Bytes{0x0F, 0x40});
    // Saving writes the packed bytes, not one byte per pixel.
    const Bytes Saved = SaveToBytes(Image);
    CHECK(Bytes(Saved.begin() + 54, Saved.end()) == Bytes(Data.begin() + 54, Data.end()));
  }
  SECTION("Reload replaces the image")
  {
    SFile First(MakeBmp(3, 2, 8, 0, FileRows({{1, 2, 3}, {4, 5, 6}}, 4)));
    SFile Second(MakeBmp(5, 1, 8, 0, FileRows({{9, 8, 7, 6, 5}}, 8)));
    CBitmap Image;
    REQUIRE(Image.Load(*First.pFile, true));
    REQUIRE(Image.Reload(*Second.pFile));
    CHECK(Image.GetWidth() == 5);
    CHECK(Image.GetHeight() == 1);
    CHECK(Image.IsTopDown());
    CHECK(Row(Image, 0, 5) == Bytes{9, 8, 7, 6, 5});
  }
}

TEST_CASE("A 32-bit bitmap saves but does not load", "[bitmap]")
{
  CBitmap Image(2, 2, 32);
  CHECK(Image.GetColorCount() == 0);
  std::memset(Image.GetPixels(), 0x33, 16);
  const Bytes File = SaveToBytes(Image);
  CHECK(File.size() == 54 + 16);

  SScopedLog Log;
  SFile In(File);
  CBitmap Loaded;
  CHECK_FALSE(Loaded.Load(*In.pFile, false));
  REQUIRE(Log.Lines().size() == 1);
  CHECK(Log.Lines()[0] == "We do not support bitdepth at 32\n");
  CHECK(Log.pLog->_Categories[0] == 257);
  CHECK(Loaded.GetWidth() == 0);
  CHECK(Loaded.GetHeight() == 0);
  CHECK(Loaded.GetPitch() == 0);
  CHECK(In.pFile->Tell() == 0);
}

TEST_CASE("A file that does not start with BM is refused", "[bitmap]")
{
  Bytes Data = MakeBmp(1, 1, 24, 0, Bytes(4, 0));
  Data[0] = 'M';
  Data[1] = 'B';
  SScopedLog Log;
  {
    SFile In(Data);
    CBitmap Image;
    CHECK_FALSE(Image.Load(*In.pFile, false));
    CHECK(Log.Lines().empty());
    CHECK(In.pFile->Tell() == 0);
  }
  {
    SFile In(Data);
    CBitmap Image;
    uint8_t aDest[16] = {};
    CHECK_FALSE(Image.ReadPixels(*In.pFile, aDest, sizeof(aDest), -1, false));
    REQUIRE(Log.Lines().size() == 1);
    CHECK(Log.Lines()[0] == "Attempting to load an illegal bitmap-type with a corrupt header.\n");
  }
}

TEST_CASE("RLE8 streams decode runs, literals, deltas and the end of the bitmap", "[bitmap]")
{
  const Bytes Stream = {
      3, 0x11, 0, 3, 0xA, 0xB, 0xC, 0,  // bottom row: a run, an odd literal and its padding byte
      0, 0,                             // end of line
      0, 4, 1, 2, 3, 4, 2, 0x22,        // an even literal and a run
      0, 0,                             //
      1, 0x33, 0, 2, 2, 1,              // a run, then a delta two right and one up
      3, 0x44,                          // top row from x = 3
      0, 1,                             // end of bitmap
      9, 9,                             // never read
  };
  const std::vector<Bytes> Expected = {
      {0, 0, 0, 0x44, 0x44, 0x44},
      {0x33, 0, 0, 0, 0, 0},
      {1, 2, 3, 4, 0x22, 0x22},
      {0x11, 0x11, 0x11, 0xA, 0xB, 0xC},
  };
  const Bytes Data = MakeBmp(6, 4, 8, 1, Stream);

  SECTION("a row of full runs")
  {
    SFile In(MakeBmp(510, 1, 8, 1, {255, 7, 255, 7, 0, 1}));
    CBitmap Image;
    REQUIRE(Image.Load(*In.pFile, false));
    CHECK(Row(Image, 0, 510) == Bytes(510, 7));
  }
  SECTION("top-down")
  {
    SFile In(Data);
    CBitmap Image;
    REQUIRE(Image.Load(*In.pFile, false));
    for (int32_t nRow = 0; nRow < 4; ++nRow)
      CHECK(Row(Image, nRow, 6) == Expected[nRow]);
  }
  SECTION("keeping the file order is reported and ignored")
  {
    CAssertCapture Capture;
    SFile In(Data);
    CBitmap Image;
    REQUIRE(Image.Load(*In.pFile, true));
    CHECK(Capture.Count("!bFlip && \"No flipping of compressed files\"") == 1);
    CHECK(Image.IsTopDown());
    for (int32_t nRow = 0; nRow < 4; ++nRow)
      CHECK(Row(Image, nRow, 6) == Expected[nRow]);
  }
}

TEST_CASE("Malformed files are refused before anything is written outside the image", "[bitmap]")
{
  const Bytes Good24 = MakeBmp(3, 2, 24, 0, Bytes(24, 0x77));
  const std::string SIZE = "Attempting to load a bitmap of illegal size";
  const std::string PIXELS = "Attempting to load a bitmap with corrupt pixel data.";
  auto Patched = [](Bytes Data, size_t nPos, uint32_t nValue) {
    PutU32(Data, nPos, nValue);
    return Data;
  };
  auto Cut = [](const Bytes& Data, size_t nSize) { return Bytes(Data.begin(), Data.begin() + nSize); };
  auto Rle = [](int32_t nWidth, int32_t nHeight, const Bytes& Stream) {
    return MakeBmp(nWidth, nHeight, 8, 1, Stream);
  };

  struct SCase
  {
    const char* pszName;
    Bytes Data;
    std::string sLog; // a line that must be logged; empty: none needed
    bool bHeaderOnly = false; // refused before the pixels are allocated
  };
  const SCase aCases[] = {
      {"file header cut short", Cut(Good24, 10), ""},
      {"info header cut short", Cut(Good24, 30), ""},
      {"negative width", Patched(Good24, WIDTH, static_cast<uint32_t>(-3)), SIZE},
      {"negative height", Patched(Good24, HEIGHT, static_cast<uint32_t>(-2)), SIZE},
      {"width times bits past 32 bits", Patched(Patched(Good24, WIDTH, 0x7FFFFFFF), HEIGHT, 1), SIZE},
      {"width times height past 31 bits", Patched(Patched(Good24, WIDTH, 65536), HEIGHT, 65536), SIZE},
      {"huge RLE8 image", Rle(0x7FFFFFFF, 0x7FFFFFFF, {0, 1}), SIZE},
      // Two code pairs give at most 510 pixels.
      {"RLE8 image its stream could not fill", Rle(511, 1, {255, 1, 255, 1}), PIXELS, true},
      {"large RLE8 image from a few bytes", Rle(40000, 40000, {0, 0, 0, 1}), PIXELS, true},
      {"pixel data offset past the file", Patched(Good24, DATA_OFFSET, 0xFFFFFFF0), PIXELS, true},
      {"colour table running past the file", Cut(MakeBmp(2, 1, 8, 0, {1, 2, 0, 0}, Bytes(1024, 1)), 100), PIXELS, true},
      {"pixel rows cut short", Cut(Good24, Good24.size() - 1), PIXELS, true},
      {"unknown compression", Patched(Good24, COMPRESSION, 3), ""},
      {"4-bit depth", Patched(Good24, BITS, 4), "We do not support bitdepth at 4"},
      {"RLE8 at 24 bits", MakeBmp(2, 2, 24, 1, {0, 1}), "Attempting to load an unsupported bitmap-type"},
      {"RLE run past the row", Rle(4, 2, {5, 1, 0, 1}), PIXELS},
      {"RLE runs adding up past the row", Rle(4, 2, {3, 1, 2, 1, 0, 1}), PIXELS},
      {"RLE run above the top row", Rle(4, 1, {0, 0, 1, 1, 0, 1}), PIXELS},
      {"RLE end of line above the top row", Rle(4, 1, {0, 0, 0, 0, 0, 1}), PIXELS},
      {"RLE literal past the row", Rle(4, 2, {0, 5, 1, 2, 3, 4, 5, 0, 0, 1}), PIXELS},
      {"RLE literal cut short", Rle(4, 2, {0, 4, 1, 2}), PIXELS},
      {"RLE delta past the right edge", Rle(4, 2, {0, 2, 5, 0, 0, 1}), PIXELS},
      {"RLE delta past the top", Rle(4, 2, {0, 2, 0, 2, 0, 1}), PIXELS},
      {"RLE delta cut short", Rle(4, 2, {0, 2, 1}), PIXELS},
      {"RLE stream without end of bitmap", Rle(4, 2, {4, 1, 0, 0, 4, 2}), PIXELS},
      {"RLE in an empty image", Rle(0, 0, {1, 1, 0, 1}), PIXELS},
  };
  for (const SCase& Case : aCases)
  {
    CAPTURE(Case.pszName);
    SScopedLog Log;
    SFile In(Case.Data);
    CBitmap Image;
    CHECK_FALSE(Image.Load(*In.pFile, false));
    if (!Case.sLog.empty())
      CHECK(Log.Has(Case.sLog));
    if (Case.sLog == SIZE || Case.bHeaderOnly)
    {
      // Refused from the header alone: nothing was allocated.
      CHECK(Image.GetPixels() == nullptr);
      CHECK(Image.GetWidth() == 0);
    }
  }
}

TEST_CASE("ReadPixels writes rows at the caller's pitch and only into the caller's buffer", "[bitmap]")
{
  const Bytes Data = MakeBmp(3, 2, 24, 0, FileRows({Bytes(9, 1), Bytes(9, 2)}, 12));
  uint8_t aDest[40];

  SECTION("a pitch wider than the file rows")
  {
    std::memset(aDest, 0xEE, sizeof(aDest));
    SFile In(Data);
    CBitmap Image;
    REQUIRE(Image.ReadPixels(*In.pFile, aDest, 28, 16, false));
    CHECK(Image.GetPitch() == 16);
    CHECK(Bytes(aDest, aDest + 16) == Bytes{1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE});
    CHECK(Bytes(aDest + 16, aDest + 28) == Bytes{2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0, 0});
    CHECK(aDest[28] == 0xEE);
  }
  SECTION("a pitch narrower than the file rows keeps their first bytes")
  {
    std::memset(aDest, 0xEE, sizeof(aDest));
    SFile In(Data);
    CBitmap Image;
    REQUIRE(Image.ReadPixels(*In.pFile, aDest, 8, 4, true));
    CHECK(Bytes(aDest, aDest + 9) == Bytes{2, 2, 2, 2, 1, 1, 1, 1, 0xEE});
  }
  SECTION("a destination one byte short is refused untouched")
  {
    std::memset(aDest, 0xEE, sizeof(aDest));
    SScopedLog Log;
    SFile In(Data);
    CBitmap Image;
    CHECK_FALSE(Image.ReadPixels(*In.pFile, aDest, 27, 16, false));
    CHECK(Log.Has("Attempting to load a bitmap of illegal size"));
    CHECK(aDest[0] == 0xEE);
  }
}

TEST_CASE("A new bitmap is sized by its depth", "[bitmap]")
{
  struct SDepth
  {
    int32_t nBits;
    int32_t nBytesPerPixel;
    uint32_t nColors;
  };
  for (const SDepth& Depth : {SDepth{8, 1, 256}, SDepth{16, 2, 65536}, SDepth{24, 3, 16777216}, SDepth{32, 4, 0}})
  {
    CAPTURE(Depth.nBits);
    CBitmap Image(5, 3, Depth.nBits);
    CHECK(Image.GetBytesPerPixel() == Depth.nBytesPerPixel);
    CHECK(Image.GetColorCount() == Depth.nColors);
    CHECK(Image.GetPitch() == 5 * Depth.nBytesPerPixel);
    CHECK(Image.GetPixelBufferSize() == 5 * Depth.nBytesPerPixel * 3 + 7);
    CHECK(Image.IsTopDown());
  }

  SECTION("an illegal depth leaves the size without pixels, and nothing to save")
  {
    SScopedLog Log;
    CBitmap Image(10, 10, 12);
    CHECK(Log.Lines() == std::vector<std::string>{"Illegal bitdepth\n"});
    CHECK(Image.GetWidth() == 10);
    CHECK(Image.GetHeight() == 10);
    CHECK(Image.GetPitch() == 0);
    CHECK(Image.GetPixels() == nullptr);

    CAssertCapture Capture;
    CHECK(SaveToBytes(Image).empty());
    CHECK(Capture.Count("Bitmap has no pixels for its size") == 1);
  }
  SECTION("negative and huge sizes are reported and give an empty bitmap")
  {
    struct SSize
    {
      int32_t nWidth, nHeight;
    };
    for (const SSize& Size : {SSize{-1, 4}, SSize{4, -1}, SSize{0x7FFFFFFF, 2}, SSize{65536, 65536}})
    {
      CAPTURE(Size.nWidth, Size.nHeight);
      CAssertCapture Capture;
      CBitmap Image(Size.nWidth, Size.nHeight, 32);
      CHECK(Capture.Count("Bitmap size is negative or too large") == 1);
      CHECK(Image.GetPixels() == nullptr);
      CHECK(Image.GetWidth() == 0);
    }
  }
}
