#include "operatives/operationdatabase.h"

#include "qor_parser/lexer.h"

#include <catch2/catch.hpp>

TEST_CASE("Operation types are found by id and by order, null when absent", "[operationdatabase]")
{
  BuildStaticTokenTable();
  COperationDatabase Database;
  const int32_t nPlans = CLexer::FindOrAddDynamicToken("opdb_steal_plans");
  const int32_t nCoup = CLexer::FindOrAddDynamicToken("opdb_coup");
  CHECK(Database.GetItemByToken(nPlans) == nullptr);

  COperation& Plans = Database.AddOperation(nPlans);
  const COperation& Coup = Database.AddOperation(nCoup);
  // An id added again keeps its type and its place.
  CHECK(&Database.AddOperation(nPlans) == &Plans);
  // Enough types to make the table grow: the first ones stay where they are.
  for (int32_t i = 0; i < 100; ++i)
    Database.AddOperation(CLexer::FindOrAddDynamicToken(CString("opdb_filler_") + CString::FromInt(i)));

  CHECK(Database.GetNumOperations() == 102);
  CHECK(Plans.GetId() == nPlans);
  CHECK(Database.GetItemByToken(nPlans) == &Plans);
  CHECK(Database.GetItemByToken(nCoup) == &Coup);
  CHECK(Database.GetItemByIndex(0) == &Plans);
  CHECK(Database.GetItemByIndex(1) == &Coup);
  for (const int32_t nIndex : {-1, 102})
    CHECK(Database.GetItemByIndex(nIndex) == nullptr);
  for (const int32_t nId : {-1, 0, CLexer::FindOrAddDynamicToken("opdb_none")})
    CHECK(Database.GetItemByToken(nId) == nullptr);
}
