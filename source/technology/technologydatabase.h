#pragma once
// CTechnologyDatabase: the owner of every technology template of the game, a
// game item database (gameitemdatabase.h) reached through
// CTechnologyDatabase::GetInstance.
//
// Element 0 of the technology array is the null template, made with the
// database and kept as long as it lives; a lookup by name, index or token
// that finds nothing gives it. Templates keep their address for the life of
// the database.
//
//   CTechnologyDatabase Technologies;                         // the instance
//   Technologies.AddTechnology(CHashedString("infantry_weapons"));
//   Technologies.GetTechnologyByToken(nToken).IsValid();
//
// So far templates are added by name only (AddTechnology, the step the
// reading of a "technologies" block takes for each entry); the reading of the
// technology files, categories, folders and the linking after loading come
// with the technology subsystem.
//
// Filled on the main thread while the game's data is read; afterwards only
// read, from any thread.

#include "gameitemdatabase.h"
#include "technology/technologytemplate.h"

#include "qor_parser/hashedstring.h"

#include "qor_core/qorarray.h"

#include <cstdint>

class CTechnologyDatabase : public TGameItemDatabase<CTechnologyDatabase>
{
public:
  // Holds the null template only.
  CTechnologyDatabase();
  ~CTechnologyDatabase();
  CTechnologyDatabase(const CTechnologyDatabase&) = delete;
  CTechnologyDatabase& operator=(const CTechnologyDatabase&) = delete;

  // A new template of the name at the end of the array (its index the
  // array's size before). Names are not tested for duplicates: a lookup by
  // name finds the first.
  CTechnologyTemplate& AddTechnology(const CHashedString& Name);

  // The size of the technology array, the null template included.
  int32_t GetNumTechnologies() const { return _Technologies.GetSize(); }
  // The first template of the name, case ignored; else the null template.
  const CTechnologyTemplate& GetTechnologyByName(const CHashedString& Name) const;
  const CTechnologyTemplate& GetTechnologyByName(const CString& sName) const;
  // The element for an index from 1 below the size; else the null template.
  const CTechnologyTemplate& GetTechnologyByIndex(int32_t nIndex) const;
  // The first template from index 1 whose key token is the token; else the
  // null template.
  const CTechnologyTemplate& GetTechnologyByToken(int32_t nToken) const;
  const CTechnologyTemplate& GetNullTechnology() const { return *_Technologies[0]; }

private:
  CQorArray<CTechnologyTemplate*> _Technologies;
  // The names of technologies 1 .. n-1, in array order.
  CQorArray<CHashedString> _TechnologyLookup;
};
