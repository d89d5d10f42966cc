#pragma once
// Technology sharing groups: countries that research faster for every other
// member that already has a technology.
//
// CTechnologySharingGroupTemplate: the definition of a group, read from the
// game's data; CTechnologySharingGroupDatabase finds definitions by id (a
// table keyed by the id's 32-bit FNV-1 hash, ids compared byte for byte).
//
// CTechnologySharingGroup: a group of the running game, made by the game
// state the first time a country joins a group of that id (gamestate.h,
// "Settings and groups") and kept by it, also when it has no member left.
// Each member has an extra bonus of its own (0 when it joins). A member's
// research state lists the groups it belongs to (countrytechnology.h); the
// game state keeps both sides in step.
//
// Save form, one "tech_sharing_group" block per group of the game state:
//
//   tech_sharing_group={
//       id="us_research"
//       countries={ "GER" "ITA" }     <- only with members
//       bonuses={ 0.000 0.150 }       <- the members' own bonuses, in order
//   }
//
// Reading looks the definition up by id; a group whose id is unknown ("Invalid
// template id: <id>" in the error log) keeps no definition, and the game
// state drops it. A bonus list of another length than the members is
// refused ("Data for tech sharing country bonuses is corrupted") and the
// bonuses stay.
//
// So far a definition holds its id; the research bonus, the categories and
// the membership trigger come with research.

#include "countrytag.h"
#include "gameitemdatabase.h"

#include "qor_parser/persistent.h"

#include "qor_core/fixed.h"
#include "qor_core/qor_robin_hood_table.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>

class CTechnologySharingGroupTemplate
{
public:
  explicit CTechnologySharingGroupTemplate(const CString& sId) : _Id(sId) {}

  const CString& GetId() const { return _Id; }

private:
  CString _Id;
};

class CTechnologySharingGroupDatabase : public TGameItemDatabase<CTechnologySharingGroupDatabase>
{
public:
  CTechnologySharingGroupDatabase();
  ~CTechnologySharingGroupDatabase();

  // Takes the template over. An id already known keeps its first template;
  // the new one is deleted and null given.
  const CTechnologySharingGroupTemplate* AddTemplate(CTechnologySharingGroupTemplate* pTemplate);
  // The template of the id, or null.
  const CTechnologySharingGroupTemplate* FindTemplate(const CString& sId) const;

private:
  CQorArray<CTechnologySharingGroupTemplate*> _Templates; // owned, in order of addition
  CQorRobinHoodTable<CString, const CTechnologySharingGroupTemplate*> _TemplatesById;
};

class CTechnologySharingGroup : public CPersistent
{
public:
  // Without a definition: for reading a saved group.
  CTechnologySharingGroup() = default;
  explicit CTechnologySharingGroup(const CTechnologySharingGroupTemplate& Template);
  CTechnologySharingGroup(const CTechnologySharingGroup&) = delete;
  CTechnologySharingGroup& operator=(const CTechnologySharingGroup&) = delete;

  // False only for a group read with an unknown id.
  bool HasTemplate() const { return _pTemplate != nullptr; }
  // Only for a group with a definition (every group the game state keeps).
  const CTechnologySharingGroupTemplate& GetTemplate() const { return *_pTemplate; }
  const CQorArray<CCountryTag>& GetMembers() const { return _Members; }
  // The members' own bonuses, in member order.
  const CQorArray<CFixedPoint>& GetBonuses() const { return _Bonuses; }
  bool HasMember(CCountryTag Tag) const { return _Members.Contains(Tag); }

  // Appends the tag with a bonus of 0 unless it is a member.
  void AddMember(CCountryTag Tag);
  // The last member and its bonus take the place of the tag's.
  void RemoveMember(CCountryTag Tag);
  // The group's daily step (the game state's daily update, main thread).
  void DailyUpdate();

  void WriteMembers(CWriter& Writer) override;
  void ReadMember(CReader& Reader, int32_t nToken) override;

private:
  void ReadBonuses(CReader& Reader);

  const CTechnologySharingGroupTemplate* _pTemplate = nullptr;
  CQorArray<CCountryTag> _Members;
  CQorArray<CFixedPoint> _Bonuses;
};
