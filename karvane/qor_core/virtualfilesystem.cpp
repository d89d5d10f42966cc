#include "qor_core/virtualfilesystem.h"

#include "qor_core/assert.h"
#include "qor_core/blob.h"
#include "qor_core/log.h"
#include "qor_core/virtualfilesystem_physfs.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <utility>

namespace
{
// Shared by both classes. The check is made whatever the global switch says:
// a missing file is worth a report even in a build that silences the rest. Log
// files stay out of the log, so that a logger that cannot open its own file
// does not log about it.
void VfsReportOpenFailure(const CString& sName, const CString& sError)
{
  QOR_ASSERT_IMPORTANT_FAIL(sError.c_str());
  if (sName.Find(CString(".log")) == -1)
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR), "Could not open file: %s, error: %s",
                 sName.c_str(), sError.c_str());
}

void VfsThrowWriteFailure(int32_t nLine)
{
  throw CFileException(nLine, CString(__FILE__), CString("Failed writing file"));
}
} // namespace

// --- CArchiveFile -----------------------------------------------------------------

CArchiveFile::CArchiveFile(CString sFileName, int32_t nText, int32_t nMode)
    : CFile(std::move(sFileName), nText, static_cast<EFileOpenMode>(nMode))
{
  QOR_ASSERT_MSG(!GetFileName().ContainsNonAscii(), "!GetFileName().ContainsSpecialCharacters()");
  QOR_ASSERT_MSG(GetFileName().FindChar('\\') == -1,
                 (CString("Back slash in file name '") + GetFileName() + CString("' is not allowed, use forward slash"))
                     .c_str());

  VFSOpenResult Result = VFSOpen(GetFileName(), nMode, VFS_FILE_BUFFER_SIZE);
  if (!Result.IsSuccess())
  {
    VfsReportOpenFailure(GetFileName(), Result.GetError());
    throw CFileException(__LINE__, CString(__FILE__),
                         CString("Could not open file: ") + GetFileName() + CString(". Reason: ") + Result.GetError());
  }
  _pHandle = Result.TakeHandle();
}

CArchiveFile::~CArchiveFile()
{
  VFSClose(_pHandle);
  _pHandle = nullptr;
}

char CArchiveFile::GetChar()
{
  char cPushedBack = 0;
  if (TakePushedBackChar(cPushedBack))
    return cPushedBack;
  char c = 0;
  if (VFSRead(_pHandle, &c, 1) != 1)
  {
    _bEndOfFile = true;
    c = static_cast<char>(0xFF);
  }
  _cLastChar = c;
  return c;
}

bool CArchiveFile::ReadAll(CBlob& Out)
{
  QOR_ASSERT(!IsWriteMode());
  const int64_t Size = GetSize();
  if (Size > INT_MAX)
  {
    QOR_ASSERT_FAIL("File too large to read whole");
    Out.SetSize(0);
    return false;
  }
  Out.SetSize(static_cast<int32_t>(Size));
  if (Size == 0)
    return true;
  const uint64_t nRes = VFSRead(_pHandle, Out.GetData(), static_cast<uint64_t>(Size));
  QOR_ASSERT_MSG((size_t)nRes == (size_t)Size, "( size_t ) nRes == Size");
  if (nRes != static_cast<uint64_t>(Size))
  {
    // Callers parse the blob; zero bytes where data failed to come would pass
    // for content.
    Out.SetSize(static_cast<int32_t>(nRes));
    return false;
  }
  return true;
}

bool CArchiveFile::Reopen(bool bText, EFileOpenMode eMode)
{
  if (!_pHandle)
  {
    QOR_ASSERT_FAIL("No file to reopen");
    return false;
  }
  VFSClose(_pHandle);
  _pHandle = nullptr;
  CFile::Reopen(bText, eMode);

  VFSOpenResult Result = VFSOpen(GetFileName(), eMode, VFS_FILE_BUFFER_SIZE);
  if (!Result.IsSuccess())
  {
    QOR_ASSERT_FAIL(Result.GetError().c_str());
    return false;
  }
  _pHandle = Result.TakeHandle();
  return true;
}

