#include "karvanelib/excelparse.h"

#include "qor_core/memoryfile.h"

#include <catch2/catch.hpp>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// A parser over an exact-size heap copy of the text (the file owns it).
CExcelParse MakeParser(const std::string& sText)
{
  char* pBuffer = new char[sText.size()];
  std::memcpy(pBuffer, sText.data(), sText.size());
  return CExcelParse(new CMemoryFile(pBuffer, static_cast<int32_t>(sText.size()), 1, OPEN_READ, true));
}

// Every cell until the end of the file, the last (unfinished) one marked.
std::vector<std::string> ReadAllCells(const std::string& sText)
{
  CExcelParse Parser = MakeParser(sText);
  std::vector<std::string> Cells;
  CString sCell;
  while (Parser.ReadCell(sCell))
    Cells.push_back(sCell.GetStdString());
  return Cells;
}
} // namespace

TEST_CASE("Cells end at semicolons and line feeds, a carriage return stays in its cell", "[excelparse]")
{
  struct SCase
  {
    const char* pszText;
    std::vector<std::string> Cells;
  };
  const SCase aCases[] = {
      {"1;2\n", {"1", "2"}},
      {"a;;b\n", {"a", "", "b"}},
      {"7\r\n8;9\n", {"7\r", "8", "9"}},
      {"\n\n", {"", ""}},
      // The end of the file ends reading: a last cell without its separator
      // is not given.
      {"x;y", {"x"}},
      {"", {}},
      // A 0xFF byte reads as the end of the file.
      {"a;b\xff;c\n", {"a"}},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszText);
    CHECK(ReadAllCells(Case.pszText) == Case.Cells);
  }
}

TEST_CASE("ReadInt converts cells as atoi does and fails only at the end of the file", "[excelparse]")
{
  CExcelParse Parser = MakeParser("1;2\n 42x;letters;;-5;7\r\n+8;99999999999\n");
  std::vector<int32_t> Values;
  int32_t nValue = -1;
  while (Parser.ReadInt(nValue))
    Values.push_back(nValue);
  CHECK(Values == std::vector<int32_t>{1, 2, 42, 0, 0, -5, 7, 8, INT32_MAX});
  // The failed call left the value as it was.
  CHECK(nValue == INT32_MAX);
}

TEST_CASE("SkipLines passes over whole lines and fails when the file ends first", "[excelparse]")
{
  CExcelParse Parser = MakeParser("header;row\n1;2\n3;4");
  CHECK(Parser.SkipLines(0));
  CHECK(Parser.SkipLines(-3));
  REQUIRE(Parser.SkipLines(1));
  int32_t nValue = 0;
  REQUIRE(Parser.ReadInt(nValue));
  CHECK(nValue == 1);
  // The rest of the second line, then the third, which has no line feed.
  CHECK(Parser.SkipLines(1));
  CHECK_FALSE(Parser.SkipLines(1));

  CExcelParse NoLineFeed = MakeParser("only one line");
  CHECK_FALSE(NoLineFeed.SkipLines(1));

  CExcelParse NoFile(nullptr);
  CString sCell;
  CHECK_FALSE(NoFile.ReadCell(sCell));
  CHECK_FALSE(NoFile.SkipLines(1));
}
