// File handles: opening, reading, writing, appending, seeking, and the buffer.

#include "physfs_fixture.h"

namespace
{
// A started layer with one directory as both search path and write directory.
class CWritableFixture : public CPhysfsFixture
{
public:
  CWritableFixture()
  {
    _sDir = MakeDir("rw");
    REQUIRE(PHYSFS_setWriteDir(_sDir.c_str()) == 1);
    REQUIRE(PHYSFS_mount(_sDir.c_str(), nullptr, 1) == 1);
  }
  std::string OnDisk(const std::string& sName) const { return ReadWholeFile(_sDir + "/" + sName); }
  const std::string& Dir() const { return _sDir; }

private:
  std::string _sDir;
};
}  // namespace

TEST_CASE("Write, append, read back, seek, tell, length and end of file", "[physfs]")
{
  CWritableFixture Fixture;
  PHYSFS_File* pFile = PHYSFS_openWrite("f.bin");
  REQUIRE(pFile != nullptr);
  CHECK(PHYSFS_write(pFile, "0123456789", 2, 5) == 5);
  CHECK(PHYSFS_tell(pFile) == 10);
  REQUIRE(PHYSFS_close(pFile) == 1);
  CHECK(Fixture.OnDisk("f.bin") == "0123456789");

  pFile = PHYSFS_openAppend("f.bin");
  REQUIRE(pFile != nullptr);
  CHECK(PHYSFS_tell(pFile) == 10);
  CHECK(PHYSFS_writeBytes(pFile, "ab", 2) == 2);
  REQUIRE(PHYSFS_close(pFile) == 1);
  CHECK(Fixture.OnDisk("f.bin") == "0123456789ab");

  pFile = PHYSFS_openRead("f.bin");
  REQUIRE(pFile != nullptr);
  CHECK(PHYSFS_fileLength(pFile) == 12);
  CHECK(PHYSFS_eof(pFile) == 0);
  REQUIRE(PHYSFS_seek(pFile, 8) == 1);
  CHECK(PHYSFS_tell(pFile) == 8);
  char aBuffer[16] = {};
  CHECK(PHYSFS_readBytes(pFile, aBuffer, sizeof(aBuffer)) == 4);
  CHECK(std::string(aBuffer, 4) == "89ab");
  CHECK(PHYSFS_eof(pFile) == 1);
  CHECK(PHYSFS_readBytes(pFile, aBuffer, sizeof(aBuffer)) == 0);
  CHECK(PHYSFS_readBytes(pFile, aBuffer, 0) == 0);
  REQUIRE(PHYSFS_close(pFile) == 1);

  // Writing again empties the file.
  CHECK(CPhysfsFixture::WriteVirtual("f.bin", "z"));
  CHECK(Fixture.OnDisk("f.bin") == "z");
}

TEST_CASE("A handle refuses the other direction and oversized lengths", "[physfs]")
{
  CWritableFixture Fixture;
  Fixture.MakeFile("rw/r.txt", "read me");
  PHYSFS_File* pRead = PHYSFS_openRead("r.txt");
  PHYSFS_File* pWrite = PHYSFS_openWrite("w.txt");
  REQUIRE(pRead != nullptr);
  REQUIRE(pWrite != nullptr);
  ClearPhysfsError();
  char aBuffer[4];

  CHECK(PHYSFS_readBytes(pWrite, aBuffer, 1) == -1);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_OPEN_FOR_WRITING);
  CHECK(PHYSFS_writeBytes(pRead, "x", 1) == -1);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_OPEN_FOR_READING);
  CHECK(PHYSFS_readBytes(pRead, aBuffer, PHYSFS_uint64(INT64_MAX) + 1) == -1);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_INVALID_ARGUMENT);
  CHECK(PHYSFS_writeBytes(pWrite, aBuffer, ~PHYSFS_uint64(0)) == -1);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_INVALID_ARGUMENT);
  CHECK(PHYSFS_eof(pWrite) == 0);

  REQUIRE(PHYSFS_close(pRead) == 1);
  REQUIRE(PHYSFS_close(pWrite) == 1);
  CHECK(PHYSFS_close(pRead) == 0);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_INVALID_ARGUMENT);
}

TEST_CASE("Whole objects are counted by the object read", "[physfs]")
{
  CWritableFixture Fixture;
  Fixture.MakeFile("rw/nine", "123456789");
  PHYSFS_File* pFile = PHYSFS_openRead("nine");
  REQUIRE(pFile != nullptr);
  char aBuffer[40];
  CHECK(PHYSFS_read(pFile, aBuffer, 4, 10) == 2);
  CHECK(PHYSFS_read(pFile, aBuffer, 4, 10) == 0);
  REQUIRE(PHYSFS_close(pFile) == 1);
}

