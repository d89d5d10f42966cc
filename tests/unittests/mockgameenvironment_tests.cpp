#include "unittests/unittests_mockgameenvironment.h"

#include "diplomacy/warblob.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct SMockFailure
{
  std::string sMessage;
};

// Takes the mock framework's reports while in scope: a fatal one (an
// unexpected call) throws SMockFailure out of the mocked call instead of
// failing the test case, so a test can state that a call must be refused.
class CMockReportCapture
{
public:
  CMockReportCapture()
  {
    BindMockFrameworkToTestRun();
    _Previous = trompeloeil::set_reporter(
        [this](trompeloeil::severity Severity, const char*, unsigned long, const std::string& sMessage) {
          _Reports.push_back(sMessage);
          if (Severity == trompeloeil::severity::fatal)
            throw SMockFailure{sMessage};
        });
  }
  ~CMockReportCapture() { trompeloeil::set_reporter(std::move(_Previous)); }
  CMockReportCapture(const CMockReportCapture&) = delete;
  CMockReportCapture& operator=(const CMockReportCapture&) = delete;

  // Whether Call was refused as an unexpected call (and nothing else was
  // reported on the way).
  bool Refuses(const std::function<void()>& Call)
  {
    const size_t nBefore = _Reports.size();
    try
    {
      Call();
    }
    catch (const SMockFailure&)
    {
      return _Reports.size() == nBefore + 1;
    }
    return false;
  }

  std::vector<std::string> _Reports;

private:
  trompeloeil::reporter_func _Previous;
};

bool Contains(const std::string& sText, const std::string& sPart) { return sText.find(sPart) != std::string::npos; }
} // namespace

TEST_CASE("CMockGameEnvironment: both mocks are initialised, any number of times", "[mockgameenvironment]")
{
  CMockGameEnvironment Environment;
  REQUIRE(Environment._pCurrentGameStateMock == &Environment._CurrentGameState);
  REQUIRE(Environment._pCountryDatabaseMock == &Environment._CountryDatabase);
  for (int i = 0; i < 3; ++i)
  {
    CHECK(Environment._CurrentGameState.IsInitialized());
    CHECK(Environment._CountryDatabase.IsInitialized());
  }
  CMockCountry Self(Environment, "SLF", 1);
  CHECK(Environment._CurrentGameState.IsInitialized());
  CHECK(Environment._CountryDatabase.IsInitialized());
}

TEST_CASE("CMockGameEnvironment: one environment per thread", "[mockgameenvironment]")
{
  REQUIRE(CMockGameEnvironment::GetInstance() == nullptr);

  SECTION("one after the other on the same thread")
  {
    {
      CMockGameEnvironment First;
      CHECK(CMockGameEnvironment::GetInstance() == &First);
    }
    CHECK(CMockGameEnvironment::GetInstance() == nullptr);
    CMockGameEnvironment Second;
    CHECK(CMockGameEnvironment::GetInstance() == &Second);
  }

  SECTION("a second one at the same time is reported and leaves the first in place")
  {
    CMockGameEnvironment First;
    {
      CAssertCapture Capture;
      CMockGameEnvironment Second;
      CHECK(Capture.Count("_pInstance == nullptr") == 1);
      CHECK(CMockGameEnvironment::GetInstance() == &First);
      // The second still has working mocks of its own, and the first's are untouched.
      CHECK(Second._pCurrentGameStateMock == &Second._CurrentGameState);
      CHECK(Second._CurrentGameState.IsInitialized());
      CHECK(First._pCurrentGameStateMock == &First._CurrentGameState);
    }
    CHECK(CMockGameEnvironment::GetInstance() == &First);
    CHECK(First._CountryDatabase.IsInitialized());
  }

  SECTION("environments on other threads do not see each other")
  {
    CMockGameEnvironment Main;
    CMockGameEnvironment* pSeenOnThread = &Main;
    bool bOwnOnThread = false;
    std::thread Other([&] {
      pSeenOnThread = CMockGameEnvironment::GetInstance();
      CMockGameEnvironment OnThread;
      bOwnOnThread = CMockGameEnvironment::GetInstance() == &OnThread;
    });
    Other.join();
    CHECK(pSeenOnThread == nullptr);
    CHECK(bOwnOnThread);
    CHECK(CMockGameEnvironment::GetInstance() == &Main);
  }

  CHECK(CMockGameEnvironment::GetInstance() == nullptr);
}

