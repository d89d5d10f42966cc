#pragma once
// Texts that a country may word its own way. A key KEY may have, for one
// country, an override key made of the country's tag text, "_" and KEY
// (GER_FOCUS); descriptions and short forms add "_desc" and "_short" to KEY.
// Each lookup localises the first candidate the current language holds, in
// this order:
//
//   LocalizeForCountry        TAG_KEY, KEY
//   LocalizeDescForCountry    TAG_KEY_desc, KEY_desc (never KEY itself)
//   LocalizeShortForCountry   TAG_KEY_short, KEY_short, then as
//                             LocalizeForCountry
//
// and the last candidate is localised even when it is missing (Localize's
// rule for a missing key applies). TAG is the tag's link text, taken as it
// is; nothing is trimmed or changed in case. The player forms use the game
// state's player country (GetPlayer: the observed country while the player
// has none) and are only called while a game state exists.
//
// The lookups only read the localisation tables and the link table; they may
// run wherever Localize may.

#include "countrytag.h"

#include "qor_core/text.h"

CString LocalizeForCountry(CCountryTag Tag, const CString& sKey);
CString LocalizeDescForCountry(CCountryTag Tag, const CString& sKey);
CString LocalizeShortForCountry(CCountryTag Tag, const CString& sKey);

CString LocalizeForPlayerCountry(const CString& sKey);
CString LocalizeDescForPlayerCountry(const CString& sKey);
CString LocalizeShortForPlayerCountry(const CString& sKey);
