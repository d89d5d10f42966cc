#include "texttablelogger.h"

#include "qor_core/file.h"
#include "qor_core/vfs_fixture.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

namespace
{
const char* const TABLE = "logs/metrics/table.log";
const char* const FLUSHED_ROW = "nRow > _nLastFlushed";

std::string Spaces(size_t n) { return std::string(n, ' '); }

// A row of the default table: the label column 24 wide, the columns 8.
std::string DefaultRow(const std::string& sLabel, const std::vector<std::string>& Cells)
{
  std::string sRow = sLabel + Spaces(24 - sLabel.size());
  for (const std::string& sCell : Cells)
    sRow += sCell + Spaces(8 - sCell.size());
  return sRow + "\n";
}

std::vector<int32_t> Widths(const CTextTableLogger& Table)
{
  std::vector<int32_t> Widths;
  for (const int32_t nWidth : Table.GetColumnWidths())
    Widths.push_back(nWidth);
  return Widths;
}
} // namespace

TEST_CASE("A table row is its label and cells, each padded to its column's width", "[texttablelogger]")
{
  CVfsFixture Files;
  {
    CTextTableLogger Table(TABLE, false);
    Table.AddRow("Germany", false);
    Table.SetCell(0, "12", 0);
    Table.Flush();
  }
  CHECK(Files.ReadWritten(TABLE) == "Germany" + Spaces(17) + "12" + Spaces(6) + Spaces(16) + "\n");
}

TEST_CASE("Texts as wide as their column are cut to leave one blank, labels unless kept whole", "[texttablelogger]")
{
  CVfsFixture Files;
  const std::string sLong = "A label of thirty characters.."; // 30
  {
    CTextTableLogger Table(TABLE, false);
    Table.AddRow(CString(sLong), false);
    Table.SetCell(0, "12345678", 0); // exactly the width
    Table.SetCell(1, "1234567", 0);  // one less: kept
    Table.AddRow(CString(sLong), true);
    // Twenty characters, eight of them two bytes long.
    Table.AddRow("\xc3\xa4\xc3\xb6\xc3\xbc\xc3\xa9\xc3\xa8\xc3\xa0\xc3\xb1\xc3\xa7" "abcdefghijkl", false);
  }
  const std::string sAccented = "\xc3\xa4\xc3\xb6\xc3\xbc\xc3\xa9\xc3\xa8\xc3\xa0\xc3\xb1\xc3\xa7" "abcdefghijkl";
  CHECK(Files.ReadWritten(TABLE) == sLong.substr(0, 23) + " " + "1234567 1234567 " + Spaces(8) + "\n" + sLong +
                                        Spaces(24) + "\n" + sAccented + Spaces(4) + Spaces(24) + "\n");
}

TEST_CASE("Cells beyond a row's columns grow it by four, and empty cells are written as spaces", "[texttablelogger]")
{
  CVfsFixture Files;
  CTextTableLogger Table(TABLE, false);
  Table.AddRow("row", false);
  REQUIRE(Table.GetRow(0).GetSize() == 4);
  Table.SetCell(2, "c2", 0);
  CHECK(Table.GetRow(0).GetSize() == 4);
  Table.SetCell(5, "c5", 0);
  CHECK(Table.GetRow(0).GetSize() == 8);
  Table.SetCell(-1, "label", 0);
  Table.Flush();
  CHECK(Files.ReadWritten(TABLE) == DefaultRow("label", {"", "", "c2", "", "", "c5", ""}));
}

TEST_CASE("Numeric cells hold the decimal and the fixed-point texts", "[texttablelogger]")
{
  CVfsFixture Files;
  CTextTableLogger Table(TABLE, false);
  Table.AddRow("numbers", false);
  Table.SetCellInt(0, -7, 0);
  Table.SetCellInt(1, 2147483647, 0);
  Table.SetCellFixed(2, CFixedPoint::FromRaw(1500), 0);
  Table.SetCellFixed(3, CFixedPoint::FromRaw(-250), 0);
  Table.SetCellFixed(4, CFixedPoint(3), 0);
  const std::vector<std::string> Expected = {"numbers", "-7", "2147483", "1.5", "-0.25", "3"};
  REQUIRE(Table.GetRow(0).GetSize() >= 6);
  for (size_t i = 0; i < Expected.size(); ++i)
    CHECK(Table.GetRow(0)[static_cast<int32_t>(i)].GetStdString() == Expected[i]);
}

