#include "gameitemdatabase.h"

#include "icon_entry.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <cstdint>

namespace
{
class CTestDatabase : public TGameItemDatabase<CTestDatabase>
{
public:
  CTestDatabase() = default;
  int32_t nItems = 0;
};

struct SNullThing
{
  int32_t nValue = 7;
};
} // namespace

TEST_CASE("A database is reachable while it lives, a missing one is reported", "[gameitemdatabase]")
{
  {
    CAssertCapture Capture;
    CHECK_FALSE(CTestDatabase::HasInstance());
    // The stand-in answer is an empty database, and it does not become the
    // instance.
    CHECK(CTestDatabase::GetInstance().nItems == 0);
    CHECK(CTestDatabase::AccessInstance().nItems == 0);
    CHECK(Capture.Count("_pInstance && \"Instance not created.\"") == 2);
    CHECK_FALSE(CTestDatabase::HasInstance());
  }
  {
    CTestDatabase Database;
    Database.nItems = 3;
    REQUIRE(CTestDatabase::HasInstance());
    CHECK(&CTestDatabase::GetInstance() == &Database);
    CTestDatabase::AccessInstance().nItems = 4;
    CHECK(Database.nItems == 4);

    // A second one would make the first unreachable.
    CAssertCapture Capture;
    {
      CTestDatabase Second;
      CHECK(Capture.Count("_pInstance == nullptr") == 1);
      CHECK(&CTestDatabase::GetInstance() == &Database);
    }
    // Destroying the refused one leaves the first in place.
    CHECK(&CTestDatabase::GetInstance() == &Database);
  }
  CHECK_FALSE(CTestDatabase::HasInstance());
}

TEST_CASE("A null object is made once and kept, before that the accessor reports", "[gameitemdatabase]")
{
  {
    CAssertCapture Capture;
    CHECK_FALSE(TNullObject<SNullThing>::HasInstance());
    CHECK(TNullObject<SNullThing>::GetInstance().nValue == 7);
    CHECK(Capture.Count("_pInstance") == 1);
  }
  CHECK(TNullObject<SNullThing>::CreateInstance());
  const SNullThing* pFirst = &TNullObject<SNullThing>::GetInstance();
  CHECK_FALSE(TNullObject<SNullThing>::CreateInstance());
  CHECK(&TNullObject<SNullThing>::GetInstance() == pFirst);

  // The icon entry's: the default entry, unset, an empty path.
  TNullObject<CIconEntry>::CreateInstance();
  const CIconEntry& Null = TNullObject<CIconEntry>::GetInstance();
  CHECK_FALSE(Null.IsSet());
  CHECK(Null.GetType() == EIconEntryType::Path);
  CHECK(Null == "");
}

TEST_CASE("The null object of an item class with a valid flag is its null item", "[gameitemdatabase]")
{
  struct SItem : THasNullObject<SItem>
  {
    SItem() {} // no aggregate: the base's constructor is protected
    int32_t nValue = 3;
  };
  CHECK(TNullObject<SItem, SItem>::CreateInstance());
  CHECK_FALSE(TNullObject<SItem, SItem>::GetInstance().IsValid());
  CHECK(TNullObject<SItem, SItem>::GetInstance().nValue == 3);
  CHECK_FALSE(TNullObject<SItem, SItem>::CreateInstance());
}
