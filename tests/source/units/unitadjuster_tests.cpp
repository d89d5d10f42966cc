#include "units/unitadjuster.h"

#include "source/persistent_block.h"
#include "source/testlocalisation.h"
#include "source/testworld/testworld.h"
#include "subunitdefinition.h"
#include "units/divisiontemplate.h"

#include "qor_parser/tokennames.h"
#include "support/assert_capture.h"

#include "tavo_tokens.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

using NPersistentBlock::EForm;
using NPersistentBlock::Mentions;
using NPersistentBlock::ReadBlock;
using NPersistentBlock::WriteBlock;

namespace
{
CFixedPoint Fixed(int32_t nRaw)
{
  return CFixedPoint::FromRaw(nRaw);
}

CUnitAdjuster Adjuster(int32_t nKey, int32_t nAttack, int32_t nDefence, int32_t nMovement)
{
  return CUnitAdjuster(nKey, Fixed(nAttack), Fixed(nDefence), Fixed(nMovement));
}

struct SRaw
{
  int32_t nAttack;
  int32_t nDefence;
  int32_t nMovement;
  bool operator==(const SRaw&) const = default;
};

SRaw RawOf(const CUnitAdjuster& Value)
{
  return {Value.GetAttack().GetRaw(), Value.GetDefence().GetRaw(), Value.GetMovement().GetRaw()};
}

std::string Text(const CString& s)
{
  return s.GetStdString();
}

// Texts that show which key each piece came from, and the extra ones.
CTestLocalisation::CTexts AdjusterTexts(const CTestLocalisation::CTexts& Extra)
{
  CTestLocalisation::CTexts Texts = {
      {"STAT_ADJUSTER_ATTACK", "Attack"},
      {"STAT_ADJUSTER_ATTACK_VALUE", " x$VALUE|3$"},
      {"STAT_ADJUSTER_ATTACK_DIFF", " $VALUE|3$"},
      {"STAT_ADJUSTER_DEFENCE", "Defence"},
      {"STAT_ADJUSTER_DEFENCE_VALUE", " x$VALUE|3$"},
      {"STAT_ADJUSTER_DEFENCE_DIFF", " $VALUE|3$"},
      {"STAT_ADJUSTER_MOVEMENT", "Movement"},
      {"STAT_ADJUSTER_MOVEMENT_VALUE", " x$VALUE|3$"},
      {"STAT_ADJUSTER_MOVEMENT_DIFF", " $VALUE|3$"},
      {"STAT_ADJUSTER_BASE", "  base$VALUE$"},
      {"STAT_ADJUSTER_BATALION", "  $BATALION$:$VALUE$"},
      {"river", "River crossing"},
  };
  Texts.insert(Texts.end(), Extra.begin(), Extra.end());
  return Texts;
}
} // namespace

TEST_CASE("An adjuster keeps the situation it was made for and takes one only while it has none", "[unitadjuster]")
{
  BuildStaticTokenTable();
  const int32_t nPlains = CTokenNames::FindOrAddDynamicToken("plains");
  const CUnitAdjuster Plains = Adjuster(nPlains, 100, -50, 200);

  CUnitAdjuster River(_river_);
  River = Plains;
  CHECK(River.GetToken() == _river_);
  CHECK(RawOf(River) == SRaw{100, -50, 200});

  CUnitAdjuster Unkeyed;
  CHECK(Unkeyed.GetToken() == _none_);
  Unkeyed = Plains;
  CHECK(Unkeyed.GetToken() == nPlains);

  CUnitAdjuster Sum;
  Sum += Plains;
  Sum += Adjuster(_night_, 1, 2, 3);
  CHECK(Sum.GetToken() == nPlains);
  CHECK(RawOf(Sum) == SRaw{101, -48, 203});

  const CUnitAdjuster Copy(River);
  CHECK(Copy.GetToken() == _river_);
}

