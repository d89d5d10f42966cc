#pragma once
// CTestWarDiplomacy: a diplomacy stand-in (CCountry::SetDiplomacyStandIn) for
// tests of what war changes: the country is at war (both IsAtWar modes) with
// the countries listed in Enemies, holds a war relation toward each of them
// and none toward anyone else, and its wars count as offensive and
// defensive as the flags say.
//
//   CTestWarDiplomacy War;
//   War.Enemies.insert(World.Tag("FRA").GetIndex());
//   War.bOffensive = true;
//   Germany.SetDiplomacyStandIn(&War);
//   ...
//   Germany.SetDiplomacyStandIn(nullptr);   // before War goes

#include "countrytag.h"
#include "diplomacy/idiplomacystatus.h"
#include "diplomacy/irelationstatus.h"

#include "qor_core/qorarray.h"

#include <set>

class CTestWarDiplomacy : public IDiplomacyStatus
{
public:
  std::set<int> Enemies; // country indices
  bool bOffensive = false;
  bool bDefensive = false;

  const CQorArray<IRelation*, int>& GetAllActiveRelations() const override { return _Relations; }
  bool HasSameNonNullFaction(ICountryTagRef /*Other*/) const override { return false; }
  const IRelationStatus* GetRelationStatus(ICountryTagRef Other) const override
  {
    return Enemies.count(Other.GetIndex()) != 0 ? &_AtWar : nullptr;
  }
  bool IsAtWar(int /*nMode*/) const override { return !Enemies.empty(); }
  const CQorArray<CCountryTag>& GetEnemiesAtWar() const override { return _NoTags; }
  bool HasFactionMember(ICountryTagRef /*Other*/) const override { return false; }
  bool IsFactionLeader() const override { return false; }
  bool HasOffensiveWarRelation() const override { return bOffensive; }
  bool HasDefensiveWarRelation() const override { return bDefensive; }

private:
  class CWarStatus : public IRelationStatus
  {
  public:
    bool HasWarRelation() const override { return true; }
    bool HasMilitaryAccess() const override { return false; }
    bool HasSecondAccess() const override { return false; }
    bool IsTargetSubject() const override { return false; }
    bool IsTargetOverlord() const override { return false; }
    bool HasFriendlyRelation() const override { return false; }
    bool CanImportFrom() const override { return false; }
  };

  CWarStatus _AtWar;
  CQorArray<IRelation*, int> _Relations;
  CQorArray<CCountryTag> _NoTags;
};