bool CArchiveFile::Read(void* pOut, int32_t nCount)
{
  QOR_ASSERT(nCount >= 0);
  if (nCount < 0)
    return false;
  return VFSRead(_pHandle, pOut, static_cast<uint64_t>(nCount)) == static_cast<uint64_t>(nCount);
}

bool CArchiveFile::PrepareRead()
{
  QOR_ASSERT(!"Not implemented");
  return true;
}

uint64_t CArchiveFile::WriteString(const char* pszText)
{
  QOR_ASSERT(IsWriteMode());
  const size_t nSize = strlen(pszText);
  if (IsBinary())
  {
    if (nSize != 0 && VFSWrite(_pHandle, pszText, nSize) != nSize)
      VfsThrowWriteFailure(__LINE__);
    return nSize;
  }

  QOR_ASSERT(nSize < 1024 * 128);
  // Twice the length covers a text of nothing but line feeds; taken from the
  // heap, so that a text beyond the limit is written whole all the same.
  std::string sConverted;
  sConverted.reserve(nSize * 2);
  for (size_t i = 0; i < nSize; ++i)
  {
    if (pszText[i] == '\n')
      sConverted += '\r';
    sConverted += pszText[i];
  }
  if (!sConverted.empty() && VFSWrite(_pHandle, sConverted.data(), sConverted.size()) != sConverted.size())
    VfsThrowWriteFailure(__LINE__);
  return sConverted.size();
}

void CArchiveFile::WriteChar(char c)
{
  QOR_ASSERT(IsWriteMode());
  if (VFSWrite(_pHandle, &c, 1) != 1)
    VfsThrowWriteFailure(__LINE__);
}

void CArchiveFile::Write(const void* pData, uint64_t nCount)
{
  QOR_ASSERT(IsWriteMode());
  if (nCount != 0 && VFSWrite(_pHandle, pData, nCount) != nCount)
    VfsThrowWriteFailure(__LINE__);
}

bool CArchiveFile::IsValid() const
{
  return !_bEndOfFile;
}

bool CArchiveFile::Seek(int32_t nPosition)
{
  if (!_pHandle)
    return false;
  return VFSSeek(_pHandle, static_cast<uint64_t>(static_cast<int64_t>(nPosition)), VFS_SEEK_SET);
}

void CArchiveFile::SeekToEnd()
{
  if (_pHandle)
    VFSSeek(_pHandle, 0, VFS_SEEK_END);
}

bool CArchiveFile::Rewind()
{
  if (!_pHandle)
    return false;
  _bEndOfFile = false;
  _nLine = 0;
  return VFSSeek(_pHandle, 0, VFS_SEEK_SET);
}

bool CArchiveFile::Flush()
{
  if (!_pHandle)
    return false;
  return VFSFlush(_pHandle);
}

int64_t CArchiveFile::GetSize() const
{
  if (!_pHandle)
    return 0;
  return VFSGetLength(_pHandle);
}

int64_t CArchiveFile::Tell() const
{
  if (!_pHandle)
    return 0;
  return VFSTell(_pHandle);
}

uint32_t CArchiveFile::CalcChecksum(int32_t nMaxSize)
{
  if (!_pHandle)
    return 0;
  constexpr int64_t SCRATCH_SIZE = 256 * 1024;
  const int64_t nLength = nMaxSize == -1 ? VFSGetLength(_pHandle) : nMaxSize;
  std::string Scratch(static_cast<size_t>(SCRATCH_SIZE), '\0');
  VFSSeek(_pHandle, 0, VFS_SEEK_SET);

  uint32_t nSum1 = 0;
  uint32_t nSum2 = 0;
  int64_t nTotal = 0;
  while (!VFSEof(_pHandle) && nTotal < nLength)
  {
    const uint64_t nWanted = static_cast<uint64_t>(std::min(nLength - nTotal, SCRATCH_SIZE));
    const uint64_t nRead = VFSRead(_pHandle, Scratch.data(), nWanted);
    if (nRead == 0)
      break;
    for (uint64_t i = 0; i < nRead; ++i)
    {
      nSum1 += static_cast<uint8_t>(Scratch[i]);
      if (nSum1 > 65535)
        nSum1 -= 65535;
      nSum2 += nSum1;
      if (nSum2 > 65535)
        nSum2 -= 65535;
    }
    nTotal += static_cast<int64_t>(nRead);
  }
  return nSum1 * 65536u + nSum2;
}

