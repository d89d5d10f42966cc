#pragma once
// IRelationStatus: everything between one country and another, seen from the
// first (IDiplomacyStatus::GetRelationStatus).

class IRelationStatus
{
public:
  virtual ~IRelationStatus() = default;

  // True while the pair holds a war relation that has not ended.
  virtual bool HasWarRelation() const = 0;
};
