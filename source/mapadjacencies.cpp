// CMap::ReadAdjacencyRules and CMap::ReadAdjacencies: the adjacency rules
// script and the adjacency table.
//
// The adjacency table is ';'-separated text (CExcelParse) with a header
// line. Each row:
//
//   From;To;Type;Through;x1;y1;x2;y2;rule name;comment...
//
//   From, To    province ids; a negative From ends the table (rows after it
//               are not read); a From of 0 is no row: the next field is read
//               as the next row's From, so blank lines are passed over;
//   Type        "sea", "river", "river_large", "impassable" (exactly, case
//               included); anything else, empty too, is a land border;
//   Through     the province a crossing passes through; 0 or less for none;
//   x1 y1       the crossing point of the From province's new record;
//   x2 y2       the To province's; for provinces that are neighbours
//               already the points go the other way round (From's record
//               takes x2 y2);
//   rule name   an adjacency rule's name; empty for none;
//   the rest of the line is passed over.
// Numbers convert as atoi does (an empty field is 0). A row whose rule name
// is the last field of its line ends that field with the line feed, and the
// following line is then passed over as the rest of the row.
//
// A row naming a province the map has no template for (From, To or Through
// at or above the province count, or a To below 1) is refused with a log
// line: the map's id lookups would take it for the null province.
//
// Every neighbour record the table creates gets a movement cost at once: the
// distance between the two provinces' positions, and at least 1.0, since a
// cost of 0 reads as no passage to the route search.

#include "map.h"

#include "adjacencyrule.h"
#include "gamelogcategories.h"
#include "tavo_tokens.h"

#include "karvanelib/excelparse.h"
#include "qor_parser/lexer.h"
#include "qor_parser/reader.h"

#include "qor_core/log.h"
#include "qor_core/virtualfilesystem.h"

#include <algorithm>
#include <memory>

namespace
{
EAdjacencyType GetAdjacencyTypeFromText(const CString& sType)
{
  if (sType == "sea")
    return ADJACENCY_SEA;
  if (sType == "river")
    return ADJACENCY_RIVER;
  if (sType == "river_large")
    return ADJACENCY_LARGE_RIVER;
  if (sType == "impassable")
    return ADJACENCY_IMPASSABLE;
  return ADJACENCY_LAND;
}
} // namespace

struct CMap::SAdjacencyTableRow
{
  int32_t _nFrom = 0;
  int32_t _nTo = 0;
  EAdjacencyType _eType = ADJACENCY_LAND;
  int32_t _nThrough = 0;
  CVector2i _First{0, 0};
  CVector2i _Second{0, 0};
  CString _sRuleName;
};

// The fields after From; those missing at the end of the file keep their
// defaults.
CMap::SAdjacencyTableRow CMap::ReadAdjacencyRow(CExcelParse& Table, int32_t nFrom)
{
  SAdjacencyTableRow Row;
  Row._nFrom = nFrom;
  Table.ReadInt(Row._nTo);
  CString sType;
  if (Table.ReadCell(sType))
    Row._eType = GetAdjacencyTypeFromText(sType);
  Table.ReadInt(Row._nThrough);
  Table.ReadInt(Row._First.x);
  Table.ReadInt(Row._First.y);
  Table.ReadInt(Row._Second.x);
  Table.ReadInt(Row._Second.y);
  if (!Table.ReadCell(Row._sRuleName))
    Row._sRuleName.Clear();
  return Row;
}

// Adjacency rules ---------------------------------------------------------------------

void CMap::ClearAdjacencyRules()
{
  _AdjacencyRules.DeleteAll();
  for (CProvinceTemplate* pTemplate : _ProvinceTemplates)
  {
    pTemplate->SetAdjacencyRule(nullptr);
    pTemplate->SetIconAdjacencyRule(nullptr);
  }
}

void CMap::ReadAdjacencyRules()
{
  ClearAdjacencyRules();
  CArchiveFile File(_sAdjacencyRulesPath, 1, OPEN_READ);
  QOR_ASSERT_MSG(File.IsValid(), "pFile->IsValid()");
  if (!File.IsValid())
    return;

  CTextLexer Lexer(&File, false);
  CReader Reader(&Lexer);
  // Statement by statement until the end of the file or a "}" at the top.
  while (Reader.ReadStatement(false))
  {
    if (Reader.GetLeft().GetType() != _adjacency_rule_)
    {
      Reader.SkipValue();
      continue;
    }
    if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
    {
      // Read as a block, a plain value would take the rest of the file for
      // the rule's members.
      Reader.ErrorAndSkipValue("Expected opening brace");
      Reader.ReportErrors();
      continue;
    }
    CAdjacencyRule* pRule = new CAdjacencyRule();
    Reader.ReadObject(*pRule);
    LinkAdjacencyRule(*pRule);
    _AdjacencyRules.PushBack(pRule);
  }
  Reader.ReportErrors();
}

