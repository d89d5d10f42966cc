#include "unittests/unittests_mockgameenvironment.h"

#include "qor_core/assert.h"
#include "qor_parser/lexertoken.h"
#include "tavo_tokens.h"

#include <catch2/catch.hpp>

#include <exception>
#include <utility>

thread_local CMockGameEnvironment* CMockGameEnvironment::_pInstance = nullptr;

void BindMockFrameworkToTestRun()
{
  // Not trompeloeil's own Catch2 adapter: it turns every matched call into a
  // passing REQUIRE, which would put the mocks' traffic into the report.
  static const bool s_bBound = [] {
    trompeloeil::set_reporter(
        [](trompeloeil::severity Severity, const char* pszFile, unsigned long nLine, const std::string& sMessage) {
          std::string sFailure = sMessage;
          if (nLine != 0)
            sFailure = std::string(pszFile) + ":" + std::to_string(nLine) + "\n" + sMessage;
          // Throwing while another exception unwinds would end the process.
          if (Severity == trompeloeil::severity::fatal && std::uncaught_exceptions() == 0)
            FAIL(sFailure);
          else
            FAIL_CHECK(sFailure);
        },
        [](const char*) {});
    return true;
  }();
  (void)s_bBound;
}

CSingleAnswer::CSingleAnswer(std::string sStub) : _pState(std::make_shared<SState>())
{
  _pState->sStub = std::move(sStub);
}

void CSingleAnswer::Take() const
{
  if (!_pState->bTaken)
  {
    _pState->bTaken = true;
    return;
  }
  trompeloeil::send_report<trompeloeil::specialized>(
      trompeloeil::severity::fatal, trompeloeil::location{},
      "Unexpected call of " + _pState->sStub + ": its single answer was given already");
}

CMockGameEnvironment::CMockGameEnvironment() : _pCurrentGameStateMock(nullptr), _pCountryDatabaseMock(nullptr)
{
  // A second environment on the thread leaves the first one the thread's
  // environment and stays on its own.
  QOR_ASSERT_IMPORTANT(_pInstance == nullptr);
  if (_pInstance == nullptr)
    _pInstance = this;

  try
  {
    BindMockFrameworkToTestRun();
    if (_pInstance == this)
    {
      SetCurrentGameStateMock(&_CurrentGameState);
      SetCountryDatabaseMock(&_CountryDatabase);
    }
    else
    {
      _pCurrentGameStateMock = &_CurrentGameState;
      _pCountryDatabaseMock = &_CountryDatabase;
    }
    CMockICurrentGameState& CurrentGameStateMock = *_pCurrentGameStateMock;
    CMockICountryDatabase& CountryDatabaseMock = *_pCountryDatabaseMock;
    _Stubs.Keep(NAMED_ALLOW_CALL(CurrentGameStateMock, IsInitialized()).RETURN(true));
    _Stubs.Keep(NAMED_ALLOW_CALL(CountryDatabaseMock, IsInitialized()).RETURN(true));
  }
  catch (...)
  {
    _Stubs.Clear();
    if (_pInstance == this)
      _pInstance = nullptr;
    throw;
  }
}

CMockGameEnvironment::~CMockGameEnvironment()
{
  _Stubs.Clear();
  if (_pInstance == this)
    _pInstance = nullptr;
}

void CMockGameEnvironment::SetCurrentGameStateMock(CMockICurrentGameState* pMock)
{
  QOR_ASSERT(_pInstance != nullptr);
  if (_pInstance != nullptr)
    _pInstance->_pCurrentGameStateMock = pMock;
}

void CMockGameEnvironment::SetCountryDatabaseMock(CMockICountryDatabase* pMock)
{
  QOR_ASSERT(_pInstance != nullptr);
  if (_pInstance != nullptr)
    _pInstance->_pCountryDatabaseMock = pMock;
}

void CMockGameEnvironment::ClearInstance() { _pInstance = nullptr; }

TScopedPtr<SRelationComponents> CreateRelationComponents()
{
  return TScopedPtr<SRelationComponents>(new SRelationComponents());
}

