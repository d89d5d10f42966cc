#include "karvanelib/savechecksum.h"

#include "karvanelib/savegamehelper.h"
#include "platform/platform_sysinfo.h"

#include "qor_parser/lexertoken.h"

#include "qor_core/file.h"
#include "qor_core/log.h"
#include "qor_core/memoryfile.h"

#include <climits>
#include <cstdint>
#include <string>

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

// Whether the file ends with the value part exactly as the writer makes it
// around sValue: the lexer also reads a value whose quotes or string code
// were changed, and the checksum does not cover those bytes.
bool IsStoredValueIntact(CFile& File, const CString& sValue)
{
  std::string sExpected;
  if (File.IsBinary())
  {
    const int32_t nLength = sValue.GetLength();
    const char aPrefix[4] = {static_cast<char>(LEXER_TOKEN_STRING), 0, static_cast<char>(nLength & 0xFF),
                             static_cast<char>((nLength >> 8) & 0xFF)};
    sExpected.assign(aPrefix, sizeof(aPrefix));
    sExpected += sValue.GetStdString();
  }
  else
  {
    sExpected = "\"" + sValue.GetStdString() + "\"";
  }
  const int64_t nValueSize = File.IsBinary() ? SAVE_CHECKSUM_BINARY_VALUE_SIZE : SAVE_CHECKSUM_TEXT_VALUE_SIZE;
  const int64_t nAt = File.GetSize() - nValueSize;
  if (static_cast<int64_t>(sExpected.size()) != nValueSize || nAt < 0 || nAt > INT32_MAX ||
      !File.Seek(static_cast<int32_t>(nAt)))
    return false;
  std::string sStored(static_cast<size_t>(nValueSize), '\0');
  return File.Read(sStored.data(), static_cast<int32_t>(nValueSize)) && sStored == sExpected;
}
} // namespace

CString ReadStoredSaveChecksum(CFile& File)
{
  int32_t nKind = SAVE_KIND_NONE;
  const CString sStored = FindStoredChecksum(File, nKind);
  if (sStored.IsEmpty() || IsStoredValueIntact(File, sStored))
    return sStored;
  LogBodyError(File, " is damaged: its stored checksum is not in the form it is written in.");
  return CString();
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
