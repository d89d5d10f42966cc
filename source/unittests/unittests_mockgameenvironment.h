#pragma once
// A mock game world for self-checks of code written against the game
// interfaces (ICurrentGameState, ICountryDatabase, ICountryTagRef, ICountry,
// IDiplomacyStatus, IRelation, IRelationStatus), so it runs without a loaded
// game. A test case builds, as locals and in this order:
//
//   CMockGameEnvironment Environment;                  // one per thread
//   CMockCountry Self(Environment, "SLF", 1);          // index = link index
//   CMockCountry Enemy(Environment, "ENM", 2);         //   = database index
//   Self.MakeMockWar(Enemy);                           // or MakeMockRelation
//   ... call the code under test with Self._TagRef, Enemy._TagRef ...
//
// and leaving the scope destroys the countries, last built first, then the
// environment.
//
// A country starts at peace and outside any faction: its diplomacy answers
// IsAtWar (any mode) from its enemies at war, which start empty, and that it
// leads no faction. A relation (MakeMockRelation) gives a relation status
// without war, access, subject, overlord or friendly ties and no common
// faction or faction membership; a war (MakeMockWar) the same with the war
// relation, and lists the enemy among the enemies at war. A test case adds
// its own stubs over these (RelationStatusTo reaches a relation's status).
//
// Stubs behave as the game's self-checks have always relied on:
//   - a standing stub answers every matching call;
//   - a single-answer stub (CSingleAnswer) answers its first matching call and
//     reports any later one as an unexpected call;
//   - of the stubs whose arguments match a call, the newest answers, and an
//     older one is never consulted, even when the newest has used its single
//     answer. Every stub here is therefore a trompeloeil ALLOW_CALL, which
//     never retires, and single answers count their calls themselves;
//   - a call that no stub matches is an unexpected call, which fails the
//     running test case (the mock framework reports into Catch2).
// Stubs returning references return the live objects (_ActiveRelations
// itself, so relations added later are seen).
//
// Ownership: a stub is a trompeloeil expectation and must die before the mock
// it sits on. The environment owns its own stubs; each mock country owns every
// stub it or its relations added, also those on the environment's mocks, and
// drops them first thing in its destructor. A country's answers on the
// environment's mocks therefore end with the country.

#include "diplomacy/idiplomacystatus.h"
#include "diplomacy/irelation.h"
#include "diplomacy/irelationstatus.h"
#include "icountry.h"
#include "icountrydatabase.h"
#include "icountrytag.h"
#include "icurrentgamestate.h"
#include "qor_core/qor_robin_hood_table.h"
#include "qor_core/qor_scopedptr.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <trompeloeil.hpp>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Reports about tag references name the tag object they point at; asking the
// tag itself could be one more unexpected call inside the report.
namespace trompeloeil
{
template <>
struct printer<ICountryTagRef>
{
  static void print(std::ostream& os, const ICountryTagRef& Tag)
  {
    os << "tag reference to " << static_cast<const void*>(Tag.GetReferredTag());
  }
};
} // namespace trompeloeil

class CMockICurrentGameState : public ICurrentGameState
{
public:
  MAKE_CONST_MOCK0(IsInitialized, bool(), override);
  MAKE_CONST_MOCK1(GetCountry, const ICountry&(const ICountryTagRef&), override);
  MAKE_MOCK1(AccessCountry, ICountry&(const ICountryTagRef&), override);
  MAKE_CONST_MOCK1(FindCountryLinkIndexFromTag, int(const CString&), override);
  MAKE_CONST_MOCK1(FindCountryLinkIndexFromCountryIndex, int(int), override);
  MAKE_CONST_MOCK1(GetCountryLinkIndexValue, int(int), override);
  MAKE_CONST_MOCK1(GetCountryLinkTagValue, CString(int), override);
};

