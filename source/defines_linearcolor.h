#pragma once
// The graphics layer's linear-colour switch, as the colour defines need it.
//
// Colours written in the define files are in display (gamma) space. When the
// renderer works in linear space it turns its switch on, and colours read
// after that are converted with the customary power of 2.2. The switch stays
// off until the graphics layer sets it, so a game without a device (the
// self-check suite, tools) reads colours unchanged.
//
// This lives with the defines until the graphics layer exists; the names are
// the ones that layer will answer to.

bool IsLinearColorSpace();
void SetLinearColorSpace(bool bLinear);

// Red, green and blue in place; alpha is never converted.
void ConvertToLinearColor(float* pRed, float* pGreen, float* pBlue);
