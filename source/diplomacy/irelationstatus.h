#pragma once
// IRelationStatus: everything between one country and another, seen from the
// first (IDiplomacyStatus::GetRelationStatus).

class IRelationStatus
{
public:
  virtual ~IRelationStatus() = default;

  // True while the pair holds a war relation that has not ended (a war
  // relation whose ended flag is set answers false).
  virtual bool HasWarRelation() const = 0;
  // The first country may move its units through the other's territory.
  virtual bool HasMilitaryAccess() const = 0;
  // The weaker, second kind of access to the other's territory (the one the
  // access queries take only when asked for it).
  virtual bool HasSecondAccess() const = 0;
  // The other country is the first one's subject, respectively its overlord.
  virtual bool IsTargetSubject() const = 0;
  virtual bool IsTargetOverlord() const = 0;
  // The pair holds a friendly relation beyond faction and subject ties that
  // makes them allies.
  virtual bool HasFriendlyRelation() const = 0;
  // The first country may trade with the other: they are not at war, the
  // other's trade influence on the first is above zero and neither
  // embargoes the other.
  virtual bool CanImportFrom() const = 0;
};
