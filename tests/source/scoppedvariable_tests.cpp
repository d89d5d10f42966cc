#include "scoppedvariable.h"

#include "characters/character.h"
#include "characters/country_characters.h"
#include "country.h"
#include "eventscope.h"
#include "source/testworld/testworld.h"

#include "support/assert_capture.h"

#include <catch2/catch.hpp>

TEST_CASE("Scope values: countries by their tag text, states by id, plain numbers naming states and characters",
          "[scopevalues]")
{
  CTestWorld World;
  CHECK(static_cast<uint32_t>(ScopeValueFromTag(World.Tag("GER")).GetRaw()) == (0x40000000u | 0x524547u));
  CHECK(static_cast<uint32_t>(ScopeValueFromStateId(3).GetRaw()) == 0xC0000003u);

  CEventScope Scope;
  CHECK_FALSE(SetScopeFromVariableValue(CFixedPoint::FromRaw(0), Scope));
  REQUIRE(SetScopeFromVariableValue(ScopeValueFromTag(World.Tag("ITA")), Scope));
  CHECK(Scope.GetCountryTag() == World.Tag("ITA"));
  REQUIRE(SetScopeFromVariableValue(ScopeValueFromStateId(2), Scope));
  CHECK(Scope.GetScopeType() == SCOPE_TYPE_STATE);
  CHECK(Scope.GetStateId() == 2);
  CHECK_FALSE(SetScopeFromVariableValue(ScopeValueFromStateId(4), Scope));
  REQUIRE(SetScopeFromVariableValue(CFixedPoint::FromInt(3), Scope));
  CHECK(Scope.GetStateId() == 3);
  CHECK_FALSE(SetScopeFromVariableValue(CFixedPoint::FromRaw(3500), Scope));

  // In a scope that holds a country, another number names its character.
  CCharacter Character(CID(31, 17));
  World.Country("ENG").AccessCountryCharacters().AddCharacter(&Character);
  CEventScope CountryScope;
  CountryScope.SetCountry(World.Tag("ENG"), true);
  REQUIRE(SetScopeFromVariableValue(CFixedPoint::FromInt(17), CountryScope));
  CHECK(CountryScope.GetCharacter() == &Character);
  CHECK(CountryScope.GetCountryTag() == World.Tag("ENG"));
  CHECK_FALSE(SetScopeFromVariableValue(CFixedPoint::FromInt(18), CountryScope));

  // A text whose bytes reach the type bits is reported.
  CAssertCapture Capture;
  ScopeValueFromStateId(0x40000001);
  CHECK(Capture.Count("( INVALID_MASK & StateID ) == 0 && \"Tell Engin\"") == 1);
}