class CMockICountryDatabase : public ICountryDatabase
{
public:
  MAKE_CONST_MOCK0(IsInitialized, bool(), override);
  MAKE_CONST_MOCK1(FindIndexOfTag, int(const CString&), override);
  MAKE_CONST_MOCK1(GetTagAt, CCountryTag(int32_t), override);
  MAKE_CONST_MOCK1(GetTagStringAt, const CString&(int32_t), override);
  MAKE_CONST_MOCK0(GetMaxNumberOfTags, int32_t(), override);
};

class CMockICountryTag : public ICountryTag
{
public:
  MAKE_CONST_MOCK0(GetIndex, int(), override);
  MAKE_CONST_MOCK0(GetTag, CString(), override);
  MAKE_CONST_MOCK0(GetCountry, const ICountry&(), override);
};

class CMockICountry : public ICountry
{
public:
  MAKE_CONST_MOCK0(GetDiplomacyStatus, const IDiplomacyStatus&(), override);
};

using CMockRelationList = CQorArray<IRelation*, int>;

class CMockIDiplomacyStatus : public IDiplomacyStatus
{
public:
  MAKE_CONST_MOCK0(GetAllActiveRelations, const CMockRelationList&(), override);
  MAKE_CONST_MOCK1(HasSameNonNullFaction, bool(ICountryTagRef), override);
  MAKE_CONST_MOCK1(GetRelationStatus, const IRelationStatus*(ICountryTagRef), override);
  MAKE_CONST_MOCK1(IsAtWar, bool(int), override);
  MAKE_CONST_MOCK0(GetEnemiesAtWar, const CQorArray<CCountryTag>&(), override);
  MAKE_CONST_MOCK1(HasFactionMember, bool(ICountryTagRef), override);
  MAKE_CONST_MOCK0(IsFactionLeader, bool(), override);
};

class CMockIRelationStatus : public IRelationStatus
{
public:
  MAKE_CONST_MOCK0(HasWarRelation, bool(), override);
  MAKE_CONST_MOCK0(HasMilitaryAccess, bool(), override);
  MAKE_CONST_MOCK0(HasSecondAccess, bool(), override);
  MAKE_CONST_MOCK0(IsTargetSubject, bool(), override);
  MAKE_CONST_MOCK0(IsTargetOverlord, bool(), override);
  MAKE_CONST_MOCK0(HasFriendlyRelation, bool(), override);
  MAKE_CONST_MOCK0(CanImportFrom, bool(), override);
};

class CMockIRelation : public IRelation
{
public:
  MAKE_CONST_MOCK0(GetToken, LexerToken(), override);
  MAKE_CONST_MOCK1(GetOther, ICountryTagRef(ICountryTagRef), override);
};

// Stubs kept alive together; destroying or clearing removes them from their
// mocks, newest first.
class CMockStubs
{
public:
  CMockStubs() = default;
  CMockStubs(const CMockStubs&) = delete;
  CMockStubs& operator=(const CMockStubs&) = delete;
  ~CMockStubs() { Clear(); }

  void Keep(std::unique_ptr<trompeloeil::expectation> pStub) { _Stubs.push_back(std::move(pStub)); }
  void Clear()
  {
    while (!_Stubs.empty())
      _Stubs.pop_back();
  }

private:
  std::vector<std::unique_ptr<trompeloeil::expectation>> _Stubs;
};

// The counter behind a single-answer stub. Copies share it, so it can be
// captured by the stub's action:
//
//   const CSingleAnswer Once("Enemy._Diplomacy.GetAllActiveRelations()");
//   Enemy.Keep(NAMED_ALLOW_CALL(Enemy._Diplomacy, GetAllActiveRelations())
//                  .SIDE_EFFECT(Once.Take())
//                  .RETURN(*pRelations));
class CSingleAnswer
{
public:
  explicit CSingleAnswer(std::string sStub);

