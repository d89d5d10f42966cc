#include "qor_core/memoryfile.h"

#include "qor_core/assert.h"
#include "qor_core/blob.h"
#include "qor_core/checksumfile.h"

#include <algorithm>
#include <cstring>

CMemoryFile::CMemoryFile(void* pBuffer, int32_t nSize, int32_t nText, EFileOpenMode eMode, bool bOwns)
    : CFile(CString(), nText, eMode), _pBuffer(static_cast<char*>(pBuffer)), _nCapacity(nSize), _bOwns(bOwns)
{
  QOR_ASSERT(nSize >= 0);
  QOR_ASSERT(pBuffer != nullptr || nSize == 0);
  if (nSize < 0 || (pBuffer == nullptr && nSize != 0))
  {
    _nCapacity = 0;
    _bFailed = true;
    return;
  }
  _nUsedSize = eMode == OPEN_READ ? nSize : 0;
}

CMemoryFile::CMemoryFile(CBlob* pBlob, int32_t nText, EFileOpenMode eMode, bool bOwns)
    : CFile(CString(), nText, eMode), _pBlob(pBlob), _bOwns(bOwns)
{
  QOR_ASSERT(pBlob);
}

CMemoryFile::~CMemoryFile()
{
  if (_bOwns)
  {
    delete[] _pBuffer;
    _pBuffer = nullptr;
    delete _pBlob;
    _pBlob = nullptr;
  }
}

int32_t CMemoryFile::GetContentSize() const
{
  return IsBlobMode() ? _pBlob->GetSize() : _nUsedSize;
}

const uint8_t* CMemoryFile::GetContent() const
{
  if (IsBlobMode())
    return reinterpret_cast<const uint8_t*>(_pBlob->GetData());
  return reinterpret_cast<const uint8_t*>(_pBuffer);
}

void CMemoryFile::AdvancePosition(int64_t nCount)
{
  // Saturates: reads past the end keep advancing, and a 32-bit position must
  // not wrap back into the content.
  const int64_t nTarget = static_cast<int64_t>(_nPosition) + nCount;
  _nPosition = static_cast<int32_t>(std::min<int64_t>(nTarget, INT32_MAX));
}

void CMemoryFile::PullPositionIntoContent()
{
  if (_nPosition > GetContentSize())
    _nPosition = GetContentSize();
}

bool CMemoryFile::HasRoomFor(uint64_t nCount) const
{
  if (IsBlobMode())
    return nCount <= static_cast<uint64_t>(INT32_MAX - _nPosition);
  if (_nCapacity < _nPosition)
    return false;
  return nCount <= static_cast<uint64_t>(_nCapacity - _nPosition);
}

void CMemoryFile::StoreBytes(const void* pData, int32_t nCount)
{
  // Callers checked the room. memmove: the source may lie in the content.
  if (IsBlobMode())
  {
    const int32_t nInside = std::max(0, std::min(_pBlob->GetSize() - _nPosition, nCount));
    if (nInside > 0)
      std::memmove(_pBlob->GetData() + _nPosition, pData, static_cast<size_t>(nInside));
    if (nCount > nInside)
      _pBlob->Append(static_cast<const uint8_t*>(pData) + nInside, nCount - nInside);
    _nPosition += nCount;
    return;
  }
  if (nCount > 0)
    std::memmove(_pBuffer + _nPosition, pData, static_cast<size_t>(nCount));
  _nPosition += nCount;
  _nUsedSize = std::max(_nUsedSize, _nPosition);
}

char CMemoryFile::GetChar()
{
  char cPushedBack = 0;
  if (TakePushedBackChar(cPushedBack))
    return cPushedBack;
  const char c = _nPosition < GetContentSize() ? static_cast<char>(GetContent()[_nPosition]) : static_cast<char>(-1);
  AdvancePosition(1);
  _cLastChar = c;
  return c;
}

bool CMemoryFile::ReadAll(CBlob& Out)
{
  QOR_ASSERT(!IsWriteMode());
  const int32_t nSize = GetContentSize();
  // Reading a blob file into its own blob: the content is already there, and
  // clearing it first would lose it.
  if (&Out != _pBlob)
  {
    Out.Clear();
    Out.Append(GetContent(), nSize);
  }
  AdvancePosition(nSize);
  return true;
}

