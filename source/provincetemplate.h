#pragma once
// CProvinceTemplate: the static data of one province of the map, and its
// neighbour list.
//
// The map (map.h) owns one template per province id; entry 0 is the null
// province. A template holds the province's pixels on the province bitmap
// (horizontal runs and their bounding box), its two map points, its terrain,
// its naval node and flags, the adjacency rules that name it, and one
// neighbour record per adjacent province, in the order they were added:
// the map's loader adds the neighbours of the province bitmap, the adjacency
// table (CMap::ReadAdjacencies) adds further ones and refines existing ones.
//
// A template holds at most one record per neighbour: AddNeighbour refuses a
// second one. Lookups scan the list in insertion order.
//
// Templates are written while the map is loaded or rebuilt, on the thread
// that owns the map, and only read afterwards.

#include "qor_core/assert.h"
#include "qor_core/qorarray.h"
#include "qor_core/vector.h"

#include <cstdint>

class CAdjacencyRule;
class CTerrainType;

// How two neighbouring provinces are connected; the words are those of the
// adjacency table.
enum EAdjacencyType : int32_t
{
  ADJACENCY_LAND = 0,
  ADJACENCY_SEA = 1,         // "sea"
  ADJACENCY_RIVER = 2,       // "river"
  ADJACENCY_LARGE_RIVER = 3, // "river_large"
  ADJACENCY_IMPASSABLE = 4,  // "impassable"
};

// A pixel rectangle of the province bitmap.
struct SMapBox
{
  int32_t _nX = 0;
  int32_t _nY = 0;
  int32_t _nWidth = 0;
  int32_t _nHeight = 0;

  // Grows the box to hold Other as well, one axis at a time: a start before
  // the box's moves it (the size grows by the difference), then an end
  // beyond the box's stretches it.
  void Extend(const SMapBox& Other);

  bool operator==(const SMapBox&) const = default;
};

// One horizontal run of a province's pixels: the first column, the row and
// the number of pixels.
struct SProvincePixelRun
{
  uint16_t _nX = 0;
  uint16_t _nY = 0;
  uint16_t _nLength = 0;
};

// The record of one neighbouring province.
struct SProvinceAdjacency
{
  EAdjacencyType _eType = ADJACENCY_LAND;
  int32_t _nProvince = 0;
  CAdjacencyRule* _pAdjacencyRule = nullptr; // not owned; null when none governs the crossing
  int32_t _nThroughProvince = 0;             // the province a crossing passes through; 0 when none
  // Raw CFixedPoint: the cost of a step over this link for units and route
  // searches, at least 1.0 on every record the map makes (a cost of 0 would
  // read as no passage).
  int32_t _nMovementCost = 0;
  // The point the movement animation bends its curve through; x -1 when
  // none. Ignored while _bIgnoreCurvePoint is set.
  CVector2i _CurvePoint{-1, -1};
  bool _bIgnoreCurvePoint = false;
  // A map pixel of the link, from the adjacency table.
  CVector2i _CrossingPoint{0, 0};
};

class CProvinceTemplate
{
public:
  // Template flag bits.
  static constexpr uint8_t FLAG_LAND = 0x1;
  static constexpr uint8_t FLAG_LAKE = 0x2;

  CProvinceTemplate() = default;

  // Whether the template stands for a province of the map: false for the
  // null province, true for every id the loader made. Map passes pass over
  // templates that are not valid.
  bool IsValid() const { return _bIsValid; }
  void SetValid(bool bValid) { _bIsValid = bValid; }

  // Pixels ------------------------------------------------------------------

  const CQorArray<SProvincePixelRun>& GetPixelRuns() const { return _PixelRuns; }
  void AddPixelRun(const SProvincePixelRun& Run) { _PixelRuns.PushBack(Run); }
  void ClearPixelRuns() { _PixelRuns.Clear(); }
  // The sum of the run lengths.
  int64_t GetPixelCount() const;

  const SMapBox& GetBox() const { return _Box; }
  // Stores the box aligned to even pixels: an odd left edge is lowered by
  // one and the width raised by one, the top edge likewise with the height;
  // then an odd width or height is raised by one. (5, 4, 3, 3) is stored as
  // (4, 4, 4, 4).
  void SetBox(int32_t nLeft, int32_t nTop, int32_t nWidth, int32_t nHeight);