TEST_CASE("Adjuster arithmetic: scaling, dividing, factors and the checksum", "[unitadjuster]")
{
  const CUnitAdjuster Base = Adjuster(_fort_, 200, -200, -300);

  const CUnitAdjuster Half = Base.Scaled(Fixed(500));
  CHECK(Half.GetToken() == _fort_);
  CHECK(RawOf(Half) == SRaw{100, -100, -150});
  // Products truncate toward zero.
  CHECK(RawOf(Adjuster(_fort_, 1, -1, 3).Scaled(Fixed(500))) == SRaw{0, 0, 1});

  struct SFactorCase
  {
    int32_t nFactor;
    SRaw Expected;
  };
  // Bonuses grow and penalties shrink above 1; zero stays zero.
  const SFactorCase aFactors[] = {
      {1250, {250, -150, -225}},
      {1000, {200, -200, -300}},
      {500, {100, -300, -450}},
      {0, {0, -400, -600}},
  };
  for (const SFactorCase& Case : aFactors)
  {
    INFO(Case.nFactor);
    CUnitAdjuster Value = Base;
    Value.ApplyFactor(Fixed(Case.nFactor));
    CHECK(RawOf(Value) == Case.Expected);
  }
  CUnitAdjuster WithZero = Adjuster(_fort_, 0, 100, 0);
  WithZero.ApplyFactor(Fixed(1250));
  CHECK(RawOf(WithZero) == SRaw{0, 125, 0});

  CUnitAdjuster Divided = Base;
  Divided /= Fixed(2000);
  CHECK(RawOf(Divided) == SRaw{100, -100, -150});
  Divided /= CFixedPoint();
  CHECK(RawOf(Divided) == SRaw{-1, -1, -1});

  CHECK(Base.GetChecksum() == 200 - 400 - 900);
  CHECK(CUnitAdjuster().GetChecksum() == 0);
  // Wraps instead of overflowing.
  CHECK(Adjuster(_fort_, 0, 0, 0x40000000).GetChecksum() == static_cast<int32_t>(0xC0000000u));
}

TEST_CASE("An adjuster writes the values that are not 0 and reads them in any order", "[unitadjuster]")
{
  for (const EForm eForm : {EForm::Text, EForm::Binary})
  {
    INFO(NScriptRoundTrip::FormName(eForm));
    CUnitAdjuster Zero(_river_);
    CUnitAdjuster ZeroCopy(_river_);
    CHECK(ReadBlock(eForm, WriteBlock(eForm, Zero), ZeroCopy).empty());
    CHECK(ZeroCopy.IsZero());

    CUnitAdjuster Value = Adjuster(_river_, 0, -50, 1250);
    CUnitAdjuster Copy(_river_);
    CHECK(ReadBlock(eForm, WriteBlock(eForm, Value), Copy).empty());
    CHECK(RawOf(Copy) == SRaw{0, -50, 1250});
  }
  CUnitAdjuster Zero(_river_);
  CHECK(WriteBlock(EForm::Text, Zero) == "test_block={\n}\n");
  CUnitAdjuster Value = Adjuster(_river_, 100, 0, -200);
  CHECK(WriteBlock(EForm::Text, Value) == "test_block={\n\tattack=0.100\n\tmovement=-0.200\n}\n");
}

