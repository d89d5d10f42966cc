// A state's modifier blocks: the per-country blocks and their one-day delay,
// the non-core modifiers and the checksum order; on the test world's state 1
// (Germany's core, owned and controlled by Germany).
#include "state.h"

#include "source/testworld/testbuildings.h"
#include "source/testworld/testworld.h"
#include "staticmodifier.h"

#include <catch2/catch.hpp>

namespace
{
struct SModifiers
{
  CTestWorld World{CTestWorld::WithTestMap()};
  CTestBuildings Buildings{World.GameState()};
  CState& State = World.State(1);
  const CCountryTag Germany = World.Tag("GER");
  const CCountryTag France = World.Tag("FRA");

  static CModifier Factories(int32_t nCount)
  {
    CModifier Modifier;
    Modifier.SetValue(_MODIFIER_LOCAL_FACTORIES_, CFixedPoint::FromInt(nCount));
    return Modifier;
  }
  CFixedPoint Factories(CCountryTag Tag) const { return State.GetModifierValueForCountry(Tag, _MODIFIER_LOCAL_FACTORIES_); }
};
} // namespace

TEST_CASE("A country's extra modifier is in force from the next day until the one after", "[state][modifiers]")
{
  SModifiers S;
  S.State.SetCategory("city", SModifiers::Factories(1));
  S.State.RecalculateModifiers();

  S.State.AddModifierForCountry(S.France, SModifiers::Factories(2), CFixedPoint::VONE);
  CHECK(S.Factories(S.France) == CFixedPoint::FromInt(1));

  S.State.ApplyPendingCountryModifiers();
  CHECK(S.Factories(S.France) == CFixedPoint::FromInt(3));
  CHECK(S.Factories(S.Germany) == CFixedPoint::FromInt(1));
  CHECK(&S.State.GetModifiersForCountry(S.Germany) == &S.State.GetModifiers());

  SECTION("Added again, it stays")
  {
    S.State.AddModifierForCountry(S.France, SModifiers::Factories(2), CFixedPoint::VONE);
    S.State.ApplyPendingCountryModifiers();
    CHECK(S.Factories(S.France) == CFixedPoint::FromInt(3));
  }
  SECTION("Not added again, it lapses")
  {
    S.State.ApplyPendingCountryModifiers();
    CHECK(S.Factories(S.France) == CFixedPoint::FromInt(1));
  }
  SECTION("A category change reaches the country's block at the recalculation")
  {
    S.State.SetCategory("town", SModifiers::Factories(5));
    S.State.RecalculateModifiers();
    CHECK(S.Factories(S.France) == CFixedPoint::FromInt(7));
  }
}

TEST_CASE("A state carries the non-core modifier until its owner's core is added", "[state][modifiers]")
{
  SModifiers S;
  CStaticModifierDatabase& Database = *CStaticModifierDatabase::GetInstance();
  CStaticModifier NonCore;
  NonCore.SetValue(_MODIFIER_LOCAL_FACTORIES_, CFixedPoint::FromInt(-1));
  Database.SetSlot(22, &NonCore);

  S.State.RemoveCore(S.Germany);
  S.State.RecalculateModifiers();
  CHECK(S.Factories(S.Germany) == CFixedPoint::FromInt(-1));
  S.State.AddCore(S.Germany);
  CHECK(S.Factories(S.Germany) == CFixedPoint::VZERO);
  Database.SetSlot(22, nullptr);
}

TEST_CASE("The checksum lists the own block, then the pending sources and the country blocks", "[state][modifiers]")
{
  SModifiers S;
  S.State.SetCategory("city", SModifiers::Factories(1));
  S.State.RecalculateModifiers();
  S.State.AddModifierForCountry(S.France, SModifiers::Factories(2), CFixedPoint::VONE);

  CQorArray<int32_t> Values;
  S.State.AddToChecksum(Values);
  const int32_t nType = static_cast<int32_t>(_MODIFIER_LOCAL_FACTORIES_);
  const int32_t nFrance = S.France.GetIndex();
  CHECK(std::vector<int32_t>(Values.begin(), Values.end()) ==
        std::vector<int32_t>{nType, 1000, 1, nFrance, nType, 2000, 0});

  S.State.ApplyPendingCountryModifiers();
  Values.Clear();
  S.State.AddToChecksum(Values);
  CHECK(std::vector<int32_t>(Values.begin(), Values.end()) ==
        std::vector<int32_t>{nType, 1000, 0, 1, nFrance, nType, 3000});
}
