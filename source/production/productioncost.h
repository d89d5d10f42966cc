#pragma once
// SProductionCost: what one unit of equipment costs to produce: the
// production cost and a short list of strategic resources with the amount
// each unit needs, in the order they were added, each resource at most once
// (names compared without case, strategicresource.h).
//
// A design builds its own from its type's cost and resources, its upgrade
// levels and its modules, then trims the list to the number of resources a
// design may need:
//
//   SProductionCost Cost = Type.GetCost();
//   Cost.AddResources(UpgradeResources);
//   Cost.TrimResources(NDefines::NProduction::MAX_EQUIPMENT_RESOURCES_NEED, true);
//
// Trimming removes the smallest amount (the first of equal ones) until the
// list is short enough, keeping the others' order; rounding then cuts every
// amount to its whole part (2.9 to 2, -1.5 to -1), keeping entries that
// become 0.
//
// A resource that the strategic resource database does not know is a
// programming error ("Resource.IsValid()"); its amount then goes to an entry
// of the database's null resource.
//
// A value type; its owner (a type, module, design or a caller's temporary)
// uses it on one thread.

#include "strategicresource.h"

#include "qor_core/fixed.h"
#include "qor_core/qorarray.h"

#include <cstdint>

struct SProductionCost
{
  // The listed amount of the entry's resource, appended at 0 when missing.
  CFixedPoint& GetOrAddResource(const SResourcePoolEntry& Resource);
  // The listed amount; 0 when missing.
  CFixedPoint GetResource(const SResourcePoolEntry& Resource) const;
  // Stores a non-zero amount; 0 removes the resource from the list.
  void SetResource(const SResourcePoolEntry& Resource, CFixedPoint Amount);
  // Adds the entry's amount to its resource's.
  void AddResource(const SResourcePoolEntry& Resource);
  void AddResources(const CQorArray<SResourcePoolEntry>& Resources);
  // The other's cost and resources added to these.
  void Add(const SProductionCost& Other);
  void TrimResources(int32_t nMaxCount, bool bRound);

  CFixedPoint _Cost;
  CQorArray<SResourcePoolEntry> _Resources;

private:
  SResourcePoolEntry* Find(const SResourcePoolEntry& Resource);
};
