#include "karvanelib/savechecksum.h"

#include "karvanelib/savegamehelper.h"
#include "platform/platform_sysinfo.h"

#include "qor_core/file.h"
#include "qor_core/log.h"
#include "qor_core/memoryfile.h"

#include <climits>
#include <cstdint>

namespace
{
// The stored value and whether the save is text, as the readers would see it.
CString FindStoredChecksum(CFile& File, int32_t& nKind)
{
  File.Rewind();
  nKind = DetectSaveFileKind(File);
  return ExtractSaveChecksum(File, nKind);
}

void LogBodyError(const CFile& File, const char* pszMessage)
{
  GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR)
      << "Error: " << File.GetFileName().c_str() << pszMessage << "\n";
}
} // namespace

CString ReadStoredSaveChecksum(CFile& File)
{
  int32_t nKind = SAVE_KIND_NONE;
  return FindStoredChecksum(File, nKind);
}

CString ComputeSaveChecksum(CFile& File, const void* pExtra, int32_t nExtra)
{
  int32_t nKind = SAVE_KIND_NONE;
  const bool bHasChecksum = !FindStoredChecksum(File, nKind).IsEmpty();
  File.Rewind();
  return ComputeSaveChecksumText(File, bHasChecksum, pExtra, nExtra);
}

std::unique_ptr<CMemoryFile> LoadSaveBody(CFile& File)
{
  int32_t nKind = SAVE_KIND_NONE;
  const bool bHasChecksum = !FindStoredChecksum(File, nKind).IsEmpty();

  int64_t nEnd = File.GetSize();
  if (bHasChecksum)
    nEnd -= File.IsBinary() ? SAVE_CHECKSUM_BINARY_TRAILER_SIZE
                            : GetSaveChecksumText().GetLength() + 1 + SAVE_CHECKSUM_TEXT_VALUE_SIZE;
  const int32_t nHeader = GetSaveHeaderSize(nKind);

  File.Rewind();
  if (!File.Seek(nHeader))
    return nullptr;

  const int64_t nBody = nEnd - nHeader;
  if (nBody < 0)
  {
    LogBodyError(File, " is damaged: its checksum trailer reaches into its header.");
    return nullptr;
  }
  if (nBody > INT32_MAX)
  {
    LogBodyError(File, " is too large to be held in memory.");
    return nullptr;
  }

  const int32_t nBodySize = static_cast<int32_t>(nBody);
  char* pBuffer = new char[static_cast<size_t>(nBodySize > 0 ? nBodySize : 1)];
  if (nBodySize > 0 && !File.Read(pBuffer, nBodySize))
  {
    delete[] pBuffer;
    LogBodyError(File, " could not be read.");
    return nullptr;
  }

  // The form the readers would choose: the kind's, and the file's own for a
  // save without a valid header.
  const bool bText = nKind == SAVE_KIND_NONE ? !File.IsBinary() : !IsBinarySaveKind(nKind);

  auto pBody = std::make_unique<CMemoryFile>(pBuffer, nBodySize, bText ? 1 : 0, OPEN_READ, true);
  pBody->SetFileName(File.GetFileName());
  return pBody;
}

float GetWorkingSetSizeKB()
{
  uint64_t nBytes = 0;
  if (!PlatformGetWorkingSetSize(&nBytes))
    return 0.0f;
  return static_cast<float>(static_cast<double>(nBytes) / 1024.0);
}
