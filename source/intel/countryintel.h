#pragma once
// CCountryIntel: what one country knows about every country slot, and the
// sources that feed it. Every country owns one (CCountry::GetCountryIntel).
//
// Once a day the game state computes every existing country's intel
// (CGameState::UpdateCountryIntel, which holds the order of the steps): the
// dynamic pools fold in what arrived since the day before
// (AggregateDynamicPools), their values, each kind capped by its maximum and
// the total by the country-level maximum, make the raw intel (CombineSources),
// the game state adds what others give away, decryption and the shares of
// the country's intel group and stores the result (SetIntel), then the pools
// decay (DecayDynamicPools). Between two computations the intel is constant;
// readers (GetIntelOn) see the last one.
//
// Dynamic kinds (EDynamicIntelSource) and their defines' stems: 1 event
// (EVENT), 2 land combat (LAND_COMBAT), 3 naval combat (NAVAL_COMBAT), 4 air
// combat (AIR_COMBAT), 5 air reconnaissance (AIR_RECON), 6 captured operative
// (CAPTURED_OPERATIVE); kind 0 holds nothing and never decays. Static kinds
// (EStaticIntelSource): 1 operation tokens, 2 broken cipher, 3 radar, 4
// intel network, 5 cheat.
//
// Tables built from the defines for each computation:
//   GetComputationParameters  14 caps: row 0 the country level, rows 1-6 the
//                             static kinds 0-5, rows 7-13 the dynamic kinds
//                             0-6; a kind's define with 4 or more values
//                             gives its first 4, an empty one the country
//                             level, 1 to 3 values the country level and the
//                             line "Expected <NAME> to contain 0 or 4 values";
//                             the "none" kinds are 0, the cheat kind the
//                             country level
//   GetDynamicKindParameters  7 rows of log factor, divisor and absolute cap
//                             (2147483.0 each while the define is empty)
// The country level is NIntel::COUNTRY_LEVEL_INTEL_MAXIMUMS: not four values
// logs "Expected INTEL_COUNTRY_LEVEL_MAXIMUMS to contain 4 values" once and
// fixes the define (missing values 1.0, extra values dropped).
//
// So far the object holds the intel, its breakdown, the decryption and
// alliance shares and the dynamic pools; the static pools (radar, tokens,
// ciphers, networks, the console's cheat source) and their references join
// it with their subsystems. Main thread only.

#include "intel/countryintelinstance.h"
#include "intel/dynamicintelsourcepool.h"

#include "countrytag.h"

#include "qor_core/qorarray.h"

#include <cstdint>

class CCountry;

enum EStaticIntelSource : int32_t
{
  STATIC_INTEL_SOURCE_NONE = 0,
  STATIC_INTEL_SOURCE_OPERATION_TOKENS = 1,
  STATIC_INTEL_SOURCE_BROKEN_CYPHER = 2,
  STATIC_INTEL_SOURCE_RADAR = 3,
  STATIC_INTEL_SOURCE_INTEL_NETWORK = 4,
  STATIC_INTEL_SOURCE_CHEAT = 5,
  STATIC_INTEL_SOURCE_COUNT = 6,
};

enum EDynamicIntelSource : int32_t
{
  DYNAMIC_INTEL_SOURCE_NONE = 0,
  DYNAMIC_INTEL_SOURCE_EVENT = 1,
  DYNAMIC_INTEL_SOURCE_LAND_COMBAT = 2,
  DYNAMIC_INTEL_SOURCE_NAVAL_COMBAT = 3,
  DYNAMIC_INTEL_SOURCE_AIR_COMBAT = 4,
  DYNAMIC_INTEL_SOURCE_AIR_RECON = 5,
  DYNAMIC_INTEL_SOURCE_CAPTURED_OPERATIVE = 6,
  DYNAMIC_INTEL_SOURCE_COUNT = 7,
};

class CCountryIntel
{
public:
  // Rows of GetComputationParameters.
  static constexpr int32_t COUNTRY_LEVEL_ROW = 0;
  static constexpr int32_t FIRST_STATIC_ROW = 1;
  static constexpr int32_t FIRST_DYNAMIC_ROW = FIRST_STATIC_ROW + STATIC_INTEL_SOURCE_COUNT;
  static constexpr int32_t MAXIMUMS_ROWS = FIRST_DYNAMIC_ROW + DYNAMIC_INTEL_SOURCE_COUNT;

