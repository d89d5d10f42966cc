// Feeds arbitrary bytes to the 7z archiver as an archive: mount, walk the
// tree, stat and open every file, close. Any crash, sanitizer report, hang or
// runaway allocation is a fault of the archiver (or of libarchive behind it).

#include "qor_core/physfs/physfs.h"
#include "qor_core/physfs/physfs_internal.h"

#include <sanitizer/allocator_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

// Mounting reads only the header: no single allocation of the archiver, of
// libarchive or of its decoders may reach this while it runs (a dictionary
// or model sized by the header alone would).
constexpr size_t MAX_MOUNT_ALLOCATION = 64 * 1024 * 1024;
bool g_bMounting = false;

void OnAllocation(const volatile void*, size_t nSize)
{
  if (g_bMounting && nSize > MAX_MOUNT_ALLOCATION)
  {
    fprintf(stderr, "7z mount allocates %zu bytes at once\n", nSize);
    abort();
  }
}

void OnFree(const volatile void*) {}

// Entries whose decoded size the header claims above this are only stat'ed:
// a few bytes of LZMA may legitimately stand for gigabytes.
constexpr PHYSFS_sint64 MAX_OPEN_SIZE = 16 * 1024 * 1024;

void Visit(void* pArchive, __PHYSFS_DirTreeEntry* pEntry)
{
  for (; pEntry; pEntry = pEntry->sibling)
  {
    PHYSFS_Stat Stat;
    if (!__PHYSFS_Archiver_7Z.stat(pArchive, pEntry->name, &Stat))
      continue;
    if (pEntry->isdir)
    {
      Visit(pArchive, pEntry->children);
      continue;
    }
    if (Stat.filesize > MAX_OPEN_SIZE)
      continue;
    if (PHYSFS_Io* io = __PHYSFS_Archiver_7Z.openRead(pArchive, pEntry->name))
    {
      char aBuffer[4096];
      while (io->read(io, aBuffer, sizeof(aBuffer)) > 0)
      {
      }
      io->destroy(io);
    }
  }
}

}  // namespace

// Opening an entry may set aside what its folder's coders declare (a
// dictionary of up to 4 GiB that the entry's size does not bound), pages
// that are never touched; the RSS limit still catches memory that is really
// used, and the mount itself is held to MAX_MOUNT_ALLOCATION above. Without
// a higher malloc limit every such input would end the run as an
// out-of-memory finding. Flags given on the command line come later and win.
extern "C" int LLVMFuzzerInitialize(int* pArgc, char*** pArgv)
{
  static std::vector<char*> s_Args;
  static char s_MallocLimit[] = "-malloc_limit_mb=16384";
  s_Args.assign(*pArgv, *pArgv + *pArgc);
  s_Args.insert(s_Args.begin() + (s_Args.empty() ? 0 : 1), s_MallocLimit);
  s_Args.push_back(nullptr);
  *pArgc = static_cast<int>(s_Args.size()) - 1;
  *pArgv = s_Args.data();
  __sanitizer_install_malloc_and_free_hooks(OnAllocation, OnFree);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
  PHYSFS_Io* io = CreateMemoryStream(pData, nSize, nullptr);
  if (!io)
    return 0;
  int nClaimed = 0;
  g_bMounting = true;
  void* pArchive = __PHYSFS_Archiver_7Z.openArchive(io, "fuzz.7z", 0, &nClaimed);
  g_bMounting = false;
  if (!pArchive)
  {
    io->destroy(io);
    return 0;
  }
  // The archive state starts with its directory tree.
  __PHYSFS_DirTree* pTree = static_cast<__PHYSFS_DirTree*>(pArchive);
  Visit(pArchive, pTree->root->children);
  __PHYSFS_Archiver_7Z.closeArchive(pArchive);
  return 0;
}
