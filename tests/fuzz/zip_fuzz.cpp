// Fuzzes the ZIP archiver: the input is mounted as an archive through a
// memory stream over an exact-size heap copy (so the address sanitizer sees
// any read past it), every directory is enumerated, and every entry is
// stat'ed, opened (also with a password suffix), read through, seeked back
// and duplicated. No input may crash, hang or make a huge allocation; an
// engine check firing aborts, since none guards untrusted archive bytes.

#include "qor_core/assert.h"
#include "qor_core/physfs/physfs_internal.h"

#include "../support/fuzz_checks.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
struct SListing
{
  std::vector<std::pair<std::string, PHYSFS_FileType>> entries;
};

PHYSFS_EnumerateCallbackResult Collect(void* data, const char*, const char* name, PHYSFS_FileType type)
{
  static_cast<SListing*>(data)->entries.emplace_back(name, type);
  return PHYSFS_ENUM_OK;
}

void ReadThrough(PHYSFS_Io* io)
{
  const PHYSFS_sint64 nLength = io->length(io);
  Require(nLength >= 0);
  char buf[1024];
  PHYSFS_sint64 nTotal = 0;
  for (;;)
  {
    const PHYSFS_sint64 n = io->read(io, buf, sizeof(buf));
    if (n <= 0)
      break;
    nTotal += n;
    Require(nTotal <= nLength);
    Require(io->tell(io) == nTotal);
  }
  // Backwards and again, a little.
  if (io->seek(io, static_cast<PHYSFS_uint64>(nLength) / 3))
    io->read(io, buf, sizeof(buf));
  Require(io->seek(io, static_cast<PHYSFS_uint64>(nLength) + 1) == 0);

  PHYSFS_Io* copy = io->duplicate(io);
  if (copy)
  {
    Require(copy->tell(copy) == 0);
    copy->read(copy, buf, sizeof(buf));
    copy->destroy(copy);
  }
}

void Visit(const PHYSFS_Archiver& zip, void* archive, const std::string& dir, int nDepth)
{
  SListing listing;
  if (zip.enumerate(archive, dir.c_str(), Collect, dir.c_str(), &listing) != PHYSFS_ENUM_OK)
    return;
  for (const auto& entry : listing.entries)
  {
    const std::string path = dir.empty() ? entry.first : dir + "/" + entry.first;
    PHYSFS_Stat st;
    zip.stat(archive, path.c_str(), &st);
    if (entry.second == PHYSFS_FILETYPE_DIRECTORY)
    {
      Require(nDepth < 100);
      Visit(zip, archive, path, nDepth + 1);
      continue;
    }
    for (const std::string& name : {path, path + "$pw"})
    {
      PHYSFS_Io* io = zip.openRead(archive, name.c_str());
      if (!io)
        continue;
      ReadThrough(io);
      io->destroy(io);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
  static const bool s_bInstalled = (SetAssertionCallback(&AbortOnAssertion), true);
  (void)s_bInstalled;

  std::unique_ptr<uint8_t[]> bytes(new uint8_t[nSize]);
  if (nSize)
    memcpy(bytes.get(), pData, nSize);
  PHYSFS_Io* io = CreateMemoryStream(bytes.get(), nSize, nullptr);
  Require(io != nullptr);

  const PHYSFS_Archiver& zip = __PHYSFS_Archiver_ZIP;
  int claimed = 0;
  void* archive = zip.openArchive(io, "fuzz.zip", 0, &claimed);
  if (!archive)
  {
    io->destroy(io);
    return 0;
  }
  Require(claimed == 1);
  Visit(zip, archive, "", 0);
  zip.closeArchive(archive);
  PHYSFS_getLastErrorCode();
  return 0;
}