TEST_CASE("Opening reports missing files, directories and write-directory rules", "[physfs]")
{
  CWritableFixture Fixture;
  ClearPhysfsError();
  CHECK(PHYSFS_openRead("missing") == nullptr);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_NOT_FOUND);
  CHECK(PHYSFS_openRead(nullptr) == nullptr);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_INVALID_ARGUMENT);

  // Missing directories above a new file are not made by opening it.
  CHECK(PHYSFS_openWrite("sub/dir/f.txt") == nullptr);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_NOT_FOUND);
  REQUIRE(PHYSFS_mkdir("sub/dir") == 1);
  CHECK(CPhysfsFixture::WriteVirtual("sub/dir/f.txt", "made"));
  CHECK(CPhysfsFixture::ReadVirtual("sub/dir/f.txt") == "made");
  CHECK(PHYSFS_isDirectory("sub") == 1);
  PHYSFS_Stat Stat;
  REQUIRE(PHYSFS_stat("sub/dir/f.txt", &Stat) == 1);
  CHECK(Stat.filetype == PHYSFS_FILETYPE_REGULAR);
  CHECK(Stat.filesize == 4);
  CHECK(Stat.modtime > 0);
  CHECK(PHYSFS_getLastModTime("sub/dir/f.txt") == Stat.modtime);
  CHECK(PHYSFS_getLastModTime("sub/dir/none") == -1);

  REQUIRE(PHYSFS_setWriteDir(nullptr) == 1);
  CHECK(PHYSFS_openAppend("sub/dir/f.txt") == nullptr);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_NO_WRITE_DIR);
  REQUIRE(PHYSFS_unmount(Fixture.Dir().c_str()) == 1);
  CHECK(PHYSFS_openRead("sub/dir/f.txt") == nullptr);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_NOT_FOUND);
}

TEST_CASE("Reading falls through to the next entry when one cannot open the path", "[physfs]")
{
  CPhysfsFixture Fixture;
  Fixture.MakeFile("dir/broken", "good copy");
  REQUIRE(PHYSFS_mountIo(MakeTestStream("broken=bad copy\n"), "first.cnt", nullptr, 1) == 1);
  REQUIRE(PHYSFS_mount(Fixture.Path("dir").c_str(), nullptr, 1) == 1);
  CHECK(CPhysfsFixture::ReadVirtual("broken") == "good copy");
}

TEST_CASE("A read buffer turns small reads into one stream read", "[physfs]")
{
  CPhysfsFixture Fixture;
  std::string sContent;
  for (int i = 0; i < 10000; ++i)
    sContent += static_cast<char>('a' + i % 26);
  REQUIRE(PHYSFS_mountIo(MakeTestStream("big=" + sContent + "\n"), "b.cnt", nullptr, 1) == 1);
  PHYSFS_File* pFile = PHYSFS_openRead("big");
  REQUIRE(pFile != nullptr);
  REQUIRE(PHYSFS_setBuffer(pFile, 4096) == 1);
  SStreamCounters& Counters = TestStreamCounters();
  Counters = SStreamCounters();
  char aBuffer[16];

  REQUIRE(PHYSFS_readBytes(pFile, aBuffer, 10) == 10);
  CHECK(Counters.nReads == 1);
  REQUIRE(PHYSFS_readBytes(pFile, aBuffer, 10) == 10);
  CHECK(Counters.nReads == 1);
  CHECK(std::string(aBuffer, 10) == sContent.substr(10, 10));
  CHECK(PHYSFS_tell(pFile) == 20);

  // Inside the buffered bytes a seek touches no stream.
  REQUIRE(PHYSFS_seek(pFile, 15) == 1);
  REQUIRE(PHYSFS_seek(pFile, 4000) == 1);
  REQUIRE(PHYSFS_seek(pFile, 0) == 1);
  CHECK(Counters.nSeeks == 0);
  CHECK(PHYSFS_tell(pFile) == 0);
  REQUIRE(PHYSFS_readBytes(pFile, aBuffer, 3) == 3);
  CHECK(std::string(aBuffer, 3) == "abc");

  // Beyond them it empties the buffer and seeks the stream.
  REQUIRE(PHYSFS_seek(pFile, 9990) == 1);
  CHECK(Counters.nSeeks == 1);
  CHECK(PHYSFS_tell(pFile) == 9990);
  REQUIRE(PHYSFS_readBytes(pFile, aBuffer, 4) == 4);
  CHECK(std::string(aBuffer, 4) == sContent.substr(9990, 4));
  // The stream is at its end, but buffered bytes remain.
  CHECK(PHYSFS_eof(pFile) == 0);

  // A read that spans the buffer's end takes what is left and refills.
  REQUIRE(PHYSFS_seek(pFile, 0) == 1);
  std::vector<char> Start(4090);
  REQUIRE(PHYSFS_readBytes(pFile, Start.data(), Start.size()) == 4090);
  char aSpan[12];
  REQUIRE(PHYSFS_readBytes(pFile, aSpan, sizeof(aSpan)) == 12);
  CHECK(std::string(aSpan, 12) == sContent.substr(4090, 12));

  SECTION("removing the buffer keeps the logical position")
  {
    const int nSeeksBefore = Counters.nSeeks;
    REQUIRE(PHYSFS_setBuffer(pFile, 0) == 1);
    CHECK(Counters.nSeeks == nSeeksBefore + 1);
    REQUIRE(PHYSFS_readBytes(pFile, aBuffer, 5) == 5);
    CHECK(std::string(aBuffer, 5) == sContent.substr(4102, 5));
  }
  SECTION("the end of the data ends the reads")
  {
    REQUIRE(PHYSFS_seek(pFile, 9995) == 1);
    REQUIRE(PHYSFS_readBytes(pFile, aBuffer, 16) == 5);
    CHECK(PHYSFS_eof(pFile) == 1);
    CHECK(PHYSFS_readBytes(pFile, aBuffer, 16) == 0);
  }
  REQUIRE(PHYSFS_close(pFile) == 1);
}

