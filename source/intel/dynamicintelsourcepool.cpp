#include "intel/dynamicintelsourcepool.h"

#include <algorithm>

namespace
{
CFixedPoint Positive(CFixedPoint Value) { return std::max(Value, CFixedPoint::VZERO); }

CFixedPoint AggregateComponent(CFixedPoint Value, const SDynamicIntelKindParameters& Parameters)
{
  CFixedPoint Result = Parameters._LogFactor * CFixedPoint::Ln(CFixedPoint::VONE + Value);
  if (Parameters._Divisor != CFixedPoint::VZERO)
    Result += Value / Parameters._Divisor;
  return Result;
}

CFixedPoint DecayComponent(CFixedPoint Value, CFixedPoint Flat, CFixedPoint Multiplier)
{
  return Positive((Value - Flat) * Multiplier);
}
} // namespace

void CDynamicIntelSourcePool::Add(int32_t nCountryIndex, const SCountryIntelInstance& Value)
{
  const SCountryIntelInstance Added{Positive(Value._Civilian), Positive(Value._Army), Positive(Value._Navy),
                                    Positive(Value._Air)};
  if (Added == SCountryIntelInstance())
    return;
  *_Accumulator.FindOrInsert(nCountryIndex, SCountryIntelInstance()) += Added;
}

void CDynamicIntelSourcePool::Aggregate(const SDynamicIntelKindParameters& Parameters)
{
  for (const CCountryIntelList::Pair& Entry : _Accumulator)
  {
    const SCountryIntelInstance& v = Entry.second;
    const SCountryIntelInstance Aggregated{
        AggregateComponent(v._Civilian, Parameters), AggregateComponent(v._Army, Parameters),
        AggregateComponent(v._Navy, Parameters), AggregateComponent(v._Air, Parameters)};
    SCountryIntelInstance& Value = *_Values.FindOrInsert(Entry.first, SCountryIntelInstance());
    Value += Aggregated;
    Value = SCountryIntelInstance::Min(Value, Parameters._AbsoluteMaximums);
  }
  _Accumulator.Clear();
}

void CDynamicIntelSourcePool::Decay(CFixedPoint Flat, CFixedPoint Multiplier)
{
  for (CCountryIntelList::Pair& Entry : _Values)
  {
    SCountryIntelInstance& v = Entry.second;
    v = {DecayComponent(v._Civilian, Flat, Multiplier), DecayComponent(v._Army, Flat, Multiplier),
         DecayComponent(v._Navy, Flat, Multiplier), DecayComponent(v._Air, Flat, Multiplier)};
  }
}
