#pragma once
// CMap: the static geometry of the world. There is one map, reached through
// CMap::GetInstance / AccessInstance (gameitemdatabase.h); it lives as long
// as the loaded map.
//
// What it holds:
//   - one CProvinceTemplate per province id, entry 0 the null province. A
//     lookup by id (GetProvinceTemplate) gives the template of an id from 1
//     to the count - 1 and the null province's for any other id (0, negative,
//     too large); the distance queries rely on that.
//   - the province bitmap: the province id of every pixel, W x H, row-major.
//     Positions, boxes and distances are in its pixels. The map wraps around
//     horizontally (x and x + W are the same place), not vertically.
//   - the height map (8 bits per pixel, value v is height v x 0.1), the mask
//     bitmap (8 bits, read by GetMaskValue) and the terrain bitmap (8 bits).
//   - the adjacency rules (owned, in file order), the straits (connections of
//     the adjacency table between provinces that are not map neighbours) and
//     the naval distance matrix (upper triangle of an n x n matrix of 16-bit
//     whole numbers, diagonal included: n x (n + 1) / 2 entries).
//
// The loader fills the map through the set-up operations below and then runs
// the passes that derive geometry from it, in this order:
//   BuildProvincePixelRuns   runs and boxes of every province from the
//                            province bitmap, then state and region centres;
//   ReadAdjacencyRules       the rules file, and each rule's provinces;
//   ReadAdjacencies          the adjacency table: straits, and neighbour
//                            records added or refined.
// The developer console runs the three again, in that order, to reload the
// straits; ReadAdjacencies looks rules up by name and so always follows
// ReadAdjacencyRules. The pixel pass and the rules start from scratch each
// time. ReadAdjacencies starts with no straits but keeps the neighbour
// records of earlier runs and updates them in place: a second run lists no
// strait for the rows the first run made neighbours, and gives their records
// the crossing points of neighbours (From's record the second point).
//
// Map files are data: the province bitmap may hold ids the map has no
// template for (skipped, logged once per pass), the adjacency table may name
// provinces the map lacks (the row is refused with a log line), and no
// coordinate given to a query reads outside a bitmap.
//
// Threads: the set-up and the passes run on the thread that owns the map,
// while nothing reads it; the queries only read and may run on any thread.

#include "gameitemdatabase.h"
#include "provincetemplate.h"

#include "qor_parser/persistent.h"

#include "qor_core/fixed.h"
#include "qor_core/precise_fixpoint.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"
#include "qor_core/vector.h"

#include <cstdint>
#include <memory>

class CAdjacencyRule;
class CBitmap;
class CExcelParse;

// A connection of the adjacency table between two provinces that are not
// neighbours on the map.
struct SStrait
{
  int32_t _nFrom = 0;
  int32_t _nTo = 0;
  int32_t _nThrough = 0;

  bool operator==(const SStrait&) const = default;
};

// The object the map script fills (CMap::ReadMapScript). It has no members
// yet: every key of the script is reported as unexpected.
class CMapScript : public CPersistent
{
};

class CMap : public TGameItemDatabase<CMap>
{
public:
  // The loading progress stage the pixel pass reports (CLoadingProgress).
  static constexpr int32_t LOADING_STAGE_PROVINCE_PIXELS = 11;
  // Height below which GetHeight and its kin answer this when asked to
  // raise (sea level).
  static constexpr float RAISED_HEIGHT_MINIMUM = 9.5f;

  // Holds the null province only, and no bitmap.
  CMap();
  ~CMap();

  // Set-up by the loader -------------------------------------------------------

  // Replaces every template by nCount fresh ones (at least the null one):
  // ids 1 .. nCount - 1 are valid provinces. The pixel pass takes its
  // province count from here.
  void CreateProvinceTemplates(int32_t nCount);
  // The province bitmap, nWidth x nHeight ids, row-major. Each side must lie
  // in 1 .. 65535 (a run stores 16-bit columns and rows) and the ids must be
  // exactly the pixels: otherwise reported, and the map keeps its bitmap.
  bool SetProvinceBitmap(int32_t nWidth, int32_t nHeight, CQorArray<uint16_t> Ids);
  // 8 bits per pixel each; another depth is reported and not taken.
  void SetTopologyBitmap(std::unique_ptr<CBitmap> pBitmap);
  void SetMaskBitmap(std::unique_ptr<CBitmap> pBitmap);
  // The upper triangle of an n x n matrix: row i holds the entries (i, i) to
  // (i, n - 1). A size other than n x (n + 1) / 2 is reported and not taken.
  bool SetNavalDistances(int32_t nNodeCount, CQorArray<uint16_t> Distances);

