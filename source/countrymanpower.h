#pragma once
// CCountryManpower: a country's manpower bookkeeping above its states, owned
// by its country (CCountry::GetManpower). Most of a country's manpower lies
// in the manpower pools of the states it controls (CStateManpowerPool); this
// class holds what lies above them:
//
//   _nManpower           the country pool: manpower no state pool could take
//   _nConscriptionRatio  share of every controlled state's population that
//                        may be recruited, in units of 1/100,000 (2500 is
//                        2.5 %); it moves toward its target each day
//   _ExileManpower       the pool of a government in exile, and
//   _MaxExileManpower    the maximum its growth measures it against
//
// Spreading. Added manpower is poured into the controlled (or core) states
// in passes (SpreadManpowerOverStates): an even share each, then first come
// first served, then (reserve kind only) into the available parts; what no
// state takes stays in the country pool. Removals take from the country pool
// first, then an even share of every state's available manpower, then first
// come first served.
//
// Amounts are 32-bit manpower counts. No operation drives a pool below 0: a
// negative amount is refused (reported, nothing changes) and an exile
// removal takes at most what the exile pool holds.
//
// Saved form (the country's "manpower" block; each key written only when its
// value is not 0, the exile keys only when positive):
//
//   current = 1200   ratio = 2500   exile_manpower = 30   max_exile_manpower = 900
//
// "max" and "modifier" of older saves are read and ignored.
//
// Steps: the country's daily step calls DailyUpdate, its weekly step
// WeeklyUpdate, its monthly step ApplyMonthlyPopulationGrowth; territory
// changes call RebalanceStatePools. Changed on the main thread; the totals
// are read from any thread.

#include "countrytag.h"

#include "qor_core/fixed.h"
#include "qor_core/precise_fixpoint.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"
#include "qor_parser/persistent.h"

#include <cstdint>

class CCountry;
class CState;

class CCountryManpower : public CPersistent
{
public:
  // Flags of the callers that pass the kind on (CArmyManpowerValues::Return).
  static constexpr uint32_t MANPOWER_TO_EXILE = 1u;
  static constexpr uint32_t MANPOWER_TO_RESERVE = 2u;

  // The owning country's tag; every figure 0.
  explicit CCountryManpower(CCountryTag Tag) : _Tag(Tag) {}

  // Spreads nAmount over the states (the even, first-come and, for the
  // reserve kind, available passes described above); gives what no state
  // took. A negative amount takes nothing and comes back unchanged.
  static int32_t SpreadManpowerOverStates(const CQorArray<CState*>& States, int32_t nAmount, bool bReserve);

  // Exile: into the exile pool (a country with no exile host is reported,
  // "Giving exile manpower to a nation not in exile.", and given it all the
  // same). Otherwise spread over the controlled states, the rest into the
  // country pool. A negative amount is reported ("Amount >= 0") and refused.
  void AddManpower(int32_t nAmount, bool bReserve, bool bExile);
  // The same with MANPOWER_TO_EXILE and MANPOWER_TO_RESERVE flags.
  void AddManpowerWithFlags(int32_t nAmount, uint32_t nFlags)
  {
    AddManpower(nAmount, (nFlags & MANPOWER_TO_RESERVE) != 0, (nFlags & MANPOWER_TO_EXILE) != 0);
  }
  // Gives the part of nAmount that could not be removed. Exile: at most what
  // the exile pool holds ("_ExileManpower >= Amount" reported when short).
  // Otherwise the country pool first, then the controlled states' available
  // manpower. A negative amount is reported ("nValue >= 0") and refused.
  int32_t RemoveManpower(int32_t nAmount, bool bExile);
  // A signed change. Exile: a negative one removed from, a positive one
  // added to the exile pool. Otherwise the country pool is folded into the
  // change and the sum poured into the states (rest back to the pool), or a
  // negative sum drawn from them; what they cannot give is dropped.
  void ChangeManpower(int32_t nAmount, bool bExile);
  // Spreads the amount over the core states and takes from the country pool
  // what they took (never below 0). A negative amount is refused.
  void TransferManpowerToCoreStates(int32_t nAmount, bool bReserve);

