// Reading the game state's block of a save (gamestate.h, "The save block").
// Saves are untrusted: a value of the wrong form is a reader error (reported
// after its member) and reading goes on with the next key; objects that name
// what this game does not have (an unknown event, a faction member already
// in a faction) are dropped with an error line.

#include "gamestate.h"

#include "country.h"
#include "difficulty_settings.h"
#include "diplomacy/faction.h"
#include "diplomacy/worldthreat.h"
#include "event.h"
#include "gamelogcategories.h"
#include "militaryidcounters.h"
#include "namespacemanager.h"
#include "selectiongroupwriter.h"
#include "sunkconvoyinfo.h"
#include "technology/technologysharinggroup.h"
#include "variables.h"

#include "karvanelib/id.h"
#include "karvanelib/sysconfig.h"
#include "qor_parser/qor_parser.h"
#include "qor_parser/reader.h"

#include "qor_core/log.h"
#include "qor_core/thread/qor_atomic_tbb.h"

#include "tavo_tokens.h"

#include <utility>

namespace
{
// A member whose value must be a block: anything else is reported and
// skipped, since reading statements without the "{" would take the
// enclosing block's.
bool RequireBlock(CReader& Reader)
{
  if (Reader.GetRight().GetType() == LEXER_TOKEN_OPEN_BRACE)
    return true;
  Reader.ErrorAndSkipValue("Expected start of block");
  return false;
}

bool ReadPlainInt(CReader& Reader, int32_t& nValue) { return !Reader.RefuseBlockValue() && Reader.ReadInt(nValue); }

// The event of an id, or null (logged) when this game has none.
const CEvent* FindSavedEvent(const CID& Id)
{
  const CEvent* pEvent = dynamic_cast<const CEvent*>(CReferenceObject::GetById(Id));
  if (pEvent == nullptr)
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_ERROR_CATEGORY), "Unknown event in save: %d", Id.GetID());
  return pEvent;
}

// A pending event as its block holds it.
struct SSavedPendingEvent
{
  CID _EventId;
  TScopedPtr<CEventScope> _pScope;
  CGameDate _Timeout;
};

bool ReadPendingEventMember(CReader& Reader, SSavedPendingEvent& Saved, int32_t nToken)
{
  switch (nToken)
  {
  case _id_:
    ReadNamespacedId(Saved._EventId, Reader, EVENT_ID_RULES);
    return true;
  case _scope_:
    if (RequireBlock(Reader))
    {
      Saved._pScope.Reset(new CEventScope(0));
      Reader.ReadObject(*Saved._pScope);
    }
    return true;
  case _timeout_:
    if (!Reader.RefuseBlockValue())
      Reader.ReadObject(Saved._Timeout);
    return true;
  default:
    return false;
  }
}
} // namespace

void CGameState::ReadMember(CReader& Reader, int32_t nToken)
{
  if (ReadCounter(Reader, nToken) || ReadSetting(Reader, nToken) || ReadEventsOrGroups(Reader, nToken) ||
      ReadRecord(Reader, nToken))
    return;
  CPersistent::ReadMember(Reader, nToken);
}

bool CGameState::ReadCounter(CReader& Reader, int32_t nToken)
{
  int32_t nValue = 0;
  switch (nToken)
  {
  case _speed_:
    if (ReadPlainInt(Reader, nValue))
      SetGameSpeed(nValue);
    return true;
  case _game_unique_seed_:
    if (ReadPlainInt(Reader, nValue))
      _nGameUniqueSeed = static_cast<uint32_t>(nValue);
    return true;
  case _game_unique_id_:
    if (!Reader.RefuseBlockValue())
      Reader.ReadString(_GameUniqueId);
    return true;
  case _multiplayer_random_seed_:
    if (ReadPlainInt(Reader, nValue))
      CSysConfig::SetRandomSeed(static_cast<uint32_t>(nValue));
    return true;
  case _multiplayer_random_count_:
    if (ReadPlainInt(Reader, nValue))
      CSysConfig::SetRandomCount(nValue);
    return true;
  case _debug_current_ref_id_:
  {
    // Never below an id already read: it would be handed out again.
    uint32_t nCounter = 0;
    if (!Reader.RefuseBlockValue() && Reader.ReadUnsigned(nCounter))
    {
      SetCurrentReferenceCounter(static_cast<int32_t>(nCounter));
      RaiseReferenceCounter(FindHighestGeneratedId());
    }
    return true;
  }
  case _order_index_:
    if (ReadPlainInt(Reader, nValue))
      AtomicSet(GetOrderIndexCounter(), nValue);
    return true;
  case _front_index_:
    if (ReadPlainInt(Reader, nValue))
      AtomicSet(GetFrontIndexCounter(), nValue);
    return true;
  case _theatre_index_:
    if (ReadPlainInt(Reader, nValue))
      AtomicSet(GetTheatreIndexCounter(), nValue);
    return true;
  case _navy_id_:
    ReadPlainInt(Reader, _nNavyId);
    return true;
  case _land_combat_id_:
    ReadPlainInt(Reader, _nLandCombatId);
    return true;
  case _id_:
  {
    // The highest id of a generated type: no later id may be given again.
    CID Id;
    ReadCID(Reader, Id);
    if (Id.IsGeneratedType())
      RaiseReferenceCounter(Id.GetID());
    return true;
  }
  default:
    return false;
  }
}