TEST_CASE("Malformed adjuster blocks are reported and keep what was read", "[unitadjuster]")
{
  struct SCase
  {
    const char* pszScript;
    SRaw Expected;
    const char* pszReport; // null: no report
  };
  const SCase aCases[] = {
      {"test_block = { movement = 0.2 attack = 0.1 }", {100, 5, 200}, nullptr},
      {"test_block = { attack = 0.1 speed = 3 }", {100, 5, 0}, "Unexpected token"},
      {"test_block = { attack = fast defence = 0.2 }", {0, 200, 0}, "Malformed token"},
      {"test_block = { attack = { 1 } movement = 0.3 }", {0, 5, 300}, "Malformed token"},
      {"test_block = { attack = 0.1", {100, 5, 0}, "error reading file"},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszScript);
    CUnitAdjuster Value = Adjuster(_river_, 0, 5, 0);
    const std::vector<std::string> Reports = ReadBlock(EForm::Text, Case.pszScript, Value);
    CHECK(RawOf(Value) == Case.Expected);
    if (Case.pszReport == nullptr)
      CHECK(Reports.empty());
    else
      CHECK(Mentions(Reports, Case.pszReport));
    CHECK(Value.GetToken() == _river_);
  }
}

TEST_CASE("An adjuster's tooltip lists movement, attack and defence lines under a highlighted heading",
          "[unitadjuster]")
{
  CTestLocalisation Loc(AdjusterTexts({}));
  const CUnitAdjuster Value = Adjuster(_river_, 100, 0, -200);

  CHECK(Text(Value.GetTooltip(false, nullptr, true)) ==
        "\x11HRiver crossing\x11!\nMovement x0.800\nAttack x1.100\n");
  const CString sHeading("Crossing");
  CHECK(Text(Value.GetTooltip(true, &sHeading, true)) == "\x11HCrossing\x11!\nMovement -0.200\nAttack 0.100\n");
  CHECK(Text(Value.GetTooltip(false, &sHeading, false)) == "Movement x0.800\nAttack x1.100\n");
  CHECK(Text(CUnitAdjuster(_river_).GetTooltip(false, &sHeading, true)).empty());

  CHECK(Text(Value.GetAttackStatLine(false)) == "Attack x1.100\n");
  CHECK(Text(Value.GetDefenceStatLine(true)) == "Defence 0.000\n");
  CHECK(Text(Value.GetMovementStatLine(true)) == "Movement -0.200\n");
}

TEST_CASE("An adjuster's template tooltip averages the battalions and lists the support companies",
          "[unitadjuster]")
{
  CTestWorld World;
  CTestLocalisation Loc(AdjusterTexts({{"engineer", "Engineers"}, {"GER_engineer", "Pioneers"}, {"recon", "Recon"}}));

  CSubUnitDefinition Infantry("infantry", 1);
  Infantry.SetAdjuster(Adjuster(_river_, 100, 0, 0));
  CSubUnitDefinition Marine("marine", 2);
  Marine.SetAdjuster(Adjuster(_river_, 300, 0, -400));
  CSubUnitDefinition Engineer("engineer", 3);
  Engineer.SetAdjuster(Adjuster(_river_, 50, 0, 100));
  CSubUnitDefinition Recon("recon", 4);

  CDivisionTemplateData Template;
  Template.SetCountry(World.Tag("GER"));
  Template.SetRegiment(&Infantry, 0, 0);
  Template.SetRegiment(&Marine, 1, 1); // (1, 0) stays a hole
  Template.SetSupport(&Engineer, 0, 0);
  Template.SetSupport(&Recon, 0, 1);

  const CUnitAdjuster River = Adjuster(_river_, 100, 0, -200);
  CHECK(Text(River.GetTemplateTooltip(Template)) == "Movement x0.800\n"
                                                    "  base x0.800\n"
                                                    "  Pioneers: 0.100\n"
                                                    "\n"
                                                    "Attack x1.100\n"
                                                    "  base x1.200\n"
                                                    "  Pioneers: 0.050\n"
                                                    "\n");

  // Support alone: no battalion, no breakdown.
  CDivisionTemplateData SupportOnly;
  SupportOnly.SetSupport(&Engineer, 0, 0);
  CHECK(Text(Adjuster(_river_, 100, 0, 0).GetTemplateTooltip(SupportOnly)) == "Attack x1.100\n\n");
  CHECK(Text(CUnitAdjuster(_river_).GetTemplateTooltip(Template)).empty());
}