TEST_CASE("A write buffer holds small writes until it would fill", "[physfs]")
{
  CWritableFixture Fixture;
  PHYSFS_File* pFile = PHYSFS_openWrite("w.bin");
  REQUIRE(pFile != nullptr);
  REQUIRE(PHYSFS_setBuffer(pFile, 10) == 1);

  REQUIRE(PHYSFS_writeBytes(pFile, "abcd", 4) == 4);
  CHECK(PHYSFS_fileLength(pFile) == 0);
  CHECK(PHYSFS_tell(pFile) == 4);
  CHECK(Fixture.OnDisk("w.bin").empty());

  // Filling the buffer to its capacity bypasses it.
  REQUIRE(PHYSFS_writeBytes(pFile, "efghij", 6) == 6);
  CHECK(PHYSFS_fileLength(pFile) == 10);
  CHECK(Fixture.OnDisk("w.bin") == "abcdefghij");

  REQUIRE(PHYSFS_writeBytes(pFile, "k", 1) == 1);
  REQUIRE(PHYSFS_flush(pFile) == 1);
  CHECK(Fixture.OnDisk("w.bin") == "abcdefghijk");

  REQUIRE(PHYSFS_writeBytes(pFile, "lm", 2) == 2);
  REQUIRE(PHYSFS_seek(pFile, 0) == 1);  // writes out first
  CHECK(Fixture.OnDisk("w.bin") == "abcdefghijklm");
  REQUIRE(PHYSFS_writeBytes(pFile, "Z", 1) == 1);
  REQUIRE(PHYSFS_close(pFile) == 1);
  CHECK(Fixture.OnDisk("w.bin") == "Zbcdefghijklm");
}

TEST_CASE("Bytes a short write left behind stay buffered for the next flush", "[physfs]")
{
  CWritableFixture Fixture;
  PHYSFS_File* pFile = PHYSFS_openWrite("short.txt");
  REQUIRE(pFile != nullptr);
  REQUIRE(PHYSFS_setBuffer(pFile, 64) == 1);
  REQUIRE(PHYSFS_writeBytes(pFile, "abcdef", 6) == 6);
  {
    CScopedFileSizeLimit Limit(2);
    CHECK(PHYSFS_flush(pFile) == 0);
    CHECK(Fixture.OnDisk("short.txt") == "ab");
    CHECK(PHYSFS_flush(pFile) == 0);
  }
  CHECK(PHYSFS_tell(pFile) == 6);
  CHECK(PHYSFS_flush(pFile) == 1);
  CHECK(Fixture.OnDisk("short.txt") == "abcdef");
  CHECK(PHYSFS_close(pFile) == 1);
}
