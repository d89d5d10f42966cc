#include "karvanelib/color.h"

#include "qor_parser/reader.h"
#include "qor_parser/writer.h"
#include "support/assert_capture.h"
#include "tavo_tokens.h"

#include "qor_parser/script_roundtrip.h"

#include <algorithm>
#include <cmath>

#include <catch2/catch.hpp>

#include <string>
#include <vector>

using namespace NScriptRoundTrip;

namespace
{
// "color = <value>" beside other keys, so that a test sees whether the
// enclosing block reads on after the colour.
class CHolder : public CPersistent
{
public:
  CColor Color{-5.0f, -5.0f, -5.0f, -5.0f};
  std::vector<std::string> OtherKeys;

  void WriteMembers(CWriter& Writer) override
  {
    Writer.WriteIndentedKey(_color_);
    Color.Write(Writer);
  }
  void ReadMember(CReader& Reader, int32_t nToken) override
  {
    if (nToken == _color_)
      Color.Read(Reader);
    else
      OtherKeys.push_back(Reader.GetLeft().GetString());
  }
};

struct SReadResult
{
  CColor Color;
  std::vector<std::string> OtherKeys;
  size_t nReports = 0;
};

SReadResult ReadHolder(const std::string& sText)
{
  CHolder Holder;
  CScriptInput Input(EForm::Text, sText, "colors.txt");
  CAssertCapture Capture;
  Holder.Read(Input.Reader());
  return {Holder.Color, Holder.OtherKeys, Capture.Count()};
}

void CheckColor(const CColor& Color, float r, float g, float b, float a)
{
  CHECK(Color.GetRed() == r);
  CHECK(Color.GetGreen() == g);
  CHECK(Color.GetBlue() == b);
  CHECK(Color.GetAlpha() == a);
}
} // namespace

TEST_CASE("CColor: every script form reads to exact components", "[color]")
{
  struct SCase
  {
    const char* pszText;
    float r, g, b, a;
  };
  const SCase aCases[] = {
    {"color = 0ff8000", 1.0f, 128 / 255.0f, 0.0f, 0.0f}, // no alpha digits: alpha 0
    {"color = 80ff8000", 1.0f, 128 / 255.0f, 0.0f, 128 / 255.0f},
    {"color = { 255 128 0 }", 1.0f, 128 / 255.0f, 0.0f, 1.0f},
    {"color = { 1.0 0.5 0.0 }", 1.0f, 0.5f, 0.0f, 1.0f},
    {"color = { 255 128 0 255 }", 1.0f, 128 / 255.0f, 0.0f, 1.0f},
    {"color = { 1 128 0 }", 1.0f, 128 / 255.0f, 0.0f, 1.0f}, // exactly 1 is not scaled
    {"color = { 0 0 0 }", 0.0f, 0.0f, 0.0f, 1.0f},
    {"color = { 1 1 1 }", 1.0f, 1.0f, 1.0f, 1.0f},
    {"color = { 1 1 1 0.25 }", 1.0f, 1.0f, 1.0f, 0.25f},
    {"@c = 51\ncolor = { @c 0 @c @c }", 51 / 255.0f, 0.0f, 51 / 255.0f, 51 / 255.0f},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszText);
    const SReadResult Result = ReadHolder(std::string(Case.pszText) + "\nafter = 1\n");
    CHECK(Result.nReports == 0);
    CheckColor(Result.Color, Case.r, Case.g, Case.b, Case.a);
    CHECK(Result.OtherKeys == std::vector<std::string>{"after"});
  }
}

// Script text is untrusted: each broken value is one report, the colour keeps
// what was read before the fault, and the enclosing block reads on.
TEST_CASE("CColor: malformed colours are reported and leave a defined colour", "[color]")
{
  struct SCase
  {
    const char* pszText;
    float r, g, b, a;
  };
  const float u = -5.0f; // untouched
  const SCase aCases[] = {
    {"color = red", u, u, u, u},
    {"color = ff8000", u, u, u, u}, // a word, not a number
    {"color = \"ff\"", u, u, u, u},
    {"color = { 255 x 0 }", 1.0f, u, u, u},
    {"color = { 255 }", 1.0f, u, u, u},
    {"color = { }", u, u, u, u},
    {"color = { 1 1 1 1 1 }", 1.0f, 1.0f, 1.0f, 1.0f},
    {"color = { 1 1 1 { 2 } }", 1.0f, 1.0f, 1.0f, 1.0f},
    {"color = { 0.5 0.5 0.5 q }", 0.5f, 0.5f, 0.5f, 1.0f},
    {"color = { 0.5 1e999 0 }", 0.5f, u, u, u},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszText);
    const SReadResult Result = ReadHolder(std::string(Case.pszText) + "\nafter = 1\n");
    CHECK(Result.nReports == 1);
    CheckColor(Result.Color, Case.r, Case.g, Case.b, Case.a);
    CHECK(Result.OtherKeys == std::vector<std::string>{"after"});
  }
}

