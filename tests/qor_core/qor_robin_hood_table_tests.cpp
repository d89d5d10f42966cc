#include "qor_core/qor_robin_hood_table.h"

#include "qor_core/MurmurHash3.h"
#include "qor_core/log.h"
#include "qor_core/text.h"
#include "support/assert_capture.h"
#include "support/tracked_element.h"

#include <catch2/catch.hpp>

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// Hash = the key itself: each key's home slot is known, so the tests can place
// entries exactly and growth comes from the load alone unless keys share homes.
struct SIdentityHash
{
  uint32_t operator()(int32_t nKey) const { return static_cast<uint32_t>(nKey); }
};

// A key whose hash is chosen by the test: many keys share one home slot.
struct SCollidingKey
{
  int32_t nHome;
  int32_t nId;
  bool operator==(const SCollidingKey&) const = default;
};

struct SCollidingHash
{
  uint32_t operator()(const SCollidingKey& Key) const { return static_cast<uint32_t>(Key.nHome); }
};

// Slot arrays from the heap, except that while an SFailLargeArrays lives,
// those of more bytes than it allows fail as the heap fails.
struct SFailingHeap
{
  static inline std::size_t s_nMostBytes = std::numeric_limits<std::size_t>::max();

  static void* Allocate(std::size_t nBytes, std::size_t nAlignment)
  {
    if (nBytes > s_nMostBytes)
      throw std::bad_alloc();
    return NQorRobinHood::SHeap::Allocate(nBytes, nAlignment);
  }

  static void Free(void* pMemory, std::size_t nAlignment) { NQorRobinHood::SHeap::Free(pMemory, nAlignment); }
};

struct SFailLargeArrays
{
  explicit SFailLargeArrays(std::size_t nMostBytes) { SFailingHeap::s_nMostBytes = nMostBytes; }
  ~SFailLargeArrays() { SFailingHeap::s_nMostBytes = std::numeric_limits<std::size_t>::max(); }
};

using CIdentitySet = CQorRobinHoodTable<int32_t, SQorRobinHoodNoValue, SIdentityHash>;
using CIdentityMap = CQorRobinHoodTable<int32_t, int32_t, SIdentityHash>;
using CCollidingMap = CQorRobinHoodTable<SCollidingKey, std::unique_ptr<int>, SCollidingHash>;

// Every slot from the first to the end slot.
template <typename TTable>
auto* FirstSlot(TTable& Table)
{
  return Table.end().GetSlot() - (Table.GetTableMod() + Table.GetMaxDistance() + 1);
}

// Checks the layout rules of the table: distances in range and matching the
// home slot of each hash, the robin-hood order (a slot's distance is at most
// one more than its predecessor's), the overflow slot that can never be used,
// the end slot, cached hashes and the size; and that a lookup of each key
// finds its slot, which also holds the probe index of large tables to the
// slots.
template <typename TTable, typename THash>
void CheckLayout(TTable& Table, THash Hash)
{
  auto* pSlots = FirstSlot(Table);
  const int32_t nEnd = Table.GetTableMod() + Table.GetMaxDistance() + 1;
  REQUIRE(pSlots[nEnd]._DistancePlus1 == 255);
  int32_t nCount = 0;
  int32_t nPrevious = 0;
  for (int32_t i = 0; i < nEnd; ++i)
  {
    const int32_t d = pSlots[i]._DistancePlus1;
    if (d != 0)
    {
      ++nCount;
      const uint32_t nHash = Hash(pSlots[i].GetKey());
      REQUIRE(d <= Table.GetMaxDistance());
      REQUIRE(static_cast<uint32_t>(i - (d - 1)) == (nHash & static_cast<uint32_t>(Table.GetTableMod())));
      if constexpr (TTable::CachesHash)
        REQUIRE(pSlots[i]._Hash == nHash);
      const auto& Key = pSlots[i].GetKey();
      REQUIRE(Table.Find(Key).GetSlot() == &pSlots[i]);
      REQUIRE(Table.FindIf(nHash, [&Key](const auto& Candidate) { return Candidate == Key; }).GetSlot() == &pSlots[i]);
    }
    REQUIRE(d <= nPrevious + 1);
    nPrevious = d;
  }
  if (Table.OwnsStorage())
    REQUIRE(pSlots[nEnd - 1]._DistancePlus1 == 0);
  REQUIRE(nCount == Table.GetSize());
}

template <typename TTable>
std::vector<int32_t> KeysInOrder(const TTable& Table)
{
  std::vector<int32_t> Keys;
  for (const auto& Slot : Table)
    Keys.push_back(Slot.GetKey());
  return Keys;
}

