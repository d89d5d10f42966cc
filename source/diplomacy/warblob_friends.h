#pragma once
// The friends of a country against one enemy: the first step of every war
// blob (see warblob.h).
//
// The game reaches countries and relations through its own objects, the
// self-checks through the game interfaces over mocks; both run this one
// algorithm, over an access policy that says how a country's diplomacy and
// relations are reached:
//
//   struct SAccess
//   {
//     using TCountry = ...;    // a value naming a country (tag, tag reference)
//     using TDiplomacy = ...;  // a country's diplomatic state
//     const TDiplomacy& GetDiplomacy(const TCountry&) const;
//     <range of relations> GetActiveRelations(const TDiplomacy&) const;
//     bool IsWarRelation(const <relation>&) const;
//     TCountry GetOther(const <relation>&, const TCountry& Party) const;
//     bool IsSameCountry(const TCountry&, const TCountry&) const;
//     bool IsAtWar(const TDiplomacy& From, const TCountry& To) const;
//     bool HasSameNonNullFaction(const TDiplomacy& From, const TCountry& To) const;
//   };
//
// Each country's diplomacy is asked for once per call and kept: the mocks
// answer that question once per stub, and the game saves the lookups.

#include "qor_core/qorarray.h"

template <typename TAccess>
void CalcWarBlobFriendsVersusWith(const TAccess& Access, const typename TAccess::TCountry& Country,
                                  const typename TAccess::TCountry& Enemy,
                                  CQorArray<typename TAccess::TCountry>& Friends)
{
  using TCountry = typename TAccess::TCountry;
  using TDiplomacy = typename TAccess::TDiplomacy;

  // Copies first: the caller may pass elements of Friends itself.
  const TCountry Self = Country;
  const TCountry Foe = Enemy;
  Friends.Clear();
  Friends.PushBack(Self);

  const TDiplomacy& FoeDiplomacy = Access.GetDiplomacy(Foe);
  const bool bSelfIsFoe = Access.IsSameCountry(Self, Foe);
  const TDiplomacy* pSelfDiplomacy = bSelfIsFoe ? &FoeDiplomacy : nullptr;
  auto SelfDiplomacy = [&]() -> const TDiplomacy& {
    if (pSelfDiplomacy == nullptr)
      pSelfDiplomacy = &Access.GetDiplomacy(Self);
    return *pSelfDiplomacy;
  };

  for (const auto& Relation : Access.GetActiveRelations(FoeDiplomacy))
  {
    if (!Access.IsWarRelation(Relation))
      continue;
    TCountry Other = Access.GetOther(Relation, Foe);
    // A country is listed once, and never the enemy itself: two wars with the
    // same country, or a relation naming the enemy on both sides, must not
    // put a country twice on one side or on both.
    bool bListed = Access.IsSameCountry(Other, Foe);
    for (int i = 0; i < Friends.GetSize() && !bListed; ++i)
      bListed = Access.IsSameCountry(Other, Friends[i]);
    if (bListed)
      continue;
    if (Access.IsAtWar(SelfDiplomacy(), Other))
      continue;
    Friends.PushBack(std::move(Other));
  }

  // Friends that fight each other cannot share a side. Of such a pair the one
  // in the country's faction stays when exactly one of them is in it; both go
  // otherwise.
  const int nFriends = Friends.GetSize();
  if (nFriends < 3)
    return;
  CQorArray<bool> Marked;
  Marked.Resize(nFriends, false);
  for (int i = 1; i < nFriends - 1; ++i)
  {
    const TDiplomacy& FriendDiplomacy = Access.GetDiplomacy(Friends[i]);
    for (int j = i + 1; j < nFriends; ++j)
    {
      if (!Access.IsAtWar(FriendDiplomacy, Friends[j]))
        continue;
      const bool bFactionI = Access.HasSameNonNullFaction(SelfDiplomacy(), Friends[i]);
      const bool bFactionJ = Access.HasSameNonNullFaction(SelfDiplomacy(), Friends[j]);
      if (!bFactionI || bFactionJ)
        Marked[i] = true;
      if (!bFactionJ || bFactionI)
        Marked[j] = true;
    }
  }
  // From the highest down, each hole filled by the last friend: every friend
  // moved is one already kept.
  for (int i = nFriends - 1; i >= 1; --i)
    if (Marked[i])
      Friends.RemoveAtSwap(i);
}
