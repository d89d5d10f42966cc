#pragma once
// CStrategicRegion: a strategic region of the running game, made from its
// template (strategicregiontemplate.h): its provinces, its neighbouring
// regions with one connection record each, and three range lists, the
// indices of the regions reached within 1, 2 and 3 steps, each sorted
// ascending (SetRange sorts).
//
// Who sets regions up with the map (which regions neighbour and which lie
// within range) is the map loader's business; the lookups here rely only on
// the lists' order. The game state owns the regions in its region array,
// each at its index: CGameState::SetupMap makes them with their provinces,
// AddStrategicRegion takes one over, GetStrategicRegion finds it; index 0 is
// never a region. A region made without a template (scripts' and scopes'
// tests) answers no template or distance questions.
//
// Distances from the region's centre use the map's horizontal wrap: a
// horizontal difference beyond half the map width is measured the other way
// round the world.
//
// The queries only read and may run on any thread (the parallel air, AI,
// intelligence and naval passes ask them).

#include "countrytag.h"
#include "provincetemplate.h"

#include "qor_core/fixed.h"
#include "qor_core/precise_fixpoint.h"
#include "qor_core/qorarray.h"

#include <cstdint>

class CProvince;
class CState;
class CStrategicRegionTemplate;

// How many range lists a region keeps; no range query goes beyond.
constexpr int32_t MAX_SEA_REGION_RANGE = 3;

// The link to one neighbouring region.
struct SStrategicRegionConnection
{
  static constexpr uint8_t FLAG_NAVAL = 0x2; // ships may use the connection

  uint8_t _nFlags = 0;
  // The province links that make the connection, each with its kind and
  // adjacency rule.
  CQorArray<SProvinceAdjacency> _ProvinceLinks;
  CQorArray<CProvince*> _BorderProvinces; // not owned
  // Open whatever the links' adjacency rules say.
  bool _bAlwaysOpen = false;
};

class CStrategicRegion
{
public:
  explicit CStrategicRegion(int32_t nIndex) : _nIndex(nIndex) {}
  // The template must outlive the region.
  CStrategicRegion(int32_t nIndex, const CStrategicRegionTemplate& Template) : _pTemplate(&Template), _nIndex(nIndex)
  {
  }

  int32_t GetIndex() const { return _nIndex; }
  bool HasTemplate() const { return _pTemplate != nullptr; }
  // Only for a region made with a template.
  const CStrategicRegionTemplate& GetTemplate() const { return *_pTemplate; }

  // Set-up ---------------------------------------------------------------------

  void AddProvince(CProvince* pProvince) { _Provinces.PushBack(pProvince); }
  void AddNeighbour(CStrategicRegion* pRegion, const SStrategicRegionConnection& Connection);
  // The regions within range nRange + 1, stored sorted; nRange outside
  // 0 .. 2 is reported ("!\"Invalid range\"") and changes nothing.
  void SetRange(int32_t nRange, CQorArray<int32_t> Regions);

  // Queries --------------------------------------------------------------------

  const CQorArray<CProvince*>& GetProvinces() const { return _Provinces; }
  const CQorArray<CStrategicRegion*>& GetNeighbours() const { return _Neighbours; }

  // The range list for nRange 0, 1, 2 (ranges 1 to 3); any other number is
  // reported ("!\"Invalid range\"") and gives an empty list.
  const CQorArray<int32_t>& GetRange(int32_t nRange) const;
  // 0 for the region itself; else the first range from 1 up to nMaxRange
  // whose list holds the other region; -1 when none does. A maximum above
  // MAX_SEA_REGION_RANGE is reported ("MaxRange <= MAX_SEA_REGION_RANGE")
  // and the three lists are searched.
  int32_t GetRangeDistance(const CStrategicRegion& Other, int32_t nMaxRange) const;
  // True for the region itself (whatever the maximum) or when one of the
  // first nMaxRange lists holds the other region; the same report.
  bool IsInRange(const CStrategicRegion& Other, int32_t nMaxRange) const;
  // The connection of the first neighbour with the other region's index;
  // null when none.
  const SStrategicRegionConnection* FindConnection(const CStrategicRegion& Other) const;

  // From the template's centre to the province's map point or the state's
  // template centre, in map pixels; squared in precise fixed point.
  CPreciseFixedPoint GetSquaredDistanceToProvince(const CProvince& Province) const;
  CPreciseFixedPoint GetSquaredDistanceToState(const CState& State) const;
  CFixedPoint GetDistanceToProvince(const CProvince& Province) const;
  CFixedPoint GetDistanceToState(const CState& State) const;

  // The share of the region's land provinces that the tag's country
  // controls, 0 to 1; 0 for a region without land.
  CFixedPoint GetControlledLandShare(CCountryTag Tag) const;

private:
  // The list that holds the index at range i (1-based), or 0.
  int32_t FindRange(int32_t nRegion, int32_t nMaxRange) const;
  CPreciseFixedPoint GetSquaredDistanceTo(CFixedPoint X, CFixedPoint Y) const;
  CFixedPoint GetDistanceTo(CFixedPoint X, CFixedPoint Y) const;
  // The difference from the centre to the point, x wrapped.
  void GetWrappedDelta(CFixedPoint X, CFixedPoint Y, CFixedPoint& Dx, CFixedPoint& Dy) const;

  CQorArray<CProvince*> _Provinces; // not owned
  const CStrategicRegionTemplate* _pTemplate = nullptr;
  int32_t _nIndex;
  CQorArray<CStrategicRegion*> _Neighbours;                 // not owned
  CQorArray<SStrategicRegionConnection> _Connections;       // one per neighbour, in the same order
  CQorArray<int32_t> _Ranges[MAX_SEA_REGION_RANGE];
};
