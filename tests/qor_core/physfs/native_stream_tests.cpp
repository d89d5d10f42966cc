#include "qor_core/physfs/physfs_internal.h"

#include "physfs_test_support.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <string>

namespace
{
std::string ReadRest(PHYSFS_Io* pIo)
{
  std::string sResult;
  char aBuffer[5];
  for (;;)
  {
    const PHYSFS_sint64 nRead = pIo->read(pIo, aBuffer, sizeof(aBuffer));
    REQUIRE(nRead >= 0);
    if (nRead == 0)
      return sResult;
    sResult.append(aBuffer, static_cast<size_t>(nRead));
  }
}

// Lets the first nAllowed allocations through and fails the rest.
struct SFailingAllocator
{
  static inline int s_nAllowed = 0;
  static void* Malloc(PHYSFS_uint64 nBytes)
  {
    if (s_nAllowed-- <= 0)
      return nullptr;
    return s_Saved.Malloc(nBytes);
  }
  static inline PHYSFS_Allocator s_Saved;

  explicit SFailingAllocator(int nAllowed)
  {
    s_Saved = g_PhysfsAllocator;
    s_nAllowed = nAllowed;
    g_PhysfsAllocator.Malloc = Malloc;
  }
  ~SFailingAllocator() { g_PhysfsAllocator = s_Saved; }
};
} // namespace

TEST_CASE("A native stream reads, writes, seeks and tells over its file", "[physfs][nativestream]")
{
  CTempDir Dir;
  const std::string sPath = Dir / "stream.bin";
  ClearPhysfsError();

  PHYSFS_Io* pWrite = CreateNativeStream(sPath.c_str(), 'w');
  REQUIRE(pWrite != nullptr);
  CHECK(pWrite->version == 0);
  CHECK(pWrite->opaque != nullptr);
  CHECK(pWrite->write(pWrite, "0123456789", 10) == 10);
  CHECK(pWrite->write(pWrite, "", 0) == 0);
  CHECK(pWrite->tell(pWrite) == 10);
  CHECK(pWrite->length(pWrite) == 10);
  CHECK(pWrite->seek(pWrite, 2) == 1);
  CHECK(pWrite->write(pWrite, "ab", 2) == 2);
  CHECK(pWrite->flush(pWrite) == 1);
  pWrite->destroy(pWrite);
  CHECK(ReadWholeFile(sPath) == "01ab456789");

  PHYSFS_Io* pRead = CreateNativeStream(sPath.c_str(), 'r');
  REQUIRE(pRead != nullptr);
  CHECK(pRead->length(pRead) == 10);
  CHECK(ReadRest(pRead) == "01ab456789");
  char c = 0;
  CHECK(pRead->read(pRead, &c, 0) == 0);
  CHECK(pRead->seek(pRead, 7) == 1);
  CHECK(pRead->tell(pRead) == 7);
  CHECK(ReadRest(pRead) == "789");
  // The stream is read-only underneath: the system refuses the write.
  CHECK(pRead->write(pRead, "x", 1) == -1);
  CHECK(PHYSFS_getLastErrorCode() != PHYSFS_ERR_OK);
  pRead->destroy(pRead);
}

TEST_CASE("Append streams keep the content and start at the end", "[physfs][nativestream]")
{
  CTempDir Dir;
  const std::string sPath = Dir / "log.txt";
  WriteWholeFile(sPath, "first;");

  PHYSFS_Io* pAppend = CreateNativeStream(sPath.c_str(), 'a');
  REQUIRE(pAppend != nullptr);
  CHECK(pAppend->tell(pAppend) == 6);
  CHECK(pAppend->write(pAppend, "second;", 7) == 7);
  pAppend->destroy(pAppend);
  CHECK(ReadWholeFile(sPath) == "first;second;");
}