CMockCountry::CMockCountry(CMockGameEnvironment& Environment, const CString& sTag, int nIndex) : _TagRef(_Tag)
{
  // The stubs' actions copy what they capture; reference answers go through
  // pointers to the live objects.
  const ICountry* pCountry = &_Country;
  ICountry* pAccessCountry = &_Country;
  const IDiplomacyStatus* pDiplomacy = &_Diplomacy;
  const CQorArray<IRelation*, int>* pActiveRelations = &_ActiveRelations;
  const CQorArray<CCountryTag>* pEnemiesAtWar = &_EnemiesAtWar;

  _Stubs.Keep(NAMED_ALLOW_CALL(_Tag, GetTag()).RETURN(sTag));
  _Stubs.Keep(NAMED_ALLOW_CALL(_Tag, GetIndex()).RETURN(nIndex));
  _Stubs.Keep(NAMED_ALLOW_CALL(_Tag, GetCountry()).RETURN(*pCountry));
  const CSingleAnswer DiplomacyOnce(std::string("_Country.GetDiplomacyStatus() of ") + sTag.c_str());
  _Stubs.Keep(NAMED_ALLOW_CALL(_Country, GetDiplomacyStatus()).SIDE_EFFECT(DiplomacyOnce.Take()).RETURN(*pDiplomacy));
  const CSingleAnswer RelationsOnce(std::string("_Diplomacy.GetAllActiveRelations() of ") + sTag.c_str());
  _Stubs.Keep(NAMED_ALLOW_CALL(_Diplomacy, GetAllActiveRelations())
                  .SIDE_EFFECT(RelationsOnce.Take())
                  .RETURN(*pActiveRelations));
  _Stubs.Keep(NAMED_ALLOW_CALL(_Diplomacy, IsAtWar(trompeloeil::_)).RETURN(!pEnemiesAtWar->IsEmpty()));
  _Stubs.Keep(NAMED_ALLOW_CALL(_Diplomacy, GetEnemiesAtWar()).RETURN(*pEnemiesAtWar));
  _Stubs.Keep(NAMED_ALLOW_CALL(_Diplomacy, IsFactionLeader()).RETURN(false));

  QOR_ASSERT(Environment._pCurrentGameStateMock != nullptr && Environment._pCountryDatabaseMock != nullptr);
  if (Environment._pCurrentGameStateMock != nullptr)
  {
    CMockICurrentGameState& CurrentGameStateMock = *Environment._pCurrentGameStateMock;
    _Stubs.Keep(NAMED_ALLOW_CALL(CurrentGameStateMock, FindCountryLinkIndexFromTag(sTag)).RETURN(nIndex));
    _Stubs.Keep(NAMED_ALLOW_CALL(CurrentGameStateMock, FindCountryLinkIndexFromCountryIndex(nIndex)).RETURN(nIndex));
    _Stubs.Keep(NAMED_ALLOW_CALL(CurrentGameStateMock, GetCountryLinkTagValue(nIndex)).RETURN(sTag));
    _Stubs.Keep(NAMED_ALLOW_CALL(CurrentGameStateMock, GetCountryLinkIndexValue(nIndex)).RETURN(nIndex));
    _Stubs.Keep(NAMED_ALLOW_CALL(CurrentGameStateMock, GetCountry(_TagRef)).RETURN(*pCountry));
    _Stubs.Keep(NAMED_ALLOW_CALL(CurrentGameStateMock, AccessCountry(_TagRef)).RETURN(*pAccessCountry));
  }
  if (Environment._pCountryDatabaseMock != nullptr)
  {
    CMockICountryDatabase& CountryDatabaseMock = *Environment._pCountryDatabaseMock;
    _Stubs.Keep(NAMED_ALLOW_CALL(CountryDatabaseMock, FindIndexOfTag(sTag)).RETURN(nIndex));
  }
}

CMockCountry::~CMockCountry()
{
  // The stubs sit on the mocks below and on the environment's, and point at
  // the relation components.
  _Stubs.Clear();
  _ActiveRelations.ClearAndFree();
  _Relations.Reset();
}

