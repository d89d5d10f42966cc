#pragma once
// CFaction: an alliance of countries led by one of them. The members are
// kept in a list whose first entry is the leader; no country is listed
// twice. Every member's diplomacy status points at the faction and every
// status that points at it belongs to a member: AddMember, RemoveMember,
// RemoveMemberDirect and ReleaseAllMembers keep both sides in step.
//
// The game state owns the factions: it creates them (CreateFaction, which
// points the leader's status at the new faction), removes the one whose last
// member left (RemoveFaction) and saves them (gamestate.h, "Settings and
// groups"). A faction is a reference object, registered under its id while
// the game state holds it.
//
// Removal moves the last member into the freed place, so the order of the
// members after the leader carries no meaning.
//
// So far a faction holds its name, members and the date its leader last
// changed. The ideology group with its rules and modifiers, the spy master,
// the re-checks of military access and theatres, the operatives released
// between members and the choice of a successor for a leaving leader (which
// weighs the members' factories and manpower) come with the subsystems that
// keep those; until then a leaving leader's place goes to the last member,
// as when no member qualifies as successor.
//
// Save form, one "faction" block per faction of the game state:
//
//   faction={
//       id={ id=17 type=4713 }
//       name="Allies"                  <- not in checksums
//       icon=0
//       members={ "ENG" "FRA" }        <- the leader first; only with members
//       faction_leader_change_date="1936.1.1.1"   <- unless the default date
//   }
//
// Reading points each member's status at the faction (without a faction
// date) and has the country recalculate. A tag that names no country is
// skipped; a country already in a faction, this one included, is refused
// (a reader error), so that statuses and member lists stay in step whatever
// the save holds. After the block the faction is registered under the id
// read (no later generated id is that one); an id another object holds
// already gets a new one.
//
// Main thread only, inside command execution or loading.

#include "countrytag.h"
#include "gamedate.h"

#include "karvanelib/id.h"

#include "qor_core/qorarray.h"
#include "qor_core/text.h"

class CCountry;

class CFaction : public CReferenceObject
{
public:
  // The leader alone; the leader change date is today. The leader's
  // diplomacy status is the creator's to set.
  CFaction(CCountry& Leader, const CString& sName);
  // Empty, for reading a saved faction.
  CFaction();
  ~CFaction() override;

  const CString& GetName() const { return _Name; }
  const CQorArray<CCountry*>& GetMembers() const { return _Members; }
  // Null for a faction without members.
  CCountry* GetLeader() const { return _Members.IsEmpty() ? nullptr : _Members[0]; }
  const CGameDate& GetLeaderChangeDate() const { return _LeaderChangeDate; }
  int32_t GetIcon() const { return _nIcon; }
  void SetIcon(int32_t nIcon) { _nIcon = nIcon; }
  // A member's tag equals the tag (same link or same country).
  bool HasMember(CCountryTag Tag) const;

  // Adds the country (reported when it is in a faction already, or a member
  // of this one; a member is not added twice): first when bAtFront and the
  // faction has members, else last; its status points here, its faction date
  // set when bSetFactionDate. With bWithSubjects its subjects, then the
  // governments in exile it hosts, follow (and theirs in turn).
  void AddMember(CCountry& Country, bool bRecalculateAccess, bool bAtFront, bool bSetFactionDate,
                 bool bWithSubjects, bool bRefreshSpyMaster, bool bReleaseOperatives);
  // Removes the country, its subjects and the governments in exile it hosts,
  // clearing their statuses (faction date today).
  void RemoveMemberDirect(CCountry& Country, bool bRecalculateAccess);
  // As RemoveMemberDirect; a leaving leader hands over first (see above).
  void RemoveMember(CCountry& Country, bool bRecalculateAccess);
  // Detaches every member: the last step before the faction is deleted.
  void ReleaseAllMembers();

  void WriteMembers(CWriter& Writer) override;
  void ReadMember(CReader& Reader, int32_t nToken) override;
  void InitPostRead() override;

private:
  void RemoveFromList(CCountryTag Tag);
  void WriteMemberList(CWriter& Writer);
  void ReadMemberList(CReader& Reader);

  CString _Name;
  CQorArray<CCountry*> _Members;
  CGameDate _LeaderChangeDate;
  int32_t _nIcon = 0;
};