void CMap::LinkAdjacencyRule(CAdjacencyRule& Rule)
{
  for (const int32_t nProvince : Rule.GetRequiredProvinces())
  {
    if (nProvince < 1 || nProvince >= GetNumProvinces() ||
        _ProvinceTemplates[nProvince]->GetAdjacencyRule() != nullptr)
    {
      GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY)
          << "Province is invalid or added twice to the same or different rules: " << nProvince << "\n";
      QOR_ASSERT_MSG(false, "Adding same province for two different rules");
      continue;
    }
    _ProvinceTemplates[nProvince]->SetAdjacencyRule(&Rule);
  }

  const int32_t nIcon = Rule.GetIconProvince();
  if (nIcon <= 0)
    return;
  if (nIcon >= GetNumProvinces() || _ProvinceTemplates[nIcon]->GetIconAdjacencyRule() != nullptr)
  {
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY)
        << "Province for icon is invalid or added twice to the different rules: " << nIcon << "\n";
    QOR_ASSERT_MSG(false, "Adding same province for two different rules");
    return;
  }
  _ProvinceTemplates[nIcon]->SetIconAdjacencyRule(&Rule);
}

CAdjacencyRule* CMap::FindAdjacencyRule(const CString& sName) const
{
  for (CAdjacencyRule* pRule : _AdjacencyRules)
  {
    if (pRule->GetName() == sName)
      return pRule;
  }
  return nullptr;
}

// Adjacency table ---------------------------------------------------------------------

void CMap::ReadAdjacencies()
{
  _Straits.Clear();
  auto pFile = std::make_unique<CArchiveFile>(_sAdjacencyTablePath, 1, OPEN_READ);
  if (!pFile->IsGood())
  {
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY)
        << "Could not open file " << _sAdjacencyTablePath << ", no straits will be loaded\n";
    return;
  }

  CExcelParse Table(pFile.release());
  Table.SkipLines(1);
  int32_t nFrom = 0;
  bool bHaveFrom = Table.ReadInt(nFrom);
  while (bHaveFrom && nFrom >= 0)
  {
    if (nFrom == 0)
    {
      bHaveFrom = Table.ReadInt(nFrom);
      continue;
    }
    ApplyAdjacencyRow(ReadAdjacencyRow(Table, nFrom));
    Table.SkipLines(1);
    bHaveFrom = Table.ReadInt(nFrom);
  }
}

void CMap::ApplyAdjacencyRow(const SAdjacencyTableRow& Row)
{
  const int32_t nFrom = Row._nFrom;
  const int32_t nTo = Row._nTo;
  const int32_t nThrough = Row._nThrough;
  const int32_t nCount = GetNumProvinces();
  if (nFrom >= nCount || nTo < 1 || nTo >= nCount || nThrough >= nCount)
  {
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY)
        << "Error in " << _sAdjacencyTablePath << ": Adj between " << nFrom << " and " << nTo << " (THROUGH = "
        << nThrough << ") names a province the map does not have (" << nCount << " provinces), the row is skipped\n";
    return;
  }

  CProvinceTemplate& FromTemplate = *_ProvinceTemplates[nFrom];
  CProvinceTemplate& ToTemplate = *_ProvinceTemplates[nTo];
  if (nThrough > 0 && FromTemplate.IsLand() && ToTemplate.IsLand() && !FromTemplate.IsAdjacent(nThrough) &&
      !ToTemplate.IsAdjacent(nThrough))
  {
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY)
        << "Error in " << _sAdjacencyTablePath << ": Adj between " << nFrom << " and " << nTo
        << " is not adjacent with THROUGH = " << nThrough << "\n";
  }

  const bool bNeighbours = FromTemplate.IsAdjacent(nTo);
  if (!bNeighbours)
    _Straits.PushBack({nFrom, nTo, nThrough});

  CAdjacencyRule* pRule = nullptr;
  if (!Row._sRuleName.IsEmpty())
  {
    pRule = FindAdjacencyRule(Row._sRuleName);
    if (pRule == nullptr)
    {
      QOR_ASSERT_MSG(false, "Invalid adjacency rule name");
      GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY)
          << "Invalid adjacency rule name: " << Row._sRuleName << "\n";
    }
  }

  if (bNeighbours)
  {
    UpdateNeighbourRecords(FromTemplate, nTo, Row._eType, nThrough, Row._Second, pRule);
    UpdateNeighbourRecords(ToTemplate, nFrom, Row._eType, nThrough, Row._First, pRule);
    return;
  }
  SProvinceAdjacency Adjacency;
  Adjacency._eType = Row._eType;
  Adjacency._pAdjacencyRule = pRule;
  Adjacency._nThroughProvince = nThrough;
  Adjacency._nMovementCost = std::max(GetDistance(nFrom, nTo), CFixedPoint::VONE).GetRaw();
  Adjacency._nProvince = nTo;
  Adjacency._CrossingPoint = Row._First;
  FromTemplate.AddNeighbour(Adjacency);
  Adjacency._nProvince = nFrom;
  Adjacency._CrossingPoint = Row._Second;
  ToTemplate.AddNeighbour(Adjacency);
}

void CMap::UpdateNeighbourRecords(CProvinceTemplate& Template, int32_t nNeighbour, EAdjacencyType eType,
                                  int32_t nThrough, const CVector2i& CrossingPoint, CAdjacencyRule* pRule)
{
  for (int32_t i = 0; i < Template.GetNumOfNeighbours(); ++i)
  {
    if (Template.GetNeighbour(i)._nProvince == nNeighbour)
      Template.SetNeighbourAdjacency(i, eType, nThrough, CrossingPoint, pRule);
  }
}
