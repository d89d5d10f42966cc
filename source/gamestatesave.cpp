// Writing the game state's block of a save (gamestate.h, "The save block").

#include "gamestate.h"

#include "country.h"
#include "difficulty_settings.h"
#include "diplomacy/faction.h"
#include "diplomacy/worldthreat.h"
#include "event.h"
#include "militaryidcounters.h"
#include "namespacemanager.h"
#include "selectiongroupwriter.h"
#include "sunkconvoyinfo.h"
#include "technology/technologysharinggroup.h"
#include "variables.h"

#include "karvanelib/id.h"
#include "karvanelib/sysconfig.h"
#include "qor_parser/writer.h"

#include "qor_core/thread/qor_atomic_tbb.h"

#include "tavo_tokens.h"

#include <algorithm>
#include <memory>

namespace
{
// Generated id types run from ID_TYPE_GENERATED_BASE to this one.
constexpr int32_t ID_TYPE_GENERATED_LAST = 9422;
constexpr int32_t NUM_GENERATED_ID_TYPES = ID_TYPE_GENERATED_LAST - ID_TYPE_GENERATED_BASE + 1;

// An event's id as saves name it: its namespaced text, bare, or the plain
// number of an event outside the namespaces.
void WriteEventId(CWriter& Writer, int32_t nKey, const CEvent& Event)
{
  const int32_t nId = Event.GetId().GetID();
  if (nId >= NAMESPACED_ID_BASE)
    Writer.WriteString(nKey, FormatNamespacedId(nId), true);
  else
    Writer.WriteInt(nKey, nId);
}

bool IsEventIdBefore(const CEvent* pLeft, const CEvent* pRight)
{
  return pLeft->GetId().GetID() < pRight->GetId().GetID();
}
} // namespace

void CGameState::WriteMembers(CWriter& Writer)
{
  WriteCounters(Writer);
  WriteSettings(Writer);
  WriteIdCounters(Writer);
  WriteEvents(Writer);
  WriteGroupsAndThreat(Writer);
  WriteRecords(Writer);
}

void CGameState::WriteCounters(CWriter& Writer)
{
  Writer.WriteInt(_speed_, _nGameSpeed);
  Writer.WriteInt(_game_unique_seed_, static_cast<int32_t>(_nGameUniqueSeed));
  Writer.WriteString(_game_unique_id_, _GameUniqueId);
  Writer.WriteInt(_multiplayer_random_seed_, static_cast<int32_t>(CSysConfig::GetRandomSeed()));
  Writer.WriteInt(_multiplayer_random_count_, CSysConfig::GetRandomCount());
  Writer.WriteUnsigned(_debug_current_ref_id_, static_cast<uint32_t>(GetCurrentReferenceCounter()));
  Writer.WriteInt(_order_index_, AtomicGet(GetOrderIndexCounter()));
  Writer.WriteInt(_front_index_, AtomicGet(GetFrontIndexCounter()));
  Writer.WriteInt(_theatre_index_, AtomicGet(GetTheatreIndexCounter()));
  Writer.WriteInt(_navy_id_, _nNavyId);
  Writer.WriteInt(_land_combat_id_, _nLandCombatId);
}

void CGameState::WriteSettings(CWriter& Writer)
{
  for (CSavedEventTarget& Target : _SavedEventTargets)
    Writer.WriteObject(_saved_event_target_, Target);
  Writer.WriteObject(_gameplaysettings_, _GamePlaySettings);
  Writer.WriteObject(_start_date_, _StartDate);
  if (!_ToBeDeleted.IsEmpty())
    WriteCIDList(Writer, _to_be_deleted_, _ToBeDeleted);
  if (_bTutorial)
    Writer.WriteInt(_tutorial_chapter_, _nTutorialChapter);
  Writer.WriteIndentedKey(_difficulty_settings_);
  Writer.BeginBlock();
  for (CDifficultySettingItem* pItem : _DifficultySettingItems)
    if (pItem->GetMultiplier().GetRaw() > 0)
      Writer.WriteObject(_difficulty_, *pItem);
  Writer.EndBlock();
}

void CGameState::WriteIdCounters(CWriter& Writer)
{
  auto pHighest = std::make_unique<CID[]>(NUM_GENERATED_ID_TYPES);
  CollectHighestIds(pHighest.get(), NUM_GENERATED_ID_TYPES);
  for (int32_t i = 0; i < NUM_GENERATED_ID_TYPES; ++i)
    if (pHighest[i].GetID() != 0)
      WriteKeyCID(Writer, _id_, pHighest[i]);
}

void CGameState::WriteEvents(CWriter& Writer)
{
  CQorArray<const CEvent*> Fired;
  Fired.Reserve(static_cast<int32_t>(_FiredEvents.size()));
  for (const CEvent* pEvent : _FiredEvents)
    Fired.PushBack(pEvent);
  std::sort(Fired.GetIterStart(), Fired.GetIterEnd(), IsEventIdBefore);
  Writer.WriteIndentedKey(_fired_event_names_);
  Writer.BeginBlock();
  for (const CEvent* pEvent : Fired)
    WriteEventId(Writer, _id_, *pEvent);
  Writer.EndBlock();

  Writer.WriteIndentedKey(_pending_events_);
  Writer.BeginBlock();
  for (SPendingEvent& Pending : _PendingEvents)
  {
    Writer.WriteIndentedKey(_event_);
    Writer.BeginBlock();
    WriteEventId(Writer, _id_, *Pending._pEvent);
    Writer.WriteObject(_scope_, *Pending._pScope);
    Writer.WriteObject(_timeout_, Pending._Timeout);
    Writer.EndBlock();
  }
  Writer.EndBlock();
}

void CGameState::WriteGroupsAndThreat(CWriter& Writer)
{
  for (CFaction* pFaction : _Factions)
    Writer.WriteObject(_faction_, *pFaction);
  // The count is read anew for each country: writing changes nothing, but
  // the block must follow the countries as they are.
  for (int32_t i = 0; i < GetNumberOfCountries() && i < _GroupsInCountries.GetSize(); ++i)
  {
    if (!CSelectionGroupWriter::HasEntries(_GroupsInCountries[i]._Groups))
      continue;
    CSelectionGroupWriter Groups(_Countries[i]->GetTag(), _GroupsInCountries[i]._Groups);
    Writer.WriteObject(_selection_groups_, Groups);
  }
  if (!_UnitLeaders.IsEmpty())
    WriteCIDList(Writer, _unit_leader_, _UnitLeaders);
  Writer.WriteObject(_threat_, *_pWorldThreat);
  Writer.WriteObject(_variables_, *_pVariables);
}

void CGameState::WriteRecords(CWriter& Writer)
{
  if (!_SunkConvoys.IsEmpty())
  {
    Writer.WriteIndentedKey(_sunk_convoys_history_);
    Writer.BeginBlock();
    for (CSunkConvoyInfo* pInfo : _SunkConvoys)
      Writer.WriteObject(_sunk_convoy_, *pInfo);
    Writer.EndBlock();
  }
  Writer.WriteFixedPoint(_average_major_ic_, _AverageMajorIC);
  Writer.WriteString(_tension_scaling_base_country_, _TensionScalingBaseCountry.GetLinkTagText());
  for (CTechnologySharingGroup* pGroup : _TechnologySharingGroups)
    Writer.WriteObject(_tech_sharing_group_, *pGroup);
}
