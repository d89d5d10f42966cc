#include "qor_core/cruderandom.h"
#include "qor_core/weightedrandom.h"

#include "qor_core/fixed.h"
#include "qor_core/qorarray.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <climits>
#include <cstdint>
#include <vector>

// Every peer of a lock-step game must draw the same numbers from the same
// seed, so the sequences below are pinned bit for bit.

TEST_CASE("CCrudeRandom gives the pinned sequence from a seed", "[random]")
{
  struct SCase
  {
    int32_t nSeed;
    uint32_t aDraws[3];
    int32_t aFixedRaw[3];
  };
  const SCase Case = GENERATE(SCase{0, {252936230u, 79876854u, 386572951u}, {230, 854, 951}},
                              SCase{1, {605126697u, 868358334u, 515263201u}, {697, 334, 201}});

  CCrudeRandom Draws(Case.nSeed);
  CCrudeRandom Fixed(Case.nSeed);
  for (int i = 0; i < 3; ++i)
  {
    CHECK(Draws.Next() == Case.aDraws[i]);
    CHECK(Fixed.RandomFixed().GetRaw() == Case.aFixedRaw[i]);
  }
  CHECK(Draws.GetState() == Fixed.GetState());
  CHECK(Draws.GetSeed() == Case.nSeed);
  if (Case.nSeed == 0)
    CHECK(Draws.GetState() == 773150046);
}

TEST_CASE("CCrudeRandom's two steps equal the combined step and stay within 30 bits", "[random]")
{
  for (int32_t nSeed : {0, 1, -1, 12345, INT32_MIN, INT32_MAX, -895376066})
  {
    CCrudeRandom Random(nSeed);
    for (int i = 0; i < 100; ++i)
    {
      const uint32_t nBefore = static_cast<uint32_t>(Random.GetState());
      const uint32_t nPeeked = Random.Peek();
      REQUIRE(Random.Peek() == nPeeked);
      REQUIRE(static_cast<uint32_t>(Random.GetState()) == nBefore);
      const uint32_t nValue = Random.Next();
      REQUIRE(nValue == nPeeked);
      REQUIRE(nValue <= 1073741823u);
      REQUIRE(static_cast<uint32_t>(Random.GetState()) == 505908858u - nBefore * 1443076087u);
    }
  }
}

TEST_CASE("CCrudeRandom copies continue the same sequence", "[random]")
{
  CCrudeRandom Original(99);
  Original.Next();
  CCrudeRandom Copy = Original;
  CCrudeRandom Resumed(Original.GetState());
  for (int i = 0; i < 5; ++i)
  {
    const uint32_t n = Original.Next();
    CHECK(Copy.Next() == n);
    CHECK(Resumed.Next() == n);
  }
  CHECK(Copy.GetSeed() == 99);
}

TEST_CASE("RandomRange maps draws into the range", "[random]")
{
  CCrudeRandom Dice(0);
  CHECK(Dice.RandomRange(1, 6) == 3);

  CCrudeRandom Signed(7);
  const int32_t aExpected[] = {1, -1, -2, -1, -1, 2};
  for (int32_t nExpected : aExpected)
    CHECK(Signed.RandomRange(-3, 3) == nExpected);

  // A single value still consumes a draw.
  CCrudeRandom Single(5);
  CCrudeRandom Reference(5);
  for (int i = 0; i < 4; ++i)
  {
    CHECK(Single.RandomRange(42, 42) == 42);
    Reference.Next();
    CHECK(Single.GetState() == Reference.GetState());
  }

  CCrudeRandom Wide(3);
  for (int i = 0; i < 1000; ++i)
  {
    const int32_t n = Wide.RandomRange(-1000000, 999999);
    REQUIRE(n >= -1000000);
    REQUIRE(n <= 999999);
  }
}

TEST_CASE("RandomRange with spans that wrap or invert is defined", "[random]")
{
  SECTION("the full 32-bit range is taken as 2^32 without a report")
  {
    CCrudeRandom Random(0);
    CHECK(Random.RandomRange(INT32_MIN, INT32_MAX) == INT32_MIN + 252936230);
  }
  SECTION("max = min - 1 reports and gives min plus the draw")
  {
    CAssertCapture capture;
    CCrudeRandom Random(0);
    CHECK(Random.RandomRange(10, 9) == 10 + 252936230);
    CHECK(capture.Count("max >= min") == 1);
    CHECK(capture.All()[0].bImportant);
  }
  SECTION("an inverted range reports and still draws")
  {
    CAssertCapture capture;
    CCrudeRandom Random(0);
    CCrudeRandom Reference(0);
    // The span is -9; the signed remainder of 252,936,230 by it is 5.
    CHECK(Random.RandomRange(10, 0) == 15);
    Reference.Next();
    CHECK(Random.GetState() == Reference.GetState());
    CHECK(capture.Count("max >= min") == 1);
  }
  SECTION("a range ending at the largest int does not overflow")
  {
    CCrudeRandom Random(1);
    for (int i = 0; i < 100; ++i)
      REQUIRE(Random.RandomRange(INT32_MAX - 1, INT32_MAX) >= INT32_MAX - 1);
  }
}