// Collects the lines of LogFormatted while it is the current logger.
class CCaptureLogger : public CLogger
{
public:
  void Log(int32_t, const CString&, int32_t, const CString& sText) override { _Lines.push_back(sText.c_str()); }
  int32_t GetLoggerKind() const override { return 0; }
  std::vector<std::string> _Lines;
};

struct SLogCapture
{
  SLogCapture() : pLogger(new CCaptureLogger) { SetLogger(pLogger); }
  ~SLogCapture() { SetLogger(nullptr); }
  CCaptureLogger* pLogger;
};
} // namespace

TEST_CASE("Robin-hood table: an empty table allocates nothing and finds nothing", "[robinhood]")
{
  CQorRobinHoodTable<int32_t, int32_t> Table;
  CHECK_FALSE(Table.OwnsStorage());
  CHECK(Table.GetBucketCount() == 0);
  CHECK(Table.begin() == Table.end());
  CHECK_FALSE(Table.Contains(7));
  CHECK(Table.FindValue(7) == nullptr);
  Table.Erase(7);
  Table.Clear();
  Table.ShrinkToFit();
  CHECK_FALSE(Table.OwnsStorage());
  CHECK(Table.GetSize() == 0);

  // Every table type shares one empty array.
  CQorRobinHoodTable<int32_t, int32_t> Other;
  CHECK(Other.end() == Table.end());
}

TEST_CASE("Robin-hood table: growth points follow the maximum load over the mask", "[robinhood]")
{
  // Bucket count -> most entries it holds before the next insertion grows it.
  struct SLimit
  {
    int32_t nBuckets;
    int32_t nMaxEntries;
  };
  const SLimit Limits[] = {{8, 6}, {16, 13}, {32, 27}, {64, 56}, {128, 114}, {256, 229}, {512, 459}, {1024, 920}};

  CIdentitySet Table;
  Table.FindOrInsert(0);
  CHECK(Table.GetBucketCount() == 8);
  CHECK(Table.GetMaxDistance() == 5);

  int32_t nNext = 1;
  for (const SLimit& Limit : Limits)
  {
    INFO("buckets " << Limit.nBuckets);
    while (nNext < Limit.nMaxEntries)
      Table.FindOrInsert(nNext++);
    REQUIRE(Table.GetSize() == Limit.nMaxEntries);
    CHECK(Table.GetBucketCount() == Limit.nBuckets);
    Table.FindOrInsert(nNext++);
    CHECK(Table.GetBucketCount() == Limit.nBuckets * 2);
    CHECK(Table.GetMaxDistance() == std::countr_zero(static_cast<uint32_t>(Limit.nBuckets * 2)) + 2);
  }
  CheckLayout(Table, SIdentityHash());

  SECTION("a lower maximum load grows earlier")
  {
    CIdentitySet Half(0.5f);
    for (int32_t i = 0; i < 3; ++i)
      Half.FindOrInsert(i);
    CHECK(Half.GetBucketCount() == 8);
    Half.FindOrInsert(3); // 4 / 7 > 0.5
    CHECK(Half.GetBucketCount() == 16);
  }
}

TEST_CASE("Robin-hood table: FitPower, Reserve and ShrinkToFit size the array", "[robinhood]")
{
  CIdentitySet Table;
  struct SFit
  {
    int32_t nCount;
    int32_t nPower;
  };
  for (SFit Fit : {SFit{1, 1}, SFit{2, 2}, SFit{3, 3}, SFit{4, 3}, SFit{5, 4}, SFit{7, 4}, SFit{100, 8}, SFit{1000, 11}})
  {
    INFO("count " << Fit.nCount);
    CHECK(Table.FitPower(Fit.nCount) == Fit.nPower);
  }
  CHECK(CIdentitySet(0.25f).FitPower(100) == 9); // factor 1 / 0.25 = 4 beats 1.9

  Table.Reserve(0);
  CHECK_FALSE(Table.OwnsStorage());
  Table.Reserve(100);
  CHECK(Table.GetBucketCount() == 256);
  Table.Reserve(10); // never shrinks
  CHECK(Table.GetBucketCount() == 256);

  for (int32_t i = 0; i < 50; ++i)
    Table.FindOrInsert(i);
  CHECK(Table.GetBucketCount() == 256);
  Table.ShrinkToFit(); // FitPower(50) = 7
  CHECK(Table.GetBucketCount() == 128);
  CheckLayout(Table, SIdentityHash());

  for (int32_t i = 0; i < 50; ++i)
    Table.Erase(i);
  CHECK(Table.GetSize() == 0);
  CHECK(Table.GetBucketCount() == 128); // erasing keeps the buckets
  Table.ShrinkToFit();
  CHECK_FALSE(Table.OwnsStorage());
  CHECK_FALSE(Table.Contains(3));
  Table.FindOrInsert(3);
  CHECK(Table.Contains(3));
  CHECK(Table.GetBucketCount() == 8);

  Table.Reset();
  CHECK_FALSE(Table.OwnsStorage());
}

