#include "diplomacy/worldthreat.h"

#include "defines_diplomacy.h"
#include "gamestate.h"
#include "source/testworld/testworld.h"
#include "support/assert_capture.h"
#include "support/define_override.h"

#include <catch2/catch.hpp>

#include <climits>
#include <string>
#include <vector>

namespace
{
CFixedPoint Fixed(int32_t nRaw) { return CFixedPoint::FromRaw(nRaw); }

const CGameDate DAY(CString("1936.1.1"));

// The daily decay for one test, put back afterwards.
struct SDecay
{
  explicit SDecay(int32_t nRaw) : Override(NDefines::NDiplomacy::TENSION_DECAY_DAILY, Fixed(nRaw)) {}
  CDefineOverride<CFixedPoint> Override;
};

std::vector<int32_t> Threats(const CWorldThreat& Threat)
{
  std::vector<int32_t> Raw;
  for (const CThreatSource* pSource : Threat.GetSources())
    Raw.push_back(pSource->GetThreat().GetRaw());
  return Raw;
}
} // namespace

TEST_CASE("Threat sources are held to -100..100 and the tension to 0..1", "[worldthreat]")
{
  CTestWorld World;
  CWorldThreat Threat;
  const CCountryTag Germany = World.Tag("GER");
  const CCountryTag England = World.Tag("ENG");

  Threat.AddThreatSource(Germany, Fixed(150000), "THREAT_FROM_EFFECT", DAY, 0, CCountryTag());
  REQUIRE(Threat.GetSources().GetSize() == 1);
  CHECK(Threat.GetSources()[0]->GetThreat() == Fixed(100000));
  CHECK(Threat.GetSources()[0]->GetFinalThreat() == Fixed(100000));
  CHECK(Threat.GetSources()[0]->GetDailyChange() == CFixedPoint());
  CHECK(Threat.GetWorldTension() == Fixed(1000));
  CHECK(Threat.GetThreatGeneratedBy(Germany) == Fixed(100000));

  // Another 30 for Germany: its sum is 130, reported as 100; the world's
  // tension stays at its maximum.
  Threat.AddThreatSource(Germany, Fixed(30000), "THREAT_FROM_EFFECT", DAY, 0, CCountryTag());
  CHECK(Threat.GetThreatGeneratedBy(Germany) == Fixed(100000));
  CHECK(Threat.GetWorldTension() == Fixed(1000));

  // Negative sources lower the sums; a country's sum never reads below 0.
  Threat.AddThreatSource(England, Fixed(-250000), "THREAT_FROM_EFFECT", DAY, 0, CCountryTag());
  CHECK(Threat.GetSources()[2]->GetThreat() == Fixed(-100000));
  CHECK(Threat.GetThreatGeneratedBy(England) == CFixedPoint());
  CHECK(Threat.GetWorldTension() == Fixed(300));

  // Country index 0 and a table without the country read 0.
  CHECK(Threat.GetThreatGeneratedBy(CCountryTag()) == CFixedPoint());
  CWorldThreat Empty;
  CHECK(Empty.GetThreatGeneratedBy(Germany) == CFixedPoint());
  CHECK(Empty.GetWorldTension() == CFixedPoint());
}

TEST_CASE("A source with a target grows by its daily step to its final amount, and one without decays away",
          "[worldthreat]")
{
  CTestWorld World;
  const CCountryTag Germany = World.Tag("GER");
  const CCountryTag France = World.Tag("FRA");
  SDecay Decay(1500);
  CWorldThreat Threat;

  Threat.AddThreatSource(Germany, Fixed(10000), "GROWING", DAY, 4, France);
  Threat.AddThreatSource(France, Fixed(4000), "AT_ONCE", DAY, 0, CCountryTag());
  CHECK(Threat.GetSources()[0]->GetDailyChange() == Fixed(2500));
  CHECK(Threats(Threat) == std::vector<int32_t>{0, 4000});

  const std::vector<std::vector<int32_t>> aDays = {
      {2500, 2500}, {5000, 1000}, {7500}, {10000}, {10000},
  };
  for (size_t nDay = 0; nDay < aDays.size(); ++nDay)
  {
    INFO("day " << nDay + 1);
    Threat.DailyUpdate();
    CHECK(Threats(Threat) == aDays[nDay]);
  }
  CHECK(Threat.GetThreatGeneratedBy(France) == CFixedPoint());
  CHECK(Threat.GetWorldTension() == Fixed(100));

  // With the decay at 0 a source without a target keeps its threat forever.
  NDefines::NDiplomacy::TENSION_DECAY_DAILY = CFixedPoint();
  Threat.AddThreatSource(France, Fixed(4000), "AT_ONCE", DAY, 0, CCountryTag());
  for (int32_t i = 0; i < 3; ++i)
    Threat.DailyUpdate();
  CHECK(Threats(Threat) == std::vector<int32_t>{10000, 4000});
}