TEST_CASE("RandomFloat lies in [0, 1] and reaches exactly 1", "[random]")
{
  // This state's next draw is 1,073,741,792, the first that rounds up to 2^30
  // in single precision.
  CCrudeRandom Top(-895376066);
  CHECK(Top.Peek() == 1073741792u);
  CHECK(Top.RandomFloat() == 1.0f);

  CCrudeRandom Random(7);
  const float aExpected[] = {0.531677306f, 0.214857921f, 0.198866993f, 0.35995239f};
  for (float fExpected : aExpected)
    CHECK(Random.RandomFloat() == fExpected);
}

TEST_CASE("LogFactorial follows the table and continues it by Stirling's series", "[random]")
{
  struct SCase
  {
    int32_t n;
    int32_t nRaw;
  };
  const SCase Case = GENERATE(SCase{1, 0}, SCase{2, 693}, SCase{3, 1792}, SCase{10, 15104},
                              // Entries kept one above the rounding of ln(n!).
                              SCase{101, 368355}, SCase{164, 675848}, SCase{190, 810478}, SCase{207, 900459},
                              SCase{210, 916486}, SCase{218, 959432}, SCase{226, 1002671},
                              // Neighbours that are rounded plainly.
                              SCase{100, 363739}, SCase{229, 1018959}, SCase{253, 1150634},
                              SCase{254, 1156171}, SCase{255, 1161922});
  CHECK(CCrudeRandom::LogFactorial(Case.n).GetRaw() == Case.nRaw);
}

TEST_CASE("LogFactorial of zero or less reports and gives 0", "[random]")
{
  for (int32_t n : {0, -1, -1000, INT32_MIN})
  {
    CAssertCapture capture;
    CHECK(CCrudeRandom::LogFactorial(n).GetRaw() == 0);
    CHECK(capture.Count("nValue > 0") == 1);
  }
}

TEST_CASE("RandomPoisson gives the pinned counts from a seed", "[random]")
{
  struct SCase
  {
    int32_t nMean;
    int32_t aCounts[8];
    int32_t nStateAfter;
  };
  const SCase Case = GENERATE(SCase{5, {1, 6, 1, 1, 0, 8, 5, 7}, 1755389071},
                              SCase{10, {9, 13, 7, 10, 4, 11, 5, 4}, -1217607863},
                              SCase{500, {523, 492, 506, 518, 475, 475, 492, 495}, -287921343},
                              SCase{966, {955, 996, 992, 932, 955, 993, 992, 970}, -295435971});
  // No report: a candidate of 0 is a valid count, not a bad factorial argument.
  CCrudeRandom Random(12345);
  for (int32_t nExpected : Case.aCounts)
    CHECK(Random.RandomPoisson(Case.nMean) == nExpected);
  CHECK(Random.GetState() == Case.nStateAfter);
}

TEST_CASE("RandomPoisson never goes negative and centres on its mean", "[random]")
{
  for (int32_t nMean : {5, 20, 300})
  {
    CCrudeRandom Random(nMean);
    int64_t nSum = 0;
    const int nDraws = 2000;
    for (int i = 0; i < nDraws; ++i)
    {
      const int32_t n = Random.RandomPoisson(nMean);
      REQUIRE(n >= 0);
      nSum += n;
    }
    // The fixed-point envelope runs low at the smallest means (about 3.9
    // for 5); the bits are what peers agree on, so that stays.
    const double fAverage = static_cast<double>(nSum) / nDraws;
    CHECK(fAverage > nMean * 0.7);
    CHECK(fAverage < nMean * 1.2 + 1);
  }
}

TEST_CASE("RandomPoisson outside the envelope's means ends with a bounded count", "[random]")
{
  SECTION("a mean of zero or less gives 0 without drawing")
  {
    for (int32_t nMean : {0, -5, INT32_MIN})
    {
      CCrudeRandom Random(4);
      CHECK(Random.RandomPoisson(nMean) == 0);
      CHECK(Random.GetState() == 4);
    }
  }
  SECTION("small means draw counts near the mean")
  {
    const int32_t nMean = GENERATE(1, 2, 3, 4);
    CCrudeRandom Random(11);
    int64_t nSum = 0;
    for (int i = 0; i < 2000; ++i)
    {
      const int32_t n = Random.RandomPoisson(nMean);
      REQUIRE(n >= 0);
      REQUIRE(n < 50);
      nSum += n;
    }
    CHECK(nSum / 2000.0 == Approx(nMean).margin(0.3));
  }
  SECTION("means beyond the square root's range report it and approximate")
  {
    const int32_t nMean = GENERATE(967, 100000, INT32_MAX);
    CAssertCapture capture;
    CCrudeRandom Random(6);
    int64_t nSum = 0;
    for (int i = 0; i < 200; ++i)
    {
      const int32_t n = Random.RandomPoisson(nMean);
      REQUIRE(n >= 0);
      nSum += n;
    }
    CHECK(capture.Count("FixedPoint value too big for square root computation") >= 1);
    CHECK(static_cast<double>(nSum) / 200 == Approx(nMean).epsilon(0.05));
  }
}

