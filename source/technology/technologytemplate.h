#pragma once
// CTechnologyTemplate: the definition of one technology, shared by every
// country and owned by the technology database (technologydatabase.h). So
// far a template knows who it is: its name, its index in the database and
// its key token, the token id of its name, by which script and variables
// refer to it. The rest of the definition (cost, tree position, triggers,
// modifiers) comes with the reading of the technology files.
//
// The database's null template (index 0) is the answer of every lookup that
// finds nothing; it is not valid (THasNullObject).

#include "gameitemdatabase.h"

#include "qor_parser/hashedstring.h"

#include <cstdint>

class CTechnologyTemplate : public THasNullObject<CTechnologyTemplate>
{
public:
  // The null template: empty name, index and key token -1.
  CTechnologyTemplate() = default;
  // A template of the database at the index; its key token is the name's
  // token, made a dynamic token when the name is no token yet.
  CTechnologyTemplate(const CHashedString& Name, int32_t nIndex);

  const CHashedString& GetName() const { return _Name; }
  int32_t GetIndex() const { return _nIndex; }
  int32_t GetKeyToken() const { return _nKeyToken; }

private:
  CHashedString _Name;
  int32_t _nIndex = -1;
  int32_t _nKeyToken = -1;
};
