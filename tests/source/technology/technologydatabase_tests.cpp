#include "technology/technologydatabase.h"

#include "qor_parser/lexer.h"

#include <catch2/catch.hpp>

TEST_CASE("Technology lookups by name, index and token give the null template when nothing matches",
          "[technologydatabase]")
{
  BuildStaticTokenTable();
  CTechnologyDatabase Database;
  CHECK(Database.GetNumTechnologies() == 1);
  CHECK_FALSE(Database.GetNullTechnology().IsValid());
  const CTechnologyTemplate& First = Database.AddTechnology(CHashedString("techdb_rifles"));
  const CTechnologyTemplate& Second = Database.AddTechnology(CHashedString("techdb_guns"));
  // A name defined twice: both are kept, the first is found by name.
  const CTechnologyTemplate& Again = Database.AddTechnology(CHashedString("TECHDB_RIFLES"));
  const CTechnologyTemplate& Null = Database.GetNullTechnology();

  CHECK(Database.GetNumTechnologies() == 4);
  CHECK(First.GetIndex() == 1);
  CHECK(Again.GetIndex() == 3);
  CHECK(First.GetKeyToken() == CLexer::GetTokenId("techdb_rifles"));
  CHECK(First.GetKeyToken() == Again.GetKeyToken());

  CHECK(&Database.GetTechnologyByName(CString("techdb_RIFLES")) == &First);
  CHECK(&Database.GetTechnologyByName(CString("techdb_guns")) == &Second);
  CHECK(&Database.GetTechnologyByName(CString("techdb_none")) == &Null);
  CHECK(&Database.GetTechnologyByName(CString("")) == &Null);

  for (const int32_t nIndex : {-1, 0, 4, 1000})
    CHECK(&Database.GetTechnologyByIndex(nIndex) == &Null);
  CHECK(&Database.GetTechnologyByIndex(2) == &Second);

  CHECK(&Database.GetTechnologyByToken(Second.GetKeyToken()) == &Second);
  CHECK(&Database.GetTechnologyByToken(First.GetKeyToken()) == &First);
  for (const int32_t nToken : {-1, 0, CLexer::FindOrAddDynamicToken("techdb_none")})
    CHECK(&Database.GetTechnologyByToken(nToken) == &Null);
}