TEST_CASE("CMockCountry: answers the environment's lookups for its tag text and index", "[mockgameenvironment]")
{
  CMockGameEnvironment Environment;
  CMockCountry Self(Environment, "SLF", 1);
  CMockCountry Enemy(Environment, "ENM", 2);
  const CMockICurrentGameState& GameState = Environment._CurrentGameState;

  for (int i = 0; i < 2; ++i)
  {
    CHECK(Environment._CountryDatabase.FindIndexOfTag("SLF") == 1);
    CHECK(GameState.FindCountryLinkIndexFromTag("SLF") == 1);
    CHECK(GameState.FindCountryLinkIndexFromTag("ENM") == 2);
    CHECK(GameState.FindCountryLinkIndexFromCountryIndex(1) == 1);
    CHECK(GameState.GetCountryLinkIndexValue(2) == 2);
    CHECK(GameState.GetCountryLinkTagValue(1) == CString("SLF"));
    CHECK(&GameState.GetCountry(Self._TagRef) == &Self._Country);
    CHECK(&Environment._CurrentGameState.AccessCountry(Enemy._TagRef) == &Enemy._Country);
    CHECK(Self._TagRef.GetIndex() == 1);
    CHECK(Self._TagRef.GetCountryIndex() == 1);
    CHECK(Self._TagRef.GetTag() == CString("SLF"));
    CHECK(&Self._TagRef.GetCountry() == &Self._Country);
  }
  CHECK(Self._TagRef.GetReferredTag() == &Self._Tag);
}

TEST_CASE("CMockCountry: any tag object of the same index stands for the country", "[mockgameenvironment]")
{
  CMockGameEnvironment Environment;
  CMockCountry Self(Environment, "SLF", 1);

  CMockICountryTag OtherTag;
  CMockStubs Stubs;
  Stubs.Keep(NAMED_ALLOW_CALL(OtherTag, GetIndex()).RETURN(1));
  const ICountryTagRef OtherRef(OtherTag);

  CHECK(OtherRef == Self._TagRef);
  CHECK(&Environment._CurrentGameState.GetCountry(OtherRef) == &Self._Country);
}

TEST_CASE("CMockCountry: of two countries with one tag text or index, the later answers", "[mockgameenvironment]")
{
  CMockGameEnvironment Environment;
  CMockCountry First(Environment, "DUP", 5);
  CMockCountry Second(Environment, "DUP", 5);

  CHECK(&Environment._CurrentGameState.GetCountry(First._TagRef) == &Second._Country);
  CHECK(Environment._CountryDatabase.FindIndexOfTag("DUP") == 5);
}

TEST_CASE("CMockCountry: lookups that no country answers are unexpected calls", "[mockgameenvironment]")
{
  CMockGameEnvironment Environment;
  CMockReportCapture Capture;
  std::vector<std::string> Reports;
  {
    CMockCountry Self(Environment, "SLF", 1);
    const CMockICurrentGameState& GameState = Environment._CurrentGameState;

    CHECK(Capture.Refuses([&] { (void)GameState.FindCountryLinkIndexFromTag("XXX"); }));
    CHECK(Capture.Refuses([&] { (void)GameState.GetCountryLinkTagValue(7); }));
    CHECK(Capture.Refuses([&] { (void)Environment._CountryDatabase.FindIndexOfTag("slf"); }));
    CHECK(Capture.Refuses([&] { (void)Self._Diplomacy.HasSameNonNullFaction(Self._TagRef); }));
    CHECK(Contains(Capture._Reports.front(), "FindCountryLinkIndexFromTag"));
  }

  // The country's answers went with it.
  CHECK(Capture.Refuses([&] { (void)Environment._CountryDatabase.FindIndexOfTag("SLF"); }));
}

TEST_CASE("CMockCountry: single answers are given once, and the newest stub decides", "[mockgameenvironment]")
{
  CMockGameEnvironment Environment;
  CMockCountry Self(Environment, "SLF", 1);
  CMockReportCapture Capture;

  SECTION("the diplomacy status")
  {
    CHECK(&Self._Country.GetDiplomacyStatus() == &Self._Diplomacy);
    CHECK(Capture.Refuses([&] { (void)Self._Country.GetDiplomacyStatus(); }));
    CHECK(Contains(Capture._Reports.back(), "_Country.GetDiplomacyStatus()"));
  }

  SECTION("the active relations")
  {
    CHECK(&Self._Diplomacy.GetAllActiveRelations() == &Self._ActiveRelations);
    CHECK(Capture.Refuses([&] { (void)Self._Diplomacy.GetAllActiveRelations(); }));
  }

  SECTION("a test case's own stub answers before the constructor's, and only once")
  {
    CMockRelationList Own;
    const CMockRelationList* pOwn = &Own;
    const CSingleAnswer Once("Self._Diplomacy.GetAllActiveRelations() (test)");
    Self.Keep(NAMED_ALLOW_CALL(Self._Diplomacy, GetAllActiveRelations()).SIDE_EFFECT(Once.Take()).RETURN(*pOwn));

    CHECK(&Self._Diplomacy.GetAllActiveRelations() == &Own);
    // The constructor's answer is still unused, but an older stub is never consulted.
    CHECK(Capture.Refuses([&] { (void)Self._Diplomacy.GetAllActiveRelations(); }));
  }

  SECTION("a newer standing stub answers every call")
  {
    const IDiplomacyStatus* pDiplomacy = &Self._Diplomacy;
    Self.Keep(NAMED_ALLOW_CALL(Self._Country, GetDiplomacyStatus()).RETURN(*pDiplomacy));
    for (int i = 0; i < 3; ++i)
      CHECK(&Self._Country.GetDiplomacyStatus() == &Self._Diplomacy);
  }
}

