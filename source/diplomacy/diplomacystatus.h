#pragma once
// CDiplomacyStatus: a country's diplomatic state, owned by its CCountry.
//
// So far it keeps:
//   - the country's exile links: the country hosting it while it is a
//     government in exile, and the governments in exile it hosts. Both ends
//     are kept in step: a host lists exactly the countries whose host it is;
//   - its faction, which the faction operations (faction.h) set for every
//     member they add or remove, so that a faction's members and their
//     statuses always agree, and the date of its last change of faction;
//   - the caches the relations fill: its overlord, its subjects (in
//     country-index order) and the countries it is at war with. Until the
//     relations exist they stay empty.
// Relations, wars and the rest of a government in exile's state (legitimacy,
// donations, leaders) join it with the relations code; until then it answers
// the reads of IDiplomacyStatus from what it keeps: no relation status toward
// anyone, at war while its enemies list is not empty.
//
// Changed on the main thread only; the queries are read from every thread.

#include "diplomacy/idiplomacystatus.h"

#include "countrytag.h"
#include "gamedate.h"

#include "qor_core/fixed.h"

#include "qor_core/qorarray.h"

class CCountry;
class CFaction;

class CDiplomacyStatus : public IDiplomacyStatus
{
public:
  // Country: the owner, which outlives the status.
  explicit CDiplomacyStatus(CCountry& Country);
  CDiplomacyStatus(const CDiplomacyStatus&) = delete;
  CDiplomacyStatus& operator=(const CDiplomacyStatus&) = delete;

  // A government in exile exactly while a host is set.
  bool IsInExile() const { return _HostingUs.IsValid(); }
  CCountryTag GetHostingUs() const { return _HostingUs; }
  const CQorArray<CCountryTag>& GetHostedExiles() const { return _HostedExiles; }

  // The country goes into exile in Host: its former host, if any, stops
  // hosting it, and Host lists it. Host must be a valid tag of another
  // country (otherwise reported, nothing changes).
  void BecomeExile(CCountryTag Host);
  // A government in exile's legitimacy, kept in [0,
  // NCountry::GIE_MAX_LEGITIMACY]; the ratio is legitimacy / that maximum
  // (0 while the maximum is not positive). The exile operations that move it
  // join with the relations code.
  CFixedPoint GetLegitimacy() const { return _Legitimacy; }
  void SetLegitimacy(CFixedPoint Legitimacy);
  CFixedPoint GetLegitimacyRatio() const;

  // Ends every exile link of the country (annexation): it leaves its host's
  // list, and the exiles it hosts lose their host.
  void ClearExileLinks();

  // Drops everything the country holds toward others (the country's reset):
  // so far its exile links, on both ends.
  void Clear();

  // The faction, null when none.
  CFaction* GetFaction() const { return _pFaction; }
  bool HasFaction() const { return _pFaction != nullptr; }
  // Stores the faction (null: none); with bSetJoinDate the faction date
  // becomes today, also when leaving. Only the faction operations call it.
  void SetFaction(CFaction* pFaction, bool bSetJoinDate);
  const CGameDate& GetFactionJoinDate() const { return _FactionJoinDate; }

  // The overlord (the empty tag for none) and the subjects.
  CCountryTag GetOverlord() const { return _Overlord; }
  const CQorArray<CCountryTag>& GetSubjects() const { return _Subjects; }

  // IDiplomacyStatus.
  const CQorArray<IRelation*, int>& GetAllActiveRelations() const override { return _ActiveRelations; }
  bool HasSameNonNullFaction(ICountryTagRef Other) const override { return HasFactionMember(Other); }
  const IRelationStatus* GetRelationStatus(ICountryTagRef Other) const override { return nullptr; }
  // Mode 1 counts war relations, which the relations code keeps: none yet.
  bool IsAtWar(int nMode) const override { return nMode == 0 && !_EnemiesAtWar.IsEmpty(); }
  const CQorArray<CCountryTag>& GetEnemiesAtWar() const override { return _EnemiesAtWar; }
  bool HasFactionMember(ICountryTagRef Other) const override;
  bool IsFactionLeader() const override;

private:
  // Leaves the host's list (order of the rest kept) and clears the host.
  void LeaveHost();

  CCountry* _pCountry;
  CCountryTag _HostingUs;
  CFixedPoint _Legitimacy;
  CQorArray<CCountryTag> _HostedExiles;
  CFaction* _pFaction = nullptr; // not owned
  CGameDate _FactionJoinDate;
  CCountryTag _Overlord;
  CQorArray<CCountryTag> _Subjects;
  // Empty until the relations code keeps them.
  CQorArray<IRelation*, int> _ActiveRelations;
  CQorArray<CCountryTag> _EnemiesAtWar;
};