  // Country: the owner, which outlives its intel.
  explicit CCountryIntel(const CCountry& Country) : _pCountry(&Country) {}
  CCountryIntel(const CCountryIntel&) = delete;
  CCountryIntel& operator=(const CCountryIntel&) = delete;

  // Queries -----------------------------------------------------------------

  // The intel on the tag's country; zero for an invalid tag and for a
  // country the last computation did not reach.
  SCountryIntelInstance GetIntelOn(CCountryTag Tag) const;
  // By country index, from the last computation.
  const CQorArray<SCountryIntelInstance>& GetIntel() const { return _Intel; }
  const CQorArray<SCountryIntelInstance>& GetAllianceShare() const { return _AllianceShare; }
  const CQorArray<SCountryIntelInstance>& GetDecryptionIntel() const { return _DecryptionIntel; }
  // The dynamic pools' values of the last computation, one list per kind
  // (none before the first), and of the one before it.
  const CQorArray<CCountryIntelList>& GetDynamicBreakdown() const { return _DynamicBreakdown; }
  const CQorArray<CCountryIntelList>& GetPreviousDynamicBreakdown() const { return _PreviousDynamicBreakdown; }
  const CDynamicIntelSourcePool& GetDynamicPool(int32_t nKind) const { return _DynamicPools[nKind]; }
  // The owner's intel_to_others modifiers: what every other country learns
  // of it for free. An owner with an invalid tag is reported
  // ("_Owner.IsValid()").
  SCountryIntelInstance GetIntelToOthers() const;

  // Dynamic intel ------------------------------------------------------------

  // Into the kind's pool for the tag's country (positive parts only); kinds
  // outside 1 to 6 and invalid tags add nothing.
  void AddDynamicIntel(int32_t nKind, CCountryTag Tag, const SCountryIntelInstance& Value);

  // Empties the intel, the shares and the breakdowns, and makes the pools
  // new (the country's reset).
  void Reset();

  // Tables (above) ------------------------------------------------------------

  static SCountryIntelInstance GetCountryLevelMaximums();
  static CQorArray<SCountryIntelInstance> GetComputationParameters();
  static CQorArray<SDynamicIntelKindParameters> GetDynamicKindParameters();

  // Steps of the daily computation, in its order ------------------------------

  void AggregateDynamicPools(const CQorArray<SDynamicIntelKindParameters>& Parameters);
  // The raw intel on nCountries slots: each pool's values capped by its row
  // of Maximums, summed, and the sum capped by row 0. An entry outside the
  // slots is reported ("Invalid country index in intel source") and left
  // out.
  CQorArray<SCountryIntelInstance> CombineSources(const CQorArray<SCountryIntelInstance>& Maximums,
                                                  int32_t nCountries) const;
  // The breakdown of this computation becomes the previous one, and the
  // pools' values the new one.
  void StoreBreakdowns();
  void SetDecryptionIntel(const CQorArray<SCountryIntelInstance>& Intel) { _DecryptionIntel = Intel; }
  void ClearAllianceShare() { _AllianceShare.Clear(); }
  void SetAllianceShare(const CQorArray<SCountryIntelInstance>& Share) { _AllianceShare = Share; }
  void SetIntel(const CQorArray<SCountryIntelInstance>& Intel) { _Intel = Intel; }
  // Decay: 7 flat decays, then 7 multipliers, by kind.
  void DecayDynamicPools(const CQorArray<CFixedPoint>& DecayTable);

private:
  const CCountry* _pCountry;
  CQorArray<SCountryIntelInstance> _Intel;
  CQorArray<SCountryIntelInstance> _AllianceShare;
  CQorArray<SCountryIntelInstance> _DecryptionIntel;
  CQorArray<CCountryIntelList> _DynamicBreakdown;
  CQorArray<CCountryIntelList> _PreviousDynamicBreakdown;
  CDynamicIntelSourcePool _DynamicPools[DYNAMIC_INTEL_SOURCE_COUNT];
};