// --- CVirtualFile ---------------------------------------------------------------

CVirtualFile::CVirtualFile(CString sName, int32_t nMode, uint32_t nBufferSize, bool bReportFailure)
    : _sName(std::move(sName)), _Mode(nMode)
{
  VFSOpenResult Result = VFSOpen(_sName, nMode, nBufferSize);
  if (Result.IsSuccess())
    _pHandle = Result.TakeHandle();
  else if (bReportFailure)
    VfsReportOpenFailure(_sName, Result.GetError());
}

CVirtualFile::~CVirtualFile()
{
  Close();
}

uint64_t CVirtualFile::Read(void* pBuffer, uint64_t nCount)
{
  QOR_ASSERT_IMPORTANT(IsValid());
  if (!IsValid())
    return 0;
  return VFSRead(_pHandle, pBuffer, nCount);
}

bool CVirtualFile::ReadAll(CBlob& Out)
{
  QOR_ASSERT_IMPORTANT(IsValid());
  if (!IsValid())
  {
    Out.SetSize(0);
    return false;
  }
  const int64_t nSize = GetSize();
  if (nSize > INT_MAX)
  {
    QOR_ASSERT_FAIL("File too large to read whole");
    Out.SetSize(0);
    return false;
  }
  Out.SetSize(static_cast<int32_t>(nSize));
  if (nSize == 0)
    return true;
  const uint64_t nRead = VFSRead(_pHandle, Out.GetData(), static_cast<uint64_t>(nSize));
  if (nRead != static_cast<uint64_t>(nSize))
  {
    QOR_ASSERT_FAIL("false");
    Out.SetSize(static_cast<int32_t>(nRead));
    return false;
  }
  return true;
}

uint64_t CVirtualFile::Write(const void* pBuffer, uint64_t nCount)
{
  QOR_ASSERT_IMPORTANT(IsValid());
  if (!IsValid())
    return 0;
  QOR_ASSERT(_Mode == OPEN_WRITE || _Mode == OPEN_WRITE_APPEND);
  return VFSWrite(_pHandle, pBuffer, nCount);
}

bool CVirtualFile::WriteString(const CString& sText)
{
  QOR_ASSERT_IMPORTANT(IsValid());
  if (sText.IsEmpty())
    return true;
  const uint64_t nLength = static_cast<uint64_t>(sText.GetLength());
  if (Write(sText.c_str(), nLength) != nLength)
  {
    QOR_ASSERT_FAIL("false");
    return false;
  }
  return true;
}

bool CVirtualFile::Seek(uint64_t nOffset, int32_t nOrigin)
{
  QOR_ASSERT_IMPORTANT(IsValid());
  if (!IsValid())
    return false;
  return VFSSeek(_pHandle, nOffset, nOrigin);
}

int64_t CVirtualFile::Tell()
{
  QOR_ASSERT_IMPORTANT(IsValid());
  return VFSTell(_pHandle);
}

int64_t CVirtualFile::GetSize()
{
  QOR_ASSERT_IMPORTANT(IsValid());
  if (!IsValid())
    return 0;
  return VFSGetLength(_pHandle);
}

bool CVirtualFile::Flush()
{
  QOR_ASSERT_IMPORTANT(IsValid());
  return VFSFlush(_pHandle);
}

bool CVirtualFile::Reopen(int32_t nMode)
{
  _Mode = nMode;
  Close();
  VFSOpenResult Result = VFSOpen(_sName, nMode, VFS_FILE_BUFFER_SIZE);
  if (!Result.IsSuccess())
    QOR_ASSERT_FAIL(Result.GetError().c_str());
  else
    _pHandle = Result.TakeHandle();
  return IsValid();
}

void CVirtualFile::Close()
{
  VFSClose(_pHandle);
  _pHandle = nullptr;
}
