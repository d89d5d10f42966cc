#pragma once
// CDiplomacyStatus: a country's diplomatic state, owned by its CCountry.
//
// So far it keeps the country's exile links: the country hosting it while it
// is a government in exile, and the governments in exile it hosts. Both ends
// are kept in step: a host lists exactly the countries whose host it is.
// Relations, wars, factions, subjects and the rest of a government in exile's
// state (legitimacy, donations, leaders) join it with the relations code;
// until then it answers the reads of IDiplomacyStatus as a country without
// relations: no relation status toward anyone, no war, no enemies, no
// faction.
//
// Changed on the main thread only; the queries are read from every thread.

#include "diplomacy/idiplomacystatus.h"

#include "countrytag.h"

#include "qor_core/qorarray.h"

class CCountry;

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
  // Ends every exile link of the country (annexation): it leaves its host's
  // list, and the exiles it hosts lose their host.
  void ClearExileLinks();

  // Drops everything the country holds toward others (the country's reset):
  // so far its exile links, on both ends.
  void Clear();

  // IDiplomacyStatus.
  const CQorArray<IRelation*, int>& GetAllActiveRelations() const override { return _ActiveRelations; }
  bool HasSameNonNullFaction(ICountryTagRef Other) const override { return false; }
  const IRelationStatus* GetRelationStatus(ICountryTagRef Other) const override { return nullptr; }
  bool IsAtWar(int nMode) const override { return false; }
  const CQorArray<CCountryTag>& GetEnemiesAtWar() const override { return _EnemiesAtWar; }
  bool HasFactionMember(ICountryTagRef Other) const override { return false; }
  bool IsFactionLeader() const override { return false; }

private:
  // Leaves the host's list (order of the rest kept) and clears the host.
  void LeaveHost();

  CCountry* _pCountry;
  CCountryTag _HostingUs;
  CQorArray<CCountryTag> _HostedExiles;
  // Empty until the relations code keeps them.
  CQorArray<IRelation*, int> _ActiveRelations;
  CQorArray<CCountryTag> _EnemiesAtWar;
};
