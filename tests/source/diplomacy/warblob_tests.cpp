#include "diplomacy/warblob.h"

#include "diplomacy/idiplomacystatus.h"
#include "diplomacy/irelation.h"
#include "diplomacy/irelationstatus.h"
#include "diplomacy/warblob_friends.h"
#include "icountry.h"
#include "qor_parser/lexertoken.h"
#include "tavo_tokens.h"

#include <catch2/catch.hpp>

#include <memory>
#include <string>
#include <vector>

namespace
{
// A tiny world of countries behind the game interfaces, written by hand: each
// country is its own tag, country and diplomacy status; wars and guarantees
// are relation objects shared by both parties, as the game keeps them.
class CWorld;

class CRelationStatus : public IRelationStatus
{
public:
  bool HasWarRelation() const override { return _bWar; }
  // The friends step reads wars and factions only.
  bool HasMilitaryAccess() const override { return false; }
  bool HasSecondAccess() const override { return false; }
  bool IsTargetSubject() const override { return false; }
  bool IsTargetOverlord() const override { return false; }
  bool HasFriendlyRelation() const override { return false; }
  bool CanImportFrom() const override { return !_bWar; }
  bool _bWar = false;
};

class CRelation : public IRelation
{
public:
  CRelation(int nToken, ICountryTagRef First, ICountryTagRef Second) : _nToken(nToken), _First(First), _Second(Second)
  {
  }
  LexerToken GetToken() const override { return LexerToken(_nToken, ""); }
  ICountryTagRef GetOther(ICountryTagRef Party) const override { return Party == _First ? _Second : _First; }

private:
  int _nToken;
  ICountryTagRef _First;
  ICountryTagRef _Second;
};

class CCountry : public ICountryTag, public ICountry, public IDiplomacyStatus
{
public:
  CCountry(const CWorld& World, int nIndex) : _World(World), _nIndex(nIndex) {}

  int GetIndex() const override { return _nIndex; }
  CString GetTag() const override { return CString(std::to_string(_nIndex).c_str()); }
  const ICountry& GetCountry() const override { return *this; }

  const IDiplomacyStatus& GetDiplomacyStatus() const override
  {
    ++_nDiplomacyLookups;
    return *this;
  }

  const CQorArray<IRelation*, int>& GetAllActiveRelations() const override { return _ActiveRelations; }
  bool HasSameNonNullFaction(ICountryTagRef Other) const override;
  const IRelationStatus* GetRelationStatus(ICountryTagRef Other) const override;
  bool IsAtWar(int nMode) const override { return false; }
  const CQorArray<CCountryTag>& GetEnemiesAtWar() const override { return _NoEnemies; }
  bool HasFactionMember(ICountryTagRef Other) const override { return HasSameNonNullFaction(Other); }
  bool IsFactionLeader() const override { return false; }

  const CWorld& _World;
  int _nIndex;
  int _nFaction = 0; // 0: none
  CQorArray<IRelation*, int> _ActiveRelations;
  CQorArray<CCountryTag> _NoEnemies;
  std::vector<CRelationStatus> _Statuses; // by the other country's index
  mutable int _nDiplomacyLookups = 0;
};

class CWorld
{
public:
  explicit CWorld(int nCountries)
  {
    for (int i = 0; i < nCountries; ++i)
    {
      _Countries.push_back(std::make_unique<CCountry>(*this, i));
      _Countries.back()->_Statuses.resize(nCountries);
    }
  }

  ICountryTagRef Tag(int nIndex) const { return ICountryTagRef(*_Countries[nIndex]); }
  CCountry& Country(int nIndex) { return *_Countries[nIndex]; }
  const CCountry& Country(int nIndex) const { return *_Countries[nIndex]; }

  void AddWar(int nAttacker, int nDefender)
  {
    AddRelation(_war_relation_, nAttacker, nDefender);
    Country(nAttacker)._Statuses[nDefender]._bWar = true;
    Country(nDefender)._Statuses[nAttacker]._bWar = true;
  }
  void AddGuarantee(int nGuarantor, int nGuaranteed) { AddRelation(_guarantee_, nGuarantor, nGuaranteed); }