  void SetAdjacencyTablePath(const CString& sPath) { _sAdjacencyTablePath = sPath; }
  void SetAdjacencyRulesPath(const CString& sPath) { _sAdjacencyRulesPath = sPath; }
  void SetTerrainPath(const CString& sPath) { _sTerrainPath = sPath; }
  void SetMapScriptPath(const CString& sPath) { _sMapScriptPath = sPath; }
  // The loader's verdict once it has read every part of the map: whether the
  // map is fit to play (CGameState::CheckMapInGoodState asks). False until
  // the loader sets it.
  void SetInGoodState(bool bGood) { _bInGoodState = bGood; }
  bool IsInGoodState() const { return _bInGoodState; }

  // Contents ---------------------------------------------------------------------

  // W, the horizontal wrap-around period, and H.
  int32_t GetWidth() const { return _nWidth; }
  int32_t GetHeight() const { return _nHeight; }

  // The number of templates, the null province's included.
  int32_t GetNumProvinces() const { return _ProvinceTemplates.GetSize(); }
  // The null province's template for an id outside 1 .. count - 1.
  const CProvinceTemplate& GetProvinceTemplate(int32_t nProvince) const;
  CProvinceTemplate& AccessProvinceTemplate(int32_t nProvince);

  const CQorArray<SStrait>& GetStraits() const { return _Straits; }
  const CQorArray<CAdjacencyRule*>& GetAdjacencyRules() const { return _AdjacencyRules; }
  // Null while none is loaded.
  const CBitmap* GetTerrainBitmap() const { return _pTerrainDefinition.get(); }
  const CMapScript& GetMapScript() const { return _MapScript; }

  // Distances ------------------------------------------------------------------------

  // The straight distance between two provinces' positions in pixels, across
  // the wrap when that is shorter: a horizontal difference above W / 2 is
  // measured as W minus it (exactly W / 2 is measured directly). 0 when a
  // equals b, for any id.
  CFixedPoint GetDistance(int32_t nProvinceA, int32_t nProvinceB) const;
  // The same without the square root, in square pixels.
  int64_t GetSquaredDistance(int32_t nProvinceA, int32_t nProvinceB) const;
  CFixedPoint GetPositionDistance(const CVector2i& A, const CVector2i& B) const;
  // Moves x by whole widths until it lies within W / 2 of the reference.
  void WrapXNear(int32_t nReference, int32_t& nX) const;
  void WrapXNearPrecise(CPreciseFixedPoint Reference, CPreciseFixedPoint& X) const;
  // A horizontal difference in fixed point taken the shorter way round: one
  // above W / 2 loses W, one below -W / 2 gains W (exactly half a width
  // stays). What the state and region distances measure.
  CFixedPoint WrapDeltaX(CFixedPoint Dx) const;

  // The naval distance between two provinces: each stands for its naval
  // node, or its linked sea province's when it has none; 0 when either has
  // no node at all (or one outside the matrix). Between a province and
  // itself it is the matrix's diagonal.
  CFixedPoint GetNavalDistance(int32_t nProvinceA, int32_t nProvinceB) const;

  // Heights and masks -----------------------------------------------------------------
  // The height map must be set ("_pTopologyDefinition" is reported, and 0
  // given, otherwise). Coordinates outside the bitmap read its border. With
  // bRaise set, a height at or below 9.5 is given as 9.5.

  // The byte at the clamped pixel x 0.1.
  float GetHeightAtPixel(int32_t x, int32_t y) const;
  // The pixel at (x + 0.5, y + 0.5), truncated.
  float GetHeight(float x, float y, bool bRaise) const;
  // Bilinear between the four pixels around (x - 0.5, y - 0.5). The cell is
  // clamped into the bitmap while its weights come from the unclamped
  // position, so outside the bitmap the last two columns or rows are
  // extended linearly. A bitmap one pixel wide or high has no cell: the
  // nearest pixel is given.
  float GetHeightBilinear(float x, float y, bool bRaise) const;
  // Bilinear between the four (clamped) pixels around (x + 0.5, y + 0.5).
  float GetHeightBilinearShifted(float x, float y, bool bRaise) const;
  // The mask bitmap's byte at the pixel, clamped into the bitmap; 0 (and
  // reported) without a mask.
  uint8_t GetMaskValue(int32_t x, int32_t y) const;

