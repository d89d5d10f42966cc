#pragma once
// A division template: a country's recipe for a land division.
//
// CDivisionTemplateData holds the contents; CReferencedDivisionTemplate
// wraps one in a reference object, so that divisions, commands and saves
// refer to the template by id. The game state makes and lists the
// referenced templates (gamestate.h, "Settings and groups").
//
// The sub-units stand in two grids, the regiments (combat battalions) and
// the support companies: a grid is an array of columns (x), each an array of
// slots (y) of its own length. Setting a slot beyond a grid grows it: new
// columns are empty, new slots of a column hold the shared null sub-unit
// definition (a hole, whose IsValid is false). A slot never holds null.
//
// So far the data knows its owner, the country it was made for (the
// secondary country, which lists the template beside its owner) and its
// grids; the caches and the rest join it with the units subsystem.

#include "countrytag.h"

#include "karvanelib/id.h"
#include "qor_parser/persistent.h"

#include "qor_core/qorarray.h"

#include <cstdint>

class CSubUnitDefinition;

class CDivisionTemplateData : public CPersistent
{
public:
  using CGrid = CQorArray<CQorArray<const CSubUnitDefinition*>>;

  CDivisionTemplateData() = default;
  ~CDivisionTemplateData() override;

  // The owner.
  CCountryTag GetCountryTag() const { return _Country; }
  void SetCountry(CCountryTag Country) { _Country = Country; }
  // The country the template was made for; the empty tag for none.
  CCountryTag GetSecondaryTag() const { return _ForeignTemplateTag; }
  void SetSecondaryTag(CCountryTag Tag) { _ForeignTemplateTag = Tag; }

  // The grids ---------------------------------------------------------------

  // Puts the definition into slot (nX, nY), growing the grid first. A null
  // definition or a negative position is reported and changes nothing.
  void SetRegiment(const CSubUnitDefinition* pDefinition, int32_t nX, int32_t nY);
  void SetSupport(const CSubUnitDefinition* pDefinition, int32_t nX, int32_t nY);
  const CGrid& GetRegiments() const { return _Regiments; }
  const CGrid& GetSupport() const { return _Support; }

private:
  static void SetSlot(CGrid& Grid, const CSubUnitDefinition* pDefinition, int32_t nX, int32_t nY);

  CGrid _Regiments;
  CGrid _Support;
  CCountryTag _Country;
  CCountryTag _ForeignTemplateTag;
};

class CReferencedDivisionTemplate : public CReferenceObject
{
public:
  CReferencedDivisionTemplate() = default;
  ~CReferencedDivisionTemplate() override;

  const CDivisionTemplateData& Get() const { return _Data; }
  CDivisionTemplateData& Access() { return _Data; }

private:
  CDivisionTemplateData _Data;
};
