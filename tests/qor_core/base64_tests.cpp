// Tests of the base64 encoder (CyoEncode) and decoder (CyoDecode).
#include "qor_core/CyoDecode.h"
#include "qor_core/CyoEncode.h"

#include <catch2/catch.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
std::string Encode(const std::string& sData)
{
  std::string sOut(Base64EncodeGetLength(static_cast<uint32_t>(sData.size())), '\0');
  // The encoder rejects null pointers even for no data; any valid address will do.
  static char s_cDummy;
  Base64Encode(sOut.empty() ? &s_cDummy : sOut.data(), sData.empty() ? &s_cDummy : sData.data(),
               static_cast<uint32_t>(sData.size()));
  return sOut;
}

// Decodes into a buffer of exactly the documented size, guarded by canaries
// on both sides so a write outside it shows.
std::string Decode(const std::string& sText)
{
  const size_t nSize = sText.size() / 4 * 3;
  std::vector<uint8_t> Buffer(nSize + 2, 0xCC);
  static const char s_cDummy = 0;
  const uint32_t nCount =
      Base64Decode(Buffer.data() + 1, sText.empty() ? &s_cDummy : sText.data(), static_cast<uint32_t>(sText.size()));
  REQUIRE(Buffer.front() == 0xCC);
  REQUIRE(Buffer.back() == 0xCC);
  REQUIRE(nCount <= nSize);
  return std::string(reinterpret_cast<const char*>(Buffer.data() + 1), nCount);
}

std::string DecodeError(const std::string& sText)
{
  std::vector<uint8_t> Buffer(sText.size() / 4 * 3 + 1);
  try
  {
    Base64Decode(Buffer.data(), sText.data(), static_cast<uint32_t>(sText.size()));
  }
  catch (const std::runtime_error& e)
  {
    return e.what();
  }
  return "no error";
}
} // namespace

TEST_CASE("Base64 of the RFC 4648 test vectors", "[base64]")
{
  struct SVector
  {
    const char* pszData;
    const char* pszBase64;
  };
  const auto Vector = GENERATE(values<SVector>({
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"a", "YQ=="},
      {"ab", "YWI="},
      {"abc", "YWJj"},
  }));
  CAPTURE(Vector.pszData);
  CHECK(Encode(Vector.pszData) == Vector.pszBase64);
  CHECK(Decode(Vector.pszBase64) == Vector.pszData);
}

TEST_CASE("Base64EncodeGetLength rounds up to whole groups", "[base64]")
{
  const auto Pair = GENERATE(table<uint32_t, uint32_t>({
      {0, 0},
      {1, 4},
      {2, 4},
      {3, 4},
      {4, 8},
      {3000, 4000},
      {0xFFFFFFFFu / 4 * 3, 0xFFFFFFFFu / 4 * 4},
  }));
  CHECK(Base64EncodeGetLength(std::get<0>(Pair)) == std::get<1>(Pair));
}

TEST_CASE("Base64Decode writes whole groups: the bytes after a padded group's data are 0", "[base64]")
{
  uint8_t aOut[3] = {0xCC, 0xCC, 0xCC};
  CHECK(Base64Decode(aOut, "YQ==", 4) == 1);
  CHECK(aOut[0] == 'a');
  CHECK(aOut[1] == 0);
  CHECK(aOut[2] == 0);
}

TEST_CASE("Base64 round trips every byte value and every tail length", "[base64]")
{
  std::string sData;
  for (int i = 0; i < 256; ++i)
    sData.push_back(static_cast<char>(i));
  const auto nLength = GENERATE(range<size_t>(0, 7), size_t(255), size_t(256));
  const std::string sPiece = sData.substr(0, nLength);
  const std::string sText = Encode(sPiece);
  CHECK(sText.size() == Base64EncodeGetLength(static_cast<uint32_t>(nLength)));
  CHECK(sText.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=") ==
        std::string::npos);
  CHECK(Decode(sText) == sPiece);
}

TEST_CASE("Base64Decode rejects malformed text with a runtime error", "[base64]")
{
  struct SBadCase
  {
    std::string sText;
    const char* pszError;
  };
  const char* const pszSize = "Invalid source, size is not a multiple of 4";
  const char* const pszChar = "Invalid source, not a base64 character";
  const auto Case = GENERATE_COPY(values<SBadCase>({
      {"YWJjZ", pszSize},
      {"Y", pszSize},
      {"YQ=", pszSize},
      {"YW J", pszChar},
      {"YWJ\n", pszChar},
      {"YW-_", pszChar}, // the URL-safe alphabet is not accepted
      {"=QQQ", pszChar},
      {"Y===", pszChar},
      {"====", pszChar},
      {std::string("YW\0j", 4), pszChar},
      {"YW\x80j", pszChar},
      {"YW\xFFj", pszChar},
      {"YWJjYW\xC3\xA9", pszChar}, // a bad second group
  }));
  CAPTURE(Case.sText);
  CHECK(DecodeError(Case.sText) == Case.pszError);
}

TEST_CASE("Base64Decode accepts padding inside the text without leaving its buffer", "[base64]")
{
  // Where the pad stands is not checked beyond the first two places of a
  // group; the count shrinks per padded group and the writes stay in bounds.
  CHECK(Decode("YQ==YQ==").size() == 2);
  CHECK(Decode("YQ=A").size() == 3);
}

TEST_CASE("Base64 rejects null parameters", "[base64]")
{
  char aBuffer[8] = {};
  const auto Check = [](auto Call)
  {
    try
    {
      Call();
    }
    catch (const std::runtime_error& e)
    {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  CHECK(Check([&] { Base64Decode(nullptr, "YWJj", 4); }) == "Invalid parameter");
  CHECK(Check([&] { Base64Decode(aBuffer, nullptr, 4); }) == "Invalid parameter");
  CHECK(Check([&] { Base64Decode(aBuffer, nullptr, 0); }) == "Invalid parameter");
  CHECK(Check([&] { Base64Encode(nullptr, "abc", 3); }) == "Invalid parameter");
  CHECK(Check([&] { Base64Encode(aBuffer, nullptr, 3); }) == "Invalid parameter");
  CHECK(Base64Decode(aBuffer, "", 0) == 0);
}