TEST_CASE("Column widths: the label column starts at 24, others default to 8, and -1 is the label",
          "[texttablelogger]")
{
  CVfsFixture Files;
  CAssertCapture Capture;
  {
    CTextTableLogger Table(TABLE, false);
    CHECK(Widths(Table) == std::vector<int32_t>{24});
    Table.SetColumnWidth(5, 12);
    CHECK(Widths(Table) == std::vector<int32_t>{24, 0, 0, 0, 0, 0, 12});
    Table.SetColumnWidth(-1, 30);
    Table.SetColumnWidth(1, -3);
    Table.SetColumnWidth(2, 3);
    CHECK(Widths(Table) == std::vector<int32_t>{30, 0, -3, 3, 0, 0, 12});
    CHECK(Table.GetCellWidth(0) == 30);
    CHECK(Table.GetCellWidth(1) == 8);
    CHECK(Table.GetCellWidth(2) == 8);
    CHECK(Table.GetCellWidth(6) == 12);
    CHECK(Table.GetCellWidth(7) == 8);
    CHECK(Capture.Count() == 0);

    // A column before the label's would index before the widths.
    Table.SetColumnWidth(-2, 5);
    CHECK(Capture.Count("nColumn >= -1") == 1);
    CHECK(Widths(Table) == std::vector<int32_t>{30, 0, -3, 3, 0, 0, 12});

    Table.AddRow("w", false);
    Table.SetCell(2, "abcdef", 0);
    Table.SetCell(-2, "lost", 0);
    CHECK(Capture.Count("nColumn >= -1") == 2);
  }
  CHECK(Files.ReadWritten(TABLE) == "w" + Spaces(29) + Spaces(8) + Spaces(8) + "ab " + "\n");
}

TEST_CASE("Cells are set in rows counted back from the newest until the row is flushed", "[texttablelogger]")
{
  CVfsFixture Files;
  CAssertCapture Capture;
  CTextTableLogger Table(TABLE, false);

  // No rows, and rows counted back too far or forward, are reported and
  // ignored.
  Table.SetCell(0, "x", 0);
  CHECK(Capture.Count(FLUSHED_ROW) == 1);
  Table.AddRow("first", false);
  Table.AddRow("second", false);
  Table.SetCell(0, "x", 2);
  CHECK(Capture.Count(FLUSHED_ROW) == 2);
  Table.SetCell(0, "x", -1);
  CHECK(Capture.Count("nRowsBack >= 0") == 1);

  Table.SetCell(0, "one", 1);
  Table.SetCell(0, "two", 0);
  Table.Flush();
  const std::string sFlushed = DefaultRow("first", {"one", "", ""}) + DefaultRow("second", {"two", "", ""});
  CHECK(Files.ReadWritten(TABLE) == sFlushed);

  // A written row is reported; its new cell stays in memory only.
  Table.SetCell(1, "late", 0);
  CHECK(Capture.Count(FLUSHED_ROW) == 3);
  CHECK(Table.GetRow(1)[2] == "late");
  Table.AddRow("third", false);
  Table.SetCell(0, "three", 0);
  Table.Flush();
  Table.Flush();
  CHECK(Files.ReadWritten(TABLE) == sFlushed + DefaultRow("third", {"three", "", ""}));
}

TEST_CASE("A table appends to its file when asked and writes nothing more once output is held", "[texttablelogger]")
{
  CVfsFixture Files;
  Files.MakeWriteFile(TABLE, "old\n");
  {
    CTextTableLogger Table(TABLE, true);
    Table.AddRow("kept", false);
  }
  CHECK(Files.ReadWritten(TABLE) == "old\n" + DefaultRow("kept", {"", "", ""}));

  {
    CTextTableLogger Table(TABLE, false);
    Table.AddRow("written", false);
    Table.Flush();
    Table.AddRow("held", false);
    Table.HoldOutput();
    Table.Flush();
  }
  CHECK(Files.ReadWritten(TABLE) == DefaultRow("written", {"", "", ""}));
}

TEST_CASE("A table file that cannot be opened throws the file error", "[texttablelogger]")
{
  CVfsFixture Files;
  CAssertCapture Capture;
  CHECK_THROWS_AS(CTextTableLogger("logs\\metrics.log", false), CFileException);
}
