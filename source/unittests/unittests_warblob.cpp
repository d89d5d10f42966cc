// The war-group friends of a country, against mock countries and relations.
#include "diplomacy/warblob.h"
#include "unittests/unittests_mockgameenvironment.h"
#include <catch2/catch.hpp>

// The country's next question for its active relations gets *pRelations,
// once. A macro, so that every report names the mock as the test case does.
#define STUB_NEXT_ACTIVE_RELATIONS(Country, pRelations)                                                  \
  do                                                                                                    \
  {                                                                                                     \
    const CSingleAnswer NextCallOnly(#Country "._Diplomacy.GetAllActiveRelations()");                    \
    const CMockRelationList* pAnswer = (pRelations);                                                    \
    Country.Keep(NAMED_ALLOW_CALL(Country._Diplomacy, GetAllActiveRelations()).SIDE_EFFECT(NextCallOnly.Take()).RETURN(*pAnswer)); \
  } while (false)

TEST_CASE("SWarBlob::CalcWarBlobFriendsVersus on an enemy with no enemies produces self as only friend", "[SWarBlob][diplomacy][game]")
{
  CMockGameEnvironment Environment;

  CMockCountry Self(Environment, "SLF", 1);
  CMockCountry Enemy(Environment, "ENM", 2);

  CMockRelationList NoRelations;
  STUB_NEXT_ACTIVE_RELATIONS(Enemy, &NoRelations);

  CQorArray<ICountryTagRef> Friends;
  SWarBlob::CalcWarBlobFriendsVersus(Self._TagRef, Enemy._TagRef, Friends);

  // Nobody fights the enemy, so the country stands alone.

  // The blank line above keeps the next case at its registered line.
  CHECK( Friends.GetSize() == 1 );
  CHECK( Friends.Contains( Self._TagRef ) );
}

// Both friends fight the enemy, and neither fights the country or the other;
// every relation is set up in both directions.
TEST_CASE("SWarBlob::CalcWarBlobFriendsVersus on an enemy with two non-faction enemies not at war with self produces self and those other two as friends", "[SWarBlob][diplomacy][game]")
{
  CMockGameEnvironment Environment;

  CMockCountry Self(Environment, "SLF", 1);
  CMockCountry Enemy(Environment, "ENM", 2);
  CMockCountry Friend0(Environment, "FR0", 3);
  CMockCountry Friend1(Environment, "FR1", 4);

  Self.MakeMockRelation(Friend0);
  Self.MakeMockRelation(Friend1);
  Enemy.MakeMockWar(Friend0);
  Enemy.MakeMockWar(Friend1);
  Friend0.MakeMockRelation(Friend1);

  CQorArray<ICountryTagRef> Friends;
  SWarBlob::CalcWarBlobFriendsVersus(Self._TagRef, Enemy._TagRef, Friends);

  // No two of these countries share a faction, and the only wars are the
  // enemy's: both friends join the country. The country comes first and the
  // friends follow in the order of the enemy's wars, but only who is listed
  // is pinned here.


  CHECK( Friends.GetSize() == 3 );
  CHECK( Friends.Contains( Self._TagRef ) );
  CHECK( Friends.Contains( Friend0._TagRef ) );
  CHECK( Friends.Contains( Friend1._TagRef ) );
}
