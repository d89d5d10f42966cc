#include "texttablelogger.h"

#include "qor_parser/writer.h"

#include "qor_core/ConvertUTF.h"
#include "qor_core/assert.h"

namespace
{
constexpr int32_t LABEL_COLUMN_WIDTH = 24;
// A new row: the label and columns 0 to 2; rows grow by as many cells.
constexpr int32_t ROW_GROWTH = 4;

int32_t CountCharacters(const CString& sText) { return static_cast<int32_t>(GetUtf8CharCount(sText.c_str())); }
} // namespace

CTextTableLogger::CTextTableLogger(const CString& sPath, bool bAppend)
    : _File(sPath, 1, bAppend ? OPEN_WRITE_APPEND : OPEN_WRITE)
{
  // A text writer hands the bytes to the file as they are: rows end in "\n"
  // alone.
  _pWriter.Reset(new CWriter(&_File, false));
  SetColumnWidth(-1, LABEL_COLUMN_WIDTH);
}

CTextTableLogger::~CTextTableLogger() { Flush(); }

int32_t CTextTableLogger::GetCellWidth(int32_t nCell) const
{
  if (nCell >= 0 && nCell < _ColumnWidths.GetSize() && _ColumnWidths[nCell] > 0)
    return _ColumnWidths[nCell];
  return _nDefaultWidth;
}

CString CTextTableLogger::FitToWidth(const CString& sText, int32_t nWidth)
{
  if (CountCharacters(sText) < nWidth)
    return sText;
  return CString(Utf8Substring(sText.GetStdString(), 0, static_cast<uint32_t>(nWidth - 1)));
}

void CTextTableLogger::AddRow(const CString& sLabel, bool bKeepWhole)
{
  CQorArray<CString>* pRow = _Rows.PushBack(CQorArray<CString>());
  pRow->Resize(ROW_GROWTH);
  (*pRow)[0] = bKeepWhole ? sLabel : FitToWidth(sLabel, GetCellWidth(0));
}

int32_t CTextTableLogger::FindRowToSet(int32_t nRowsBack) const
{
  QOR_ASSERT(nRowsBack >= 0);
  if (nRowsBack < 0)
    return -1;
  const int32_t nRow = _Rows.GetSize() - 1 - nRowsBack;
  QOR_ASSERT(nRow > _nLastFlushed);
  return nRow;
}

void CTextTableLogger::SetCell(int32_t nColumn, const CString& sText, int32_t nRowsBack)
{
  QOR_ASSERT(nColumn >= -1);
  const int32_t nRow = FindRowToSet(nRowsBack);
  if (nColumn < -1 || nRow < 0)
    return;
  CQorArray<CString>& Row = _Rows[nRow];
  const int32_t nCell = nColumn + 1;
  while (Row.GetSize() <= nCell)
    Row.Resize(Row.GetSize() + ROW_GROWTH);
  Row[nCell] = FitToWidth(sText, GetCellWidth(nCell));
}

void CTextTableLogger::SetCellInt(int32_t nColumn, int32_t nValue, int32_t nRowsBack)
{
  SetCell(nColumn, CString::FromInt(nValue), nRowsBack);
}

void CTextTableLogger::SetCellFixed(int32_t nColumn, CFixedPoint Value, int32_t nRowsBack)
{
  SetCell(nColumn, Value.ToString(), nRowsBack);
}

void CTextTableLogger::SetColumnWidth(int32_t nColumn, int32_t nWidth)
{
  QOR_ASSERT(nColumn >= -1);
  if (nColumn < -1)
    return;
  if (_ColumnWidths.GetSize() < nColumn + 2)
    _ColumnWidths.Resize(nColumn + 2, 0);
  _ColumnWidths[nColumn + 1] = nWidth;
}

CString CTextTableLogger::FormatRow(const CQorArray<CString>& Row) const
{
  CString sLine;
  for (int32_t i = 0; i < Row.GetSize(); ++i)
  {
    sLine += Row[i];
    const int32_t nPadding = GetCellWidth(i) - CountCharacters(Row[i]);
    if (nPadding > 0)
      sLine += CString(' ', nPadding);
  }
  sLine += "\n";
  return sLine;
}

void CTextTableLogger::Flush()
{
  if (_bHoldOutput || _pWriter.IsNull())
    return;
  while (_nLastFlushed + 1 < _Rows.GetSize())
  {
    ++_nLastFlushed;
    _pWriter->WriteRawText(FormatRow(_Rows[_nLastFlushed]));
  }
  _File.Flush();
}