TEST_CASE("CMockCountry: the active relations answer is the live list", "[mockgameenvironment]")
{
  CMockGameEnvironment Environment;
  CMockCountry Self(Environment, "SLF", 1);
  CMockCountry Enemy(Environment, "ENM", 2);

  const CMockRelationList& Relations = Self._Diplomacy.GetAllActiveRelations();
  CHECK(Relations.IsEmpty());
  Self.MakeMockWar(Enemy);
  CHECK(Relations.GetSize() == 1);
}

TEST_CASE("Mock relations: war and peace between two countries", "[mockgameenvironment]")
{
  CMockGameEnvironment Environment;
  CMockCountry A(Environment, "AAA", 1);
  CMockCountry B(Environment, "BBB", 2);

  SECTION("war in both directions")
  {
    A.MakeMockWar(B);
    for (CMockCountry* pFrom : {&A, &B})
    {
      CMockCountry& From = *pFrom;
      CMockCountry& To = pFrom == &A ? B : A;
      REQUIRE(From._ActiveRelations.GetSize() == 1);
      const IRelation& War = *From._ActiveRelations[0];
      CHECK(War.GetToken().GetToken() == 14346);
      CHECK(std::string(War.GetToken().GetString()) == "war_relation");
      CHECK(War.GetOther(From._TagRef) == To._TagRef);
      CHECK(War.GetOther(To._TagRef) == From._TagRef);
      const IRelationStatus* pStatus = From._Diplomacy.GetRelationStatus(To._TagRef);
      REQUIRE(pStatus != nullptr);
      CHECK(pStatus->HasWarRelation());
      CHECK_FALSE(From._Diplomacy.HasSameNonNullFaction(To._TagRef));
    }
    // One war relation per direction, each in its own country's list.
    CHECK(A._ActiveRelations[0] != B._ActiveRelations[0]);
  }

  SECTION("peace in both directions")
  {
    A.MakeMockRelation(B);
    CHECK_FALSE(A._Diplomacy.GetRelationStatus(B._TagRef)->HasWarRelation());
    CHECK_FALSE(B._Diplomacy.GetRelationStatus(A._TagRef)->HasWarRelation());
    CHECK_FALSE(A._Diplomacy.HasSameNonNullFaction(B._TagRef));
    CHECK(A._ActiveRelations.IsEmpty());
    CHECK(B._ActiveRelations.IsEmpty());
  }

  SECTION("peace, then war: the first components record stays and now says war")
  {
    A.MakeMockRelation(B);
    const IRelationStatus* pPeace = A._Diplomacy.GetRelationStatus(B._TagRef);
    A.MakeMockWar(B);
    CHECK(A._Relations.GetSize() == 1);
    CHECK(A._Diplomacy.GetRelationStatus(B._TagRef) == pPeace);
    CHECK(pPeace->HasWarRelation());
    CHECK(A._ActiveRelations.GetSize() == 1);
  }

  SECTION("war twice lists the same war relation twice")
  {
    A.MakeMockWar(B);
    A.MakeMockWar(B);
    REQUIRE(A._ActiveRelations.GetSize() == 2);
    CHECK(A._ActiveRelations[0] == A._ActiveRelations[1]);
    CHECK(B._ActiveRelations.GetSize() == 2);
  }

  SECTION("one direction only")
  {
    A.MakeMockWarTo(B);
    CHECK(A._ActiveRelations.GetSize() == 1);
    CHECK(B._ActiveRelations.IsEmpty());
    CMockReportCapture Capture;
    CHECK(Capture.Refuses([&] { (void)B._Diplomacy.GetRelationStatus(A._TagRef); }));
  }

  SECTION("queries by another tag object of the same index")
  {
    A.MakeMockWar(B);
    CMockICountryTag OtherTag;
    CMockStubs Stubs;
    Stubs.Keep(NAMED_ALLOW_CALL(OtherTag, GetIndex()).RETURN(2));
    const ICountryTagRef OtherRef(OtherTag);
    CHECK(A._Diplomacy.GetRelationStatus(OtherRef)->HasWarRelation());
    CHECK(A._ActiveRelations[0]->GetOther(A._TagRef).GetIndex() == 2);
    CHECK(A._ActiveRelations[0]->GetOther(OtherRef) == A._TagRef);
  }

  SECTION("questions about a third country are unexpected calls")
  {
    CMockCountry C(Environment, "CCC", 3);
    A.MakeMockWar(B);
    CMockReportCapture Capture;
    CHECK(Capture.Refuses([&] { (void)A._Diplomacy.GetRelationStatus(C._TagRef); }));
    CHECK(Capture.Refuses([&] { (void)A._Diplomacy.HasSameNonNullFaction(C._TagRef); }));
    CHECK(Capture.Refuses([&] { (void)A._ActiveRelations[0]->GetOther(C._TagRef); }));
  }
}