TEST_CASE("Robin-hood table: an array that cannot be allocated leaves the table as it was", "[robinhood]")
{
  using CTable =
      CQorRobinHoodTable<int32_t, std::string, TQorRobinHoodHash<int32_t>, true, TQorRobinHoodEqual<int32_t>, SFailingHeap>;
  CTable Table;
  for (int32_t i = 0; i < 13; ++i)
    Table.FindOrInsert(i, std::to_string(i));
  REQUIRE(Table.GetBucketCount() == 16); // full: the next key grows the table
  {
    SFailLargeArrays Failing((16 + 4 + 3) * sizeof(CTable::TSlot)); // no array larger than the table's own
    CHECK_THROWS_AS(Table.Rehash(10), std::bad_alloc);
    CHECK_THROWS_AS(Table.Reserve(500), std::bad_alloc);
    CHECK_THROWS_AS(Table.FindOrInsert(13, "13"), std::bad_alloc);
  }
  CHECK(Table.GetBucketCount() == 16);
  CHECK(Table.GetSize() == 13);
  CHECK_FALSE(Table.Contains(13));
  for (int32_t i = 0; i < 13; ++i)
    CHECK(*Table.FindValue(i) == std::to_string(i));
  CheckLayout(Table, TQorRobinHoodHash<int32_t>());
  Table.FindOrInsert(13, "13");
  CHECK(Table.GetBucketCount() == 32);
}

TEST_CASE("Robin-hood table: a rehash outside 2^1 .. 2^30 is logged and ignored", "[robinhood]")
{
  CAssertCapture Asserts;
  SLogCapture Log;
  CIdentityMap Table;
  Table.FindOrInsert(1, 10);
  Table.FindOrInsert(2, 20);
  for (int32_t nPower : {0, -1, 31})
  {
    Table.Rehash(nPower);
    CHECK(Table.GetBucketCount() == 8);
    CHECK(Table.GetSize() == 2);
    CHECK(*Table.FindValue(2) == 20);
  }
  REQUIRE(Log.pLogger->_Lines.size() == 3);
  CHECK(Log.pLogger->_Lines[0] == "Invalid rehash requested for CQorRobinHoodTable (2^0).\n");
  CHECK(Log.pLogger->_Lines[1] == "Invalid rehash requested for CQorRobinHoodTable (2^-1).\n");
  CHECK(Log.pLogger->_Lines[2] == "Invalid rehash requested for CQorRobinHoodTable (2^31).\n");
  CHECK(Asserts.Count() == 0);

  Table.Rehash(1); // valid even though it is tight: both entries still fit
  CHECK(Table.GetBucketCount() == 2);
  CHECK(*Table.FindValue(1) == 10);
  CHECK(*Table.FindValue(2) == 20);
}

TEST_CASE("Robin-hood table: FindOrInsert keeps an existing value", "[robinhood]")
{
  CQorRobinHoodTable<CString, CString> Table;
  auto [it, bInserted] = Table.FindOrInsert(CString("key"), "first");
  CHECK(bInserted);
  auto [itAgain, bInsertedAgain] = Table.FindOrInsert(CString("key"), "second");
  CHECK_FALSE(bInsertedAgain);
  CHECK(itAgain == it);
  CHECK(itAgain->GetValue() == CString("first"));
  itAgain->GetValue() = CString("assigned"); // insert-or-assign through the result
  CHECK(*Table.FindValue(CString("key")) == CString("assigned"));
  CHECK(Table.GetSize() == 1);
}

TEST_CASE("Robin-hood table: displacement and backward-shift erase place entries exactly", "[robinhood]")
{
  // Eight buckets; key k has home slot k & 7.
  CIdentitySet Table;
  for (int32_t nKey : {0, 8, 1, 9, 2})
    Table.FindOrInsert(nKey);
  CHECK(KeysInOrder(Table) == std::vector<int32_t>{0, 8, 1, 9, 2});

  // 16 has home 0 and is poorer than 1 in slot 2: it takes that slot; 1 moves
  // on, passes 9 (equal distance, never displaced) and takes slot 4 from the
  // richer 2, which lands in slot 5.
  auto [it, bInserted] = Table.FindOrInsert(16);
  CHECK(bInserted);
  CHECK(it.GetSlot() == FirstSlot(Table) + 2);
  CHECK(KeysInOrder(Table) == std::vector<int32_t>{0, 8, 16, 9, 1, 2});
  std::vector<int32_t> Distances;
  for (const auto& Slot : Table)
    Distances.push_back(Slot._DistancePlus1);
  CHECK(Distances == std::vector<int32_t>{1, 2, 3, 3, 4, 4});
  CheckLayout(Table, SIdentityHash());

  // Erasing 8 shifts every following entry back by one slot.
  Table.Erase(8);
  CHECK(KeysInOrder(Table) == std::vector<int32_t>{0, 16, 9, 1, 2});
  CHECK(FirstSlot(Table)[5]._DistancePlus1 == 0);
  CheckLayout(Table, SIdentityHash());

  Table.Erase(42); // absent: nothing changes
  CHECK(KeysInOrder(Table) == std::vector<int32_t>{0, 16, 9, 1, 2});
  for (int32_t nKey : {0, 16, 9, 1, 2})
    Table.Erase(nKey);
  CHECK(Table.GetSize() == 0);
  CHECK(Table.begin() == Table.end());
  CHECK(Table.GetBucketCount() == 8);
}

