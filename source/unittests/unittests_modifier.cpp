#include "modifier.h"
#include <catch2/catch.hpp>
#include <utility>

TEST_CASE( "CModifier::Swap", "[CModifier][CQorModifier]" )
{
  CModifier Mod1( 1, 0xFFFFFF );
  CModifier Mod2( 1, 0xFFFFFF );

  const CFixedPoint Zero = CFixedPoint::FromRaw( 0 );
  const CFixedPoint ArmyAttack = CFixedPoint::FromRaw( 1000 );
  const CFixedPoint ArmyDefense = CFixedPoint::FromRaw( 2000 );

  {
    CModifier Attack;
    Attack.SetValue( _MODIFIERS_ARMY_ATTACK_FACTOR_, ArmyAttack );
    Mod1.AddModifier( Attack, 1000, -1, nullptr );
  }
  {
    CModifier Defence;
    Defence.SetValue( _MODIFIERS_ARMY_DEFENCE_FACTOR_, ArmyDefense );
    Mod2.AddModifier( Defence, 1000, -1, nullptr );
  }

  std::swap( Mod1, Mod2 );

  // Each side now holds what the other was given, children included.
  CHECK_FALSE( Mod1.IsEmpty() );
  CHECK_FALSE( Mod2.IsEmpty() );

  CHECK( Mod1.GetEntries().GetSize() == 1 );
  CHECK( Mod2.GetEntries().GetSize() == 1 );

  CHECK( Mod1.GetValue( _MODIFIERS_ARMY_ATTACK_FACTOR_ ) == Zero );
  CHECK( Mod1.GetValue( _MODIFIERS_ARMY_DEFENCE_FACTOR_ ) == ArmyDefense );

  CHECK( Mod2.GetValue( _MODIFIERS_ARMY_ATTACK_FACTOR_ ) == ArmyAttack );
  CHECK( Mod2.GetValue( _MODIFIERS_ARMY_DEFENCE_FACTOR_ ) == Zero );

  // Guards the indexing below.
  REQUIRE( Mod1.GetAdded().GetSize() == 1 );
  REQUIRE( Mod2.GetAdded().GetSize() == 1 );

  // The record of added modifiers travelled with the values.
  CHECK( Mod1.GetAdded()[ 0 ]->GetValue( _MODIFIERS_ARMY_DEFENCE_FACTOR_ ) == ArmyDefense );
  CHECK( Mod2.GetAdded()[ 0 ]->GetValue( _MODIFIERS_ARMY_ATTACK_FACTOR_ ) == ArmyAttack );
}
