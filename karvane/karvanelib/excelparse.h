#pragma once
// CExcelParse: reads a table saved as text with ';' between cells and one row
// per line (the form spreadsheet programs export), cell by cell.
//
//   CExcelParse Table(new CArchiveFile("map/adjacencies.csv", 1, 0));
//   Table.SkipLines(1);                   // the header
//   int32_t nFrom = 0;
//   while (Table.ReadInt(nFrom)) { ... Table.SkipLines(1); }
//
// A cell ends at ';' or at a line feed, which also ends the row; the line
// feed is consumed with the cell. Every other byte, a carriage return
// included, belongs to the cell. The file's GetChar answers 0xFF at the end
// of the data, so a 0xFF byte inside the data ends reading as well.
//
// The table's files are data files (the map's adjacency table): no byte
// sequence makes the parser read past the file or loop; a cell is as long as
// the bytes up to its separator.

#include "qor_core/text.h"

#include <cstdint>
#include <memory>

class CFile;

class CExcelParse
{
public:
  // Takes ownership of the file (null reads as an empty file).
  explicit CExcelParse(CFile* pFile);
  virtual ~CExcelParse();
  CExcelParse(const CExcelParse&) = delete;
  CExcelParse& operator=(const CExcelParse&) = delete;

  // The next cell into sCell (emptied first). False at the end of the file,
  // and sCell is then not to be used.
  bool ReadCell(CString& sCell);
  // The next cell converted as atoi does (leading blanks, an optional sign,
  // digits; 0 when there are none). False at the end of the file, with nValue
  // unchanged.
  bool ReadInt(int32_t& nValue);
  // Reads past nCount line feeds; false when the file ends first. True at
  // once for a count of 0 or less.
  bool SkipLines(int32_t nCount);

private:
  // The file's next byte; -1 at its end (and for a 0xFF byte).
  int32_t NextChar();

  std::unique_ptr<CFile> _pFile;
};
