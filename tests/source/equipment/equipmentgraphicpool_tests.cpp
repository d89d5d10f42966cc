#include "equipment/equipmentgraphicpool.h"

#include "equipment/equipment.h"
#include "equipment/equipmentvariant.h"
#include "icon_entry.h"

#include "source/persistent_block.h"
#include "variant_fixture.h"

#include <catch2/catch.hpp>

#include <set>
#include <string>
#include <vector>

using namespace NEquipmentTest;

namespace
{
// A sprite registry that knows the given names; installed for one test.
class CKnownSprites : public IIconGraphics
{
public:
  explicit CKnownSprites(std::set<std::string> Names) : _Names(std::move(Names)) { SetIconGraphics(this); }
  ~CKnownSprites() override { SetIconGraphics(nullptr); }
  CKnownSprites(const CKnownSprites&) = delete;
  CKnownSprites& operator=(const CKnownSprites&) = delete;

  CTexture* LoadTexture(const CString& /*sFileName*/, bool /*bWarnIfMissing*/) override { return nullptr; }
  bool GetSpriteTextureSize(const CString& sName, int32_t& nWidth, int32_t& nHeight) override
  {
    nWidth = 1;
    nHeight = 1;
    return _Names.count(sName.GetStdString()) != 0;
  }

private:
  std::set<std::string> _Names;
};

// Reads the pools of one map; gives the reader's errors.
std::vector<std::string> ReadPools(CEquipmentGraphicPoolTypeMap& Map, const std::string& sPools)
{
  NScriptRoundTrip::CScriptInput Input(NPersistentBlock::EForm::Text, "test_block={ " + sPools + " }", "test.txt");
  REQUIRE(Input.Reader().ReadStatement(false));
  Input.Reader().ReadObject(Map);
  std::vector<std::string> Errors;
  for (const SReaderError& Error : Input.Reader().GetErrors())
    Errors.push_back(Error.GetText().GetStdString());
  return Errors;
}

std::string IconOf(const CEquipmentGraphicPoolDatabase& Pools, const CEquipmentType& Type, CCountryTag Country)
{
  const CIconEntry* pIcon = Pools.GetPoolIcon(Type, Country);
  return pIcon != nullptr ? pIcon->GetPathOrName().GetStdString() : std::string("(none)");
}
} // namespace

TEST_CASE("The best pool icon follows weight, map order and pool order", "[equipment][graphicpool]")
{
  SVariantWorld World;
  CKnownSprites Sprites({"GFX_a", "GFX_b", "GFX_c", "GFX_d", "GFX_e", "GFX_f"});
  const CEquipmentType& Tank = World.Type("tank");
  const CCountryTag Germany = World.Tag("GER");
  const CCountryTag France = World.Tag("FRA");

  struct SCase
  {
    const char* pszName;
    const char* pszCountry; // pools of GER's map
    const char* pszDefault;
    const char* pszGermany; // the icon for GER
    const char* pszFrance;  // the icon for FRA
  };
  const SCase Cases[] = {
      {"equal weights: the country's pool first", "tank = { pool = { icons = { GFX_a } } }",
       "tank = { pool = { icons = { GFX_b } } }", "GFX_a", "GFX_b"},
      {"a heavier default pool wins", "tank = { pool = { icons = { GFX_a } } }",
       "tank = { pool = { weight = 2 icons = { GFX_b } } }", "GFX_b", "GFX_b"},
      {"unknown sprites are passed over", "tank = { pool = { icons = { GFX_unknown \"gfx/none.dds\" } } }",
       "tank = { pool = { icons = { GFX_b } } }", "GFX_b", "GFX_b"},
      {"the last usable icon of a pool", "", "tank = { pool = { icons = { GFX_a GFX_b GFX_unknown } } }", "GFX_b",
       "GFX_b"},
      {"later pools before earlier ones", "",
       "tank = { pool = { icons = { GFX_a } } pool = { icons = { GFX_b } } } tank = { pool = { icons = { GFX_c } } }",
       "GFX_c", "GFX_c"},
      {"type names ignore case", "", "TANK = { pool = { icons = { GFX_d } } }", "GFX_d", "GFX_d"},
      {"limits hold per country, an empty one always",
       "",
       "tank = { pool = { limit = { } icons = { GFX_a } } pool = { weight = 3 limit = { equipment_test_country_is = "
       "GER } icons = { GFX_e } } }",
       "GFX_e", "GFX_a"},
      {"no pool at all", "", "", "(none)", "(none)"},
  };
  for (const SCase& Case : Cases)
  {
    CAPTURE(Case.pszName);
    CEquipmentGraphicPoolDatabase Pools;
    CHECK(ReadPools(Pools.AccessCountryMap("GER"), Case.pszCountry).empty());
    CHECK(ReadPools(Pools.AccessDefaultMap(), Case.pszDefault).empty());
    CHECK(IconOf(Pools, Tank, Germany) == Case.pszGermany);
    CHECK(IconOf(Pools, Tank, France) == Case.pszFrance);
    CHECK(Pools.HasPoolIcon(Tank, Germany) == (std::string(Case.pszGermany) != "(none)"));
  }
}

