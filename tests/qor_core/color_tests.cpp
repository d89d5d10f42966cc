#include "qor_core/color.h"

#include <catch2/catch.hpp>

#include <cmath>

namespace
{
struct SRgb
{
  float r, g, b;
};

SRgb FromHsv(float h, float s, float v)
{
  SRgb Out{};
  HsvToRgb(h, s, v, &Out.r, &Out.g, &Out.b);
  return Out;
}
} // namespace

TEST_CASE("ColorFromPackedArgb takes alpha from the top byte", "[color]")
{
  struct SCase
  {
    uint32_t nPacked;
    float aExpected[4];
  };
  const auto Case = GENERATE(values<SCase>({
      {0xFF000000u, {0, 0, 0, 1}},
      {0x00FFFFFFu, {1, 1, 1, 0}},
      {0x80FF0000u, {1, 0, 0, 128 / 255.0f}},
      {0x1200FF00u, {0, 1, 0, 0x12 / 255.0f}},
      {0x000000FFu, {0, 0, 1, 0}},
  }));
  float aColor[4] = {-1, -1, -1, -1};
  CHECK(ColorFromPackedArgb(aColor, Case.nPacked) == aColor);
  for (int i = 0; i < 4; ++i)
    CHECK(aColor[i] == Case.aExpected[i]);
}

TEST_CASE("HsvToRgb gives the six sectors of the colour wheel", "[color]")
{
  struct SCase
  {
    float h;
    SRgb Expected;
  };
  const auto Case = GENERATE(values<SCase>({
      {0.0f, {1, 0, 0}},
      {1.0f / 6, {1, 1, 0}},
      {2.0f / 6, {0, 1, 0}},
      {3.0f / 6, {0, 1, 1}},
      {4.0f / 6, {0, 0, 1}},
      {5.0f / 6, {1, 0, 1}},
      {1.0f, {1, 0, 0}},      // a full turn is hue 0 again
      {1.0f / 12, {1, 0.5f, 0}}, // inside sector 0
  }));
  CAPTURE(Case.h);
  const SRgb Rgb = FromHsv(Case.h, 1.0f, 1.0f);
  CHECK(Rgb.r == Approx(Case.Expected.r).margin(1e-6));
  CHECK(Rgb.g == Approx(Case.Expected.g).margin(1e-6));
  CHECK(Rgb.b == Approx(Case.Expected.b).margin(1e-6));
}

TEST_CASE("HsvToRgb: zero saturation is grey, out-of-range hues take the last sector unwrapped", "[color]")
{
  const float h = GENERATE(0.0f, 0.3f, 0.99f, 5.0f);
  const SRgb Grey = FromHsv(h, 0.0f, 0.4f);
  CHECK(Grey.r == 0.4f);
  CHECK(Grey.g == 0.4f);
  CHECK(Grey.b == 0.4f);

  // Hue 1.5: sector 5 with f = 4, so q = (1 - 4 * 0.5) * 1 = -1; no wrapping, no clamping.
  const SRgb Over = FromHsv(1.5f, 0.5f, 1.0f);
  CHECK(Over.r == 1.0f);
  CHECK(Over.g == 0.5f);
  CHECK(Over.b == -1.0f);
  // A negative hue also takes the last form (value, p, q).
  const SRgb Negative = FromHsv(-0.1f, 1.0f, 1.0f);
  CHECK(Negative.r == 1.0f);
  CHECK(Negative.g == 0.0f);
}

TEST_CASE("RgbToHsv of black, greys and primaries", "[color]")
{
  struct SCase
  {
    SRgb Rgb;
    float h, s, v;
  };
  const auto Case = GENERATE(values<SCase>({
      {{0, 0, 0}, 0, 0, 0},
      {{0.5f, 0.5f, 0.5f}, 0, 0, 0.5f},
      {{1, 0, 0}, 0, 1, 1},
      {{0, 1, 0}, 1.0f / 3, 1, 1},
      {{0, 0, 1}, 2.0f / 3, 1, 1},
      {{1, 0, 1}, 5.0f / 6, 1, 1}, // red formula with a negative difference wraps by 360
      {{1, 1, 0}, 1.0f / 6, 1, 1}, // red and green tie: red's formula
      {{0, 0.5f, 0.5f}, 0.5f, 1, 0.5f},
  }));
  float h = -1, s = -1, v = -1;
  RgbToHsv(Case.Rgb.r, Case.Rgb.g, Case.Rgb.b, &h, &s, &v);
  CHECK(h == Approx(Case.h).margin(1e-6));
  CHECK(s == Approx(Case.s).margin(1e-6));
  CHECK(v == Approx(Case.v).margin(1e-6));
}

TEST_CASE("A colour converts to HSV and back in place", "[color]")
{
  const float r = GENERATE(0.0f, 0.25f, 1.0f);
  const float g = GENERATE(0.1f, 0.6f);
  const float b = GENERATE(0.0f, 0.5f, 0.9f);
  float aColor[3] = {r, g, b};
  RgbToHsv(aColor[0], aColor[1], aColor[2], &aColor[0], &aColor[1], &aColor[2]);
  HsvToRgb(aColor[0], aColor[1], aColor[2], &aColor[0], &aColor[1], &aColor[2]);
  CHECK(aColor[0] == Approx(r).margin(1e-5));
  CHECK(aColor[1] == Approx(g).margin(1e-5));
  CHECK(aColor[2] == Approx(b).margin(1e-5));
}