bool CGameState::ReadSetting(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _saved_event_target_:
    ReadSavedEventTarget(Reader);
    return true;
  case _gameplaysettings_:
    if (RequireBlock(Reader))
      Reader.ReadObject(_GamePlaySettings);
    return true;
  case _start_date_:
    if (!Reader.RefuseBlockValue())
      Reader.ReadObject(_StartDate);
    return true;
  case _to_be_deleted_:
  {
    CQorArray<CID> Ids;
    ReadCIDList(Reader, Ids);
    SetQueuedUnitDeletions(Ids);
    return true;
  }
  case _tutorial_chapter_:
    if (ReadPlainInt(Reader, _nTutorialChapter))
      _bTutorial = true;
    return true;
  case _difficulty_settings_:
    ReadDifficultySettings(Reader);
    return true;
  default:
    return false;
  }
}

bool CGameState::ReadEventsOrGroups(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _fired_event_names_:
    ReadFiredEvents(Reader);
    return true;
  case _pending_events_:
    ReadPendingEvents(Reader);
    return true;
  case _faction_:
    ReadFaction(Reader);
    return true;
  case _selection_groups_:
    ReadSelectionGroups(Reader);
    return true;
  case _unit_leader_:
    ReadUnitLeaders(Reader);
    return true;
  case _threat_:
    if (!RequireBlock(Reader))
      return true;
    Reader.ReadObject(*_pWorldThreat);
    // Also after a block with errors: the totals never come from the file.
    _pWorldThreat->InitPostRead();
    return true;
  case _variables_:
    if (RequireBlock(Reader))
      Reader.ReadObject(*_pVariables);
    return true;
  default:
    return false;
  }
}

bool CGameState::ReadRecord(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _sunk_convoys_history_:
    ReadSunkConvoys(Reader);
    return true;
  case _average_major_ic_:
    if (!Reader.RefuseBlockValue())
      Reader.ReadFixedPoint(_AverageMajorIC);
    return true;
  case _tension_scaling_base_country_:
  {
    CString sTag;
    if (Reader.RefuseBlockValue() || !Reader.ReadString(sTag))
      return true;
    const CCountryTag Tag = CCountryTag::FromString(sTag);
    _TensionScalingBaseCountry = Tag.GetLinkIndex() >= 0 ? Tag : CCountryTag();
    return true;
  }
  case _tech_sharing_group_:
    ReadTechnologySharingGroup(Reader);
    return true;
  default:
    return false;
  }
}

void CGameState::ReadSavedEventTarget(CReader& Reader)
{
  if (!RequireBlock(Reader))
    return;
  CSavedEventTarget Target;
  Reader.ReadObject(Target);
  if (Target.GetFlag() == 0)
  {
    Reader.AddError("Saved event target without a name");
    return;
  }
  for (CSavedEventTarget& Saved : _SavedEventTargets)
  {
    if (Saved.GetFlag() == Target.GetFlag())
    {
      Saved = Target;
      return;
    }
  }
  _SavedEventTargets.PushBack(Target);
}

void CGameState::ReadDifficultySettings(CReader& Reader)
{
  ReadKeyedRecord(Reader, *this,
                  [](CReader& R, CGameState& GameState, int32_t nToken)
                  {
                    if (nToken != _difficulty_)
                      return false;
                    if (!RequireBlock(R))
                      return true;
                    auto* pRead = new CDifficultySettingItem(CNullDifficultySetting::Get());
                    R.ReadObject(*pRead);
                    CDifficultySettingItem* pItem = pRead->GetSetting().IsReal()
                                                        ? GameState.FindDifficultySettingItem(pRead->GetKey())
                                                        : nullptr;
                    if (pItem != nullptr)
                      pItem->SetMultiplier(pRead->GetMultiplier());
                    else if (pRead->GetSetting().IsReal())
                      GameState._DifficultySettingItems.PushBack(std::exchange(pRead, nullptr));
                    delete pRead;
                    return true;
                  });
}

