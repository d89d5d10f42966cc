#include "karvanelib/savechecksum.h"

#include "karvanelib/save_test_support.h"
#include "karvanelib/savegamehelper.h"

#include "qor_core/blob.h"
#include "qor_core/checksumfile.h"
#include "qor_core/md5.h"
#include "qor_core/memoryfile.h"
#include "support/assert_capture.h"
#include "support/blob_bytes.h"

#include <catch2/catch.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
const std::string BOM = "\xEF\xBB\xBF";

// The checksum text worked out from the bytes alone.
std::string ExpectedChecksum(const std::string& sCovered, const std::string& sExtra)
{
  STwoSumChecksum Sum;
  Sum.Update(sCovered.data(), sCovered.size());
  const std::string sText = std::to_string(static_cast<int32_t>(Sum.Get())) + std::to_string(sCovered.size()) + sExtra;
  MD5 Digest;
  Digest.update(sText.data(), static_cast<uint32_t>(sText.size()));
  Digest.finalize();
  char szHex[33] = {};
  return Digest.hex_digest(szHex);
}

bool PassesCheck(const std::string& sBytes, bool bBinary)
{
  CExactBytesFile File(sBytes, bBinary);
  const CString sStored = ReadStoredSaveChecksum(File.Get());
  return !sStored.IsEmpty() && sStored == ComputeSaveChecksum(File.Get(), "x", 1);
}
} // namespace

TEST_CASE("The checksum of a save without a stored value covers the whole file", "[savechecksum]")
{
  const bool bBinary = GENERATE(false, true);
  const bool bKeywordSet = GENERATE(false, true);
  CAPTURE(bBinary, bKeywordSet);
  std::string sBytes;
  {
    CScopedSaveSettings Settings("", false);
    CSaveTestState State = CSaveTestState::Sample();
    sBytes = WriteSaveBytes(State, bBinary);
  }
  // Whether or not a keyword is set now, the save has no trailer.
  CScopedSaveSettings Settings("", bKeywordSet);
  CExactBytesFile File(sBytes, bBinary);
  CHECK(ReadStoredSaveChecksum(File.Get()).IsEmpty());
  CHECK(ComputeSaveChecksum(File.Get(), nullptr, 0).GetStdString() == ExpectedChecksum(sBytes, ""));
  CHECK(ComputeSaveChecksum(File.Get(), "abc", 3).GetStdString() == ExpectedChecksum(sBytes, "abc"));
}

TEST_CASE("The stored checksum is the one its bytes call for, and only the value is left out", "[savechecksum]")
{
  const bool bBinary = GENERATE(false, true);
  CAPTURE(bBinary);
  CScopedSaveSettings Settings("MAGIC", true);
  CSaveTestState State = CSaveTestState::Sample();
  const std::string sBytes = WriteSaveBytes(State, bBinary, "extra", 5);

  const size_t nValue = bBinary ? 36 : 34;
  const std::string sCovered = sBytes.substr(0, sBytes.size() - nValue);
  CExactBytesFile File(sBytes, bBinary);
  const CString sStored = ReadStoredSaveChecksum(File.Get());
  CHECK(sStored.GetStdString() == ExpectedChecksum(sCovered, "extra"));
  CHECK(ComputeSaveChecksum(File.Get(), "extra", 5) == sStored);
  // Extra bytes count; a count of 0 is no extra bytes.
  CHECK(ComputeSaveChecksum(File.Get(), "extrA", 5) != sStored);
  CHECK(ComputeSaveChecksum(File.Get(), "extra", 0) == ComputeSaveChecksum(File.Get(), nullptr, 0));
  CHECK(ComputeSaveChecksum(File.Get(), nullptr, 0).GetStdString() == ExpectedChecksum(sCovered, ""));

  // Another stored value gives the same computed checksum.
  std::string sOther = sBytes;
  const size_t nDigits = sBytes.size() - (bBinary ? 32 : 33);
  sOther.replace(nDigits, 32, std::string(32, '0'));
  CExactBytesFile Other(sOther, bBinary);
  CHECK(ReadStoredSaveChecksum(Other.Get()) == CString(std::string(32, '0')));
  CHECK(ComputeSaveChecksum(Other.Get(), "extra", 5) == sStored);
}

TEST_CASE("Bad extra bytes are reported and count as none", "[savechecksum]")
{
  CScopedSaveSettings Settings("", false);
  CExactBytesFile File("txt\nsize=1\n", false);
  const CString sPlain = ComputeSaveChecksumText(File.Get(), false, nullptr, 0);
  CAssertCapture Capture;
  CHECK(ComputeSaveChecksumText(File.Get(), false, nullptr, 4) == sPlain);
  CHECK(ComputeSaveChecksumText(File.Get(), false, "abcd", -4) == sPlain);
  CHECK(Capture.Count() == 2);
  // A file shorter than the value part counts no bytes.
  CExactBytesFile Short("bin", true);
  CHECK(ComputeSaveChecksumText(Short.Get(), true, nullptr, 0).GetStdString() == ExpectedChecksum("", ""));
}

TEST_CASE("Any changed byte of a checksummed save fails its check", "[savechecksum]")
{
  const bool bBinary = GENERATE(false, true);
  const uint8_t nMask = GENERATE(uint8_t(0x01), uint8_t(0x80), uint8_t(0xFF));
  CAPTURE(bBinary, nMask);
  CScopedSaveSettings Settings("MAGIC", true);
  CSaveTestState State = CSaveTestState::Sample();
  const std::string sBytes = WriteSaveBytes(State, bBinary, "x", 1);
  REQUIRE(PassesCheck(sBytes, bBinary));

  CAssertCapture Capture;
  for (size_t i = 0; i < sBytes.size(); ++i)
  {
    std::string sChanged = sBytes;
    sChanged[i] = static_cast<char>(static_cast<uint8_t>(sChanged[i]) ^ nMask);
    CAPTURE(i);
    CHECK_FALSE(PassesCheck(sChanged, bBinary));
  }
}

