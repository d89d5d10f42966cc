#include "qor_core/md5.h"

#include <catch2/catch.hpp>

#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

namespace
{
std::string DigestOf(const std::string& sInput)
{
  MD5 Digest;
  Digest.update(sInput.data(), static_cast<uint32_t>(sInput.size()));
  Digest.finalize();
  char Buffer[33];
  return Digest.hex_digest(Buffer);
}

// Collects what is written to std::cerr while it lives.
class CCaptureStdErr
{
public:
  CCaptureStdErr() : _pPrevious(std::cerr.rdbuf(_Stream.rdbuf())) {}
  ~CCaptureStdErr() { std::cerr.rdbuf(_pPrevious); }
  std::string Text() const { return _Stream.str(); }

private:
  std::ostringstream _Stream;
  std::streambuf* _pPrevious;
};
} // namespace

TEST_CASE("MD5 matches the RFC 1321 test suite", "[md5]")
{
  struct SVector
  {
    const char* pszInput;
    const char* pszDigest;
  };
  const SVector Vectors[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
  };
  for (const SVector& Vector : Vectors)
  {
    INFO("input \"" << Vector.pszInput << "\"");
    CHECK(DigestOf(Vector.pszInput) == Vector.pszDigest);
  }
}

TEST_CASE("MD5 gives the same digest whatever the pieces fed", "[md5]")
{
  // Lengths around the 56- and 64-byte padding boundaries.
  for (size_t nLength : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 1000u})
  {
    std::string sInput(nLength, '\0');
    for (size_t i = 0; i < nLength; ++i)
      sInput[i] = static_cast<char>(i * 7 + 3);
    const std::string sWhole = DigestOf(sInput);
    for (size_t nPiece : {1u, 7u, 64u, 100u})
    {
      INFO("length " << nLength << " piece " << nPiece);
      MD5 Digest;
      for (size_t nDone = 0; nDone < nLength; nDone += nPiece)
        Digest.update(sInput.data() + nDone, static_cast<uint32_t>(std::min(nPiece, nLength - nDone)));
      Digest.finalize();
      char Buffer[33];
      CHECK(sWhole == Digest.hex_digest(Buffer));
    }
  }
  // A million 'a's, the long vector of the published test suites.
  MD5 Digest;
  const std::string sChunk(1000, 'a');
  for (int i = 0; i < 1000; ++i)
    Digest.update(sChunk.data(), 1000);
  Digest.finalize();
  CHECK(std::string(Digest.hex_digest(nullptr)) == "7707d6ae4e027c70eea2a935c2296f21");
}

TEST_CASE("MD5 refuses misuse with a message and no change", "[md5]")
{
  SECTION("hex text before finalize is empty")
  {
    CCaptureStdErr Capture;
    MD5 Digest;
    char Buffer[33] = "untouched";
    CHECK(std::string(Digest.hex_digest(Buffer)).empty());
    CHECK(std::string(Buffer) == "untouched");
    CHECK(Capture.Text() == "MD5::hex_digest:  Can't get digest if you haven't finalized the digest!\n");
  }
  SECTION("update and finalize after finalize change nothing")
  {
    MD5 Digest;
    Digest.finalize();
    CCaptureStdErr Capture;
    Digest.update("abc", 3);
    Digest.finalize();
    CHECK(Capture.Text() == "MD5::update:  Can't update a finalized digest!\n"
                            "MD5::finalize:  Already finalized this digest!\n");
    CHECK(std::string(Digest.hex_digest(nullptr)) == "d41d8cd98f00b204e9800998ecf8427e");
  }
}
