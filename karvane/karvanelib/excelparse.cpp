#include "karvanelib/excelparse.h"

#include "qor_core/file.h"

CExcelParse::CExcelParse(CFile* pFile) : _pFile(pFile) {}

CExcelParse::~CExcelParse() = default;

int32_t CExcelParse::NextChar()
{
  if (!_pFile)
    return -1;
  const char c = _pFile->GetChar();
  return c == static_cast<char>(0xFF) ? -1 : static_cast<unsigned char>(c);
}

bool CExcelParse::ReadCell(CString& sCell)
{
  sCell.Clear();
  for (;;)
  {
    const int32_t c = NextChar();
    if (c < 0)
      return false;
    if (c == ';' || c == '\n')
      return true;
    sCell += static_cast<char>(c);
  }
}

bool CExcelParse::ReadInt(int32_t& nValue)
{
  CString sCell;
  if (!ReadCell(sCell))
    return false;
  nValue = sCell.ToInt();
  return true;
}

bool CExcelParse::SkipLines(int32_t nCount)
{
  for (int32_t i = 0; i < nCount; ++i)
  {
    for (;;)
    {
      const int32_t c = NextChar();
      if (c < 0)
        return false;
      if (c == '\n')
        break;
    }
  }
  return true;
}