TEST_CASE("PickWeightedIndex chooses among the positive weights only", "[random]")
{
  const int32_t aWeights[] = {0, 5, 0, 5};
  for (int32_t nRandom = 0; nRandom < 20; ++nRandom)
    CHECK(PickWeightedIndex(4, aWeights, nRandom) == ((nRandom % 10) < 5 ? 1 : 3));

  const int32_t aMixed[] = {-7, 2, 0, 1, -1};
  CHECK(PickWeightedIndex(5, aMixed, 0) == 1);
  CHECK(PickWeightedIndex(5, aMixed, 1) == 1);
  CHECK(PickWeightedIndex(5, aMixed, 2) == 3);
  // Sign-extended, then reduced as unsigned: 2^64 - 1 mod 3 is 0.
  CHECK(PickWeightedIndex(5, aMixed, -1) == 1);
}

TEST_CASE("PickWeightedIndex gives the default for tables with nothing to choose", "[random]")
{
  CAssertCapture capture;
  const int32_t aZero[] = {0, 0, 0};
  const int32_t aNegative[] = {-1, -5};
  CHECK(PickWeightedIndex(3, aZero, 7) == -1);
  CHECK(PickWeightedIndex(2, aNegative, 7) == -1);
  CHECK(PickWeightedIndexOr(3, aZero, 7, 9) == 9);
  CHECK(PickWeightedIndexOr(0, nullptr, 7, 4) == 4);
  CHECK(PickWeightedIndexOr(-3, aZero, 7, 4) == 4);
  CHECK(capture.Count() == 0);
}

TEST_CASE("PickWeightedIndex scales the random value onto sums beyond 31 bits", "[random]")
{
  const int32_t aWeights[] = {INT32_MAX, INT32_MAX, 2};
  // Thousandths of 2,147,483,647: 0 -> 0, half -> 499/1000 of the sum.
  CHECK(PickWeightedIndex(3, aWeights, 0) == 0);
  CHECK(PickWeightedIndex(3, aWeights, INT32_MAX / 2) == 0);
  CHECK(PickWeightedIndex(3, aWeights, INT32_MAX / 4 * 3) == 1);
  // The largest value scales to the whole sum, past the last weight.
  CAssertCapture capture;
  CHECK(PickWeightedIndexOr(3, aWeights, INT32_MAX, 8) == 8);
  CHECK(capture.Count("false") == 1);
}

TEST_CASE("PickWeightedIndex spreads a fixed-seed stream by weight", "[random]")
{
  const int32_t aWeights[] = {1, 0, 3, 6};
  int aHits[4] = {};
  CCrudeRandom Random(2024);
  const int nDraws = 10000;
  for (int i = 0; i < nDraws; ++i)
    ++aHits[PickWeightedIndex(4, aWeights, static_cast<int32_t>(Random.Next()))];
  CHECK(aHits[1] == 0);
  CHECK(aHits[0] == Approx(1000).epsilon(0.1));
  CHECK(aHits[2] == Approx(3000).epsilon(0.1));
  CHECK(aHits[3] == Approx(6000).epsilon(0.1));
}

TEST_CASE("PickWeightedIndexInArray walks a given total", "[random]")
{
  CQorArray<int32_t> Weights;
  for (int32_t n : {0, 5, 0, 5})
    Weights.PushBack(n);

  SECTION("in range")
  {
    for (int32_t nRandom = 0; nRandom < 10; ++nRandom)
      CHECK(PickWeightedIndexInArray(10, Weights, nRandom) == (nRandom < 5 ? 1 : 3));
    // The signed remainder of a negative value is negative: the first positive
    // weight is chosen.
    CHECK(PickWeightedIndexInArray(10, Weights, -3) == 1);
  }
  SECTION("an empty array gives -1 without a report, whatever the total")
  {
    CAssertCapture capture;
    CQorArray<int32_t> Empty;
    CHECK(PickWeightedIndexInArray(0, Empty, 3) == -1);
    CHECK(PickWeightedIndexInArray(10, Empty, 3) == -1);
    CHECK(capture.Count() == 0);
  }
  SECTION("a total of 0 reports and gives -1")
  {
    CAssertCapture capture;
    CHECK(PickWeightedIndexInArray(0, Weights, 3) == -1);
    CHECK(capture.Count("nTotalWeight != 0") == 1);
  }
  SECTION("a total above the weights' sum reports when the walk runs out")
  {
    CAssertCapture capture;
    CHECK(PickWeightedIndexInArray(20, Weights, 9) == 3);
    CHECK(capture.Count() == 0);
    CHECK(PickWeightedIndexInArray(20, Weights, 15) == -1);
    CHECK(capture.Count("false") == 1);
  }
  SECTION("a total of -1 with the smallest int does not trap")
  {
    CHECK(PickWeightedIndexInArray(-1, Weights, INT32_MIN) == 1);
  }
}
