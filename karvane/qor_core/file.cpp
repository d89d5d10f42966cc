#include "qor_core/file.h"

#include "platform/platform_messagebox.h"
#include "qor_core/assert.h"
#include "qor_core/text.h"

#include <cstring>
#include <utility>

CFile::CFile(CString sFileName, int32_t nText, EFileOpenMode eMode)
    : _nText(nText), _eMode(eMode), _sFileName(std::move(sFileName))
{
}

CFile::~CFile() = default;

bool CFile::Reopen(bool bText, EFileOpenMode eMode)
{
  _nText = bText ? 1 : 0;
  _eMode = eMode;
  _cLastChar = 0;
  _bPushedBack = false;
  _nLine = 1;
  return true;
}

bool CFile::Seek(int32_t /*nPosition*/)
{
  return false;
}

void CFile::SeekToEnd()
{
  QOR_ASSERT(!"Not implemented");
}

bool CFile::Rewind()
{
  return false;
}

bool CFile::Flush()
{
  return false;
}

int64_t CFile::QueryExtra()
{
  return 0;
}

uint32_t CFile::CalcChecksum(int32_t /*nMaxSize*/)
{
  QOR_ASSERT(!"Not implemented");
  return 0;
}

bool CFile::TakePushedBackChar(char& c)
{
  QOR_ASSERT(!IsWriteMode());
  QOR_ASSERT(!IsBinary());
  if (_cLastChar == '\n')
    ++_nLine;
  if (!_bPushedBack)
    return false;
  _bPushedBack = false;
  c = _cLastChar;
  return true;
}

void CFile::UngetChar()
{
  QOR_ASSERT(!IsBinary());
  QOR_ASSERT(!IsWriteMode());
  _bPushedBack = true;
  if (_cLastChar == '\n')
    --_nLine;
}

CException::CException(int32_t nLine, const CString& sFile, const CString& sDescription)
    : _nLine(nLine), _sFile(sFile), _sDescription(sDescription)
{
}

CException::~CException() = default;

CString CException::GetMessage() const
{
  return CString("Exception in: ") + _sFile + CString(", line: ") + CString::FromInt(_nLine) +
         CString(". Description: ") + _sDescription;
}

CFileException::CFileException(int32_t nLine, const CString& sFile, const CString& sDescription)
    : CException(nLine, sFile, sDescription)
{
}

CChoiceException::CChoiceException(CString sDescription) : CException(0, CString(), sDescription)
{
}

const char* GetFileNameFromPath(const char* pszPath)
{
  if (pszPath == nullptr)
    return nullptr;
  const char* pEnd = pszPath + std::strlen(pszPath);
  while (pEnd > pszPath)
  {
    if (pEnd[-1] == '/' || pEnd[-1] == '\\')
      return pEnd;
    --pEnd;
  }
  return pszPath;
}

CString RemoveExtension(const CString& sName)
{
  const int32_t nDot = sName.FindLastChar('.');
  if (nDot < 0)
    return sName;
  return sName.Substring(0, nDot);
}

int ShowMessageBox(const char* pszText, const char* pszCaption, bool bError)
{
  return PlatformShowMessageBox(pszText, pszCaption, bError);
}