bool CMemoryFile::Reopen(bool bText, EFileOpenMode eMode)
{
  QOR_ASSERT_MSG(_pBlob != nullptr || _pBuffer != nullptr, "No file to reopen");
  CFile::Reopen(bText, eMode);
  switch (eMode)
  {
  case OPEN_READ:
    _nPosition = 0;
    break;
  case OPEN_WRITE:
    if (IsBlobMode())
      _pBlob->Clear();
    _nUsedSize = 0;
    _nPosition = 0;
    break;
  case OPEN_WRITE_APPEND:
    _nPosition = GetContentSize();
    break;
  default:
    QOR_ASSERT_FAIL("Not Implemented!");
    break;
  }
  return true;
}

bool CMemoryFile::Read(void* pOut, int32_t nCount)
{
  QOR_ASSERT(nCount >= 0);
  QOR_ASSERT(pOut != nullptr || nCount == 0);
  if (nCount < 0 || (pOut == nullptr && nCount != 0) ||
      static_cast<int64_t>(_nPosition) + nCount > GetContentSize())
  {
    _bFailed = true;
    return false;
  }
  if (nCount > 0)
    std::memcpy(pOut, GetContent() + _nPosition, static_cast<size_t>(nCount));
  _nPosition += nCount;
  return true;
}

bool CMemoryFile::PrepareRead()
{
  return true;
}

uint64_t CMemoryFile::WriteString(const char* pszText)
{
  QOR_ASSERT(IsWriteMode());
  QOR_ASSERT(pszText != nullptr);
  if (pszText == nullptr)
    return 0;
  const size_t nLength = std::strlen(pszText);
  if (IsBlobMode())
  {
    PullPositionIntoContent();
    const bool bFits = HasRoomFor(nLength);
    Write(pszText, nLength);
    return bFits ? nLength : 0;
  }
  PullPositionIntoContent();
  if (!HasRoomFor(nLength))
  {
    QOR_ASSERT_FAIL("Out of space, will not write the data.");
    _bFailed = true;
    return 0;
  }
  StoreBytes(pszText, static_cast<int32_t>(nLength));
  return nLength;
}

void CMemoryFile::WriteChar(char c)
{
  PullPositionIntoContent();
  if (!HasRoomFor(1))
  {
    QOR_ASSERT_FAIL("Out of space, will not write the data.");
    _bFailed = true;
    return;
  }
  StoreBytes(&c, 1);
}

void CMemoryFile::Write(const void* pData, uint64_t nCount)
{
  QOR_ASSERT(pData != nullptr || nCount == 0);
  if (pData == nullptr)
    return;
  PullPositionIntoContent();
  if (!HasRoomFor(nCount))
  {
    QOR_ASSERT_FAIL("Out of space, will not write the data.");
    _bFailed = true;
    return;
  }
  StoreBytes(pData, static_cast<int32_t>(nCount));
}

bool CMemoryFile::IsValid() const
{
  return !_bFailed && GetSize() != -1 && _nPosition <= GetSize();
}

bool CMemoryFile::Seek(int32_t nPosition)
{
  if (nPosition < 0 || nPosition > GetContentSize())
    return false;
  _nPosition = nPosition;
  return true;
}

void CMemoryFile::SeekToEnd()
{
  _nPosition = GetContentSize();
}

bool CMemoryFile::Rewind()
{
  _bFailed = false;
  _nPosition = 0;
  return true;
}

bool CMemoryFile::Flush()
{
  return false;
}

int64_t CMemoryFile::GetSize() const
{
  return GetContentSize();
}

int64_t CMemoryFile::Tell() const
{
  return _nPosition;
}

int64_t CMemoryFile::QueryExtra()
{
  return 0;
}

uint32_t CMemoryFile::CalcChecksum(int32_t nMaxSize)
{
  if (nMaxSize == -1)
    nMaxSize = GetContentSize();
  QOR_ASSERT(GetSize() >= nMaxSize && "Provided size is bigger than the size of file.");
  QOR_ASSERT(nMaxSize >= 0);
  nMaxSize = std::clamp(nMaxSize, 0, GetContentSize());
  Rewind();
  STwoSumChecksum Checksum;
  Checksum.Update(GetContent(), static_cast<size_t>(nMaxSize));
  _nPosition = nMaxSize;
  return Checksum.Get();
}
