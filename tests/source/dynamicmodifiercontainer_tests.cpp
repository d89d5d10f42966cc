#include "dynamicmodifiercontainer.h"

#include "dynamicmodifier.h"
#include "modifier.h"
#include "persistent_block.h"
#include "testlocalisation.h"
#include "testworld/testworld.h"
#include "variables.h"

#include "qor_parser/script_roundtrip.h"

#include <catch2/catch.hpp>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
using NScriptRoundTrip::EForm;

// A condition whose answer the test sets.
class CSwitchTrigger : public CTrigger
{
public:
  bool EvaluateActual(const CEventScope& /*Scope*/) const override { return s_bResult; }
  CString GetOwnDesc(const CEventScope& /*Scope*/, bool /*bNegated*/, int32_t /*nIndent*/) const override
  {
    return CString("switch\n");
  }
  int32_t GetSupportedScopes() const override { return 0; }
  int32_t GetSupportedTargets() const override { return SUPPORTED_TARGET_NONE; }

  static inline std::atomic<bool> s_bResult{true};
};

// The test world (GER, ENG, FRA, ITA on the test map) and a database with
// one dynamic modifier of each kind:
//   FIXED      stability_factor 0.1, no conditions, no variables
//   VARIABLE   political_power_gain from GER's variable "pp"
//   SWITCHED   FIXED's value and "pp", enabled while the switch holds
//   REMOVABLE  removed while the switch holds
struct SDynamicModifierWorld
{
  CTestLocalisation Texts{{"SWITCHED", "Switched"}};
  CTestWorld World{CTestWorld::WithTestMap()};
  CDynamicModifierDatabase& Database = *CDynamicModifierDatabase::CreateInstance();
  const CDynamicModifier* pFixed;
  const CDynamicModifier* pVariable;
  const CDynamicModifier* pSwitched;
  const CDynamicModifier* pRemovable;

  SDynamicModifierWorld()
  {
    RegisterModifierDefinitions();
    Database.Clear();
    CSwitchTrigger::s_bResult = true;
    CScopedVariable PP;
    PP.Parse("GER.pp");

    CDynamicModifier* pModifier = Database.AddDynamicModifier(new CDynamicModifier("FIXED"));
    pModifier->AccessFixedModifier().SetValue(_MODIFIER_STABILITY_FACTOR_, CFixedPoint::FromRaw(100));
    pFixed = pModifier;

    pModifier = Database.AddDynamicModifier(new CDynamicModifier("VARIABLE"));
    pModifier->AddVariable(_MODIFIER_POLITICAL_POWER_GAIN_, PP);
    pVariable = pModifier;

    pModifier = Database.AddDynamicModifier(new CDynamicModifier("SWITCHED"));
    pModifier->AccessFixedModifier().SetValue(_MODIFIER_STABILITY_FACTOR_, CFixedPoint::FromRaw(100));
    pModifier->AddVariable(_MODIFIER_POLITICAL_POWER_GAIN_, PP);
    pModifier->AccessEnableTrigger().PushBack(new CSwitchTrigger());
    pSwitched = pModifier;

    pModifier = Database.AddDynamicModifier(new CDynamicModifier("REMOVABLE"));
    pModifier->AccessRemovalTrigger().PushBack(new CSwitchTrigger());
    pRemovable = pModifier;
  }
  ~SDynamicModifierWorld() { Database.Clear(); }

  void SetPP(int32_t nRaw) { World.Country("GER").AccessVariables().Set("pp", nRaw); }

  CEventScope CountryScope(const char* pszTag)
  {
    CEventScope Scope;
    Scope.SetCountry(World.Tag(pszTag), true);
    return Scope;
  }
  static CEventScope StateScope(int32_t nState)
  {
    CEventScope Scope;
    Scope.SetState(nState, true);
    return Scope;
  }
};

int32_t ValueOf(const CModifier& Modifier, ModifierType Type)
{
  return Modifier.GetValue(Type).GetRaw();
}
} // namespace