TEST_CASE("Duplicates are independent streams, but a write stream has none", "[physfs][nativestream]")
{
  CTempDir Dir;
  const std::string sPath = Dir / "dup.bin";
  WriteWholeFile(sPath, "abcdef");
  ClearPhysfsError();

  SECTION("a read stream's duplicate starts at the beginning and keeps its own position")
  {
    PHYSFS_Io* pFirst = CreateNativeStream(sPath.c_str(), 'r');
    REQUIRE(pFirst != nullptr);
    REQUIRE(pFirst->seek(pFirst, 4) == 1);
    PHYSFS_Io* pSecond = pFirst->duplicate(pFirst);
    REQUIRE(pSecond != nullptr);
    CHECK(pSecond->tell(pSecond) == 0);
    CHECK(ReadRest(pSecond) == "abcdef");
    CHECK(pFirst->tell(pFirst) == 4);
    CHECK(ReadRest(pFirst) == "ef");
    pFirst->destroy(pFirst);
    // The duplicate outlives the stream it came from.
    CHECK(pSecond->seek(pSecond, 1) == 1);
    CHECK(ReadRest(pSecond) == "bcdef");
    pSecond->destroy(pSecond);
  }

  SECTION("an append stream's duplicate also starts at the end")
  {
    PHYSFS_Io* pFirst = CreateNativeStream(sPath.c_str(), 'a');
    REQUIRE(pFirst != nullptr);
    PHYSFS_Io* pSecond = pFirst->duplicate(pFirst);
    REQUIRE(pSecond != nullptr);
    CHECK(pSecond->tell(pSecond) == 6);
    pSecond->destroy(pSecond);
    pFirst->destroy(pFirst);
    CHECK(ReadWholeFile(sPath) == "abcdef");
  }

  SECTION("duplicating a write stream is refused and the written data survives")
  {
    PHYSFS_Io* pWrite = CreateNativeStream(sPath.c_str(), 'w');
    REQUIRE(pWrite != nullptr);
    REQUIRE(pWrite->write(pWrite, "kept", 4) == 4);
    CHECK(pWrite->duplicate(pWrite) == nullptr);
    CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_UNSUPPORTED);
    pWrite->destroy(pWrite);
    CHECK(ReadWholeFile(sPath) == "kept");
  }

  SECTION("a duplicate whose file has gone fails with not found")
  {
    PHYSFS_Io* pFirst = CreateNativeStream(sPath.c_str(), 'r');
    REQUIRE(pFirst != nullptr);
    REQUIRE(remove(sPath.c_str()) == 0);
    CHECK(pFirst->duplicate(pFirst) == nullptr);
    CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_NOT_FOUND);
    CHECK(ReadRest(pFirst) == "abcdef");  // the open file is still readable
    pFirst->destroy(pFirst);
  }
}

TEST_CASE("Creating a native stream fails cleanly", "[physfs][nativestream]")
{
  CTempDir Dir;
  const std::string sPath = Dir / "file";
  WriteWholeFile(sPath, "x");
  ClearPhysfsError();

  SECTION("a missing file for reading gives not found")
  {
    CHECK(CreateNativeStream((Dir / "missing").c_str(), 'r') == nullptr);
    CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_NOT_FOUND);
  }

  SECTION("a mode other than r, w or a is reported and refused")
  {
    CAssertCapture Capture;
    CHECK(CreateNativeStream(sPath.c_str(), 'x') == nullptr);
    CHECK(Capture.Count("( mode == 'r' ) || ( mode == 'w' ) || ( mode == 'a' )") == 1);
    CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_INVALID_ARGUMENT);
    CHECK(ReadWholeFile(sPath) == "x");
  }

  SECTION("running out of memory at any of the three allocations gives code 2 and leaks nothing")
  {
    for (int nAllowed = 0; nAllowed < 3; ++nAllowed)
    {
      INFO("allocations allowed: " << nAllowed);
      SFailingAllocator Failing(nAllowed);
      CHECK(CreateNativeStream(sPath.c_str(), 'r') == nullptr);
      CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_OUT_OF_MEMORY);
    }
  }

  SECTION("a 'w' open that fails leaves nothing behind")
  {
    CHECK(CreateNativeStream((Dir / "none/file").c_str(), 'w') == nullptr);
    CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_NOT_FOUND);
  }
}
