#pragma once
// CProvince: a province of the running game, made from its static template
// (CProvinceTemplate, owned by the map). The game state will own the
// provinces and find them by id; for now their owner makes them with their
// id and template.
//
// So far a province answers what the map and the strategic regions ask of
// it: its id, its template, its map point and its naval distance to another
// province. Its state, controller, units and the rest join it with the
// subsystems that keep them.

#include "qor_core/fixed.h"
#include "qor_core/vector.h"

#include <cstdint>

class CProvinceTemplate;

class CProvince
{
public:
  // The template must outlive the province.
  CProvince(int32_t nId, const CProvinceTemplate& Template) : _nId(nId), _pTemplate(&Template) {}

  // Never 0 for a real province.
  int32_t GetProvinceID() const { return _nId; }
  const CProvinceTemplate& GetTemplate() const { return *_pTemplate; }
  // The template's second position: where the route searches of other
  // subsystems and the strategic regions' distances locate the province.
  const CVector2i& GetMapPoint() const;
  // The map's naval distance between the two provinces (CMap::GetNavalDistance).
  CFixedPoint GetNavalDistanceTo(int32_t nProvince) const;

private:
  int32_t _nId;
  const CProvinceTemplate* _pTemplate;
};