TEST_CASE_METHOD(SDynamicModifierWorld, "Dynamic modifier entries are matched by their target",
                 "[dynamicmodifier]")
{
  CDynamicModifierContainer Container;
  Container.SetOwnerCountry(&World.Country("GER"));
  const CEventScope None;
  const CEventScope France = CountryScope("FRA");
  const CEventScope State2 = StateScope(2);

  SECTION("the same target is refused, other targets are added")
  {
    CHECK(Container.AddDynamicModifier(*pFixed, France, -1));
    CHECK_FALSE(Container.AddDynamicModifier(*pFixed, France, 5));
    CHECK(Container.AddDynamicModifier(*pFixed, CountryScope("ENG"), -1));
    CHECK(Container.AddDynamicModifier(*pFixed, State2, -1));
    CHECK_FALSE(Container.AddDynamicModifier(*pFixed, State2, -1));
    CHECK(Container.AddDynamicModifier(*pVariable, France, -1));
    REQUIRE(Container.GetEntries().GetSize() == 4);
    CHECK(Container.GetEntries()[0]._nDays == -1);
    CHECK(Container.GetEntries()[0]._TargetCountry == World.Tag("FRA"));
    CHECK(Container.GetEntries()[2]._nTargetState == 2);
    CHECK(Container.GetEntries()[3]._ValueCache.GetSize() == 1);
  }
  SECTION("untargeted operations with a targeted entry first")
  {
    REQUIRE(Container.AddDynamicModifier(*pFixed, France, 10));
    // The first entry of the modifier is targeted, so an untargeted one is
    // not found and a second, untargeted entry is added.
    CHECK_FALSE(Container.HasDynamicModifier(*pFixed, None));
    REQUIRE(Container.AddDynamicModifier(*pFixed, None, 20));
    CHECK_FALSE(Container.HasDynamicModifier(*pFixed, None));
    CHECK(Container.AddDynamicModifier(*pFixed, None, 30));

    CHECK(Container.SetDays(*pFixed, None, 7));
    CHECK(Container.GetEntries()[0]._nDays == 10);
    CHECK(Container.GetEntries()[1]._nDays == 7);

    // An untargeted removal takes the first entry, targeted or not.
    CHECK(Container.RemoveDynamicModifier(*pFixed, None));
    CHECK_FALSE(Container.GetEntries()[0].IsTargeted());
    CHECK(Container.GetEntries().GetSize() == 2);
  }
  SECTION("nothing to match changes nothing")
  {
    CHECK_FALSE(Container.SetDays(*pFixed, France, 3));
    CHECK_FALSE(Container.RemoveDynamicModifier(*pFixed, France));
    REQUIRE(Container.AddDynamicModifier(*pFixed, France, 3));
    CHECK_FALSE(Container.RemoveDynamicModifier(*pVariable, France));
    CHECK_FALSE(Container.RemoveDynamicModifier(*pFixed, State2));
    CHECK(Container.GetEntries().GetSize() == 1);
  }
}

TEST_CASE_METHOD(SDynamicModifierWorld, "Dynamic modifiers run out after their days, never with -1",
                 "[dynamicmodifier]")
{
  CDynamicModifierContainer Container;
  Container.SetOwnerCountry(&World.Country("GER"));
  const CEventScope None;
  REQUIRE(Container.AddDynamicModifier(*pFixed, None, -1));
  REQUIRE(Container.AddDynamicModifier(*pFixed, CountryScope("FRA"), 2));
  REQUIRE(Container.AddDynamicModifier(*pFixed, CountryScope("ENG"), 0));
  REQUIRE(Container.AddDynamicModifier(*pRemovable, None, -1));
  CSwitchTrigger::s_bResult = false;

  CHECK(Container.DailyUpdate()); // ENG's 0 days
  CHECK(Container.GetEntries().GetSize() == 3);
  CHECK(Container.GetEntries()[1]._nDays == 1);
  CHECK(Container.DailyUpdate()); // FRA reaches 0
  CHECK(Container.GetEntries().GetSize() == 2);
  for (int32_t nDay = 0; nDay < 400; ++nDay)
    CHECK_FALSE(Container.DailyUpdate());
  CHECK(Container.GetEntries()[0]._nDays == -1);

  CSwitchTrigger::s_bResult = true;
  CHECK(Container.DailyUpdate());
  REQUIRE(Container.GetEntries().GetSize() == 1);
  CHECK(Container.GetEntries()[0]._pDynamicModifier == pFixed);
}

