#pragma once
// The occupier choice: which country takes control of a province that a
// country has won, the winner or another country in its place (a character
// of the winner's side may hand the conquest on).
//
// So far nobody is handed anything: the winner takes control. The rules of
// the hand-over join with the characters that make it.

#include "countrytag.h"

class CProvince;

// The country that takes control of the province that Winner won.
CCountryTag ChooseOccupier(CCountryTag Winner, const CProvince& Province);
