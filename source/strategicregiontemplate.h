#pragma once
// CStrategicRegionTemplate: the static definition of a strategic region (a
// large group of provinces that shares weather, air and naval operations),
// read with the map, and CStrategicRegionTemplateDatabase: every region
// template, a game item database (gameitemdatabase.h). Entry 0 is the null
// template; a template's index is its region's index.
//
// The map's pixel pass has the database compute each template's boxes,
// centre and size from its provinces' boxes (CalculateBoxes). Provinces whose
// template is not valid (ids the map does not have) are passed over. The
// map wraps around horizontally, so a region may lie on both sides of
// x = 0: its provinces then form two groups, each with a box, by the side of
// half the map width on which they start, and the centre lies between the
// two groups, left of x = 0 (or right of it by less than a box width). The
// centre's y and the size (the larger side of the first box) come from the
// first province's group.
//
// Templates are made and changed on the thread that loads the map; reads
// come from any thread afterwards.

#include "gameitemdatabase.h"
#include "provincetemplate.h"

#include "qor_core/fixed.h"
#include "qor_core/qorarray.h"

#include <cstdint>

class CMap;
class CTerrainType;

class CStrategicRegionTemplate
{
public:
  CStrategicRegionTemplate() = default;

  // In definition order.
  const CQorArray<int32_t>& GetProvinces() const { return _Provinces; }
  void AddProvince(int32_t nProvince) { _Provinces.PushBack(nProvince); }

  // In map pixels; x may lie left of 0 for a region across the wrap.
  CFixedPoint GetCentreX() const { return _CentreX; }
  CFixedPoint GetCentreY() const { return _CentreY; }
  // One box, or two for a region across the wrap.
  const CQorArray<SMapBox>& GetBoxes() const { return _Boxes; }
  int32_t GetSize() const { return _nSize; }

  // The region's (naval) terrain. A template without one is reported
  // ("_pTerrainType") and gives the terrain database's null terrain.
  const CTerrainType& GetTerrainType() const;
  void SetTerrainType(const CTerrainType* pTerrainType) { _pTerrainType = pTerrainType; }

private:
  friend class CStrategicRegionTemplateDatabase;

  CQorArray<int32_t> _Provinces;
  CFixedPoint _CentreX = CFixedPoint::VZERO;
  CFixedPoint _CentreY = CFixedPoint::VZERO;
  CQorArray<SMapBox> _Boxes;
  int32_t _nSize = 0;
  const CTerrainType* _pTerrainType = nullptr;
};

class CStrategicRegionTemplateDatabase : public TGameItemDatabase<CStrategicRegionTemplateDatabase>
{
public:
  // Holds the null template only.
  CStrategicRegionTemplateDatabase();
  ~CStrategicRegionTemplateDatabase();

  // Appends a template; its index is the count before.
  CStrategicRegionTemplate* CreateTemplate();
  int32_t GetNumTemplates() const { return _Templates.GetSize(); }
  // The null template for an index outside the list.
  const CStrategicRegionTemplate& GetTemplate(int32_t nIndex) const;

  // Recomputes the boxes, centre and size of every template, the null one
  // included, from the current map's province boxes.
  void CalculateBoxes();

private:
  static void CalculateBoxes(CStrategicRegionTemplate& Template, const CMap& Map);

  CQorArray<CStrategicRegionTemplate*> _Templates; // owned; entry 0 the null template
};
