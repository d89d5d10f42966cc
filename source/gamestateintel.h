#pragma once
// The pieces of the daily intel computation (CGameState::UpdateCountryIntel)
// that need no game state: the countries' intel groups, decryption intel and
// the sharing inside a group. Arrays named by country index hold one entry
// per country slot.
//
// Intel groups. A country shares its intel with its overlord, else, in a
// faction and not its first member, with the faction's first member; the
// links join transitively. Each set of two or more countries is a group,
// listed with the country the links lead to first and the others in
// increasing index; groups come in the order of their second member.
//
// Decryption. An observer with decryption D (not 0) gains on every other
// country t the crypto factors x (1 + D) / max(1 + E[t], 1), E[t] being t's
// encryption, when that ratio is above 0: a negative encryption counts as
// none, and an observer without decryption gains nothing.
//
// Sharing. In a group, every member's intel on each target is raised by
// NCountry::INTEL_FROM_ALLIANCE_FACTOR of the gap to the best member's, per
// component; the best gets nothing. Members without intel (they do not
// exist) neither give nor receive.

#include "intel/countryintelinstance.h"

#include "qor_core/fixed.h"
#include "qor_core/qorarray.h"

#include <cstdint>

using CIntelArray = CQorArray<SCountryIntelInstance>;

// Links[i]: the index country i shares through, i itself for none.
CQorArray<CQorArray<int32_t>> BuildIntelSharingGroups(const CQorArray<int32_t>& Links);

// Encryption and Decryption by country index; the result has one entry per
// country, the observer's own zero.
CIntelArray ComputeCryptologyIntel(int32_t nObserver, const CQorArray<CFixedPoint>& Encryption,
                                   const CQorArray<CFixedPoint>& Decryption, const SCountryIntelInstance& Factors);

// Raw: every country's intel by country index (empty for a country without);
// raises the group's members' intel and gives each member's share (by
// country index, empty for the others).
void ShareIntelInGroup(const CQorArray<int32_t>& Group, CQorArray<CIntelArray>& Raw, CFixedPoint Factor,
                       CQorArray<CIntelArray>& Shares);
