#pragma once
// CCountrySpecificNamedItem: the base of the game's named script definitions
// (equipment types and upgrades, sub-unit definitions ...): the definition's
// name as written in script, with its case-insensitive hash, which is how
// the databases find it.
//
// So far it holds the name; what countries may say about an item of their
// own joins it with the items that need it.

#include "qor_parser/hashedstring.h"
#include "qor_parser/persistent.h"

#include "qor_core/text.h"

class CCountrySpecificNamedItem : public CPersistent
{
public:
  CCountrySpecificNamedItem() = default;
  explicit CCountrySpecificNamedItem(const CString& sName) : _Name(sName) {}

  const CString& GetName() const { return _Name.GetText(); }
  const CHashedString& GetHashedName() const { return _Name; }

private:
  CHashedString _Name;
};