namespace
{
// Strings of numbers hash to their number, so their home slots are known.
struct SNumberTextHash
{
  uint32_t operator()(const std::string& s) const { return static_cast<uint32_t>(std::stoi(s)); }
};
} // namespace

TEST_CASE("Robin-hood table: a new entry may copy its key or value from an entry that moves", "[robinhood]")
{
  // Eight buckets; the new key 8 has home 0. Depending on the entries already
  // there, the entry it copies from stays, moves one slot on, is carried
  // further, or moves to a new array when the insertion grows the table.
  struct SCase
  {
    const char* pszScenario;
    std::vector<int32_t> Keys;
    int32_t nSource;
  };
  const SCase Cases[] = {
      {"into an empty slot", {0}, 0},
      {"the source moves one slot on", {0, 1}, 1},
      {"the source is carried on", {0, 1, 2}, 1},
      {"a carried source displaces another", {0, 1, 2}, 2},
      {"the table grows", {0, 1, 2, 3, 4, 5}, 3},
  };
  using CTextMap = CQorRobinHoodTable<std::string, std::string, SNumberTextHash>;
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszScenario);
    const std::string sSource = std::to_string(Case.nSource);
    auto Build = [&Case] {
      CTextMap Table;
      for (int32_t nKey : Case.Keys)
        Table.FindOrInsert(std::to_string(nKey), "value of " + std::to_string(nKey));
      REQUIRE(Table.GetBucketCount() == 8);
      return Table;
    };
    auto CheckOthers = [&Case](CTextMap& Table) {
      for (int32_t nKey : Case.Keys)
      {
        if (nKey != Case.nSource)
          CHECK(*Table.FindValue(std::to_string(nKey)) == "value of " + std::to_string(nKey));
      }
      CheckLayout(Table, SNumberTextHash());
    };

    CTextMap CopiedValue = Build();
    CHECK(CopiedValue.FindOrInsert(std::string("8"), *CopiedValue.FindValue(sSource)).second);
    CHECK(*CopiedValue.FindValue("8") == "value of " + sSource);
    CHECK(*CopiedValue.FindValue(sSource) == "value of " + sSource);
    CheckOthers(CopiedValue);

    CTextMap CopiedKey = Build();
    *CopiedKey.FindValue(sSource) = "8";
    CHECK(CopiedKey.FindOrInsert(*CopiedKey.FindValue(sSource), "new").second);
    CHECK(*CopiedKey.FindValue("8") == "new");
    CHECK(*CopiedKey.FindValue(sSource) == "8");
    CheckOthers(CopiedKey);
  }
}

TEST_CASE("Robin-hood table: keys sharing one home grow the table at the distance limit", "[robinhood]")
{
  CCollidingMap Table;
  auto Insert = [&Table](int32_t nHome, int32_t nId) {
    return Table.FindOrInsert(SCollidingKey{nHome, nId}, std::make_unique<int>(nId)).second;
  };

  SECTION("the sixth key of one home outgrows 8 buckets")
  {
    for (int32_t i = 0; i < 5; ++i)
      REQUIRE(Insert(0, i));
    CHECK(Table.GetBucketCount() == 8);
    REQUIRE(Insert(0, 5));
    CHECK(Table.GetBucketCount() == 16);
    CheckLayout(Table, SCollidingHash());
  }

  SECTION("a displaced entry that would pass the limit grows the table first")
  {
    Table.Reserve(8);
    REQUIRE(Table.GetBucketCount() == 16); // distance limit 6
    Insert(0, 100);
    for (int32_t i = 0; i < 6; ++i)
      Insert(1, i); // slots 1 .. 6, the last at the limit
    REQUIRE(Table.GetBucketCount() == 16);
    // A second home-0 key takes slot 1 and would push the last home-1 key to
    // distance 7.
    REQUIRE(Insert(0, 101));
    CHECK(Table.GetBucketCount() == 32);
    CHECK(Table.GetSize() == 8);
    CheckLayout(Table, SCollidingHash());
    for (int32_t i = 0; i < 6; ++i)
      CHECK(**Table.FindValue(SCollidingKey{1, i}) == i);
    CHECK(**Table.FindValue(SCollidingKey{0, 100}) == 100);
    CHECK(**Table.FindValue(SCollidingKey{0, 101}) == 101);
  }

  SECTION("growing a table of 1,024 buckets or more while sparse reports a bad hash")
  {
    CAssertCapture Capture;
    for (int32_t i = 0; i < 12; ++i)
      Insert(0, i);
    CHECK(Table.GetBucketCount() == 1024); // 12 keys need a distance limit of 12
    CHECK(Capture.Count() == 0);
    Insert(0, 12);
    CHECK(Table.GetBucketCount() == 2048);
    CHECK(Capture.Count("_Size / ( float ) _TableMod > 0.1f && \"Warning: Probably _very_ bad hash function used.\"") ==
          1);
    CheckLayout(Table, SCollidingHash());
  }
}