SRelationComponents& CMockCountry::FindOrAddRelationComponents(const CMockCountry& Other)
{
  TScopedPtr<SRelationComponents> pNew = CreateRelationComponents();
  auto Found = _Relations.FindOrInsert(Other._TagRef, std::move(pNew));
  return *Found.first->GetValue();
}

void CMockCountry::MakeMockRelation(CMockCountry& Other)
{
  MakeMockRelationTo(Other);
  Other.MakeMockRelationTo(*this);
}

void CMockCountry::MakeMockWar(CMockCountry& Other)
{
  MakeMockWarTo(Other);
  Other.MakeMockWarTo(*this);
}

void CMockCountry::StubPeacefulTies(SRelationComponents& RelationComponents, CMockCountry& Other)
{
  CMockIRelationStatus& Status = RelationComponents._RelationStatus;
  _Stubs.Keep(NAMED_ALLOW_CALL(Status, HasMilitaryAccess()).RETURN(false));
  _Stubs.Keep(NAMED_ALLOW_CALL(Status, HasSecondAccess()).RETURN(false));
  _Stubs.Keep(NAMED_ALLOW_CALL(Status, IsTargetSubject()).RETURN(false));
  _Stubs.Keep(NAMED_ALLOW_CALL(Status, IsTargetOverlord()).RETURN(false));
  _Stubs.Keep(NAMED_ALLOW_CALL(Status, HasFriendlyRelation()).RETURN(false));
  _Stubs.Keep(NAMED_ALLOW_CALL(_Diplomacy, HasFactionMember(Other._TagRef)).RETURN(false));
}

void CMockCountry::MakeMockRelationTo(CMockCountry& Other)
{
  SRelationComponents& RelationComponents = FindOrAddRelationComponents(Other);
  const IRelationStatus* pRelationStatus = &RelationComponents._RelationStatus;

  StubPeacefulTies(RelationComponents, Other);
  _Stubs.Keep(NAMED_ALLOW_CALL(RelationComponents._RelationStatus, HasWarRelation()).RETURN(false));
  _Stubs.Keep(NAMED_ALLOW_CALL(_Diplomacy, GetRelationStatus(Other._TagRef)).RETURN(pRelationStatus));
  _Stubs.Keep(NAMED_ALLOW_CALL(_Diplomacy, HasSameNonNullFaction(Other._TagRef)).RETURN(false));
}

void CMockCountry::MakeMockWarTo(CMockCountry& Other)
{
  SRelationComponents& RelationComponents = FindOrAddRelationComponents(Other);
  const IRelationStatus* pRelationStatus = &RelationComponents._RelationStatus;
  const ICountryTagRef ThisTag = _TagRef;
  const ICountryTagRef OtherTag = Other._TagRef;
  const LexerToken WarToken = *FindStaticTokenById(_war_relation_);

  StubPeacefulTies(RelationComponents, Other);
  _Stubs.Keep(NAMED_ALLOW_CALL(RelationComponents._RelationStatus, HasWarRelation()).RETURN(true));
  _Stubs.Keep(NAMED_ALLOW_CALL(RelationComponents._WarRelation, GetToken()).RETURN(WarToken));
  _Stubs.Keep(NAMED_ALLOW_CALL(RelationComponents._WarRelation, GetOther(Other._TagRef)).RETURN(ThisTag));
  _Stubs.Keep(NAMED_ALLOW_CALL(RelationComponents._WarRelation, GetOther(_TagRef)).RETURN(OtherTag));
  _Stubs.Keep(NAMED_ALLOW_CALL(_Diplomacy, GetRelationStatus(Other._TagRef)).RETURN(pRelationStatus));
  _Stubs.Keep(NAMED_ALLOW_CALL(_Diplomacy, HasSameNonNullFaction(Other._TagRef)).RETURN(false));

  _ActiveRelations.PushBack(&RelationComponents._WarRelation);
  const CCountryTag EnemyTag(Other._TagRef.GetIndex());
  if (!_EnemiesAtWar.Contains(EnemyTag))
    _EnemiesAtWar.PushBack(CCountryTag(EnemyTag));
}