  // The friends as country indices, in list order.
  std::vector<int> FriendsOf(int nCountry, int nEnemy) const
  {
    CQorArray<ICountryTagRef> Friends;
    SWarBlob::CalcWarBlobFriendsVersus(Tag(nCountry), Tag(nEnemy), Friends);
    std::vector<int> Indices;
    for (const ICountryTagRef& Friend : Friends)
      Indices.push_back(Friend.GetIndex());
    return Indices;
  }

private:
  void AddRelation(int nToken, int nFirst, int nSecond)
  {
    _Relations.push_back(std::make_unique<CRelation>(nToken, Tag(nFirst), Tag(nSecond)));
    Country(nFirst)._ActiveRelations.PushBack(_Relations.back().get());
    Country(nSecond)._ActiveRelations.PushBack(_Relations.back().get());
  }

  std::vector<std::unique_ptr<CCountry>> _Countries;
  std::vector<std::unique_ptr<CRelation>> _Relations;
};

bool CCountry::HasSameNonNullFaction(ICountryTagRef Other) const
{
  return _nFaction != 0 && _nFaction == _World.Country(Other.GetIndex())._nFaction;
}

const IRelationStatus* CCountry::GetRelationStatus(ICountryTagRef Other) const
{
  return &_Statuses[Other.GetIndex()];
}

// Country 0 is the one the friends are gathered for, country 1 its enemy.
constexpr int SELF = 0;
constexpr int ENEMY = 1;
} // namespace

TEST_CASE("War-blob friends: the country alone when nobody else fights the enemy", "[SWarBlob][diplomacy]")
{
  CWorld World(3);
  World.AddGuarantee(ENEMY, 2); // not a war

  CQorArray<ICountryTagRef> Friends;
  Friends.PushBack(World.Tag(2));
  Friends.PushBack(World.Tag(2));
  SWarBlob::CalcWarBlobFriendsVersus(World.Tag(SELF), World.Tag(ENEMY), Friends);

  REQUIRE(Friends.GetSize() == 1);
  CHECK(Friends[0].GetIndex() == SELF);
}

TEST_CASE("War-blob friends: the enemy's opponents join in the order of its wars", "[SWarBlob][diplomacy]")
{
  CWorld World(5);
  World.AddWar(ENEMY, 3);
  World.AddGuarantee(ENEMY, 4);
  World.AddWar(2, ENEMY);
  World.AddWar(ENEMY, 4);

  CHECK(World.FriendsOf(SELF, ENEMY) == std::vector<int>{SELF, 3, 2, 4});
}

TEST_CASE("War-blob friends: the country's own war with the enemy and its own enemies are left out",
          "[SWarBlob][diplomacy]")
{
  CWorld World(4);
  World.AddWar(SELF, ENEMY);
  World.AddWar(ENEMY, 2);
  World.AddWar(ENEMY, 3);
  World.AddWar(SELF, 3); // fights the enemy, but the country too

  CHECK(World.FriendsOf(SELF, ENEMY) == std::vector<int>{SELF, 2});
}

TEST_CASE("War-blob friends: a country at war with the enemy twice is listed once", "[SWarBlob][diplomacy]")
{
  CWorld World(3);
  World.AddWar(ENEMY, 2);
  World.AddWar(2, ENEMY);

  CHECK(World.FriendsOf(SELF, ENEMY) == std::vector<int>{SELF, 2});
}

TEST_CASE("War-blob friends: of two friends at war, the faction decides who stays", "[SWarBlob][diplomacy]")
{
  // Friends 2 and 3 fight each other; 4 fights nobody but the enemy.
  struct SCase
  {
    int nFaction2;
    int nFaction3;
    std::vector<int> Expected;
  };
  const SCase Case = GENERATE(values<SCase>({
      {0, 0, {SELF, 4}},    // neither with the country: both go
      {1, 0, {SELF, 2, 4}}, // only 2 with the country: 3 goes
      {0, 1, {SELF, 4, 3}}, // only 3 with the country: 2 goes, the last friend fills its place
      {1, 1, {SELF, 4}},    // both with the country: both go
      {2, 2, {SELF, 4}},    // a faction of their own is not the country's
  }));
  CAPTURE(Case.nFaction2, Case.nFaction3);

  CWorld World(5);
  World.Country(SELF)._nFaction = 1;
  World.Country(2)._nFaction = Case.nFaction2;
  World.Country(3)._nFaction = Case.nFaction3;
  World.AddWar(ENEMY, 2);
  World.AddWar(ENEMY, 3);
  World.AddWar(ENEMY, 4);
  World.AddWar(2, 3);

  CHECK(World.FriendsOf(SELF, ENEMY) == Case.Expected);
}

