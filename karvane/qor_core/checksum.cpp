#include "qor_core/checksum.h"

#include "qor_core/assert.h"

CChecksum::CChecksum(const CString& sName) : _nStoredValue(0), _sName(sName), _bFinalized(false)
{
}

bool CChecksum::operator==(const CChecksum& Other) const
{
  QOR_ASSERT(_bFinalized);
  return _sDataChecksum == Other._sDataChecksum && _sExecutableChecksum == Other._sExecutableChecksum &&
         _sName == Other._sName;
}

const CString& CChecksum::GetDataChecksum() const
{
  QOR_ASSERT(_bFinalized);
  return _sDataChecksum;
}

const CString& CChecksum::GetExecutableChecksum() const
{
  QOR_ASSERT(_bFinalized);
  return _sExecutableChecksum;
}

CString CChecksum::GetDisplayString() const
{
  CString sDisplay(_sName);
  sDisplay += " (";
  const int32_t nLength = _sDataChecksum.GetLength();
  if (nLength > 4)
    sDisplay += CString(_sDataChecksum.c_str() + nLength - 4, 4);
  sDisplay += ")";
  return sDisplay;
}