TEST_CASE_METHOD(SDynamicModifierWorld, "Applying dynamic modifiers adds the enabled values and names their sources",
                 "[dynamicmodifier]")
{
  CDynamicModifierContainer Container;
  Container.SetOwnerCountry(&World.Country("GER"));
  REQUIRE(Container.AddDynamicModifier(*pSwitched, CEventScope(), -1));
  SetPP(1500);
  CHECK(Container.NeedsUpdate()); // added

  CModifier Target;
  Container.ApplyTo(Target);
  CHECK(ValueOf(Target, _MODIFIER_STABILITY_FACTOR_) == 100);
  CHECK(ValueOf(Target, _MODIFIER_POLITICAL_POWER_GAIN_) == 1500);
  REQUIRE(Target.GetAdded().GetSize() == 2); // the fixed modifier and the variables
  CHECK(Target.GetAdded()[1]->GetName() == "Switched");
  CHECK(ValueOf(*Target.GetAdded()[1], _MODIFIER_POLITICAL_POWER_GAIN_) == 1500);
  CHECK(Container.GetEntries()[0]._bEnabled);
  CHECK(Container.GetEntries()[0]._ValueCache[0] == 1500);
  CHECK_FALSE(Container.NeedsUpdate());

  SECTION("a changed variable asks for an update without any add or remove")
  {
    SetPP(2000);
    CHECK(Container.NeedsUpdate());
  }
  SECTION("a disabled entry adds nothing and keeps zeros, so it asks every day while a variable is not 0")
  {
    CSwitchTrigger::s_bResult = false;
    CHECK(Container.NeedsUpdate());
    CModifier Disabled;
    Container.ApplyTo(Disabled);
    CHECK(Disabled.GetEntries().IsEmpty());
    CHECK(Disabled.GetAdded().IsEmpty());
    CHECK_FALSE(Container.GetEntries()[0]._bEnabled);
    CHECK(Container.GetEntries()[0]._ValueCache[0] == 0);
    CHECK(Container.NeedsUpdate());
    CHECK(Container.NeedsUpdate());
    SetPP(0);
    CHECK_FALSE(Container.NeedsUpdate());
    CSwitchTrigger::s_bResult = true;
    CHECK(Container.NeedsUpdate());
  }
  SECTION("all variables at 0 add no child copy")
  {
    SetPP(0);
    CModifier Zero;
    Container.ApplyTo(Zero);
    CHECK(ValueOf(Zero, _MODIFIER_STABILITY_FACTOR_) == 100);
    CHECK(Zero.GetAdded().GetSize() == 1);
  }
  SECTION("a target with child depth 0 receives the values but no copies")
  {
    CModifier Flat(0, 0xFFFFFFFFu);
    Container.ApplyTo(Flat);
    CHECK(ValueOf(Flat, _MODIFIER_POLITICAL_POWER_GAIN_) == 1500);
    CHECK(Flat.GetAdded().IsEmpty());
  }
  SECTION("only values of the target's categories arrive")
  {
    CModifier States(1, MODIFIER_CATEGORY_STATE);
    Container.ApplyTo(States);
    CHECK(ValueOf(States, _MODIFIER_POLITICAL_POWER_GAIN_) == 0);
  }
}