TEST_CASE("Pool lookups fall back to the archetype and the parent, and an invalid tag sees the default",
          "[equipment][graphicpool]")
{
  SVariantWorld World;
  CKnownSprites Sprites({"GFX_own", "GFX_parent", "GFX_german"});
  CEquipmentGraphicPoolDatabase Pools;
  REQUIRE(ReadPools(Pools.AccessDefaultMap(), "tank = { pool = { icons = { GFX_parent } } }").empty());
  REQUIRE(ReadPools(Pools.AccessCountryMap("GER"), "tank = { pool = { icons = { GFX_german } } }").empty());
  const CEquipmentType& Descendant = World.Type("tank_2");
  CHECK(IconOf(Pools, Descendant, World.Tag("FRA")) == "GFX_parent");
  CHECK(IconOf(Pools, Descendant, World.Tag("GER")) == "GFX_german");
  CHECK(IconOf(Pools, Descendant, CCountryTag()) == "GFX_parent");
  CHECK(Pools.HasPoolIcon(Descendant, CCountryTag()));
  CHECK_FALSE(Pools.HasPoolIcon(World.Type("plane"), World.Tag("GER")));

  REQUIRE(ReadPools(Pools.AccessDefaultMap(), "tank_2 = { pool = { weight = 0.5 icons = { GFX_own } } }").empty());
  CHECK(IconOf(Pools, Descendant, World.Tag("FRA")) == "GFX_parent");
  CHECK(IconOf(Pools, Descendant, World.Tag("GER")) == "GFX_german");

  SECTION("a licensed copy of a design without a sprite takes the licensor's pool icon")
  {
    auto pGerman = World.Design("tank", "GER");
    std::unique_ptr<CEquipmentVariant> pCopy(CEquipmentVariant::CreateLicensedCopy(*pGerman, World.Tag("ITA")));
    CHECK(pCopy->GetOverrideSprite().GetPathOrName() == "GFX_german");
    pGerman->SetOverrideSprite(CIconEntry::FromSprite("GFX_own", false));
    std::unique_ptr<CEquipmentVariant> pSecond(CEquipmentVariant::CreateLicensedCopy(*pGerman, World.Tag("ITA")));
    CHECK(pSecond->GetOverrideSprite().GetPathOrName() == "GFX_own");
  }
}

TEST_CASE("Malformed pool blocks are reported and reading goes on", "[equipment][graphicpool]")
{
  SVariantWorld World;
  CKnownSprites Sprites({"GFX_ok"});
  struct SCase
  {
    const char* pszPools;
    const char* pszError;
  };
  const SCase Cases[] = {
      {"tank = 5 ", "Expected start of block"},
      {"tank = { pool = 3 }", "Expected start of block"},
      {"tank = { swimming_pool = { } }", "Expected 'pool'"},
      {"tank = { pool = { icons = 4 } }", "Expected start of block"},
      {"tank = { pool = { icons = { { nested } } } }", "Failed to read token"},
      {"tank = { pool = { models = { { } } } }", "Failed to read token"},
      {"tank = { pool = { colour = red } }", "Unexpected token"},
      {"tank = { pool = { weight = { } } }", "Malformed token"},
  };
  for (const SCase& Case : Cases)
  {
    CAPTURE(Case.pszPools);
    CEquipmentGraphicPoolDatabase Pools;
    CAssertCapture Capture;
    NScriptTest::SLogRecorder Log;
    const std::string sPools = std::string(Case.pszPools) + " tank = { pool = { icons = { GFX_ok } } }";
    std::vector<std::string> Reports = ReadPools(Pools.AccessDefaultMap(), sPools);
    for (const SCapturedAssertion& Assertion : Capture.All())
      Reports.push_back(Assertion.sText);
    CHECK(Mentions(Reports, Case.pszError));
    // The pools after the bad statement are still read.
    CHECK(IconOf(Pools, World.Type("tank"), World.Tag("GER")) == "GFX_ok");
  }
}