TEST_CASE("War-blob friends: a chain of friends at war with each other all go", "[SWarBlob][diplomacy]")
{
  // 2 fights 3 and 3 fights 4: 2 and 4 are at peace but each is in a warring pair.
  CWorld World(6);
  for (int i = 2; i <= 5; ++i)
    World.AddWar(ENEMY, i);
  World.AddWar(2, 3);
  World.AddWar(3, 4);

  CHECK(World.FriendsOf(SELF, ENEMY) == std::vector<int>{SELF, 5});
}

TEST_CASE("War-blob friends: each country's diplomacy is looked up at most once", "[SWarBlob][diplomacy]")
{
  CWorld World(6);
  for (int i = 2; i <= 5; ++i)
    World.AddWar(ENEMY, i);
  World.AddWar(2, 5);
  World.AddWar(3, 4);

  CHECK(World.FriendsOf(SELF, ENEMY) == std::vector<int>{SELF});
  for (int i = 0; i < 6; ++i)
  {
    CAPTURE(i);
    CHECK(World.Country(i)._nDiplomacyLookups <= 1);
  }
}

TEST_CASE("War-blob friends: the list may hold the country and the enemy passed in", "[SWarBlob][diplomacy]")
{
  CWorld World(3);
  World.AddWar(ENEMY, 2);

  CQorArray<ICountryTagRef> Friends;
  Friends.PushBack(World.Tag(ENEMY));
  Friends.PushBack(World.Tag(SELF));
  SWarBlob::CalcWarBlobFriendsVersus(Friends[1], Friends[0], Friends);

  REQUIRE(Friends.GetSize() == 2);
  CHECK(Friends[0].GetIndex() == SELF);
  CHECK(Friends[1].GetIndex() == 2);
}

namespace
{
// The same algorithm over plain indices, as the game's own form reaches its
// countries: a policy with no interfaces at all.
struct SIndexWorld
{
  struct SRelation
  {
    bool bWar;
    int nFirst;
    int nSecond;
  };
  struct SDiplomacy
  {
    std::vector<SRelation> Relations;
    std::vector<int> AtWarWith;
    int nFaction = 0;
  };
  std::vector<SDiplomacy> Countries;
};

struct SIndexAccess
{
  using TCountry = int;
  using TDiplomacy = SIndexWorld::SDiplomacy;

  const SIndexWorld& World;

  const TDiplomacy& GetDiplomacy(int nCountry) const { return World.Countries[nCountry]; }
  const std::vector<SIndexWorld::SRelation>& GetActiveRelations(const TDiplomacy& Diplomacy) const
  {
    return Diplomacy.Relations;
  }
  bool IsWarRelation(const SIndexWorld::SRelation& Relation) const { return Relation.bWar; }
  int GetOther(const SIndexWorld::SRelation& Relation, int nParty) const
  {
    return Relation.nFirst == nParty ? Relation.nSecond : Relation.nFirst;
  }
  bool IsSameCountry(int a, int b) const { return a == b; }
  bool IsAtWar(const TDiplomacy& From, int nTo) const
  {
    for (int n : From.AtWarWith)
      if (n == nTo)
        return true;
    return false;
  }
  bool HasSameNonNullFaction(const TDiplomacy& From, int nTo) const
  {
    return From.nFaction != 0 && From.nFaction == World.Countries[nTo].nFaction;
  }
};
} // namespace

TEST_CASE("War-blob friends: the algorithm runs over any access policy", "[SWarBlob][diplomacy]")
{
  SIndexWorld World;
  World.Countries.resize(4);
  auto War = [&](int a, int b) {
    World.Countries[a].Relations.push_back({true, a, b});
    World.Countries[b].Relations.push_back({true, a, b});
    World.Countries[a].AtWarWith.push_back(b);
    World.Countries[b].AtWarWith.push_back(a);
  };
  War(1, 2);
  War(3, 1);
  War(2, 3);
  World.Countries[0].nFaction = 7;
  World.Countries[3].nFaction = 7;

  CQorArray<int> Friends;
  CalcWarBlobFriendsVersusWith(SIndexAccess{World}, 0, 1, Friends);

  REQUIRE(Friends.GetSize() == 2);
  CHECK(Friends[0] == 0);
  CHECK(Friends[1] == 3);
}