void CGameState::ReadFiredEvents(CReader& Reader)
{
  ReadKeyedRecord(Reader, *this,
                  [](CReader& R, CGameState& GameState, int32_t nToken)
                  {
                    if (nToken != _id_)
                      return false;
                    CID Id;
                    if (!ReadNamespacedId(Id, R, EVENT_ID_RULES))
                      return true;
                    if (const CEvent* pEvent = FindSavedEvent(Id))
                      GameState.AddFiredEvent(pEvent);
                    return true;
                  });
}

void CGameState::ReadPendingEvents(CReader& Reader)
{
  ReadKeyedRecord(Reader, *this,
                  [](CReader& R, CGameState& GameState, int32_t nToken)
                  {
                    if (nToken != _event_)
                      return false;
                    SSavedPendingEvent Saved;
                    if (!ReadKeyedRecord(R, Saved, ReadPendingEventMember) || Saved._pScope.IsNull())
                      return true;
                    const CEvent* pEvent = FindSavedEvent(Saved._EventId);
                    if (pEvent == nullptr)
                      return true;
                    // The country asked is the one the event fired for.
                    const CCountryTag Tag = Saved._pScope->GetCountryTag();
                    SPendingEvent* pEntry = GameState._PendingEvents.PushBack(SPendingEvent());
                    pEntry->_nId = ++GameState._nPendingEventCounter;
                    pEntry->_pEvent = pEvent;
                    pEntry->_pScope = std::move(Saved._pScope);
                    pEntry->_Tag = Tag;
                    pEntry->_Timeout = Saved._Timeout;
                    return true;
                  });
}

void CGameState::ReadFaction(CReader& Reader)
{
  if (!RequireBlock(Reader))
    return;
  auto* pFaction = new CFaction();
  Reader.ReadObject(*pFaction);
  if (pFaction->GetMembers().IsEmpty())
  {
    delete pFaction;
    return;
  }
  // Registered even when its block held errors: its members point at it.
  pFaction->InitPostRead();
  _Factions.PushBack(pFaction);
}

void CGameState::ReadSelectionGroups(CReader& Reader)
{
  if (!RequireBlock(Reader))
    return;
  CSelectionGroupWriter Groups;
  Reader.ReadObject(Groups);
  const int32_t nIndex = Groups.GetTag().GetLinkIndex() >= 0 ? Groups.GetTag().GetIndex() : -1;
  if (nIndex < 0 || nIndex >= _GroupsInCountries.GetSize())
  {
    Reader.AddError("Selection groups of an unknown country");
    return;
  }
  for (int32_t i = 0; i < NUM_CONTROL_GROUPS; ++i)
    _GroupsInCountries[nIndex]._Groups[i] = Groups.GetGroup(i);
}

void CGameState::ReadUnitLeaders(CReader& Reader)
{
  CQorArray<CID> Leaders;
  ReadCIDList(Reader, Leaders);
  if (Leaders.IsEmpty() || Leaders[0] != NOID)
  {
    Reader.AddError("Expected the null id first in the list of unit leaders");
    Leaders.Insert(0, NOID);
  }
  _UnitLeaders = std::move(Leaders);
}

void CGameState::ReadSunkConvoys(CReader& Reader)
{
  ReadKeyedRecord(Reader, *this,
                  [](CReader& R, CGameState& GameState, int32_t nToken)
                  {
                    if (nToken != _sunk_convoy_)
                      return false;
                    if (!RequireBlock(R))
                      return true;
                    auto* pInfo = new CSunkConvoyInfo();
                    GameState._SunkConvoys.PushBack(pInfo);
                    R.ReadObject(*pInfo);
                    return true;
                  });
}

void CGameState::ReadTechnologySharingGroup(CReader& Reader)
{
  if (!RequireBlock(Reader))
    return;
  auto* pGroup = new CTechnologySharingGroup();
  Reader.ReadObject(*pGroup);
  if (!pGroup->HasTemplate())
  {
    delete pGroup;
    return;
  }
  if (FindTechnologySharingGroup(pGroup->GetTemplate().GetId()) != nullptr)
  {
    Reader.AddError("Technology sharing group saved twice: " + pGroup->GetTemplate().GetId());
    delete pGroup;
    return;
  }
  _TechnologySharingGroups.PushBack(pGroup);
}