  // The first call passes; any later one is reported to the mock framework as
  // an unexpected call (fatal: under Catch2 it ends the test case).
  void Take() const;

private:
  struct SState
  {
    std::string sStub;
    bool bTaken = false;
  };
  std::shared_ptr<SState> _pState;
};

// Makes the mock framework report into the running Catch2 test case: an
// unexpected call fails it, a matched call adds nothing to its assertions.
// Idempotent; the environment calls it.
void BindMockFrameworkToTestRun();

class CMockGameEnvironment
{
public:
  CMockGameEnvironment();
  ~CMockGameEnvironment();
  CMockGameEnvironment(const CMockGameEnvironment&) = delete;
  CMockGameEnvironment& operator=(const CMockGameEnvironment&) = delete;

  // Write into the calling thread's environment, which must exist.
  static void SetCurrentGameStateMock(CMockICurrentGameState* pMock);
  static void SetCountryDatabaseMock(CMockICountryDatabase* pMock);
  static void ClearInstance();
  // The calling thread's environment, or null.
  static CMockGameEnvironment* GetInstance() { return _pInstance; }

  CMockICurrentGameState* _pCurrentGameStateMock;
  CMockICountryDatabase* _pCountryDatabaseMock;
  CMockICurrentGameState _CurrentGameState;
  CMockICountryDatabase _CountryDatabase;

private:
  // Declared after the mocks, so they go first.
  CMockStubs _Stubs;

  static thread_local CMockGameEnvironment* _pInstance;
};

// The mocks of one country's relation to one other country.
struct SRelationComponents
{
  CMockIRelationStatus _RelationStatus;
  CMockIRelation _WarRelation;
};

TScopedPtr<SRelationComponents> CreateRelationComponents();

// Two tag references are one key when their tags give the same index, and the
// index is the hash.
struct SCountryTagRefIndexHash
{
  uint32_t operator()(const ICountryTagRef& Tag) const { return static_cast<uint32_t>(Tag.GetIndex()); }
};

class CMockCountry
{
public:
  // Registers the country's answers with the environment, which must outlive
  // the country.
  CMockCountry(CMockGameEnvironment& Environment, const CString& sTag, int nIndex);
  ~CMockCountry();
  CMockCountry(const CMockCountry&) = delete;
  CMockCountry& operator=(const CMockCountry&) = delete;

  // Both directions: this country's view of Other, then Other's of this one.
  void MakeMockRelation(CMockCountry& Other);
  void MakeMockWar(CMockCountry& Other);
  // One direction: this country's view of Other.
  void MakeMockRelationTo(CMockCountry& Other);
  void MakeMockWarTo(CMockCountry& Other);

  // The status of this country's relation to Other, made by MakeMockRelation
  // or MakeMockWar (a new, unstubbed one otherwise).
  CMockIRelationStatus& RelationStatusTo(const CMockCountry& Other)
  {
    return FindOrAddRelationComponents(Other)._RelationStatus;
  }

  // Keeps a test case's own stub for as long as the country lives.
  void Keep(std::unique_ptr<trompeloeil::expectation> pStub) { _Stubs.Keep(std::move(pStub)); }

  CMockICountry _Country;
  CMockICountryTag _Tag;
  ICountryTagRef _TagRef;
  CMockIDiplomacyStatus _Diplomacy;
  CQorRobinHoodTable<ICountryTagRef, TScopedPtr<SRelationComponents>, SCountryTagRefIndexHash> _Relations;
  CQorArray<IRelation*, int> _ActiveRelations;
  // As CCountryTag(index) of each enemy.
  CQorArray<CCountryTag> _EnemiesAtWar;

private:
  // The stored components for Other: an existing record stays, a new one is
  // made only for a new index.
  SRelationComponents& FindOrAddRelationComponents(const CMockCountry& Other);
  // The answers of a relation without war: no access, subject, overlord,
  // friendly relation or faction membership.
  void StubPeacefulTies(SRelationComponents& RelationComponents, CMockCountry& Other);

  CMockStubs _Stubs;
};