TEST_CASE("A stored value whose quotes or string code were changed fails the check", "[savechecksum]")
{
  struct SCase
  {
    bool bBinary;
    int32_t nFromEnd; // the byte changed, counted back from the end
    char cNew;
  };
  const SCase Case = GENERATE(values<SCase>({
      {false, 1, ' '},    // closing quote
      {false, 34, ' '},   // opening quote
      {false, 34, '\t'},
      {true, 36, 23},     // string code 15 becomes an unquoted string
      {true, 36, 1},
      {true, 35, 1},      // high byte of the string code
  }));
  CAPTURE(Case.bBinary, Case.nFromEnd, int(Case.cNew));
  CScopedSaveSettings Settings("MAGIC", true);
  CSaveTestState State = CSaveTestState::Sample();
  std::string sBytes = WriteSaveBytes(State, Case.bBinary, "x", 1);
  REQUIRE(PassesCheck(sBytes, Case.bBinary));

  sBytes[sBytes.size() - Case.nFromEnd] = Case.cNew;
  CExactBytesFile File(sBytes, Case.bBinary);
  CAssertCapture Capture;
  CHECK(ReadStoredSaveChecksum(File.Get()).IsEmpty());
  CHECK_FALSE(PassesCheck(sBytes, Case.bBinary));
}

TEST_CASE("A cut save, a removed trailer or an added byte-order mark fail the check", "[savechecksum]")
{
  const bool bBinary = GENERATE(false, true);
  CAPTURE(bBinary);
  CScopedSaveSettings Settings("", true);
  CSaveTestState State = CSaveTestState::Sample();
  const std::string sBytes = WriteSaveBytes(State, bBinary, "x", 1);
  REQUIRE(PassesCheck(sBytes, bBinary));

  CAssertCapture Capture;
  for (size_t nLength = 0; nLength < sBytes.size(); ++nLength)
  {
    CAPTURE(nLength);
    CHECK_FALSE(PassesCheck(sBytes.substr(0, nLength), bBinary));
  }
  const size_t nTrailer = bBinary ? 40 : 8 + 35;
  CHECK_FALSE(PassesCheck(sBytes.substr(0, sBytes.size() - nTrailer), bBinary));
  CHECK_FALSE(PassesCheck(BOM + sBytes, bBinary));
}

TEST_CASE("The body of a save is what lies between header and trailer", "[savechecksum]")
{
  struct SCase
  {
    bool bBinary;
    const char* pszMagic;
    bool bChecksum;
    bool bByteOrderMark;
  };
  const std::vector<SCase> Cases = {
      {false, "", false, false}, {true, "", false, false},      {false, "MAGIC", true, false},
      {true, "MAGIC", true, false}, {false, "MAGIC", true, true}, {true, "", true, true},
  };
  for (const SCase& Case : Cases)
  {
    CAPTURE(Case.bBinary, Case.pszMagic, Case.bChecksum, Case.bByteOrderMark);
    CScopedSaveSettings Settings(Case.pszMagic, Case.bChecksum);
    CSaveTestState State = CSaveTestState::Sample();
    const std::string sSave = WriteSaveBytes(State, Case.bBinary);
    const std::string sBytes = (Case.bByteOrderMark ? BOM : std::string()) + sSave;

    const size_t nHeader = (Case.bByteOrderMark ? 3 : 0) + std::string(Case.pszMagic).size() + 3;
    const size_t nTrailer = Case.bChecksum ? (Case.bBinary ? 40 : 8 + 35) : 0;
    const std::string sExpected = sBytes.substr(nHeader, sBytes.size() - nHeader - nTrailer);

    // A binary body opened as a text file is still handed out as binary.
    CExactBytesFile File(sBytes, false);
    std::unique_ptr<CMemoryFile> pBody = LoadSaveBody(File.Get());
    REQUIRE(pBody);
    CHECK(pBody->IsBinary() == Case.bBinary);
    CHECK(pBody->GetFileName() == CString("memory.tavo"));
    CBlob Blob;
    pBody->ReadAll(Blob);
    CHECK(BytesOf(Blob) ==
          sExpected);
  }
}

TEST_CASE("A trailer that reaches into the header gives no body", "[savechecksum]")
{
  // The keyword's text begins with the kind: the trailer found at the end
  // starts at byte 0.
  CScopedSaveSettings Settings("", false);
  SetSaveChecksumKeyword(_checksum_, CString("txtsum"));
  const std::string sBytes = "txtsum=\"" + std::string(32, 'a') + "\"";
  CExactBytesFile File(sBytes, false);
  CHECK(ReadStoredSaveChecksum(File.Get()) == CString(std::string(32, 'a')));
  CHECK(LoadSaveBody(File.Get()) == nullptr);

  // Without a trailer an empty body is fine.
  SetSaveChecksumKeyword(-1, CString());
  CExactBytesFile Empty("bin", true);
  std::unique_ptr<CMemoryFile> pBody = LoadSaveBody(Empty.Get());
  REQUIRE(pBody);
  CHECK(pBody->GetSize() == 0);
}

TEST_CASE("The working set of the process is reported in KiB", "[savechecksum]")
{
  const float fKB = GetWorkingSetSizeKB();
  CHECK(fKB > 100.0f);
  CHECK(fKB < 64.0f * 1024.0f * 1024.0f);
}