  int32_t GetManpower() const { return _nManpower; }
  int32_t GetExileManpower() const { return _ExileManpower; }
  int32_t GetMaxExileManpower() const { return _MaxExileManpower; }
  // Sum of the controlled states' available manpower plus the country pool.
  int32_t GetTotalManpower() const;
  // Sum of the controlled states' recruitable caps plus the country pool.
  int32_t GetMaxManpower() const;
  int32_t GetControlledPopulation() const;
  int32_t GetControlledCorePopulation() const;
  // floor(controlled population x (New - Current)), in precise fixed point.
  int32_t GetManpowerForRecruitChange(CFixedPoint Current, CFixedPoint New) const;

  // _nConscriptionRatio / 100,000: raw = _nConscriptionRatio / 100, truncated.
  CFixedPoint GetConscriptionRatio() const { return CFixedPoint::FromRaw(_nConscriptionRatio / 100); }
  // Stores raw x 100.
  void SetConscriptionRatio(CFixedPoint Ratio);
  int32_t GetConscriptionRatioUnits() const { return _nConscriptionRatio; }
  // "conscription" x (1 + "conscription_factor"), at least 0.
  CFixedPoint GetTargetConscriptionRatio() const;
  // The signed daily move of _nConscriptionRatio toward its target: at most
  // (NCountry::BASE_MOBILIZATION_SPEED x (1 + "mobilization_speed")).raw
  // units; 0 at the target.
  int32_t CalcConscriptionStep() const;

  // (1 + "monthly_population") x NCountry::POPULATION_YEARLY_GROWTH_BASE /
  // 12; with a tooltip, the "MONTHLY_BASE_GROWTH" line and the modifier's
  // description. 0 while the tag leads to no country.
  CPreciseFixedPoint GetMonthlyPopulationGrowth(CString* pTooltip = nullptr) const;
  void ApplyMonthlyPopulationGrowth();
  void RebalanceStatePools();

  // Exile growth (daily, for a government in exile). Both read the owned
  // states held by an enemy: P / 1000 of each, summed over cores and
  // non-cores, times the legitimacy ratio. The pairing of the sums with the
  // defines is deliberate: the non-core sum takes the CORE define and the
  // core sum the NON_CORE one.
  int32_t CalcExileNormalManpowerGrowth(CString* pTooltip = nullptr) const;
  // As above with the veteran defines, scaled by the saturation factor and
  // (1 + "exile_manpower_factor"); at least 1.
  int32_t CalcExileManpowerGrowth(CString* pTooltip = nullptr) const;
  // The saturation factor s of the exile growth. r = exile pool / maximum
  // in [0, 1] (1 for a maximum of 0 or less), u =
  // NCountry::GIE_MANPOWER_RATO_OF_MAX_START_PENALTY, m =
  // NCountry::GIE_MANPOWER_GAIN_PENALTY_MAX: 1 while r <= u, then linear
  // from 1 to m as r goes from u to 1.
  CPreciseFixedPoint GetExileSaturationFactor() const;
  // Adds P / 100 of every owned state to the maximum, then scales it by
  // NCountry::GIE_MANPOWER_TOTAL_MAX_FACTOR.
  void InitMaxExileManpower();

  void DailyUpdate();
  void WeeklyUpdate();

  // CPersistent.
  void WriteMembers(CWriter& Writer) override;
  void ReadMember(CReader& Reader, int32_t nToken) override;

private:
  // Null while the tag leads to no country (no game state).
  const CCountry* FindCountry() const;
  bool IsInExile() const;
  // Takes up to nAmount from the states' available manpower (even share,
  // then first come); gives what is left.
  static int32_t DrawFromStates(const CQorArray<CState*>& States, int32_t nAmount);
  // The sums of P / 1000 over the owned states an enemy holds, split by
  // core, and the legitimacy ratio as a precise value.
  struct SOccupiedHomeland
  {
    int64_t nCoreSum = 0;
    int64_t nNonCoreSum = 0;
    CPreciseFixedPoint Legitimacy;
  };
  SOccupiedHomeland GetOccupiedHomeland() const;
  static int32_t PairedGrowth(const SOccupiedHomeland& Homeland, CPreciseFixedPoint CoreDefine,
                              CPreciseFixedPoint NonCoreDefine);
  void ClampManpowerPool();

  CCountryTag _Tag;
  int32_t _nManpower = 0;
  int32_t _nConscriptionRatio = 0;
  int32_t _ExileManpower = 0;
  int32_t _MaxExileManpower = 0;
};
