#include "qor_core/checksumfile.h"

#include "qor_core/assert.h"

#include <cstring>

namespace
{
constexpr int32_t TWO_SUM_MODULUS = 65535;
}

void STwoSumChecksum::Update(uint8_t nByte)
{
  nSumA += nByte;
  if (nSumA > TWO_SUM_MODULUS)
    nSumA -= TWO_SUM_MODULUS;
  nSumB += nSumA;
  if (nSumB > TWO_SUM_MODULUS)
    nSumB -= TWO_SUM_MODULUS;
}

void STwoSumChecksum::Update(const void* pData, size_t nCount)
{
  const uint8_t* pBytes = static_cast<const uint8_t*>(pData);
  for (size_t i = 0; i < nCount; ++i)
    Update(pBytes[i]);
}

CChecksumFile::CChecksumFile(int32_t nText) : CFile(CString("checksum"), nText, OPEN_WRITE) {}

char CChecksumFile::GetChar()
{
  QOR_ASSERT_FAIL("Read mode is not allowed.");
  return 0;
}

bool CChecksumFile::Reopen(bool bText, EFileOpenMode eMode)
{
  switch (eMode)
  {
  case OPEN_READ:
    QOR_ASSERT_FAIL("OPEN_READ is not allowed, assuming OPEN_WRITE.");
    _Checksum.Reset();
    CFile::Reopen(bText, OPEN_WRITE);
    return false;
  case OPEN_WRITE:
    _Checksum.Reset();
    return CFile::Reopen(bText, OPEN_WRITE);
  case OPEN_WRITE_APPEND:
    return CFile::Reopen(bText, OPEN_WRITE_APPEND);
  }
  QOR_ASSERT_FAIL("Invalid enum");
  return false;
}

bool CChecksumFile::Read(void* /*pOut*/, int32_t /*nCount*/)
{
  QOR_ASSERT_FAIL("Read mode is not allowed.");
  return false;
}

bool CChecksumFile::ReadAll(CBlob& /*Out*/)
{
  QOR_ASSERT_FAIL("Read mode is not allowed.");
  return false;
}

bool CChecksumFile::PrepareRead()
{
  QOR_ASSERT_FAIL("Read mode is not allowed.");
  return false;
}

uint64_t CChecksumFile::WriteString(const char* pszText)
{
  QOR_ASSERT(pszText != nullptr);
  if (pszText == nullptr)
    return 0;
  const size_t nLength = std::strlen(pszText);
  _Checksum.Update(pszText, nLength);
  return nLength;
}

void CChecksumFile::WriteChar(char c)
{
  _Checksum.Update(static_cast<uint8_t>(c));
}

void CChecksumFile::Write(const void* pData, uint64_t nCount)
{
  QOR_ASSERT(pData != nullptr || nCount == 0);
  if (pData == nullptr)
    return;
  _Checksum.Update(pData, static_cast<size_t>(nCount));
}

bool CChecksumFile::IsValid() const
{
  switch (_eMode)
  {
  case OPEN_READ:
    return false;
  case OPEN_WRITE:
  case OPEN_WRITE_APPEND:
    return true;
  }
  QOR_ASSERT_FAIL("Invalid enum");
  return false;
}

bool CChecksumFile::Rewind()
{
  _Checksum.Reset();
  return true;
}

int64_t CChecksumFile::GetSize() const
{
  return 4;
}

int64_t CChecksumFile::Tell() const
{
  return 0;
}

int64_t CChecksumFile::QueryExtra()
{
  return 0;
}

uint32_t CChecksumFile::CalcChecksum(int32_t /*nMaxSize*/)
{
  return _Checksum.Get();
}
