#pragma once
// Colour conversions shared by the script colour type, the defines reader and
// game code: a packed 32-bit ARGB colour to four floats, and hue-saturation-
// value to red-green-blue and back.
//
// A float colour is four floats in the order red, green, blue, alpha, each
// nominally in [0, 1]. HSV components are all in [0, 1] as well; a hue of 1 is
// a full turn (not 360). Nothing is clamped or wrapped: a hue above 1 or below
// 0 gives the last sector's formula (see HsvToRgb).
//
// Inputs are taken by value, so the out pointers may point at the components
// being converted: a colour converts itself in place.

#include <cstdint>

// Fills pColor (four floats) from a packed colour with alpha in bits 24-31,
// red 16-23, green 8-15, blue 0-7; returns pColor.
float* ColorFromPackedArgb(float* pColor, uint32_t nPackedArgb);

void HsvToRgb(float fHue, float fSaturation, float fValue, float* pRed, float* pGreen, float* pBlue);
void RgbToHsv(float fRed, float fGreen, float fBlue, float* pHue, float* pSaturation, float* pValue);
