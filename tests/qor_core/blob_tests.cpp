#include "qor_core/blob.h"

#include "qor_core/text.h"

#include "support/assert_capture.h"
#include "support/blob_bytes.h"

#include <catch2/catch.hpp>

#include <stdexcept>
#include <string>

namespace
{
const char* const MID_CHECK = "( CQorArray<int8>::SizeT ) nPos1 < _Data.GetSize() && nPos2 >= nPos1";
} // namespace

TEST_CASE("CBlob appends raw bytes, strings with their zero, and other blobs", "[blob]")
{
  CBlob Blob;
  CHECK(Blob.GetSize() == 0);
  CHECK(Blob.GetCapacity() == 0);

  Blob.Append(CString("ab"));
  CHECK(BytesOf(Blob) == std::string("ab\0", 3));

  Blob.Append("\0x", 2);
  Blob.Append(MakeBlob("yz"));
  CHECK(BytesOf(Blob) == std::string("ab\0\0xyz", 7));

  // Appending a blob to itself doubles it.
  Blob.Append(Blob);
  CHECK(BytesOf(Blob) == std::string("ab\0\0xyzab\0\0xyz", 14));
}

TEST_CASE("CBlob is a value: copies do not share bytes", "[blob]")
{
  CBlob Original = MakeBlob("abc");
  CBlob Copy = Original;
  Copy.Append("d", 1);
  Original.Clear();
  CHECK(BytesOf(Copy) == "abcd");
  CHECK(Original.GetSize() == 0);
  CHECK(Original.GetCapacity() > 0);
}

TEST_CASE("CBlob::GetByte reads 0 outside the blob", "[blob]")
{
  const CBlob Blob = MakeBlob("\x01\xFF");
  CHECK(Blob.GetByte(0) == 1);
  CHECK(Blob.GetByte(1) == static_cast<char>(0xFF));
  const int32_t nOutside = GENERATE(-1, 2, INT32_MIN, INT32_MAX);
  CHECK(Blob.GetByte(nOutside) == 0);
}

TEST_CASE("CBlob::Mid cuts a range with the end clamped", "[blob]")
{
  const CBlob Blob = MakeBlob("0123");
  CHECK(BytesOf(Blob.Mid(1, 100)) == "123");
  CHECK(BytesOf(Blob.Mid(0, 2)) == "01");
  CHECK(Blob.Mid(2, 2).GetSize() == 0);
  CHECK(BytesOf(Blob.Mid(3, UINT64_MAX)) == "3");
}

TEST_CASE("CBlob::Mid reports a bad range, even with checks off, and reads nothing", "[blob]")
{
  struct SRange
  {
    const char* pszBlob;
    uint64_t nPos1;
    uint64_t nPos2;
  };
  const auto Range = GENERATE(values<SRange>({
      {"0123", 4, 5},
      {"0123", 2, 1},
      {"", 0, 0},
      // Positions that a 32-bit cast would fold back into the blob.
      {"0123", 0x100000001ull, 0x100000003ull},
      {"0123", UINT64_MAX, UINT64_MAX},
  }));
  const CBlob Blob = MakeBlob(Range.pszBlob);
  const bool bSaved = g_bAssertsEnabled;
  g_bAssertsEnabled = false;
  CAssertCapture capture;
  const CBlob Cut = Blob.Mid(Range.nPos1, Range.nPos2);
  g_bAssertsEnabled = bSaved;
  CHECK(Cut.GetSize() == 0);
  REQUIRE(capture.Count(MID_CHECK) == 1);
  CHECK(capture.All()[0].bImportant);
}

TEST_CASE("CBlob::ToString stops at the first zero and drops carriage returns", "[blob]")
{
  struct SCase
  {
    std::string sBytes;
    const char* pszText;
  };
  const auto Case = GENERATE(values<SCase>({
      {"", ""},
      {std::string("ab\0", 3), "ab"},
      {"a\r\nb", "a\nb"},
      {"line\r", "line"},
      {std::string("x\0y", 3), "x"},
      {"\r\r", ""},
  }));
  CHECK(MakeBlob(Case.sBytes).ToString(false) == CString(Case.pszText));
}

TEST_CASE("CBlob::ToString of wide text needs two bytes", "[blob]")
{
  CHECK(MakeBlob("a").ToString(true).IsEmpty());
  CHECK(MakeBlob("ab").ToString(true) == CString("ab"));
}

TEST_CASE("CBlob::SetSize fills with zeros and keeps storage when shrinking", "[blob]")
{
  CBlob Blob = MakeBlob("abc");
  const int32_t nCapacity = Blob.GetCapacity();
  Blob.SetSize(8);
  CHECK(BytesOf(Blob) == std::string("abc\0\0\0\0\0", 8));
  CHECK(Blob.GetCapacity() == std::max(2 * nCapacity, 8));

  const int32_t nGrown = Blob.GetCapacity();
  Blob.SetSize(1);
  CHECK(BytesOf(Blob) == "a");
  CHECK(Blob.GetCapacity() == nGrown);

  // Growing again zeroes the bytes that were cut off before.
  Blob.SetSize(3);
  CHECK(BytesOf(Blob) == std::string("a\0\0", 3));

  Blob.Clear();
  CHECK(Blob.GetSize() == 0);
  CHECK(Blob.GetCapacity() == nGrown);
}

TEST_CASE("CBlob base64 text has whole groups and restores the bytes", "[blob]")
{
  const std::string sAll("\x00\xFF\x10\r\n\x80\x7F", 7);
  const auto nSize = GENERATE(0, 1, 2, 3, 4, 7);
  const CBlob Blob = MakeBlob(sAll.substr(0, static_cast<size_t>(nSize)));
  const CString sText = Blob.GetBase64();
  CHECK(sText.GetLength() == (nSize + 2) / 3 * 4);

  CBlob Restored = MakeBlob("pre");
  Restored.AppendBase64(sText);
  CHECK(BytesOf(Restored) == "pre" + BytesOf(Blob));
}

TEST_CASE("CBlob::GetBase64 gives the standard text", "[blob]")
{
  CHECK(MakeBlob("abc").GetBase64() == CString("YWJj"));
  CHECK(MakeBlob("ab").GetBase64() == CString("YWI="));
  CHECK(MakeBlob("a").GetBase64() == CString("YQ=="));
}

TEST_CASE("CBlob::AppendBase64 of malformed text throws and appends nothing", "[blob]")
{
  const auto sText = GENERATE(as<std::string>{}, "YWJ", "Y", "YWJjY", "YW!j", "=WJj");
  CBlob Blob = MakeBlob("keep");
  CHECK_THROWS_AS(Blob.AppendBase64(CString(sText)), std::runtime_error);
  CHECK(BytesOf(Blob) == "keep");
}
