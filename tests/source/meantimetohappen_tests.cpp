#include "meantimetohappen.h"

#include "eventscope.h"
#include "gamelogcategories.h"
#include "source/testworld/testtick.h"
#include "source/triggers/triggertestsupport.h"

#include <catch2/catch.hpp>

#include <string>

namespace
{
void ReadMtth(CMeanTimeToHappen& Mtth, const std::string& sMembers)
{
  NTriggerTest::RegisterTestKeywords();
  NScriptTest::CScript Script("mtth = { " + sMembers + " }");
  Script.Reader().ReadStatement(false);
  Script.Reader().ReadObject(Mtth);
}
} // namespace

TEST_CASE("An MTTH reads its base in days, months and years, the last key winning", "[meantimetohappen]")
{
  struct SCase
  {
    const char* pszMembers;
    int32_t nBaseRaw;
  };
  const SCase aCases[] = {
      {"days = 30", 30000},     {"months = 2", 60000},         {"years = 1", 365000},
      {"base = 2.5", 2500},     {"factor = 0.5", 500},         {"days = 3 months = 1", 30000},
      {"years = 10000000", CFixedPoint::GetMaxInteger().GetRaw()},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszMembers);
    CMeanTimeToHappen Mtth(0);
    ReadMtth(Mtth, Case.pszMembers);
    CHECK(Mtth.GetBase().GetRaw() == Case.nBaseRaw);
  }

  CTickLogRecorder& Log = CTickLogRecorder::Install();
  CMeanTimeToHappen Mtth(0);
  ReadMtth(Mtth, "days = 4 weeks = 2");
  CHECK(Mtth.GetBase().GetRaw() == 4000);
  CHECK(Log.Lines(LOG_ERROR_CATEGORY) == std::vector<std::string>{"unknown command 'weeks' for MTTH in file test.txt "
                                                                  "line : 1\n"});
  SetLogger(nullptr);
}

TEST_CASE("Modifiers whose conditions hold scale and shift the value in order, stopping at 0",
          "[meantimetohappen]")
{
  struct SCase
  {
    const char* pszMembers;
    int32_t nValueRaw;
  };
  const SCase aCases[] = {
      {"days = 10 modifier = { factor = 2 test_yes = yes }", 20000},
      {"days = 10 modifier = { factor = 2 test_no = yes }", 10000},
      {"days = 10 modifier = { factor = 2 } modifier = { add = 5 }", 25000},
      {"days = 10 modifier = { add = 5 } modifier = { factor = 2 }", 30000},
      {"days = 10 modifier = { factor = 0 } modifier = { add = 5 }", 0},
      {"days = 10 modifier = { add = -10 } modifier = { add = 5 }", 0},
  };
  const CEventScope Scope;
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszMembers);
    CMeanTimeToHappen Mtth(0);
    ReadMtth(Mtth, Case.pszMembers);
    CHECK(Mtth.Calculate(Scope).GetRaw() == Case.nValueRaw);
  }
}

TEST_CASE("The chance per check is the interval over the mean time, in millionths", "[meantimetohappen]")
{
  struct SCase
  {
    int32_t nBaseRaw;
    int32_t nInterval;
    int32_t nChance;
  };
  const SCase aCases[] = {
      {30000, 20, 666666},     // two thirds
      {60000, 30, 500000},     // two months
      {365000, 1, 2739},       // a year, checked daily
      {365000, 365, 1000000},  // a year, checked yearly
      {500, 20, 1000000},      // half a day
      {1000, 1, 1000000},      // a day
      {2000000000, 1, 1},      // never below one in a million
      {30000, 0, 1},
      {365000, 3650, 1000000}, // ten years' interval: beyond 2,147 days, no overflow
      {2000000000, 100000, 50000},
  };
  const CEventScope Scope;
  for (const SCase& Case : aCases)
  {
    INFO(Case.nBaseRaw << " every " << Case.nInterval);
    CMeanTimeToHappen Mtth(0);
    Mtth.SetBase(CFixedPoint::FromRaw(Case.nBaseRaw));
    CHECK(Mtth.GetChancePerCheck(Scope, Case.nInterval) == Case.nChance);
  }
  // A negative value from a negative base, and a value brought to 0, are
  // certain; brought below 0 from a positive base, it is one in a million.
  CMeanTimeToHappen Negative(0);
  ReadMtth(Negative, "base = -3");
  CHECK(Negative.GetChancePerCheck(Scope, 5) == 1000000);
  CMeanTimeToHappen BelowZero(0);
  ReadMtth(BelowZero, "days = 5 modifier = { add = -10 }");
  CHECK(BelowZero.GetChancePerCheck(Scope, 20) == 1);
  CMeanTimeToHappen Zero(0);
  ReadMtth(Zero, "days = 100 modifier = { factor = 0 }");
  CHECK(Zero.GetChancePerCheck(Scope, 5) == 1000000);
}

TEST_CASE("A weight is its base variable through the modifiers times its multiplier", "[meantimetohappen]")
{
  SMTTHWeight Weight;
  Weight.Base = CScopedVariable::FromIntConstant(10);
  Weight.Multiplier = CFixedPoint::FromRaw(1500);
  const CEventScope Scope;
  CHECK(CalculateWeight(Weight, Scope).GetRaw() == 15000);
  CMTTHModifier* pModifier = new CMTTHModifier();
  pModifier->SetFactor(CScopedVariable::FromRawConstant(0));
  Weight.Modifiers.PushBack(TScopedPtr<CMTTHModifier>(pModifier));
  CHECK(CalculateWeight(Weight, Scope).GetRaw() == 0);
}