TEST_CASE("Robin-hood table: copies rebuild the entries at a fitting size", "[robinhood]")
{
  // Counted from here: elements of other cases (a container's stand-in for
  // bad indices, say) may live for the whole process.
  const int nLiveBefore = STracked::s_nLive;
  SECTION("a copy of one entry has 2 buckets until its next insertion")
  {
    CIdentityMap Source;
    Source.FindOrInsert(5, 50);
    CIdentityMap Copy(Source);
    CHECK(Copy.GetBucketCount() == 2);
    CHECK(*Copy.FindValue(5) == 50);
    Copy.FindOrInsert(6, 60);
    CHECK(Copy.GetBucketCount() == 8);
    CheckLayout(Copy, SIdentityHash());
  }

  SECTION("copy assignment takes the source's load and size, or only clears")
  {
    CQorRobinHoodTable<int32_t, STracked> Big;
    for (int32_t i = 0; i < 100; ++i)
      Big.FindOrInsert(i, i * 2);
    CQorRobinHoodTable<int32_t, STracked> Small(0.5f);
    for (int32_t i = 0; i < 3; ++i)
      Small.FindOrInsert(1000 + i, i);

    Big = Small;
    CHECK(Big.GetSize() == 3);
    CHECK(Big.GetMaxLoad() == 0.5f);
    CHECK(Big.GetBucketCount() == 8); // shrunk to FitPower(3)
    CHECK(Big.FindValue(1001)->Value() == 1);
    CHECK_FALSE(Big.Contains(5));

    Big = Big; // self-assignment changes nothing
    CHECK(Big.GetSize() == 3);

    Big = CQorRobinHoodTable<int32_t, STracked>();
    CHECK(Big.GetSize() == 0);
    CHECK(Big.GetMaxLoad() == 0.9f);
    CHECK_FALSE(Big.OwnsStorage()); // moved from an empty table

    CQorRobinHoodTable<int32_t, STracked> Empty;
    Small = static_cast<const CQorRobinHoodTable<int32_t, STracked>&>(Empty);
    CHECK(Small.GetSize() == 0);
    CHECK(Small.OwnsStorage()); // Clear keeps the array
    CHECK(STracked::s_nLive == nLiveBefore);
  }

  SECTION("moves hand the array over and leave the source empty with its load")
  {
    CQorRobinHoodTable<CString, STracked> Source(0.75f);
    Source.FindOrInsert(CString("a"), 1);
    Source.FindOrInsert(CString("b"), 2);
    CQorRobinHoodTable<CString, STracked> Target;
    Target.FindOrInsert(CString("old"), 9);
    Target = std::move(Source);
    CHECK(STracked::s_nLive == nLiveBefore + 2);
    CHECK(Target.GetMaxLoad() == 0.75f);
    CHECK(Target.FindValue(CString("b"))->Value() == 2);
    CHECK_FALSE(Target.Contains(CString("old")));
    CHECK_FALSE(Source.OwnsStorage());
    CHECK(Source.GetSize() == 0);
    CHECK(Source.GetMaxLoad() == 0.75f);

    CQorRobinHoodTable<CString, STracked> Constructed(std::move(Target));
    CHECK(Constructed.GetSize() == 2);
    CHECK_FALSE(Target.OwnsStorage());
  }
  CHECK(STracked::s_nLive == nLiveBefore);
}

TEST_CASE("Robin-hood table: iteration follows the operations, not the machine", "[robinhood]")
{
  auto Build = [] {
    CQorRobinHoodTable<int32_t, int32_t> Table;
    for (int32_t i = 0; i < 300; ++i)
      Table.FindOrInsert(i * 7919, i);
    for (int32_t i = 0; i < 300; i += 3)
      Table.Erase(i * 7919);
    return Table;
  };
  const auto First = Build();
  const auto Second = Build();
  CHECK(KeysInOrder(First) == KeysInOrder(Second));
  CHECK(KeysInOrder(First).size() == 200);

  // Advancing from the end slot is reported and stays there.
  CAssertCapture Capture;
  auto it = First.end();
  ++it;
  CHECK(it == First.end());
  CHECK(Capture.Count("_pEntry->_DistancePlus1 != nIteratorSentinelDistance") == 1);
  CHECK(Capture.All()[0].bImportant);
}

