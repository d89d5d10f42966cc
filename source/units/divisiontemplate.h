#pragma once
// A division template: a country's recipe for a land division.
//
// CDivisionTemplateData holds the contents; CReferencedDivisionTemplate
// wraps one in a reference object, so that divisions, commands and saves
// refer to the template by id. The game state makes and lists the
// referenced templates (gamestate.h, "Settings and groups").
//
// So far the data knows its owner and the country it was made for (the
// secondary country, which lists the template beside its owner); the grids of
// sub-units, the caches and the rest join it with the units subsystem.

#include "countrytag.h"

#include "karvanelib/id.h"
#include "qor_parser/persistent.h"

class CDivisionTemplateData : public CPersistent
{
public:
  CDivisionTemplateData() = default;
  ~CDivisionTemplateData() override;

  // The owner.
  CCountryTag GetCountryTag() const { return _Country; }
  void SetCountry(CCountryTag Country) { _Country = Country; }
  // The country the template was made for; the empty tag for none.
  CCountryTag GetSecondaryTag() const { return _ForeignTemplateTag; }
  void SetSecondaryTag(CCountryTag Tag) { _ForeignTemplateTag = Tag; }

private:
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
