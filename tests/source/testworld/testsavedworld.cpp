#include "source/testworld/testsavedworld.h"

#include "country.h"
#include "diplomacy/faction.h"
#include "eventscope.h"
#include "graphics/eventtargetnames.h"
#include "militaryidcounters.h"
#include "namespacemanager.h"
#include "units/unit.h"
#include "variables.h"

#include "karvanelib/sysconfig.h"
#include "qor_localize/qor_localize.h"

#include "qor_core/blob.h"
#include "qor_core/memoryfile.h"

#include <algorithm>
#include <memory>

namespace
{
// A scope holding one country. Scopes are not returned by value: a copy of a
// scope that links to itself links to the source.
struct SCountryScope : CEventScope
{
  explicit SCountryScope(CCountryTag Tag) { SetCountry(Tag, true); }
};

// A fixed id: units are not saved yet, so a generated one would leave the
// highest generated id behind when a load deletes the unit.
constexpr CID QUEUED_UNIT_ID(90, 7);
} // namespace

CTestSavedWorld::SLanguage::SLanguage()
{
  LocalizeDestroyTables();
  LocalizeCreateTables();
  LocalizeSetCurrentLanguage("l_english");
}

CTestSavedWorld::SLanguage::~SLanguage() { LocalizeDestroyTables(); }

CTestSavedWorld::CTestSavedWorld()
{
  CNamespaceManager::Clear();
  CNamespaceManager::AddNamespace("save_test");
  _Difficulties.AddSetting(new CDifficultySetting("diff_strong", nullptr, CQorArray<CCountryTag>()));
  _Difficulties.AddSetting(new CDifficultySetting("diff_weak", nullptr, CQorArray<CCountryTag>()));
  _SharingGroups.AddTemplate(new CTechnologySharingGroupTemplate("share_west"));
  _SharingGroups.AddTemplate(new CTechnologySharingGroupTemplate("share_east"));
  Fill();
}

CTestSavedWorld::~CTestSavedWorld()
{
  // The queued unit belongs to no country: a game state that never deleted
  // it (no reset ran) leaves it to the world.
  if (CUnit* pUnit = dynamic_cast<CUnit*>(CReferenceObject::GetById(QUEUED_UNIT_ID)))
    GameState().DeleteUnit(pUnit, false);
  CNamespaceManager::Clear();
}

void CTestSavedWorld::Fill()
{
  CGameState& State = GameState();
  State.SetupNewGame();
  State.SetCurrentDate(CGameDate(CString("1936.3.4.5")));
  State.SetStartDate(CGameDate(CString("1936.1.1.1")));
  State.SetGameSpeed(3);
  State.SetGameUniqueId("4b1d8b8e-1c39-4c6a-9b2e-3f3f3f3f3f3f");
  State.SetTutorial(true, 4);
  State.AccessGamePlaySettings()._nDifficulty = 4;
  State.AccessGamePlaySettings()._nIronman = 1;
  State.FindDifficultySettingItem("diff_weak")->SetMultiplier(CFixedPoint::FromRaw(1500));
  State.SetSavedEventTarget(GetEventTargetNameIndex("save_target"), SCountryScope(_World.Tag("FRA")));
  State.AddFiredEvent(&_FiredFirst);
  State.AddFiredEvent(&_FiredSecond);
  State.AddPendingEvent(&_Asked, _World.Tag("ENG"), SCountryScope(_World.Tag("ENG")), CGameDate(CString("1936.4.1.1")));
  CFaction* pAllies = State.CreateFaction(_World.Tag("ENG"), "Allies");
  pAllies->AddMember(_World.Country("FRA"), false, false, true, false, false, false);
  CQorArray<SControlGroupData> Entries;
  Entries.PushBack(SControlGroupData())->_nProvince = 3;
  Entries.PushBack(SControlGroupData())->_Id = CID(61, 2);
  State.SetControlGroup(7, _World.Tag("GER"), Entries);
  State.SetControlGroup(0, _World.Tag("ITA"), Entries);
  State.AddWorldThreat(_World.Tag("GER"), CFixedPoint::FromRaw(12500), "THREAT_TEST", 5, _World.Tag("FRA"));
  State.AccessVariables().Set("saved_number", 4500);
  State.AddSunkConvoy(3, _World.Tag("GER"), _World.Tag("ENG"));
  State.SetAverageMajorIC(CFixedPoint::FromRaw(43250));
  State.SetTensionScalingBaseCountry(_World.Tag("ITA"));
  State.AddToTechnologySharingGroup(_World.Tag("GER"), "share_east");
  State.AddToTechnologySharingGroup(_World.Tag("ITA"), "share_east");
  State.NewNavyId();
  State.NewLandCombatId();
  State.NewLandCombatId();
  State.DeleteUnitNext(new CUnit(SELECTABLE_ARMY, _World.Tag("GER"), QUEUED_UNIT_ID));
  CSysConfig::SetRandomSeed(77);
  CSysConfig::SetRandomCount(5);
  AtomicSet(GetFrontIndexCounter(), 12);
}

std::string SaveGameState(CGameState& GameState, NScriptRoundTrip::EForm eForm, bool* pWritten)
{
  CBlob Blob;
  bool bWritten = false;
  {
    CMemoryFile File(&Blob, eForm == NScriptRoundTrip::EForm::Text ? 1 : 0, OPEN_WRITE, false);
    File.SetFileName("test.tavo");
    bWritten = GameState.Save(File, SSaveGameSettings());
  }
  if (pWritten != nullptr)
    *pWritten = bWritten;
  return std::string(reinterpret_cast<const char*>(Blob.GetData()), static_cast<size_t>(Blob.GetSize()));
}

bool LoadGameState(CGameState& GameState, const std::string& sBytes, NScriptRoundTrip::EForm eForm,
                   CCountryTag Player)
{
  std::unique_ptr<char[]> pBytes(new char[sBytes.size() + 1]);
  std::copy(sBytes.begin(), sBytes.end(), pBytes.get());
  CMemoryFile File(pBytes.get(), static_cast<int32_t>(sBytes.size()), eForm == NScriptRoundTrip::EForm::Text ? 1 : 0,
                   OPEN_READ, false);
  File.SetFileName("test.tavo");
  return GameState.Load(File, Player);
}