TEST_CASE("Robin-hood table: hash rules of plain and string keys", "[robinhood]")
{
  SECTION("4- and 8-byte keys hash with MurmurHash3 over their bytes, seed 0")
  {
    const int32_t n32 = 123456;
    const int64_t n64 = -5;
    const void* p = &n32;
    CHECK(TQorRobinHoodHash<int32_t>()(n32) == MurmurHash3_x86_32(&n32, 4, 0));
    CHECK(TQorRobinHoodHash<int64_t>()(n64) == MurmurHash3_x86_32(&n64, 8, 0));
    CHECK(TQorRobinHoodHash<const void*>()(p) == MurmurHash3_x86_32(&p, 8, 0));
    const uint32_t nZero = 0;
    CHECK(TQorRobinHoodHash<uint32_t>()(nZero) == 0x2362F9DE); // the published hash of four zero bytes
    std::mt19937_64 Random(7);
    for (int i = 0; i < 1000; ++i)
    {
      const uint64_t nWide = Random();
      const uint32_t nNarrow = static_cast<uint32_t>(nWide >> 7);
      REQUIRE(TQorRobinHoodHash<uint64_t>()(nWide) == MurmurHash3_x86_32(&nWide, 8, 0));
      REQUIRE(TQorRobinHoodHash<uint32_t>()(nNarrow) == MurmurHash3_x86_32(&nNarrow, 4, 0));
    }
  }

  SECTION("strings hash with FNV-1 over sign-extended bytes up to the first zero")
  {
    struct SCase
    {
      std::string sText;
      uint32_t nHash;
    };
    const SCase Cases[] = {
        {"", 0x811c9dc5},     {"a", 0x050c5d7e},
        {"foobar", 0x31f0b262}, // published FNV-1 values
        {"\x80", 0xfaf3a29f},   // plain FNV-1 would give 0x050c5d9f
        {"caf\xc3\xa9", 0xd682f171},
        {std::string("foobar\0tail", 11), 0x31f0b262},
    };
    for (const SCase& Case : Cases)
    {
      CHECK(TQorRobinHoodHash<std::string>()(Case.sText) == Case.nHash);
      CHECK(TQorRobinHoodHash<CString>()(CString(Case.sText)) == Case.nHash);
      CHECK(TQorRobinHoodHash<const char*>()(Case.sText.c_str()) == Case.nHash);
    }
  }

  SECTION("string keys compare by their whole text")
  {
    CQorRobinHoodTable<const char*, int32_t> ByText;
    char Buffer[] = "name";
    ByText.FindOrInsert("name", 1);
    CHECK(ByText.Contains(Buffer)); // another address, the same text

    CQorRobinHoodTable<std::string> Set;
    Set.FindOrInsert(std::string("ab\0c", 4));
    Set.FindOrInsert(std::string("ab"));
    CHECK(Set.GetSize() == 2); // same hash, different keys
    CHECK(Set.Contains(std::string("ab\0c", 4)));
  }
}

TEST_CASE("Robin-hood table: slots cache the hash only for heavy entries", "[robinhood]")
{
  STATIC_REQUIRE_FALSE(CQorRobinHoodTable<int32_t>::CachesHash);
  STATIC_REQUIRE_FALSE(CQorRobinHoodTable<int64_t, int64_t>::CachesHash);
  STATIC_REQUIRE_FALSE(CQorRobinHoodTable<int32_t, void*>::CachesHash);
  STATIC_REQUIRE(CQorRobinHoodTable<CString>::CachesHash);
  STATIC_REQUIRE(CQorRobinHoodTable<int32_t, std::unique_ptr<int>>::CachesHash);
  STATIC_REQUIRE(CQorRobinHoodTable<int32_t, SCollidingKey[2]>::CachesHash);
  STATIC_REQUIRE(sizeof(CQorRobinHoodTable<int32_t>::TSlot) == 8);
  STATIC_REQUIRE(sizeof(CQorRobinHoodTable<int32_t, int32_t>::TSlot) == 12);
}

