#include "qor_core/cruderandom.h"

#include "qor_core/assert.h"

#include <cstdint>

namespace
{
constexpr uint32_t LCG_MULTIPLIER = 214013u;
constexpr uint32_t LCG_INCREMENT = 2531011u;

// round(1000 * ln(n!)) for n = 0 to 254. Entries 101, 164, 190, 207, 210, 218
// and 226 are one above that rounding; the draws of every peer depend on the
// table exactly as it stands, so they stay.
constexpr int32_t LOG_FACTORIAL_TABLE[255] = {
    0, 0, 693, 1792, 3178, 4787, 6579, 8525, 10605, 12802,
    15104, 17502, 19987, 22552, 25191, 27899, 30672, 33505, 36395, 39340,
    42336, 45380, 48471, 51607, 54785, 58004, 61262, 64558, 67890, 71257,
    74658, 78092, 81558, 85054, 88581, 92136, 95720, 99331, 102968, 106632,
    110321, 114034, 117772, 121533, 125317, 129124, 132953, 136803, 140674, 144566,
    148478, 152410, 156361, 160331, 164320, 168327, 172353, 176396, 180456, 184534,
    188628, 192739, 196866, 201009, 205168, 209343, 213532, 217737, 221956, 226191,
    230439, 234702, 238978, 243269, 247573, 251890, 256221, 260565, 264922, 269291,
    273673, 278068, 282474, 286893, 291324, 295767, 300221, 304687, 309164, 313653,
    318153, 322663, 327185, 331718, 336261, 340815, 345379, 349954, 354539, 359134,
    363739, 368355, 372979, 377614, 382259, 386913, 391576, 396249, 400931, 405622,
    410323, 415032, 419751, 424478, 429214, 433959, 438713, 443475, 448246, 453025,
    457812, 462608, 467412, 472224, 477045, 481873, 486709, 491553, 496405, 501265,
    506133, 511008, 515891, 520781, 525679, 530584, 535497, 540417, 545344, 550279,
    555220, 560169, 565125, 570088, 575058, 580034, 585018, 590008, 595006, 600009,
    605020, 610037, 615061, 620092, 625129, 630172, 635222, 640278, 645341, 650410,
    655485, 660566, 665654, 670748, 675848, 680953, 686065, 691183, 696307, 701437,
    706573, 711715, 716862, 722016, 727175, 732339, 737510, 742686, 747868, 753055,
    758248, 763447, 768651, 773860, 779075, 784295, 789521, 794752, 799989, 805230,
    810478, 815730, 820987, 826250, 831518, 836791, 842069, 847352, 852640, 857934,
    863232, 868535, 873844, 879157, 884475, 889798, 895126, 900459, 905796, 911138,
    916486, 921837, 927194, 932555, 937921, 943292, 948667, 954047, 959432, 964821,
    970214, 975612, 981015, 986422, 991834, 997250, 1002671, 1008095, 1013525, 1018959,
    1024397, 1029839, 1035286, 1040737, 1046192, 1051652, 1057116, 1062584, 1068056, 1073532,
    1079013, 1084498, 1089987, 1095480, 1100977, 1106478, 1111984, 1117493, 1123006, 1128524,
    1134045, 1139571, 1145100, 1150634, 1156171,
};

// A candidate of the rejection loop needs about two tries on average; no mean
// of the envelope's range needs more than a few dozen for any seed. The bound
// only makes the loop finite whatever the state.
constexpr int32_t POISSON_MAX_CANDIDATES = 100000;

// One uniform of the rejection loop: raw 1 to 999.
int32_t CrudePoissonUniform(CCrudeRandom& Random)
{
  const int32_t u = static_cast<int32_t>(Random.Next() % 1000u);
  return u < 1 ? 1 : u;
}

int32_t CrudeWrapAdd(int32_t a, int32_t b)
{
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int64_t CrudeIntegerSqrt(int64_t n)
{
  int64_t r = 0;
  int64_t nBit = int64_t{1} << 62;
  while (nBit > n)
    nBit >>= 2;
  while (nBit != 0)
  {
    if (n >= r + nBit)
    {
      n -= r + nBit;
      r = (r >> 1) + nBit;
    }
    else
    {
      r >>= 1;
    }
    nBit >>= 2;
  }
  return r;
}
} // namespace

uint32_t CCrudeRandom::Next()
{
  const uint32_t s1 = static_cast<uint32_t>(_nState) * LCG_MULTIPLIER + LCG_INCREMENT;
  const uint32_t s2 = s1 * LCG_MULTIPLIER + LCG_INCREMENT;
  _nState = static_cast<int32_t>(s2);
  return ((s2 >> 16) & 0x7FFFu) << 15 | ((s1 >> 16) & 0x7FFFu);
}

uint32_t CCrudeRandom::Peek() const
{
  CCrudeRandom Copy = *this;
  return Copy.Next();
}

CFixedPoint CCrudeRandom::RandomFixed()
{
  return CFixedPoint::FromRaw(static_cast<int32_t>(Next() % 1000u));
}

int32_t CCrudeRandom::RandomRange(int32_t nMin, int32_t nMax)
{
  QOR_ASSERT_IMPORTANT_MSG(nMax >= nMin, "max >= min");
  const int32_t nValue = static_cast<int32_t>(Next());
  const int32_t nSpan = CrudeWrapAdd(static_cast<int32_t>(static_cast<uint32_t>(nMax) - static_cast<uint32_t>(nMin)), 1);
  // A span of 0 stands for 2^32, and the value is below that. The value is
  // never negative, so the signed remainder cannot overflow either.
  const int32_t nOffset = nSpan == 0 ? nValue : nValue % nSpan;
  return CrudeWrapAdd(nMin, nOffset);
}

float CCrudeRandom::RandomFloat()
{
  return static_cast<float>(Next()) * (1.0f / 1073741824.0f);
}

CFixedPoint CCrudeRandom::LogFactorial(int32_t nValue)
{
  QOR_ASSERT(nValue > 0);
  if (nValue <= 0)
    return CFixedPoint::FromRaw(LOG_FACTORIAL_TABLE[0]);
  if (nValue < 255)
    return CFixedPoint::FromRaw(LOG_FACTORIAL_TABLE[nValue]);
  // Stirling's series at x = n + 1; 2 pi is raw 6284 here, not VTWO_PI.
  const CFixedPoint x = CFixedPoint::FromInt(CrudeWrapAdd(nValue, 1));
  const CFixedPoint Half = CFixedPoint::FromRaw(500);
  return (x - Half) * CFixedPoint::Ln(x) - x + Half * CFixedPoint::Ln(CFixedPoint::FromRaw(6284)) +
         CFixedPoint::VONE / (x * 12);
}

int32_t CCrudeRandom::RandomPoisson(int32_t nMean)
{
  if (nMean <= 0)
    return 0;

  if (nMean < POISSON_MIN_MEAN)
  {
    // The envelope's constant c is not positive here. Count uniforms until
    // their product falls to e^-mean instead; the product shrinks with every
    // factor (at most 0.999), so the loop ends.
    const CFixedPoint Limit = CFixedPoint::Exp(CFixedPoint::FromInt(-nMean));
    CFixedPoint p = CFixedPoint::VONE;
    int32_t nCount = -1;
    do
    {
      ++nCount;
      p = p * RandomFixed();
    } while (p > Limit);
    return nCount;
  }

  if (nMean > POISSON_MAX_MEAN)
  {
    // Three times the mean is beyond the fixed square root; this is the report
    // the envelope would make. A Poisson count this large is close to normal:
    // mean + z * sqrt(mean), z from the sum of twelve uniforms (raw 0 to 999
    // each, 5,994 on average).
    QOR_ASSERT_MSG(nMean <= POISSON_MAX_MEAN, "FixedPoint value too big for square root computation");
    int64_t nZ = -5994;
    for (int32_t i = 0; i < 12; ++i)
      nZ += Next() % 1000u;
    const int64_t nDeviation = CrudeIntegerSqrt(static_cast<int64_t>(nMean) * 1000000);
    const int64_t nProduct = nZ * nDeviation;
    const int64_t nOffset = nProduct >= 0 ? (nProduct + 500000) / 1000000 : (nProduct - 500000) / 1000000;
    const int64_t nResult = static_cast<int64_t>(nMean) + nOffset;
    if (nResult < 0)
      return 0;
    return nResult > INT32_MAX ? INT32_MAX : static_cast<int32_t>(nResult);
  }

  const CFixedPoint m = CFixedPoint::FromInt(nMean);
  const CFixedPoint c = CFixedPoint::FromRaw(767) - CFixedPoint::FromRaw(3360) / m;
  const CFixedPoint s = CFixedPoint::Sqrt(m * 3);
  const CFixedPoint Beta = CFixedPoint::VPI / s;
  const CFixedPoint Alpha = Beta * m;
  const CFixedPoint k = CFixedPoint::Ln(c) - m - CFixedPoint::Ln(Beta);
  const CFixedPoint LnMean = CFixedPoint::Ln(m);

  for (int32_t nCandidate = 0; nCandidate < POISSON_MAX_CANDIDATES; ++nCandidate)
  {
    const int32_t u = CrudePoissonUniform(*this);
    const CFixedPoint x =
        (Alpha - CFixedPoint::Ln(CFixedPoint::FromRaw(1000 - u) / CFixedPoint::FromRaw(u))) / Beta;
    const int32_t n = (x + CFixedPoint::FromRaw(500)).FloorInt();
    if (n < 0)
      continue;
    const int32_t v = CrudePoissonUniform(*this);
    const CFixedPoint y = Alpha - x * Beta;
    const CFixedPoint t = CFixedPoint::Exp(y) + CFixedPoint::VONE;
    const CFixedPoint t2 = t * t;
    const CFixedPoint Lhs = y + CFixedPoint::Ln(CFixedPoint::FromRaw(v) / t2);
    // ln(0!) is 0; taken from the table directly so that a candidate of 0,
    // a valid count, does not trip LogFactorial's report.
    const CFixedPoint LogFactorialN = n == 0 ? CFixedPoint::FromRaw(LOG_FACTORIAL_TABLE[0]) : LogFactorial(n);
    const CFixedPoint Rhs = k + CFixedPoint::FromInt(n) * LnMean - LogFactorialN;
    if (Lhs <= Rhs)
      return n;
  }
  return nMean;
}
