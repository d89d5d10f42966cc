#include "qor_core/MurmurHash3.h"

#include <catch2/catch.hpp>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
struct SVector
{
  std::string sInput;
  uint32_t nSeed;
  uint32_t nExpected;
};

// Published test vectors of MurmurHash3_x86_32.
const SVector s_Vectors[] = {
    {"", 0, 0},
    {"", 1, 0x514E28B7},
    {"", 0xffffffff, 0x81F16F39},
    {std::string("\0\0\0\0", 4), 0, 0x2362F9DE},
    {"aaaa", 0x9747b28c, 0x5A97808A},
    {"aaa", 0x9747b28c, 0x283E0130},
    {"aa", 0x9747b28c, 0x5D211726},
    {"a", 0x9747b28c, 0x7FA09EA6},
    {"abcd", 0x9747b28c, 0xF0478627},
    {"abc", 0x9747b28c, 0xC84A62DD},
    {"ab", 0x9747b28c, 0x74875592},
    {"Hello, world!", 0x9747b28c, 0x24884CBA},
    {"\xCF\x80\xCF\x80\xCF\x80\xCF\x80\xCF\x80\xCF\x80\xCF\x80\xCF\x80", 0x9747b28c, 0xD58063C1},
    {std::string(256, 'a'), 0x9747b28c, 0x37405BDC},
    {"abc", 0, 0xB3DD93FA},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 0, 0xEE925B90},
    {"The quick brown fox jumps over the lazy dog", 0x9747b28c, 0x2FA826CD},
};
} // namespace

TEST_CASE("MurmurHash3_x86_32 matches the published test vectors", "[murmurhash3]")
{
  for (const SVector& Vector : s_Vectors)
  {
    INFO("input \"" << Vector.sInput << "\" seed " << Vector.nSeed);
    uint32_t nOut = 0xdeadbeef;
    CHECK(MurmurHash3_x86_32(Vector.sInput.data(), static_cast<int32_t>(Vector.sInput.size()), Vector.nSeed, &nOut) ==
          Vector.nExpected);
    CHECK(nOut == Vector.nExpected);
  }
}

TEST_CASE("MurmurHash3_x86_32 passes the reference verification hash", "[murmurhash3]")
{
  // Hash the keys {}, {0}, {0,1}, ... {0..254} with seed 256 - length, then hash
  // the 256 results (little-endian) with seed 0: the published check value.
  uint8_t Key[256];
  uint8_t Hashes[256 * 4];
  for (int i = 0; i < 256; ++i)
  {
    Key[i] = static_cast<uint8_t>(i);
    MurmurHash3_x86_32(Key, i, static_cast<uint32_t>(256 - i), &Hashes[i * 4]);
  }
  const uint32_t nFinal = MurmurHash3_x86_32(Hashes, sizeof(Hashes), 0, nullptr);
  CHECK(nFinal == 0xB0F57EE3u);
}

TEST_CASE("MurmurHash3 fed in pieces equals the one-shot hash", "[murmurhash3]")
{
  std::vector<uint8_t> Data(67);
  for (size_t i = 0; i < Data.size(); ++i)
    Data[i] = static_cast<uint8_t>(i * 37 + 200); // bytes above 0x7f too
  const uint32_t nSeed = GENERATE(0u, 0x9747b28cu);

  for (int32_t nPiece : {1, 2, 3, 5, 64})
  {
    for (int32_t nLength : {0, 1, 3, 4, 7, 66, 67})
    {
      INFO("piece " << nPiece << " length " << nLength << " seed " << nSeed);
      uint32_t h = nSeed;
      uint32_t nCarry = 0;
      for (int32_t nDone = 0; nDone < nLength; nDone += nPiece)
        MurmurHash3Process(h, nCarry, Data.data() + nDone, std::min(nPiece, nLength - nDone));
      CHECK((nCarry & 0xfcu) == 0);
      CHECK(MurmurHash3Finalize(h, nCarry, static_cast<uint32_t>(nLength)) ==
            MurmurHash3_x86_32(Data.data(), nLength, nSeed));
    }
  }
}

TEST_CASE("MurmurHash3 of irregular pieces keeps the carried bytes", "[murmurhash3]")
{
  // Pieces of 3, 2, 1 and 5 bytes: a block is completed across three calls.
  const char* pszText = "The quick brown fox";
  uint32_t h = 0, nCarry = 0;
  const int32_t Pieces[] = {3, 2, 1, 5, 0, 8};
  int32_t nDone = 0;
  for (int32_t nPiece : Pieces)
  {
    MurmurHash3Process(h, nCarry, pszText + nDone, nPiece);
    nDone += nPiece;
  }
  REQUIRE(nDone == static_cast<int32_t>(std::strlen(pszText)));
  CHECK(MurmurHash3Finalize(h, nCarry, static_cast<uint32_t>(nDone)) == MurmurHash3_x86_32(pszText, nDone, 0));
  CHECK(MurmurHash3Finalize(0, 0, 0) == 0);
}
