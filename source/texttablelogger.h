#pragma once
// CTextTableLogger: diagnostic tables written as plain text, each cell padded
// with spaces to its column's width so that the columns line up in an editor.
// The metrics files under "logs/metrics/" are written with it.
//
//   CTextTableLogger Table("logs/metrics/global_metrics.log", false);
//   Table.SetColumnWidth(7, 480);
//   Table.AddRow(Country.GetName(), false);
//   Table.SetCellInt(0, nDivisions, 0);        // column 0 of the newest row
//   Table.SetCellFixed(1, Threat, 0);
//   Table.Flush();                              // rows so far to the file
//
// A row is its label (cell 0) and its cells: column c is cell c + 1, column -1
// the label. Rows are addressed counted back from the newest: 0 is the newest,
// 1 the one before. Rows stay in memory; Flush appends those not written yet,
// so cells can be filled in until their row is flushed. Setting a cell of a
// row already written reports "nRow > _nLastFlushed" and the cell never
// reaches the file; a row before the first (no rows, or counted back too
// far) or after the newest, and a column below -1, are reported and ignored.
//
// Widths and lengths count UTF-8 characters (bytes that are no continuation
// bytes). The width of cell i is entry i of the widths when that is above 0,
// else the default width 8; the label column starts 24 wide. A cell text at
// least as wide as its column is cut to width - 1 characters, so one blank
// always stands before the next column; a label is cut the same way unless
// the row keeps it whole. Each written cell is followed by the spaces that
// fill its width, each row by "\n".
//
// The file is opened by the constructor (through the engine's file
// services, which throw CFileException when it cannot be opened) and written
// by Flush and by the destructor; after HoldOutput nothing more is written.
// A logger belongs to one thread at a time.

#include "qor_core/fixed.h"
#include "qor_core/qor_scopedptr.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"
#include "qor_core/virtualfilesystem.h"

#include <cstdint>

class CWriter;

class CTextTableLogger
{
public:
  // The file at the path, appended to with bAppend, else emptied.
  CTextTableLogger(const CString& sPath, bool bAppend);
  // Flushes.
  ~CTextTableLogger();
  CTextTableLogger(const CTextTableLogger&) = delete;
  CTextTableLogger& operator=(const CTextTableLogger&) = delete;

  // A new newest row: the label and the empty columns 0 to 2.
  void AddRow(const CString& sLabel, bool bKeepWhole);
  // The cell of column nColumn in the row nRowsBack before the newest; the
  // row grows by four empty cells at a time until it has the cell.
  void SetCell(int32_t nColumn, const CString& sText, int32_t nRowsBack);
  // The same with the decimal text of the number.
  void SetCellInt(int32_t nColumn, int32_t nValue, int32_t nRowsBack);
  // The same with the fixed-point text: 1.5, -0.25, 3.
  void SetCellFixed(int32_t nColumn, CFixedPoint Value, int32_t nRowsBack);
  // The width of a column (-1: the label column), stored as given; columns
  // between get the default width.
  void SetColumnWidth(int32_t nColumn, int32_t nWidth);

  // Appends the rows not written yet to the file and flushes it.
  void Flush();
  // From now on nothing more is written.
  void HoldOutput() { _bHoldOutput = true; }

  int32_t GetNumRows() const { return _Rows.GetSize(); }
  // The cells of a row, by index from the first row.
  const CQorArray<CString>& GetRow(int32_t nRow) const { return _Rows[nRow]; }
  // Entry 0 the label column's width, entry c + 1 column c's.
  const CQorArray<int32_t>& GetColumnWidths() const { return _ColumnWidths; }
  // The width cell i is written with.
  int32_t GetCellWidth(int32_t nCell) const;

private:
  // The index of the row nRowsBack before the newest; -1, reported, when no
  // row may be set there.
  int32_t FindRowToSet(int32_t nRowsBack) const;
  // The text cut to fit a cell of the width.
  static CString FitToWidth(const CString& sText, int32_t nWidth);
  CString FormatRow(const CQorArray<CString>& Row) const;

  int32_t _nLastFlushed = -1;
  CQorArray<CQorArray<CString>> _Rows;
  CArchiveFile _File;
  TScopedPtr<CWriter> _pWriter;
  CQorArray<int32_t> _ColumnWidths;
  int32_t _nDefaultWidth = 8;
  bool _bHoldOutput = false;
};
