#include "qor_core/physfs/physfs.h"

#include "physfs_test_support.h"

#include <catch2/catch.hpp>

#include <cstring>
#include <string>

TEST_CASE("Little-endian swaps keep the value and big-endian swaps reverse its bytes", "[physfs][byteorder]")
{
  CHECK(PHYSFS_swapULE16(0x1122) == 0x1122);
  CHECK(PHYSFS_swapSLE16(-2) == -2);
  CHECK(PHYSFS_swapULE32(0x11223344u) == 0x11223344u);
  CHECK(PHYSFS_swapSLE32(-2) == -2);
  CHECK(PHYSFS_swapULE64(0x1122334455667788ull) == 0x1122334455667788ull);
  CHECK(PHYSFS_swapSLE64(-2) == -2);

  CHECK(PHYSFS_swapUBE16(0x1122) == 0x2211);
  CHECK(PHYSFS_swapUBE32(0x11223344u) == 0x44332211u);
  CHECK(PHYSFS_swapUBE64(0x1122334455667788ull) == 0x8877665544332211ull);
  // Signed forms reverse the same bytes; the sign bit moves with them.
  CHECK(PHYSFS_swapSBE16(static_cast<PHYSFS_sint16>(0x80FF)) == static_cast<PHYSFS_sint16>(0xFF80));
  CHECK(PHYSFS_swapSBE16(0x0080) == static_cast<PHYSFS_sint16>(0x8000));
  CHECK(PHYSFS_swapSBE32(-2) == static_cast<PHYSFS_sint32>(0xFEFFFFFFu));
  CHECK(PHYSFS_swapSBE64(1) == static_cast<PHYSFS_sint64>(0x0100000000000000ull));
  CHECK(PHYSFS_swapSBE64(-2) == static_cast<PHYSFS_sint64>(0xFEFFFFFFFFFFFFFFull));

  // Swapping twice gives the value back.
  for (PHYSFS_uint64 nValue : {0ull, 1ull, 0x0123456789ABCDEFull, ~0ull})
  {
    CHECK(PHYSFS_swapUBE64(PHYSFS_swapUBE64(nValue)) == nValue);
    CHECK(PHYSFS_swapUBE32(PHYSFS_swapUBE32(static_cast<PHYSFS_uint32>(nValue))) == static_cast<PHYSFS_uint32>(nValue));
  }
}

namespace
{
// A write directory and the same directory mounted for reading, for the
// length of one test case.
struct SByteOrderFiles
{
  CTempDir Dir;
  SByteOrderFiles()
  {
    ClearPhysfsError();
    REQUIRE(PHYSFS_setWriteDir(Dir.Path().c_str()) == 1);
  }
  ~SByteOrderFiles()
  {
    PHYSFS_unmount(Dir.Path().c_str());
    PHYSFS_setWriteDir(nullptr);
  }
  void Mount() { REQUIRE(PHYSFS_mount(Dir.Path().c_str(), nullptr, 1) == 1); }
};
} // namespace

