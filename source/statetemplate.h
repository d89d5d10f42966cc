#pragma once
// CStateTemplate: the static definition of a state, read with the map, and
// CStateTemplateDatabase: every state template and the colour table of the
// state borders, a game item database (gameitemdatabase.h).
//
// Entry 0 of the templates is the null template. So far a template holds its
// provinces, its id, its name key, the ids of its neighbouring states, its
// impassable mark (lakes and the like: no unit enters such a state), its base
// manpower, and the centre and extent that the map's pixel pass computes from
// its provinces' boxes (CalculateStateCentres):
//
//   The map wraps around horizontally, so the union of the boxes is formed
//   twice: A with the boxes as they are, B with every box that starts in the
//   left half moved right by the map width W. The narrower union is the
//   state's box (A when both are as wide); its centre is wrapped back into
//   0 .. W - 1, and the extent is the larger of its width and height.
//
// A province id the map has no template for stands for the null province,
// whose box then takes part in the union.
//
// Templates are made and changed on the thread that loads the map; reads
// come from any thread afterwards.

#include "gameitemdatabase.h"

#include "qor_core/fixed.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>

class CColor;

class CStateTemplate
{
public:
  explicit CStateTemplate(int32_t nId) : _nId(nId) {}

  int32_t GetId() const { return _nId; }
  // In definition order.
  const CQorArray<int32_t>& GetProvinces() const { return _Provinces; }
  void AddProvince(int32_t nProvince) { _Provinces.PushBack(nProvince); }

  // The localisation key of the state's name.
  const CString& GetName() const { return _sName; }
  void SetName(const CString& sName) { _sName = sName; }

  // The ids of the states next to this one, in definition order.
  const CQorArray<int32_t>& GetNeighbours() const { return _Neighbours; }
  void AddNeighbour(int32_t nState) { _Neighbours.PushBack(nState); }

  bool IsImpassable() const { return _bImpassable; }
  void SetImpassable(bool bImpassable) { _bImpassable = bImpassable; }

  // The population the state's manpower pool starts from.
  int32_t GetManpower() const { return _nManpower; }
  void SetManpower(int32_t nManpower) { _nManpower = nManpower; }

  // In map pixels, x within 0 .. W - 1; (0, 0) until computed and for a
  // state without provinces.
  CFixedPoint GetCentreX() const { return _CentreX; }
  CFixedPoint GetCentreY() const { return _CentreY; }
  // The larger of the width and height of the state's box, in pixels.
  int32_t GetExtent() const { return _nExtent; }

private:
  friend class CStateTemplateDatabase;

  CQorArray<int32_t> _Provinces;
  CString _sName;
  CQorArray<int32_t> _Neighbours;
  int32_t _nId;
  int32_t _nManpower = 0;
  bool _bImpassable = false;
  CFixedPoint _CentreX = CFixedPoint::VZERO;
  CFixedPoint _CentreY = CFixedPoint::VZERO;
  int32_t _nExtent = 0;
};

class CStateTemplateDatabase : public TGameItemDatabase<CStateTemplateDatabase>
{
public:
  // Holds the null template only, and no colour.
  CStateTemplateDatabase();
  ~CStateTemplateDatabase();

  // Appends a template whose id is its index.
  CStateTemplate* CreateStateTemplate();
  // The null template for an index outside the list.
  const CStateTemplate& GetStateTemplate(int32_t nIndex) const;
  int32_t GetNumStateTemplates() const { return _StateTemplates.GetSize(); }

  // Gives every template (the null one included) its centre and extent from
  // the current map's province boxes.
  void CalculateStateCentres();

  void AddColor(const CColor& Color);
  // Entry 0 for a negative index, else entry index mod count: indices wrap
  // around the table. An empty table is reported and gives white.
  const CColor* GetColor(int32_t nIndex) const;

private:
  CQorArray<CStateTemplate*> _StateTemplates; // owned; entry 0 the null template
  CQorArray<CColor*> _Colors;                 // owned
};