  // Places and properties ----------------------------------------------------

  // The province's point on the map; the map's distances measure from it.
  const CVector2i& GetPosition() const { return _Position; }
  void SetPosition(const CVector2i& Position) { _Position = Position; }
  // A second point, where route searches of other subsystems locate the
  // province (CProvince::GetMapPoint).
  const CVector2i& GetMapPoint() const { return _MapPoint; }
  void SetMapPoint(const CVector2i& MapPoint) { _MapPoint = MapPoint; }

  uint8_t GetFlags() const { return _nFlags; }
  void SetFlags(uint8_t nFlags) { _nFlags = nFlags; }
  bool IsLand() const { return (_nFlags & FLAG_LAND) != 0; }
  bool IsLake() const { return (_nFlags & FLAG_LAKE) != 0; }

  // Null until the loader sets it.
  const CTerrainType* GetTerrain() const { return _pTerrain; }
  void SetTerrain(const CTerrainType* pTerrain) { _pTerrain = pTerrain; }

  // Index into the map's naval distance matrix; negative when none.
  int32_t GetNavalNode() const { return _nNavalNode; }
  void SetNavalNode(int32_t nNode) { _nNavalNode = nNode; }
  // The sea province that serves a coastal province as its port; its naval
  // node stands in when this province has none.
  int32_t GetLinkedSeaProvince() const { return _nLinkedSeaProvince; }
  void SetLinkedSeaProvince(int32_t nProvince) { _nLinkedSeaProvince = nProvince; }

  // The adjacency rule whose required provinces include this one, and the
  // one whose icon stands here; null when none. Set by
  // CMap::ReadAdjacencyRules, valid until its next run.
  CAdjacencyRule* GetAdjacencyRule() const { return _pAdjacencyRule; }
  void SetAdjacencyRule(CAdjacencyRule* pRule) { _pAdjacencyRule = pRule; }
  CAdjacencyRule* GetIconAdjacencyRule() const { return _pIconAdjacencyRule; }
  void SetIconAdjacencyRule(CAdjacencyRule* pRule) { _pIconAdjacencyRule = pRule; }

  // Neighbours ----------------------------------------------------------------

  int32_t GetNumOfNeighbours() const { return _Neighbours.GetSize(); }
  // Reports "nIndex >= 0 && nIndex < GetNumOfNeighbours()" for an index
  // outside the list and gives a record of no province.
  const SProvinceAdjacency& GetNeighbour(int32_t nIndex) const;
  // Appends the record unless one for the same province exists: that is
  // reported ("IsAdjacent( Adjacency._nProvince ) == false") and the list
  // stays as it is.
  void AddNeighbour(const SProvinceAdjacency& Adjacency);
  // The first record for the province; null when there is none.
  const SProvinceAdjacency* FindNeighbour(int32_t nProvince) const;
  // Its index; -1 when there is none.
  int32_t FindNeighbourIndex(int32_t nProvince) const;
  bool IsAdjacent(int32_t nProvince) const { return FindNeighbourIndex(nProvince) >= 0; }
  // A record exists and is not impassable.
  bool IsPassableNeighbour(int32_t nProvince) const;
  // Sets type, through province, crossing point and rule of the record at
  // nIndex; an index outside the list is reported
  // ("n >= 0 && n < GetNumOfNeighbours()") and nothing changes.
  void SetNeighbourAdjacency(int32_t nIndex, EAdjacencyType eType, int32_t nThroughProvince,
                             const CVector2i& CrossingPoint, CAdjacencyRule* pRule);

private:
  CQorArray<SProvincePixelRun> _PixelRuns;
  CQorArray<SProvinceAdjacency> _Neighbours;
  SMapBox _Box;
  CAdjacencyRule* _pAdjacencyRule = nullptr;
  CAdjacencyRule* _pIconAdjacencyRule = nullptr;
  const CTerrainType* _pTerrain = nullptr;
  CVector2i _Position{0, 0};
  CVector2i _MapPoint{0, 0};
  int32_t _nLinkedSeaProvince = 0;
  int32_t _nNavalNode = -1;
  uint8_t _nFlags = 0;
  bool _bIsValid = false;
};