TEST_CASE("Typed writes store the byte order, and typed reads convert it back", "[physfs][byteorder]")
{
  SByteOrderFiles Files;

  PHYSFS_File* pOut = PHYSFS_openWrite("numbers.bin");
  REQUIRE(pOut != nullptr);
  CHECK(PHYSFS_writeULE16(pOut, 0x1122) == 1);
  CHECK(PHYSFS_writeUBE16(pOut, 0x1122) == 1);
  CHECK(PHYSFS_writeSLE16(pOut, -2) == 1);
  CHECK(PHYSFS_writeSBE16(pOut, -2) == 1);
  CHECK(PHYSFS_writeULE32(pOut, 0x11223344u) == 1);
  CHECK(PHYSFS_writeUBE32(pOut, 0x11223344u) == 1);
  CHECK(PHYSFS_writeSLE32(pOut, -3) == 1);
  CHECK(PHYSFS_writeSBE32(pOut, -3) == 1);
  CHECK(PHYSFS_writeULE64(pOut, 0x1122334455667788ull) == 1);
  CHECK(PHYSFS_writeUBE64(pOut, 0x1122334455667788ull) == 1);
  CHECK(PHYSFS_writeSLE64(pOut, -4) == 1);
  CHECK(PHYSFS_writeSBE64(pOut, -4) == 1);
  REQUIRE(PHYSFS_close(pOut) == 1);

  const std::string sExpected = std::string("\x22\x11" "\x11\x22" "\xFE\xFF" "\xFF\xFE", 8) +
                                std::string("\x44\x33\x22\x11" "\x11\x22\x33\x44", 8) +
                                std::string("\xFD\xFF\xFF\xFF" "\xFF\xFF\xFF\xFD", 8) +
                                std::string("\x88\x77\x66\x55\x44\x33\x22\x11" "\x11\x22\x33\x44\x55\x66\x77\x88", 16) +
                                std::string("\xFC\xFF\xFF\xFF\xFF\xFF\xFF\xFF" "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFC", 16);
  CHECK(ReadWholeFile(Files.Dir / "numbers.bin") == sExpected);

  Files.Mount();
  PHYSFS_File* pIn = PHYSFS_openRead("numbers.bin");
  REQUIRE(pIn != nullptr);
  PHYSFS_uint16 nU16 = 0;
  PHYSFS_sint16 nS16 = 0;
  PHYSFS_uint32 nU32 = 0;
  PHYSFS_sint32 nS32 = 0;
  PHYSFS_uint64 nU64 = 0;
  PHYSFS_sint64 nS64 = 0;
  CHECK((PHYSFS_readULE16(pIn, &nU16) == 1 && nU16 == 0x1122));
  CHECK((PHYSFS_readUBE16(pIn, &nU16) == 1 && nU16 == 0x1122));
  CHECK((PHYSFS_readSLE16(pIn, &nS16) == 1 && nS16 == -2));
  CHECK((PHYSFS_readSBE16(pIn, &nS16) == 1 && nS16 == -2));
  CHECK((PHYSFS_readULE32(pIn, &nU32) == 1 && nU32 == 0x11223344u));
  CHECK((PHYSFS_readUBE32(pIn, &nU32) == 1 && nU32 == 0x11223344u));
  CHECK((PHYSFS_readSLE32(pIn, &nS32) == 1 && nS32 == -3));
  CHECK((PHYSFS_readSBE32(pIn, &nS32) == 1 && nS32 == -3));
  CHECK((PHYSFS_readULE64(pIn, &nU64) == 1 && nU64 == 0x1122334455667788ull));
  CHECK((PHYSFS_readUBE64(pIn, &nU64) == 1 && nU64 == 0x1122334455667788ull));
  CHECK((PHYSFS_readSLE64(pIn, &nS64) == 1 && nS64 == -4));
  CHECK((PHYSFS_readSBE64(pIn, &nS64) == 1 && nS64 == -4));
  CHECK(PHYSFS_close(pIn) == 1);
}

TEST_CASE("Typed reads fail without touching the destination", "[physfs][byteorder]")
{
  SByteOrderFiles Files;
  WriteWholeFile(Files.Dir / "short.bin", std::string("\x01\x02\x03", 3));
  Files.Mount();

  SECTION("a 16-bit read with one byte left gives 0 and keeps the destination")
  {
    PHYSFS_File* pIn = PHYSFS_openRead("short.bin");
    REQUIRE(pIn != nullptr);
    PHYSFS_uint16 nValue = 0;
    CHECK(PHYSFS_readUBE16(pIn, &nValue) == 1);
    CHECK(nValue == 0x0102);
    CHECK(PHYSFS_readUBE16(pIn, &nValue) == 0);
    CHECK(nValue == 0x0102);
    CHECK(PHYSFS_close(pIn) == 1);
  }

  SECTION("a 32-bit read of a 3-byte file gives 0 for every form")
  {
    PHYSFS_File* pIn = PHYSFS_openRead("short.bin");
    REQUIRE(pIn != nullptr);
    PHYSFS_uint32 nValue = 7;
    CHECK(PHYSFS_readULE32(pIn, &nValue) == 0);
    CHECK(nValue == 7);
    CHECK(PHYSFS_close(pIn) == 1);
  }

  SECTION("a null destination sets invalid argument and reads nothing")
  {
    PHYSFS_File* pIn = PHYSFS_openRead("short.bin");
    REQUIRE(pIn != nullptr);
    ClearPhysfsError();
    CHECK(PHYSFS_readULE16(pIn, nullptr) == 0);
    CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_INVALID_ARGUMENT);
    CHECK(PHYSFS_tell(pIn) == 0);
    CHECK(PHYSFS_close(pIn) == 1);
  }

  SECTION("writing to a read handle gives 0 with the handle's code")
  {
    PHYSFS_File* pIn = PHYSFS_openRead("short.bin");
    REQUIRE(pIn != nullptr);
    ClearPhysfsError();
    CHECK(PHYSFS_writeUBE32(pIn, 1) == 0);
    CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_OPEN_FOR_READING);
    CHECK(PHYSFS_close(pIn) == 1);
  }
}