TEST_CASE("CColor: written text is exact and reads back", "[color]")
{
  struct SCase
  {
    CColor Color;
    const char* pszText;
  };
  const SCase aCases[] = {
    {CColor(1.0f, 0.5f, 0.25f, 1.0f), "color={ 255 127 63 }\n"},
    {CColor(1.0f, 0.5f, 0.25f, 0.5f), "color={ 255 127 63 127 }\n"},
    {CColor(0.0f, 0.0f, 0.0f, 0.0f), "color={ 0 0 0 0 }\n"},
  };
  for (const SCase& Case : aCases)
  {
    CHolder Written;
    Written.Color = Case.Color;
    const std::string sText = WriteScript(EForm::Text, [&](CWriter& W) { W.WriteTopLevel(Written); });
    CHECK(sText == Case.pszText);
  }

  const EForm eForm = GENERATE(EForm::Text, EForm::Binary);
  INFO(FormName(eForm));
  CHolder Written;
  Written.Color = CColor(1.0f, 0.5f, 0.25f, 0.5f);
  bool bFailed = true;
  const std::string sBytes = WriteScript(eForm, [&](CWriter& W) { W.WriteTopLevel(Written); }, &bFailed);
  CHECK_FALSE(bFailed);
  CHolder Read;
  CScriptInput Input(eForm, sBytes);
  CAssertCapture Capture;
  Read.Read(Input.Reader());
  CHECK(Capture.Count() == 0);
  CheckColor(Read.Color, 1.0f, 127 / 255.0f, 63 / 255.0f, 127 / 255.0f);
}

TEST_CASE("CColor: construction, interpolation and validity", "[color]")
{
  CheckColor(CColor(), 1.0f, 1.0f, 1.0f, 1.0f);
  CheckColor(CColor::White(), 1.0f, 1.0f, 1.0f, 1.0f);
  const float aComponents[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  CheckColor(CColor(aComponents), 0.1f, 0.2f, 0.3f, 0.4f);

  const CColor A(0.0f, 0.0f, 1.0f, 1.0f);
  const CColor B(1.0f, 0.5f, 0.0f, 0.0f);
  CheckColor(CColor(A, B, -1.0f), 0.0f, 0.0f, 1.0f, 1.0f);
  CheckColor(CColor(A, B, 2.0f), 1.0f, 0.5f, 0.0f, 0.0f);
  CheckColor(CColor(A, B, 0.5f), 0.5f, 0.25f, 0.5f, 0.5f);

  CColor C;
  const float aRgb[3] = {0.2f, 0.3f, 0.4f};
  C.SetAlpha(0.1f);
  C.SetRGB(aRgb);
  CheckColor(C, 0.2f, 0.3f, 0.4f, 1.0f);
  CHECK(C.HasValidComponents());
  for (int i = 0; i < 4; ++i)
  {
    float aBad[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    aBad[i] = -1.0f;
    CHECK_FALSE(CColor(aBad).HasValidComponents());
    aBad[i] = -0.999f;
    CHECK(CColor(aBad).HasValidComponents());
  }
}

TEST_CASE("CColor: HSV conversions round trip in place and keep alpha", "[color]")
{
  struct SCase
  {
    float r, g, b;
  };
  const SCase aCases[] = {
    {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {1.0f, 0.5f, 0.25f},
    {0.2f, 0.7f, 0.9f}, {0.5f, 0.5f, 0.5f}, {0.0f, 0.0f, 0.0f}, {0.9f, 0.1f, 0.6f},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.r << " " << Case.g << " " << Case.b);
    CColor Color(Case.r, Case.g, Case.b, 0.3f);
    Color.RgbToHsv();
    CHECK(Color.GetRed() >= 0.0f);
    CHECK(Color.GetRed() < 1.0f);
    CHECK(Color.GetBlue() == std::max({Case.r, Case.g, Case.b})); // value = largest component
    Color.HsvToRgb();
    CHECK(Color.GetRed() == Approx(Case.r).margin(1e-5));
    CHECK(Color.GetGreen() == Approx(Case.g).margin(1e-5));
    CHECK(Color.GetBlue() == Approx(Case.b).margin(1e-5));
    CHECK(Color.GetAlpha() == 0.3f);
  }

  CColor Black(0.0f, 0.0f, 0.0f, 1.0f);
  Black.RgbToHsv();
  CheckColor(Black, 0.0f, 0.0f, 0.0f, 1.0f);
}

TEST_CASE("CColor: device colour packing follows the device's channel order", "[color]")
{
  const CColor Color(1.0f, 0.5f, 0.25f, 0.5f);
  CHECK(Color.ToDeviceColor() == 0x7FFF7F3Fu);
  SetDeviceColorSwapsRedBlue(true);
  CHECK(Color.ToDeviceColor() == 0x7F3F7FFFu);
  SetDeviceColorSwapsRedBlue(false);
  CHECK(CColor().ToDeviceColor() == 0xFFFFFFFFu);
  CHECK(CColor(0.0f, 0.0f, 0.0f, 0.0f).ToDeviceColor() == 0u);
  // Out-of-range components (never from script, but game code sets them
  // freely) pack without undefined conversions.
  const float fNan = std::nanf("");
  CHECK(CColor(fNan, 1e30f, -1e30f, 1.0f).ToDeviceColor() == 0xFF00FF00u);
}

TEST_CASE("CColor: random hues are repeatable, saturated and capped", "[color]")
{
  const int32_t nSeed = GENERATE(1, 7, 12345, 0, -3);
  CColor First(0.0f, 0.0f, 0.0f, 0.25f);
  CColor Second;
  First.SetRandomHue(nSeed);
  Second.SetRandomHue(nSeed);
  CheckColor(Second, First.GetRed(), First.GetGreen(), First.GetBlue(), 1.0f);
  CHECK(First.GetAlpha() == 0.25f);
  const float aChannels[3] = {First.GetRed(), First.GetGreen(), First.GetBlue()};
  float fMax = 0.0f;
  float fMin = 1.0f;
  for (float f : aChannels)
  {
    CHECK(f >= 0.0f);
    CHECK(f <= 0.99f);
    fMax = std::max(fMax, f);
    fMin = std::min(fMin, f);
  }
  CHECK(fMax == 0.99f); // full value, capped
  CHECK(fMin == 0.0f);  // full saturation
}