  // Passes ---------------------------------------------------------------------------

  // Rebuilds every province's pixel runs and box from the province bitmap
  // (each province's runs are emptied first; a box is made afresh by the
  // first run that a pass finds), then lets the state and strategic region
  // template databases, when they exist, recompute their centres. In debug
  // mode (g_bDebugMode) it then logs provinces without pixels, with a box of
  // W / 8 or H / 8 and more, or (lakes aside) with fewer pixels than
  // NDefines::NGraphics::MINIMUM_PROVINCE_SIZE_IN_PIXELS.
  void BuildProvincePixelRuns();
  // Replaces the adjacency rules by those of the rules file and ties their
  // required and icon provinces to them; a province claimed twice, or an id
  // the map lacks, is logged and reported and keeps its first rule. A file
  // that cannot be opened throws the file system's CFileException, after the
  // old rules are gone.
  void ReadAdjacencyRules();
  // Reads the adjacency table (see mapadjacencies.cpp for its format):
  // empties the straits, adds a strait for each row whose provinces are not
  // yet neighbours, and adds or updates the two neighbour records of every
  // row. A table that cannot be opened throws CFileException with the
  // straits already empty.
  void ReadAdjacencies();
  // Replaces the terrain bitmap by the terrain file's; a file that cannot be
  // opened throws CFileException and leaves the map without one.
  void LoadTerrainBitmap();
  void ReloadTerrainBitmap() { LoadTerrainBitmap(); }
  // Reads the map script into the map script object when its file exists.
  void ReadMapScript();

private:
  // Pixel pass steps (mappixelruns.cpp).
  void ClearProvincePixelRuns();
  void CollectPixelRuns(CQorArray<bool>& Seen);
  void AddPixelRun(int32_t nProvince, int32_t nStart, int32_t nEnd, int32_t y, CQorArray<bool>& Seen,
                   bool& bReportedBadId);
  void CalculateTemplateCentres();
  void LogProvincePixelProblems(const CQorArray<bool>& Seen) const;

  // Adjacency table steps (mapadjacencies.cpp).
  void ClearAdjacencyRules();
  void LinkAdjacencyRule(CAdjacencyRule& Rule);
  CAdjacencyRule* FindAdjacencyRule(const CString& sName) const;
  struct SAdjacencyTableRow;
  static SAdjacencyTableRow ReadAdjacencyRow(CExcelParse& Table, int32_t nFrom);
  void ApplyAdjacencyRow(const SAdjacencyTableRow& Row);
  static void UpdateNeighbourRecords(CProvinceTemplate& Template, int32_t nNeighbour, EAdjacencyType eType,
                                     int32_t nThrough, const CVector2i& CrossingPoint, CAdjacencyRule* pRule);

  // dx across the wrap when that is shorter, and dy.
  void GetWrappedDelta(const CVector2i& A, const CVector2i& B, int64_t& nDx, int64_t& nDy) const;
  // The template's naval node, or its linked sea province's; -1 when none.
  int32_t GetNavalNodeOf(int32_t nProvince) const;
  int32_t GetTopologyByte(int32_t x, int32_t y) const;

  CQorArray<SStrait> _Straits;
  int32_t _nWidth = 0;
  int32_t _nHeight = 0;
  CString _sAdjacencyTablePath;
  CString _sAdjacencyRulesPath;
  CString _sTerrainPath;
  CString _sMapScriptPath;
  bool _bInGoodState = false;
  std::unique_ptr<CBitmap> _pTerrainDefinition;
  std::unique_ptr<CBitmap> _pTopologyDefinition;
  std::unique_ptr<CBitmap> _pMaskDefinition;
  CQorArray<CAdjacencyRule*> _AdjacencyRules;            // owned
  CQorArray<CProvinceTemplate*> _ProvinceTemplates;      // owned; entry 0 the null province
  int32_t _nNavalNodeCount = 0;
  CQorArray<uint16_t> _NavalDistances;
  CMapScript _MapScript;
  CQorArray<uint16_t> _ProvinceIds;
};