TEST_CASE("Mock relations: wars, enemies and the ties a relation starts without", "[mockgameenvironment]")
{
  CMockGameEnvironment Environment;
  CMockCountry A(Environment, "AAA", 1);
  CMockCountry B(Environment, "BBB", 2);
  CMockCountry C(Environment, "CCC", 3);

  // At peace and outside any faction from the start.
  CHECK_FALSE(A._Diplomacy.IsAtWar(0));
  CHECK_FALSE(A._Diplomacy.IsAtWar(1));
  CHECK(A._Diplomacy.GetEnemiesAtWar().IsEmpty());
  CHECK_FALSE(A._Diplomacy.IsFactionLeader());

  A.MakeMockRelation(C);
  A.MakeMockWar(B);
  A.MakeMockWar(B);
  // The enemies: each once, and the answer is the live list.
  const CQorArray<CCountryTag>& Enemies = A._Diplomacy.GetEnemiesAtWar();
  REQUIRE(Enemies.GetSize() == 1);
  CHECK(Enemies[0].GetLinkIndex() == 2);
  CHECK(&Enemies == &A._EnemiesAtWar);
  CHECK(A._Diplomacy.IsAtWar(0));
  CHECK(B._Diplomacy.IsAtWar(1));
  CHECK_FALSE(C._Diplomacy.IsAtWar(0));

  // War or peace, a relation holds no further ties until a test case stubs
  // them over RelationStatusTo.
  for (CMockCountry* pOther : {&B, &C})
  {
    const IRelationStatus& Status = A.RelationStatusTo(*pOther);
    CHECK(&Status == A._Diplomacy.GetRelationStatus(pOther->_TagRef));
    CHECK_FALSE(Status.HasMilitaryAccess());
    CHECK_FALSE(Status.HasSecondAccess());
    CHECK_FALSE(Status.IsTargetSubject());
    CHECK_FALSE(Status.IsTargetOverlord());
    CHECK_FALSE(Status.HasFriendlyRelation());
    CHECK_FALSE(A._Diplomacy.HasFactionMember(pOther->_TagRef));
  }
  A.Keep(NAMED_ALLOW_CALL(A.RelationStatusTo(C), HasMilitaryAccess()).RETURN(true));
  CHECK(A._Diplomacy.GetRelationStatus(C._TagRef)->HasMilitaryAccess());
}

TEST_CASE("SWarBlob friends over the mocks", "[mockgameenvironment][SWarBlob]")
{
  CMockGameEnvironment Environment;
  CMockCountry Self(Environment, "SLF", 1);
  CMockCountry Enemy(Environment, "ENM", 2);

  SECTION("the country is listed once when the enemy's war names it")
  {
    Self.MakeMockWar(Enemy);
    CQorArray<ICountryTagRef> Friends;
    Friends.PushBack(Enemy._TagRef);
    SWarBlob::CalcWarBlobFriendsVersus(Self._TagRef, Enemy._TagRef, Friends);
    REQUIRE(Friends.GetSize() == 1);
    CHECK(Friends[0] == Self._TagRef);
  }

  SECTION("three friends, two of them at war: each diplomacy status is asked for once")
  {
    // Every country's single answers allow one look at its diplomacy.
    CMockCountry F3(Environment, "FR3", 3);
    CMockCountry F4(Environment, "FR4", 4);
    CMockCountry F5(Environment, "FR5", 5);
    for (CMockCountry* pFriend : {&F3, &F4, &F5})
    {
      Enemy.MakeMockWar(*pFriend);
      Self.MakeMockRelation(*pFriend);
    }
    F3.MakeMockWar(F4);
    F3.MakeMockRelation(F5);
    F4.MakeMockRelation(F5);

    CQorArray<ICountryTagRef> Friends;
    SWarBlob::CalcWarBlobFriendsVersus(Self._TagRef, Enemy._TagRef, Friends);
    REQUIRE(Friends.GetSize() == 2);
    CHECK(Friends[0] == Self._TagRef);
    CHECK(Friends[1] == F5._TagRef);
  }
}
