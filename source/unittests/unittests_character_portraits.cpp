#include "characters/characterportraits.h"
#include "icon_entry.h"

#include <catch2/catch.hpp>

#include <string>

// A failed comparison shows an icon entry as its sprite name or its path.
namespace Catch
{
template <>
struct StringMaker<CIconEntry>
{
  static std::string convert(const CIconEntry& Entry)
  {
    switch (Entry.GetType())
    {
    case EIconEntryType::Sprite:
      return Entry.GetSpriteName().GetStdString();
    case EIconEntryType::Path:
      return Entry.GetPath().GetStdString();
    }
    return "<invalid>";
  }
};
} // namespace Catch

// Every portrait below is a sprite entry made without the name check, so no
// sprite database and no game state are needed. A missing portrait answers
// the shared empty icon entry that the entry function installs, whose text is
// empty.
// Large portraits are looked up among the large ones only, small among the
// small ones.

TEST_CASE("CCharacterPortraits no definitions", "[CCharacterPortraits][gameplay]")
{
  CCharacterPortraits Portraits;

  REQUIRE( Portraits.GetPortrait( EPortraitType::Civilian, EPortraitSize::Large ) == "" );
  REQUIRE( Portraits.GetPortrait( EPortraitType::Operative, EPortraitSize::Large ) == "" );
  REQUIRE( Portraits.GetPortrait( EPortraitType::Army, EPortraitSize::Small ) == "" );
  REQUIRE( Portraits.GetPortrait( EPortraitType::Air, EPortraitSize::Small ) == "" );
}

// The blank line above keeps the next case at its registered line.
TEST_CASE("CCharacterPortraits exact match", "[CCharacterPortraits][gameplay]")
{
  const CIconEntry CivilianLargeE = CIconEntry::FromSpriteName( "GFX_civilian_large", false );
  const CIconEntry NavyLargeE = CIconEntry::FromSpriteName( "GFX_navy_large", false );
  const CIconEntry ArmySmallE = CIconEntry::FromSpriteName( "GFX_army_small", false );
  const CIconEntry AirSmallE = CIconEntry::FromSpriteName( "GFX_air_small", false );

  CCharacterPortraits Portraits;
  Portraits.SetPortrait( EPortraitType::Civilian, EPortraitSize::Large, CivilianLargeE );
  Portraits.SetPortrait( EPortraitType::Navy, EPortraitSize::Large, NavyLargeE );
  Portraits.SetPortrait( EPortraitType::Army, EPortraitSize::Small, ArmySmallE );
  Portraits.SetPortrait( EPortraitType::Air, EPortraitSize::Small, AirSmallE );

  // The blank line above keeps the next case at its registered line.
  REQUIRE( Portraits.GetPortrait( EPortraitType::Civilian, EPortraitSize::Large ) == CivilianLargeE );
  REQUIRE( Portraits.GetPortrait( EPortraitType::Navy, EPortraitSize::Large ) == NavyLargeE );
  REQUIRE( Portraits.GetPortrait( EPortraitType::Army, EPortraitSize::Small ) == ArmySmallE );
  REQUIRE( Portraits.GetPortrait( EPortraitType::Air, EPortraitSize::Small ) == AirSmallE );
}

TEST_CASE("CCharacterPortraits fallback to first", "[CCharacterPortraits][gameplay]")
{
  const CIconEntry CivilianLargeE = CIconEntry::FromSpriteName( "GFX_civilian_large", false );
  const CIconEntry NavyLargeE = CIconEntry::FromSpriteName( "GFX_navy_large", false );
  const CIconEntry ArmySmallE = CIconEntry::FromSpriteName( "GFX_army_small", false );
  const CIconEntry AirSmallE = CIconEntry::FromSpriteName( "GFX_air_small", false );

  CCharacterPortraits Portraits;
  Portraits.SetPortrait( EPortraitType::Civilian, EPortraitSize::Large, CivilianLargeE );
  Portraits.SetPortrait( EPortraitType::Navy, EPortraitSize::Large, NavyLargeE );
  Portraits.SetPortrait( EPortraitType::Army, EPortraitSize::Small, ArmySmallE );
  Portraits.SetPortrait( EPortraitType::Air, EPortraitSize::Small, AirSmallE );

  // The lowest type of the size, not the nearest one.
  REQUIRE( Portraits.GetPortrait( EPortraitType::Army, EPortraitSize::Large ) == CivilianLargeE );
  REQUIRE( Portraits.GetPortrait( EPortraitType::Air, EPortraitSize::Large ) == CivilianLargeE );
  REQUIRE( Portraits.GetPortrait( EPortraitType::Civilian, EPortraitSize::Small ) == ArmySmallE );
  REQUIRE( Portraits.GetPortrait( EPortraitType::Navy, EPortraitSize::Small ) == ArmySmallE );
  REQUIRE( Portraits.GetPortrait( EPortraitType::Operative, EPortraitSize::Small ) == ArmySmallE );
}

TEST_CASE("CCharacterPortraits no fallback on \"wrong\" size", "[CCharacterPortraits][gameplay]")
{
  CCharacterPortraits Portraits;
  Portraits.SetPortrait( EPortraitType::Civilian, EPortraitSize::Large,
                         CIconEntry::FromSpriteName( "GFX_civilian_large", false ) );

  // Only a large portrait: every small pair is empty.

  REQUIRE( Portraits.GetPortrait( EPortraitType::Civilian, EPortraitSize::Small ) == "" );
  REQUIRE( Portraits.GetPortrait( EPortraitType::Navy, EPortraitSize::Small ) == "" );

  Portraits = CCharacterPortraits();
  Portraits.SetPortrait( EPortraitType::Civilian, EPortraitSize::Small,
                         CIconEntry::FromSpriteName( "GFX_civilian_small", false ) );

  // Only a small portrait: every large pair is empty.


  REQUIRE( Portraits.GetPortrait( EPortraitType::Civilian, EPortraitSize::Large ) == "" );
  REQUIRE( Portraits.GetPortrait( EPortraitType::Navy, EPortraitSize::Large ) == "" );
}