TEST_CASE("Lowering a growing source makes it decay toward the new amount", "[worldthreat]")
{
  CTestWorld World;
  const CCountryTag Germany = World.Tag("GER");
  const CCountryTag France = World.Tag("FRA");
  SDecay Decay(1000);
  CWorldThreat Threat;
  Threat.AddThreatSource(Germany, Fixed(20000), "JUSTIFYING", DAY, 2, France);
  Threat.DailyUpdate();
  Threat.DailyUpdate();
  CHECK(Threats(Threat) == std::vector<int32_t>{20000});

  Threat.UpdateThreatSource(Germany, Fixed(17500), "JUSTIFIED", DAY, France);
  const CThreatSource& Source = *Threat.GetSources()[0];
  CHECK(Source.GetLabel() == "JUSTIFIED");
  CHECK(Source.GetFinalThreat() == Fixed(17500));
  CHECK(Source.GetDailyChange() == Fixed(1000));
  Threat.DailyUpdate();
  CHECK(Threats(Threat) == std::vector<int32_t>{19000});
  Threat.DailyUpdate();
  Threat.DailyUpdate();
  CHECK(Threats(Threat) == std::vector<int32_t>{17500});

  // Only a growing source of the same country and target is updated.
  CAssertCapture Capture;
  Threat.UpdateThreatSource(France, Fixed(5000), "NONE", DAY, Germany);
  Threat.AddThreatSource(Germany, Fixed(3000), "AT_ONCE", DAY, 0, France);
  Threat.UpdateThreatSource(Germany, Fixed(9000), "NONE", DAY, World.Tag("ITA"));
  CHECK(Capture.Count("Tried to update Threat Source, but no match found") == 2);
  CHECK(Threats(Threat) == std::vector<int32_t>{3000, 17500});
}

TEST_CASE("Sources are ordered by country, date and target, a new one after its equals", "[worldthreat]")
{
  CTestWorld World;
  const CCountryTag Germany = World.Tag("GER");
  const CCountryTag England = World.Tag("ENG");
  const CCountryTag France = World.Tag("FRA");
  const CGameDate Later(CString("1936.2.1"));
  CWorldThreat Threat;
  Threat.AddThreatSource(England, Fixed(1000), "E", DAY, 0, CCountryTag());
  Threat.AddThreatSource(Germany, Fixed(2000), "G-later", Later, 0, CCountryTag());
  Threat.AddThreatSource(Germany, Fixed(3000), "G-France", DAY, 0, France);
  Threat.AddThreatSource(Germany, Fixed(4000), "G-England", DAY, 0, England);
  Threat.AddThreatSource(Germany, Fixed(1000), "G-England-less", DAY, 0, England);
  Threat.AddThreatSource(Germany, Fixed(1000), "G-England-equal", DAY, 0, England);

  std::vector<std::string> Labels;
  for (const CThreatSource* pSource : Threat.GetSources())
    Labels.push_back(pSource->GetLabel().GetStdString());
  CHECK(Labels == std::vector<std::string>{"G-England-less", "G-England-equal", "G-England", "G-France", "G-later",
                                           "E"});
}

TEST_CASE("A daily step that rounds to zero is reported and the source added", "[worldthreat]")
{
  CTestWorld World;
  CWorldThreat Threat;
  CAssertCapture Capture;
  Threat.AddThreatSource(World.Tag("GER"), Fixed(1), "TINY", DAY, 5, World.Tag("ENG"));
  CHECK(Capture.Count("_vFinalThreat == _vThreat || _DailyChange != VZERO") == 1);
  REQUIRE(Threat.GetSources().GetSize() == 1);

  // However long the duration, the step is computed without overflow.
  Capture.Clear();
  Threat.AddThreatSource(World.Tag("ENG"), Fixed(100000), "LONG", DAY, INT_MAX, World.Tag("GER"));
  CHECK(Capture.Count("_vFinalThreat == _vThreat || _DailyChange != VZERO") == 1);
  Threat.AddThreatSource(World.Tag("FRA"), Fixed(100000), "LONG", DAY, 2147483, World.Tag("GER"));
  CHECK(Threat.GetSources()[2]->GetDailyChange() == CFixedPoint());
}
