#pragma once
// CColor: the engine's colour value, four floats red, green, blue and alpha,
// each nominally in [0, 1]. It is a persistent object, so a colour can be the
// value of any script key and be written back.
//
// Script forms read (Read stands on the value's first token):
//   ffa500          a number, taken as hexadecimal: alpha in bits 24-31, red
//                   16-23, green 8-15, blue 0-7 (six digits give alpha 0)
//   { r g b }       components from 0 to 1, or from 0 to 255: a component
//   { r g b a }     above 1 is divided by 255; alpha is 1 unless given
// Script constants ("@name") are resolved inside the block. Anything else is
// reported as "Malformed token" through the reader; the colour keeps the
// components stored so far, and the rest of a broken block is skipped so that
// the enclosing block reads on.
//
// Written form: { 255 127 63 } (component x 255, cut toward zero), with a
// fourth number only when alpha is not exactly 1.

#include "qor_parser/persistent.h"

#include <cstdint>

class CColor : public CPersistent
{
public:
  // Opaque white.
  CColor();
  CColor(float fRed, float fGreen, float fBlue, float fAlpha);
  // Red, green, blue, alpha.
  explicit CColor(const float* pComponents);
  // a + (b - a) x t per component, t clamped to [0, 1].
  CColor(const CColor& A, const CColor& B, float fT);
  CColor(const CColor&) = default;
  CColor& operator=(const CColor&) = default;

  float GetRed() const { return _fRed; }
  float GetGreen() const { return _fGreen; }
  float GetBlue() const { return _fBlue; }
  float GetAlpha() const { return _fAlpha; }

  void SetComponents(float fRed, float fGreen, float fBlue, float fAlpha);
  // Red, green, blue; alpha becomes 1.
  void SetRGB(const float* pRgb);
  void SetAlpha(float fAlpha) { _fAlpha = fAlpha; }

  // True when all four components are above -1.
  bool HasValidComponents() const;

  // In place: red, green, blue taken as hue (0-1), saturation, value and
  // replaced by the RGB colour, and back. Alpha stays.
  void HsvToRgb();
  void RgbToHsv();

  // Alpha 24-31, red 16-23, green 8-15, blue 0-7, each component x 255 cut
  // toward zero; red and blue exchange places when the device swaps them.
  uint32_t ToDeviceColor() const;

  // A fully saturated, full-value hue drawn from a local generator seeded
  // with nSeed (a seed of 0 or less takes the generator's customary default
  // 5489, so that the result is still fixed); channels capped at 0.99.
  void SetRandomHue(int32_t nSeed);

  void Write(CWriter& Writer) override;
  void WriteMembers(CWriter& Writer) override;
  void Read(CReader& Reader) override;

  // Opaque white, for code that needs a default.
  static const CColor& White();

private:
  float _fRed;
  float _fGreen;
  float _fBlue;
  float _fAlpha;
};

// The device layer's channel order for packed colours; off until it says.
void SetDeviceColorSwapsRedBlue(bool bSwapped);
bool GetDeviceColorSwapsRedBlue();
