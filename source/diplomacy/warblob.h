#pragma once
// SWarBlob: the countries fighting on each side of a war, as seen from one
// country at war with one enemy. The first side holds the country and those
// fighting the same enemy alongside it; the second side the enemy and its own
// fellow fighters.
//
// The friends step (CalcWarBlobFriendsVersus) is written once, over an access
// policy (warblob_friends.h); the form here works over the game interfaces
// (ICountryTagRef and what it reaches), so it runs against mock countries
// without a loaded game.

#include "icountrytag.h"
#include "qor_core/qorarray.h"

struct SWarBlob
{
  // Friends: the country first, then every country at war with the enemy that
  // is neither the country nor at war with it, in the order of the enemy's
  // active relations; of two such countries at war with each other, the one
  // in the country's faction stays when exactly one is, both go otherwise.
  // Removals fill the hole with the last friend.
  static void CalcWarBlobFriendsVersus(const ICountryTagRef& Country, const ICountryTagRef& Enemy,
                                       CQorArray<ICountryTagRef>& Friends);
};