TEST_CASE_METHOD(SDynamicModifierWorld, "Dynamic modifier entries are saved and read back", "[dynamicmodifier]")
{
  NPersistentBlock::TestKey();
  CDynamicModifierContainer Container;
  Container.SetOwnerCountry(&World.Country("GER"));
  SetPP(1500);
  REQUIRE(Container.AddDynamicModifier(*pVariable, CountryScope("FRA"), 12));
  REQUIRE(Container.AddDynamicModifier(*pFixed, StateScope(2), -1));
  CModifier Target;
  Container.ApplyTo(Target);

  const std::string sText = NPersistentBlock::WriteBlock(EForm::Text, Container);
  CHECK(sText == "test_block={\n\tmodifier={\n\t\tmodifier=\"VARIABLE\"\n\t\ttag=\"FRA\"\n\t\tvalue={\n\t\t\t1.500 \n"
                 "\t\t}\n\t\tenabled=yes\n\t\tdays=12\n\t}\n\tmodifier={\n\t\tmodifier=\"FIXED\"\n\t\tstate=2\n"
                 "\t\tenabled=yes\n\t}\n}\n");
  for (const EForm eForm : {EForm::Text, EForm::Binary})
  {
    INFO(NScriptRoundTrip::FormName(eForm));
    CDynamicModifierContainer Copy;
    CHECK(NPersistentBlock::ReadBlock(eForm, NPersistentBlock::WriteBlock(eForm, Container), Copy).empty());
    REQUIRE(Copy.GetEntries().GetSize() == 2);
    const auto& Entry = Copy.GetEntries()[0];
    CHECK(Entry._pDynamicModifier == pVariable);
    CHECK(Entry._TargetCountry == World.Tag("FRA"));
    CHECK(Entry._nDays == 12);
    CHECK(Entry._bEnabled);
    CHECK(Entry._ValueCache.GetSize() == 1);
    CHECK(Entry._ValueCache[0] == 1500);
    CHECK(Copy.GetEntries()[1]._nTargetState == 2);
    CHECK(Copy.GetEntries()[1]._nDays == -1);
  }
}

TEST_CASE_METHOD(SDynamicModifierWorld, "Malformed dynamic modifier saves are reported and leave usable entries",
                 "[dynamicmodifier]")
{
  NPersistentBlock::TestKey();
  struct SCase
  {
    const char* pszInside;
    const char* pszReport;
    int32_t nEntries;
    int32_t nCacheSize; // of the first entry
  };
  const SCase aCases[] = {
      {"modifier = { modifier = \"GONE\" days = 3 }", "Could not find dynamic modifier", 0, 0},
      {"modifier = { modifier = \"VARIABLE\" value = { 1 2 3 } }", "", 1, 1},
      {"modifier = { modifier = \"VARIABLE\" value = { } }", "", 1, 1},
      {"modifier = { modifier = \"VARIABLE\" colour = 3 value = { 1 2 3 } }", "Unexpected token", 1, 1},
      {"modifier = { modifier = \"VARIABLE\" value = { { 1 } 2 } }", "Malformed token", 1, 1},
      {"modifier = { modifier = \"VARIABLE\" value = 4 }", "Expected opening brace", 1, 1},
      {"modifier = 5 bogus = 1", "Expected opening brace", 0, 0},
      {"bogus = { modifier = { } }", "Unexpected token", 0, 0},
      {"modifier = { modifier = \"FIXED\" days = many }", "Malformed token", 1, 0},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszInside);
    CDynamicModifierContainer Container;
    const auto Reports = NPersistentBlock::ReadBlock(
        EForm::Text, std::string("test_block = { ") + Case.pszInside + " }", Container);
    if (Case.pszReport[0] == 0)
      CHECK(Reports.empty());
    else
      CHECK(NPersistentBlock::Mentions(Reports, Case.pszReport));
    REQUIRE(Container.GetEntries().GetSize() == Case.nEntries);
    if (Case.nEntries > 0)
      CHECK(Container.GetEntries()[0]._ValueCache.GetSize() == Case.nCacheSize);
    // Whatever was read can be applied.
    CModifier Target;
    Container.ApplyTo(Target);
  }
}