namespace
{
// The keys a run draws from, its length, and whether it clears the table now
// and then (which keeps it small).
struct SDifferentialRun
{
  int32_t nKeyRange;
  int32_t nSteps;
  bool bClears;
};

// Runs random operations on the table and on a std::unordered_map and compares
// them after each step; the layout is checked every so often.
template <typename TTable, typename THash>
void RunDifferential(uint32_t nSeed, const SDifferentialRun& Run, THash Hash)
{
  const int32_t nKeyRange = Run.nKeyRange;
  std::mt19937 Random(nSeed);
  TTable Table;
  std::unordered_map<int32_t, int32_t> Reference;
  auto KeyOf = [](int32_t n) { return n; };
  int32_t nMostBuckets = 0;
  for (int32_t nStep = 0; nStep < Run.nSteps; ++nStep)
  {
    const int32_t nKey = static_cast<int32_t>(Random() % static_cast<uint32_t>(nKeyRange));
    const uint32_t nOperation = Random() % 100;
    if (nOperation < 45)
    {
      const int32_t nValue = static_cast<int32_t>(Random());
      const bool bInserted = Table.FindOrInsert(KeyOf(nKey), nValue).second;
      REQUIRE(bInserted == Reference.emplace(nKey, nValue).second);
    }
    else if (nOperation < 75)
    {
      Table.Erase(nKey);
      Reference.erase(nKey);
    }
    else if (nOperation < 98)
    {
      const auto* pValue = Table.FindValue(nKey);
      const auto itReference = Reference.find(nKey);
      REQUIRE((pValue != nullptr) == (itReference != Reference.end()));
      if (pValue)
        REQUIRE(*pValue == itReference->second);
    }
    else if (nOperation == 98)
    {
      TTable Copy(Table);
      Table = std::move(Copy);
      Table.ShrinkToFit();
    }
    else if (Run.bClears && Random() % 8 == 0)
    {
      Table.Clear();
      Reference.clear();
    }
    REQUIRE(Table.GetSize() == static_cast<int32_t>(Reference.size()));
    nMostBuckets = std::max(nMostBuckets, Table.GetBucketCount());
    if (nStep % 4999 == 0)
      CheckLayout(Table, Hash);
  }
  CheckLayout(Table, Hash);
  for (const auto& Slot : Table)
    REQUIRE(Reference.at(Slot.GetKey()) == Slot.GetValue());
  // With these slots of 12 bytes, tables of 16,384 buckets and more (4,096 and
  // more with the clustered keys' own hasher) probe their index first; the
  // runs below keep the tables under that size, or take them past it.
  INFO("most buckets " << nMostBuckets);
  CHECK((Run.bClears ? nMostBuckets <= 2048 : nMostBuckets >= 16384));
}

// Four keys share each hash: long probe chains and many displacements.
struct SClusterHash
{
  uint32_t operator()(int32_t nKey) const { return static_cast<uint32_t>(nKey / 4) * 2654435761u; }
};
} // namespace

namespace
{
// A value of 1,020 bytes: slots of about a kilobyte, with which a few
// thousand entries take the table through every way of probing it (its slots
// directly up to 64 buckets, the index from 128 buckets to 4,096, the slots
// again from 8,192 on).
struct SWideValue
{
  SWideValue(int32_t nValue) : n(nValue) {}
  bool operator==(int32_t nOther) const { return n == nOther; }

  int32_t n;
  char Padding[1016] = {};
};
} // namespace

TEST_CASE("Robin-hood table: entries stay findable as the table grows and shrinks across its ways of probing",
          "[robinhood]")
{
  using CWideMap = CQorRobinHoodTable<int32_t, SWideValue>;
  STATIC_REQUIRE(sizeof(CWideMap::TSlot) == 1032);
  const TQorRobinHoodHash<int32_t> Hash;
  std::vector<int32_t> Keys(10000);
  for (int32_t i = 0; i < 10000; ++i)
    Keys[i] = i * 7919;
  std::shuffle(Keys.begin(), Keys.end(), std::mt19937(5));

  // Every key in Keys[0, nPresent) is found with its value, the next few are not.
  auto CheckKeys = [&](const CWideMap& Table, int32_t nPresent) {
    INFO("buckets " << Table.GetBucketCount() << ", entries " << nPresent);
    REQUIRE(Table.GetSize() == nPresent);
    for (int32_t i = 0; i < nPresent; ++i)
    {
      const SWideValue* pValue = Table.FindValue(Keys[i]);
      REQUIRE(pValue);
      REQUIRE(*pValue == Keys[i]);
    }
    for (int32_t i = nPresent; i < std::min(nPresent + 200, 10000); ++i)
      REQUIRE_FALSE(Table.Contains(Keys[i]));
  };

  CWideMap Table;
  std::vector<int32_t> BucketCounts;
  for (int32_t i = 0; i < 10000; ++i)
  {
    Table.FindOrInsert(Keys[i], Keys[i]);
    if (BucketCounts.empty() || BucketCounts.back() != Table.GetBucketCount())
    {
      BucketCounts.push_back(Table.GetBucketCount());
      CheckLayout(Table, Hash);
      CheckKeys(Table, i + 1);
    }
  }
  CHECK(BucketCounts == std::vector<int32_t>{8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384});
  CheckKeys(Table, 10000);

  // Erasing keeps the buckets; shrinking then takes the table back down.
  for (int32_t nLeft : {6000, 2000, 300, 60, 5})
  {
    for (int32_t i = static_cast<int32_t>(Table.GetSize()) - 1; i >= nLeft; --i)
      Table.Erase(Keys[i]);
    CheckLayout(Table, Hash);
    CheckKeys(Table, nLeft);
    Table.ShrinkToFit();
    CheckLayout(Table, Hash);
    CheckKeys(Table, nLeft);
    // Inserting again after the shrink places entries in the new array.
    for (int32_t i = nLeft; i < nLeft + 3; ++i)
      Table.FindOrInsert(Keys[i], Keys[i]);
    for (int32_t i = nLeft + 2; i >= nLeft; --i)
      Table.Erase(Keys[i]);
    CheckKeys(Table, nLeft);
  }
  CHECK(Table.GetBucketCount() == 16);
}

TEST_CASE("Robin-hood table: random operations agree with std::unordered_map", "[robinhood]")
{
  const uint32_t nSeed = GENERATE(1u, 2u, 3u);
  // Small tables probe their slots, large ones their index first.
  const SDifferentialRun Run = GENERATE(SDifferentialRun{1500, 20000, true}, SDifferentialRun{40000, 60000, false});
  INFO("key range " << Run.nKeyRange);
  SECTION("MurmurHash3 keys")
  {
    RunDifferential<CQorRobinHoodTable<int32_t, int32_t>>(nSeed, Run, TQorRobinHoodHash<int32_t>());
  }
  SECTION("clustered keys")
  {
    CAssertCapture Capture; // the weak hash may trip the bad-hash report
    RunDifferential<CQorRobinHoodTable<int32_t, int32_t, SClusterHash>>(nSeed, Run, SClusterHash());
  }
}

namespace
{
// FNV-1a over the value and the distance + 1 of each entry, in iteration order.
template <typename TTable>
uint64_t IterationOrderHash(const TTable& Table)
{
  uint64_t nHash = 14695981039346656037ull;
  for (const auto& Slot : Table)
  {
    for (uint32_t nWord : {static_cast<uint32_t>(Slot.GetValue()), static_cast<uint32_t>(Slot._DistancePlus1)})
    {
      for (int nByte = 0; nByte < 4; ++nByte)
      {
        nHash ^= (nWord >> (8 * nByte)) & 0xff;
        nHash *= 1099511628211ull;
      }
    }
  }
  return nHash;
}

// Insertions, erasures and now and then a copy that is moved back and shrunk,
// drawn from a fixed seed; the value of each entry is its key's number.
template <typename TTable, typename TMakeKey>
uint64_t IterationOrderAfterHistory(int32_t nKeyRange, int32_t nSteps, TMakeKey MakeKey)
{
  TTable Table;
  std::mt19937 Random(7);
  for (int32_t nStep = 0; nStep < nSteps; ++nStep)
  {
    const int32_t n = static_cast<int32_t>(Random() % static_cast<uint32_t>(nKeyRange));
    const uint32_t nOperation = Random() % 100;
    if (nOperation < 50)
      Table.FindOrInsert(MakeKey(n), n);
    else if (nOperation < 80)
      Table.Erase(MakeKey(n));
    else if (nOperation == 99 && Random() % 50 == 0)
    {
      TTable Copy(Table);
      Table = std::move(Copy);
      Table.ShrinkToFit();
    }
  }
  return IterationOrderHash(Table);
}
} // namespace

TEST_CASE("Robin-hood table: iteration order after a long history is the recorded one", "[robinhood]")
{
  // Recorded from the table as it has always behaved: a change in where
  // insertions, displacements, erasures or rehashes put entries changes the
  // order the game's checksums see.
  CAssertCapture Capture; // the clustered hash may trip the bad-hash report
  auto Number = [](int32_t n) { return n; };
  auto Text = [](int32_t n) { return std::to_string(n); };
  CHECK(IterationOrderAfterHistory<CQorRobinHoodTable<int32_t, int32_t>>(3000, 20000, Number) == 0x7ae0e69004d433dfull);
  CHECK(IterationOrderAfterHistory<CQorRobinHoodTable<int32_t, int32_t>>(200000, 300000, Number) ==
        0xf71751b04b51cea0ull);
  CHECK(IterationOrderAfterHistory<CQorRobinHoodTable<int32_t, int32_t, SClusterHash>>(60000, 150000, Number) ==
        0xcb9366f07e101008ull);
  CHECK(IterationOrderAfterHistory<CQorRobinHoodTable<std::string, int32_t>>(60000, 150000, Text) ==
        0x3813dacdef04bbabull);
}
