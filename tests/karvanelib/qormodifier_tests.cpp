#include "karvanelib/qormodifier.h"

#include "qor_localize/qor_localize.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
// A small definition table of its own, so the block is tested apart from the
// game's definitions.
enum ETestType : int32_t
{
  TYPE_NONE = 0,
  TYPE_GOOD = 1,     // positive is good: always selected
  TYPE_COST = 2,     // plain percentage: selected when negative
  TYPE_NEUTRAL = 3,  // never selected
  TYPE_CLAMPED = 4,  // read clamped to [0, 1]
  TYPE_LEADER = 5,   // naval + unit leader
  TYPE_AIR = 6,      // air only
  TYPE_COUNT = 7,
};

enum ETestCategory : uint32_t
{
  CAT_NAVAL = 1,
  CAT_AIR = 2,
  CAT_UNIT_LEADER = 4,
  CAT_COUNTRY = 8,
};

class CTestModifier : public CQorModifier<CTestModifier, ETestType, ETestCategory>
{
public:
  using TBlock = CQorModifier<CTestModifier, ETestType, ETestCategory>;
  using TBlock::TBlock;
};

void InstallTestDefinitions()
{
  struct SRow
  {
    uint32_t nFlags;
    uint32_t nCategories;
  };
  const SRow Rows[TYPE_COUNT] = {
      {MODIFIER_FLAG_POSITIVE_IS_GOOD, 0xFFFFFF},
      {MODIFIER_FLAG_PERCENTAGE | MODIFIER_FLAG_POSITIVE_IS_GOOD, CAT_NAVAL | CAT_COUNTRY},
      {MODIFIER_FLAG_PERCENTAGE, CAT_COUNTRY},
      {MODIFIER_FLAG_PERCENTAGE | MODIFIER_FLAG_NEUTRAL, CAT_COUNTRY},
      {MODIFIER_FLAG_CLAMPED, CAT_COUNTRY},
      {MODIFIER_FLAG_POSITIVE_IS_GOOD, CAT_NAVAL | CAT_UNIT_LEADER},
      {MODIFIER_FLAG_POSITIVE_IS_GOOD, CAT_AIR},
  };
  _Definitions.Resize(TYPE_COUNT);
  for (int32_t nType = 0; nType < TYPE_COUNT; ++nType)
  {
    _Definitions[nType]._Flags = Rows[nType].nFlags;
    _Definitions[nType]._Categories = Rows[nType].nCategories;
    _Definitions[nType]._Type = nType;
    _Definitions[nType]._Token = 100 + nType;
  }
}

CFixedPoint Raw(int32_t nRaw)
{
  return CFixedPoint::FromRaw(nRaw);
}

std::vector<std::pair<int32_t, int32_t>> EntriesOf(const CTestModifier& Modifier)
{
  std::vector<std::pair<int32_t, int32_t>> Result;
  for (const auto& Entry : Modifier.GetEntries())
    Result.emplace_back(Entry._Type, Entry._Value.GetRaw());
  return Result;
}

using Entries = std::vector<std::pair<int32_t, int32_t>>;

struct SDefinitionsFixture
{
  SDefinitionsFixture() { InstallTestDefinitions(); }
};
} // namespace

TEST_CASE_METHOD(SDefinitionsFixture, "CQorModifier GetValue and SetValue keep sorted entries and clamp on read",
                 "[CQorModifier]")
{
  CTestModifier Modifier;
  CHECK(Modifier.IsEmpty());
  CHECK(Modifier.GetValue(TYPE_GOOD) == Raw(0));

  SECTION("set overwrites and inserts in type order")
  {
    Modifier.SetValue(TYPE_NEUTRAL, Raw(30));
    Modifier.SetValue(TYPE_GOOD, Raw(10));
    Modifier.SetValue(TYPE_AIR, Raw(60));
    Modifier.SetValue(TYPE_COST, Raw(20));
    Modifier.SetValue(TYPE_GOOD, Raw(11));
    CHECK(EntriesOf(Modifier) == Entries{{1, 11}, {2, 20}, {3, 30}, {6, 60}});
    CHECK(Modifier.GetValue(TYPE_LEADER) == Raw(0));
    CHECK(Modifier.GetValue(TYPE_AIR) == Raw(60));
  }
  SECTION("a zero value is an entry")
  {
    Modifier.SetValue(TYPE_COST, Raw(0));
    CHECK_FALSE(Modifier.IsEmpty());
    CHECK(Modifier.GetEntries().GetSize() == 1);
  }
  SECTION("clamped definitions read within [0, 1]")
  {
    const auto Case = GENERATE(table<int32_t, int32_t>({{1500, 1000}, {-20, 0}, {1000, 1000}, {0, 0}, {999, 999}}));
    Modifier.SetValue(TYPE_CLAMPED, Raw(std::get<0>(Case)));
    CHECK(Modifier.GetValue(TYPE_CLAMPED) == Raw(std::get<1>(Case)));
    // The stored value is kept as it was.
    CHECK(Modifier.GetEntries()[0]._Value == Raw(std::get<0>(Case)));
  }
}

TEST_CASE_METHOD(SDefinitionsFixture, "CQorModifier AddModifier scales, filters and records its source",
                 "[CQorModifier]")
{
  CTestModifier Target(1, 0xFFFFFFFFu);

  SECTION("an empty source adds nothing and records no child")
  {
    CTestModifier Source;
    Source.AddHiddenType(TYPE_GOOD); // hidden types do not make a block non-empty
    Target.AddModifier(Source, 1000, -1, nullptr);
    CHECK(Target.IsEmpty());
    CHECK(Target.GetAdded().IsEmpty());
  }
  SECTION("a source with only a custom tooltip key is recorded")
  {
    CTestModifier Source;
    Source.AddCustomTooltip("EXTRA_LINE");
    Target.AddModifier(Source, 1000, -1, nullptr);
    CHECK(Target.GetEntries().IsEmpty());
    REQUIRE(Target.GetAdded().GetSize() == 1);
    CHECK(Target.GetAdded()[0]->GetCustomTooltips().Contains(CString("EXTRA_LINE")));
    // The key belongs to the child, not to the block.
    CHECK(Target.GetCustomTooltips().IsEmpty());
  }
  SECTION("values scale by the factor, truncated toward zero")
  {
    const auto Case = GENERATE(table<int32_t, int32_t, int32_t>({
        {1, 500, 0},
        {-1500, 500, -750},
        {3, 500, 1},
        {-3, 500, -1},
        {2000, 1500, 3000},
        {1000, -1000, -1000},
        {2000000000, 2000, -294967296}, // the 64-bit product keeps its low 32 bits
    }));
    CTestModifier Source;
    Source.SetValue(TYPE_COST, Raw(std::get<0>(Case)));
    Target.AddModifier(Source, std::get<1>(Case), -1, nullptr);
    CHECK(Target.GetValue(TYPE_COST) == Raw(std::get<2>(Case)));
  }
  SECTION("additions accumulate on one entry per type")
  {
    CTestModifier Source;
    Source.SetValue(TYPE_GOOD, Raw(100));
    Target.SetValue(TYPE_GOOD, Raw(5));
    Target.AddModifier(Source, 1000, -1, nullptr);
    Target.AddModifier(Source, 2000, -1, nullptr);
    CHECK(EntriesOf(Target) == Entries{{1, 305}});
    CHECK(Target.GetAdded().GetSize() == 2);
  }
  SECTION("a child takes the given name and the block's child depth less one")
  {
    CTestModifier Source(3, 0xFFFFFFFFu);
    Source.SetName("source");
    Source.SetValue(TYPE_GOOD, Raw(100));
    const CString sName("renamed");
    Target.AddModifier(Source, 1000, -1, &sName);
    Target.AddModifier(Source, 1000, -1, nullptr);
    REQUIRE(Target.GetAdded().GetSize() == 2);
    CHECK(Target.GetAdded()[0]->GetName() == CString("renamed"));
    CHECK(Target.GetAdded()[1]->GetName() == CString("source"));
    CHECK(Target.GetAdded()[0]->GetChildDepth() == 0);
  }
}

TEST_CASE_METHOD(SDefinitionsFixture, "CQorModifier additions respect both category masks", "[CQorModifier]")
{
  struct SCase
  {
    uint32_t nBlockMask;
    int32_t nArgumentMask;
    bool bAirAdded;
    bool bLeaderAdded;
  };
  const SCase Cases[] = {
      {0xFFFFFFFFu, -1, true, true},
      {0xFFFFFFFFu, CAT_AIR, true, false},
      {0xFFFFFFFFu, CAT_UNIT_LEADER, false, true},
      {CAT_NAVAL, -1, false, true},
      {CAT_NAVAL, CAT_AIR, false, false},
      {CAT_COUNTRY, -1, false, false},
  };
  for (const SCase& Case : Cases)
  {
    CAPTURE(Case.nBlockMask, Case.nArgumentMask);
    CTestModifier Source;
    Source.SetValue(TYPE_AIR, Raw(100));
    Source.SetValue(TYPE_LEADER, Raw(200));
    CTestModifier Target(1, Case.nBlockMask);
    Target.AddModifier(Source, 1000, Case.nArgumentMask, nullptr);
    CHECK((Target.GetValue(TYPE_AIR) == Raw(100)) == Case.bAirAdded);
    CHECK((Target.GetValue(TYPE_LEADER) == Raw(200)) == Case.bLeaderAdded);
    // The record keeps the whole source whatever was filtered out.
    REQUIRE(Target.GetAdded().GetSize() == 1);
    CHECK(Target.GetAdded()[0]->GetEntries().GetSize() == 2);
  }
}

TEST_CASE_METHOD(SDefinitionsFixture, "CQorModifier records sources down to its child depth", "[CQorModifier]")
{
  CTestModifier Grandchild;
  Grandchild.SetValue(TYPE_GOOD, Raw(1));
  CTestModifier Source(1, 0xFFFFFFFFu);
  Source.AddModifier(Grandchild, 1000, -1, nullptr);
  REQUIRE(Source.GetAdded().GetSize() == 1);

  SECTION("depth 0 records nothing")
  {
    CTestModifier Target(0, 0xFFFFFFFFu);
    Target.AddModifier(Source, 1000, -1, nullptr);
    CHECK(Target.GetValue(TYPE_GOOD) == Raw(1));
    CHECK(Target.GetAdded().IsEmpty());
  }
  SECTION("depth 1 records the source without its children")
  {
    CTestModifier Target(1, 0xFFFFFFFFu);
    Target.AddModifier(Source, 1000, -1, nullptr);
    REQUIRE(Target.GetAdded().GetSize() == 1);
    CHECK(Target.GetAdded()[0]->GetAdded().IsEmpty());
  }
  SECTION("depth 2 keeps the source's own children at depth 0")
  {
    CTestModifier Target(2, 0xFFFFFFFFu);
    Target.AddModifier(Source, 1000, -1, nullptr);
    REQUIRE(Target.GetAdded().GetSize() == 1);
    const CTestModifier& Child = *Target.GetAdded()[0];
    CHECK(Child.GetChildDepth() == 1);
    REQUIRE(Child.GetAdded().GetSize() == 1);
    CHECK(Child.GetAdded()[0]->GetChildDepth() == 0);
    CHECK(Child.GetAdded()[0]->GetValue(TYPE_GOOD) == Raw(1));
    // A clone, not the source's own object.
    CHECK(Child.GetAdded()[0] != Source.GetAdded()[0]);
  }
}

TEST_CASE_METHOD(SDefinitionsFixture, "CQorModifier scales the selected values by the secondary factor",
                 "[CQorModifier]")
{
  CTestModifier Source;
  Source.SetValue(TYPE_GOOD, Raw(-400));   // selected: positive is good
  Source.SetValue(TYPE_COST, Raw(-200));   // selected: negative
  Source.SetValue(TYPE_NEUTRAL, Raw(-300)); // neutral: never
  Source.SetValue(TYPE_AIR, Raw(600));     // selected: positive is good
  Source.SetValue(TYPE_CLAMPED, Raw(800)); // positive, not good: not selected
  CTestModifier CostPositive;
  CostPositive.SetValue(TYPE_COST, Raw(200));

  SECTION("AddModifier: every value scaled by the factor, the child's selected ones only")
  {
    CTestModifier Target;
    Target.AddModifier(Source, 500, -1, nullptr);
    CHECK(EntriesOf(Target) == Entries{{1, -200}, {2, -100}, {3, -150}, {4, 400}, {6, 300}});
    REQUIRE(Target.GetAdded().GetSize() == 1);
    CHECK(EntriesOf(*Target.GetAdded()[0]) == Entries{{1, -200}, {2, -100}, {3, -300}, {4, 800}, {6, 300}});
    Target.AddModifier(CostPositive, 500, -1, nullptr);
    REQUIRE(Target.GetAdded().GetSize() == 2);
    CHECK(EntriesOf(*Target.GetAdded()[1]) == Entries{{2, 200}});
  }
  SECTION("AddModifierWithSecondaryFactor: selected values take both factors")
  {
    CTestModifier Target;
    Target.AddModifierWithSecondaryFactor(Source, 500, 2000, -1, nullptr);
    CHECK(EntriesOf(Target) == Entries{{1, -400}, {2, -200}, {3, -150}, {4, 400}, {6, 600}});
    REQUIRE(Target.GetAdded().GetSize() == 1);
    CHECK(EntriesOf(*Target.GetAdded()[0]) == Entries{{1, -200}, {2, -100}, {3, -300}, {4, 800}, {6, 300}});
  }
  SECTION("ScaleSecondaryValues leaves zeros, unselected values and, at depth 1, children alone")
  {
    CTestModifier Target;
    Target.AddModifier(Source, 1000, -1, nullptr);
    Target.SetValue(TYPE_LEADER, Raw(0));
    Target.ScaleSecondaryValues(500, 1);
    CHECK(EntriesOf(Target) == Entries{{1, -200}, {2, -100}, {3, -300}, {4, 800}, {5, 0}, {6, 300}});
    REQUIRE(Target.GetAdded().GetSize() == 1);
    CHECK(Target.GetAdded()[0]->GetValue(TYPE_GOOD) == Raw(-400));

    Target.ScaleSecondaryValues(500, 2);
    CHECK(Target.GetAdded()[0]->GetValue(TYPE_GOOD) == Raw(-200));
    CHECK(Target.GetAdded()[0]->GetValue(TYPE_NEUTRAL) == Raw(-300));
  }
}

TEST_CASE_METHOD(SDefinitionsFixture, "CQorModifier Clear recycles children for the next recomputation",
                 "[CQorModifier]")
{
  CTestModifier Source;
  Source.SetValue(TYPE_GOOD, Raw(100));
  CTestModifier Other;
  Other.SetValue(TYPE_COST, Raw(50));

  CTestModifier Calculated(2, 0xFFFFFFFFu);
  Calculated.AddModifier(Source, 1000, -1, nullptr);
  Calculated.AddModifier(Other, 1000, -1, nullptr);
  Calculated.AddCustomTooltip("KEY");
  Calculated.AddHiddenType(TYPE_COST);
  Calculated.SetName("calculated");
  const CTestModifier* pFirst = Calculated.GetAdded()[0];
  const CTestModifier* pSecond = Calculated.GetAdded()[1];

  Calculated.Clear();
  CHECK(Calculated.IsEmpty());
  CHECK(Calculated.GetRecycled().GetSize() == 2);
  // Hidden types, name and depth survive a recomputation.
  CHECK(Calculated.GetHiddenTypes().Contains(TYPE_COST));
  CHECK(Calculated.GetName() == CString("calculated"));
  CHECK(Calculated.GetChildDepth() == 2);

  Calculated.AddModifier(Source, 1000, -1, nullptr);
  CHECK(EntriesOf(Calculated) == Entries{{1, 100}});
  REQUIRE(Calculated.GetAdded().GetSize() == 1);
  // The most recently recycled child comes back first, refilled.
  CHECK(Calculated.GetAdded()[0] == pSecond);
  CHECK(EntriesOf(*Calculated.GetAdded()[0]) == Entries{{1, 100}});
  CHECK(Calculated.GetRecycled().GetSize() == 1);
  CHECK(Calculated.GetRecycled()[0] == pFirst);

  Calculated.ClearChildren(true);
  CHECK(Calculated.GetAdded().IsEmpty());
  CHECK(Calculated.GetRecycled().IsEmpty());
}

TEST_CASE_METHOD(SDefinitionsFixture, "CQorModifier ScaleValues scales down to a depth and trims below it",
                 "[CQorModifier]")
{
  CTestModifier Source;
  Source.SetValue(TYPE_COST, Raw(100));
  CTestModifier Block(2, 0xFFFFFFFFu);
  Block.AddModifier(Source, 1000, -1, nullptr);

  SECTION("depth 1, factor 1000: values unchanged, children recycled")
  {
    Block.ScaleValues(1, 1000);
    CHECK(EntriesOf(Block) == Entries{{2, 100}});
    CHECK(Block.GetAdded().IsEmpty());
    CHECK(Block.GetRecycled().GetSize() == 1);
  }
  SECTION("depth 2 scales the children too and keeps them")
  {
    Block.ScaleValues(2, 1500);
    CHECK(EntriesOf(Block) == Entries{{2, 150}});
    REQUIRE(Block.GetAdded().GetSize() == 1);
    CHECK(Block.GetAdded()[0]->GetValue(TYPE_COST) == Raw(150));
  }
}

TEST_CASE_METHOD(SDefinitionsFixture, "CQorModifier copies are deep and moves leave the source empty",
                 "[CQorModifier]")
{
  CTestModifier Source;
  Source.SetValue(TYPE_GOOD, Raw(100));
  CTestModifier Original(2, CAT_NAVAL | CAT_COUNTRY);
  Original.SetName("original");
  Original.AddModifier(Source, 1000, -1, nullptr);
  Original.AddCustomTooltip("KEY");
  Original.AddHiddenType(TYPE_AIR);

  auto CheckLikeOriginal = [&](const CTestModifier& Copy) {
    CHECK(EntriesOf(Copy) == EntriesOf(Original));
    CHECK(Copy.GetName() == CString("original"));
    CHECK(Copy.GetChildDepth() == 2);
    CHECK(Copy.GetCategoryMask() == (CAT_NAVAL | CAT_COUNTRY));
    CHECK(Copy.GetCustomTooltips().Contains(CString("KEY")));
    CHECK(Copy.GetHiddenTypes().Contains(TYPE_AIR));
    REQUIRE(Copy.GetAdded().GetSize() == 1);
    CHECK(Copy.GetAdded()[0] != Original.GetAdded()[0]);
    CHECK(Copy.GetAdded()[0]->GetChildDepth() == Original.GetAdded()[0]->GetChildDepth());
    CHECK(EntriesOf(*Copy.GetAdded()[0]) == EntriesOf(*Original.GetAdded()[0]));
  };

  SECTION("copy construction")
  {
    const CTestModifier Copy(Original);
    CheckLikeOriginal(Copy);
  }
  SECTION("copy assignment replaces entries and children")
  {
    CTestModifier Copy;
    Copy.SetValue(TYPE_COST, Raw(7));
    Copy.AddModifier(Source, 1000, -1, nullptr);
    Copy.AddHiddenType(TYPE_CLAMPED);
    Copy = Original;
    CheckLikeOriginal(Copy);
    CHECK_FALSE(Copy.GetHiddenTypes().Contains(TYPE_CLAMPED));
    Copy = static_cast<const CTestModifier&>(Copy); // self-assignment changes nothing
    CheckLikeOriginal(Copy);
  }
  SECTION("move construction and assignment")
  {
    const CTestModifier* pChild = Original.GetAdded()[0];
    CTestModifier Moved(std::move(Original));
    CHECK(Original.IsEmpty());
    CHECK(Original.GetHiddenTypes().IsEmpty());
    CHECK(Original.GetName().IsEmpty());
    REQUIRE(Moved.GetAdded().GetSize() == 1);
    CHECK(Moved.GetAdded()[0] == pChild);

    CTestModifier Target;
    Target.AddModifier(Source, 1000, -1, nullptr);
    Target = std::move(Moved);
    CHECK(Moved.IsEmpty());
    CHECK(Moved.GetRecycled().IsEmpty());
    CHECK(Target.GetAdded()[0] == pChild);
    CHECK(Target.GetCustomTooltips().Contains(CString("KEY")));
    CHECK(Target.GetValue(TYPE_GOOD) == Raw(100));
  }
  SECTION("swapping exchanges values and records")
  {
    CTestModifier Defence;
    Defence.SetValue(TYPE_COST, Raw(2000));
    CTestModifier Other(1, 0xFFFFFFFFu);
    Other.AddModifier(Defence, 1000, -1, nullptr);
    std::swap(Original, Other);
    CHECK(EntriesOf(Original) == Entries{{2, 2000}});
    CHECK(EntriesOf(Other) == Entries{{1, 100}});
    CHECK(Original.GetAdded()[0]->GetValue(TYPE_COST) == Raw(2000));
    CHECK(Other.GetAdded()[0]->GetValue(TYPE_GOOD) == Raw(100));
  }
}

TEST_CASE_METHOD(SDefinitionsFixture, "CQorModifier CopyScaled makes a scaled copy with its children",
                 "[CQorModifier]")
{
  CTestModifier Leaf;
  Leaf.SetValue(TYPE_AIR, Raw(10)); // outside the source's categories: recorded, not added
  CTestModifier Source(3, CAT_COUNTRY);
  Source.SetValue(TYPE_COST, Raw(100));
  Source.SetValue(TYPE_GOOD, Raw(200));
  Source.AddModifier(Leaf, 1000, -1, nullptr);
  Source.SetName("src");

  SECTION("factors apply as for a child; target entries of other types stay")
  {
    CTestModifier Target;
    Target.SetValue(TYPE_NEUTRAL, Raw(5));
    Target.CopyScaled(Source, 1, false, 2000, 500);
    CHECK(EntriesOf(Target) == Entries{{1, 200}, {2, 200}, {3, 5}});
    CHECK(Target.GetName() == CString("src"));
    CHECK(Target.GetChildDepth() == 1);
    CHECK(Target.GetCategoryMask() == CAT_COUNTRY);
    REQUIRE(Target.GetAdded().GetSize() == 1);
    CHECK(Target.GetAdded()[0]->GetChildDepth() == 0);
    CHECK(Target.GetAdded()[0]->GetValue(TYPE_AIR) == Raw(10));
    CHECK(Target.GetEntries().GetCapacity() >= 4);
  }
  SECTION("depth 0 clones no children; keeping depths clones them at their own")
  {
    CTestModifier Flat;
    Flat.CopyScaled(Source, 0, false, 1000, 1000);
    CHECK(Flat.GetAdded().IsEmpty());
    CHECK(EntriesOf(Flat) == EntriesOf(Source));

    CTestModifier Kept;
    Kept.CopyScaled(Source, 0, true, 1000, 1000);
    REQUIRE(Kept.GetAdded().GetSize() == 1);
    CHECK(Kept.GetAdded()[0]->GetChildDepth() == Source.GetAdded()[0]->GetChildDepth());
  }
}

TEST_CASE_METHOD(SDefinitionsFixture, "CQorModifier category queries and the absolute total", "[CQorModifier]")
{
  CTestModifier Block;
  Block.SetValue(TYPE_GOOD, Raw(-100));
  Block.SetValue(TYPE_COST, Raw(250));
  Block.SetValue(TYPE_AIR, Raw(-25));

  CHECK(Block.GetAbsoluteTotal() == Raw(375));

  CTestModifier::CEntryArray Collected;
  Collected.PushBack(CTestModifier::SEntry{TYPE_CLAMPED, Raw(9)});
  Block.CollectEntriesOfCategory(CAT_COUNTRY, Collected);
  REQUIRE(Collected.GetSize() == 3);
  CHECK(Collected[0]._Type == TYPE_CLAMPED); // appended, not re-sorted
  CHECK(Collected[1]._Type == TYPE_GOOD);
  CHECK(Collected[2]._Type == TYPE_COST);

  struct SCase
  {
    int32_t nType;
    int32_t nValue;
    uint32_t nCategories;
    uint32_t nIgnored;
    bool bExpected;
  };
  const SCase Cases[] = {
      {TYPE_LEADER, 100, CAT_NAVAL, 0, true},
      {TYPE_LEADER, 100, CAT_NAVAL, CAT_NAVAL | CAT_UNIT_LEADER, false},
      {TYPE_LEADER, 100, CAT_NAVAL, CAT_UNIT_LEADER, true},
      {TYPE_LEADER, 100, CAT_AIR, 0, false},
      {TYPE_LEADER, 0, CAT_NAVAL, 0, false},
      {TYPE_CLAMPED, -5, CAT_COUNTRY, 0, false}, // reads as 0
      {TYPE_CLAMPED, 5, CAT_COUNTRY, 0, true},
  };
  for (const SCase& Case : Cases)
  {
    CAPTURE(Case.nType, Case.nValue, Case.nCategories, Case.nIgnored);
    CTestModifier Single;
    Single.SetValue(static_cast<ETestType>(Case.nType), Raw(Case.nValue));
    CHECK(CTestModifier::HasModifierValueInCategories(Single, static_cast<ETestCategory>(Case.nCategories),
                                                      static_cast<ETestCategory>(Case.nIgnored)) == Case.bExpected);
  }
}

namespace
{
// One more definition, set up by each text case.
constexpr ETestType TYPE_TEXT = static_cast<ETestType>(TYPE_COUNT);

void SetTextDefinition(uint32_t nFlags, int32_t nDecimals, const char* pszPostfix = "")
{
  _Definitions.Resize(TYPE_COUNT + 1);
  SModifierDefinition& Definition = _Definitions[TYPE_TEXT];
  Definition = SModifierDefinition();
  Definition._Name = "TEXT_MODIFIER";
  Definition._Postfix = pszPostfix;
  Definition._Flags = nFlags;
  Definition._Decimals = nDecimals;
  Definition._Type = TYPE_TEXT;
}

std::string Text(const CString& s)
{
  return s.GetStdString();
}

// The text cases localise: empty tables in a current language, so that every
// key stands for itself.
struct STextFixture : SDefinitionsFixture
{
  STextFixture()
  {
    LocalizeDestroyTables();
    LocalizeCreateTables();
    LocalizeSetCurrentLanguage("l_english");
    LocalizeSortAll();
  }
  ~STextFixture() { LocalizeDestroyTables(); }
};
} // namespace

TEST_CASE_METHOD(STextFixture, "A definition's value is formatted and coloured by its flags",
                 "[CQorModifier]")
{
  struct SCase
  {
    uint32_t nFlags;
    int32_t nDecimals;
    int32_t nRaw;
    int32_t nMaxDecimals;
    bool bForcePlus;
    int32_t nInvert;
    const char* pszText;
  };
  const SCase aCases[] = {
      {MODIFIER_FLAG_PERCENTAGE | MODIFIER_FLAG_POSITIVE_IS_GOOD, 1, 100, 2, false, 0, "\x11G+10.0%\x11!"},
      {0, 2, -2500, 2, false, 0, "\x11G-2.50\x11!"},
      {0, 2, -2500, 2, false, 1, "\x11R-2.50\x11!"},
      {MODIFIER_FLAG_POSITIVE_IS_GOOD, 2, 1500, 2, false, 1, "\x11R+1.50\x11!"},
      {MODIFIER_FLAG_POSITIVE_IS_GOOD | MODIFIER_FLAG_NO_PLUS_SIGN, 1, 1500, 2, false, 0, "\x11G1.5\x11!"},
      {MODIFIER_FLAG_POSITIVE_IS_GOOD | MODIFIER_FLAG_NO_PLUS_SIGN, 1, 1500, 2, true, 0, "\x11G+1.5\x11!"},
      {MODIFIER_FLAG_POSITIVE_IS_GOOD, 1, 0, 2, false, 0, "\x11Y0.0\x11!"},
      {MODIFIER_FLAG_NEUTRAL | MODIFIER_FLAG_POSITIVE_IS_GOOD, 0, -3000, 2, false, 0, "\x11Y-3\x11!"},
      {MODIFIER_FLAG_YES_NO | MODIFIER_FLAG_POSITIVE_IS_GOOD, 0, 7, 2, false, 0, "\x11GYES\x11!"},
      {MODIFIER_FLAG_YES_NO, 0, 0, 2, false, 0, "\x11YNO\x11!"},
      {0, 3, 1234, 2, false, 0, "\x11R+1.23\x11!"},
      {MODIFIER_FLAG_PERCENT_SIGN_ONLY, 1, 2500, 2, false, 0, "\x11R+2.5%\x11!"},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszText);
    SetTextDefinition(Case.nFlags, Case.nDecimals);
    CHECK(Text(FormatDefinitionValue(TYPE_TEXT, Raw(Case.nRaw), Case.nMaxDecimals, Case.bForcePlus, Case.nInvert)) ==
          Case.pszText);
  }
  SetTextDefinition(0, 0, "MOD_DAYS");
  CHECK(Text(FormatDefinitionValue(TYPE_TEXT, Raw(2000), 2, false, 0)) == "\x11R+2\x11! MOD_DAYS");
}

TEST_CASE_METHOD(STextFixture, "A definition's line and text in a block, broken down by its sources",
                 "[CQorModifier]")
{
  SetTextDefinition(MODIFIER_FLAG_POSITIVE_IS_GOOD, 1);
  CTestModifier Block(1, 0xFFFFFFFFu);
  Block.SetName("Block");
  Block.SetValue(TYPE_TEXT, Raw(1250));
  CHECK(Text(Block.GetDefinitionLine(TYPE_TEXT, 1000, 2, 0, true, false, 0)) == "TEXT_MODIFIER: \x11G+1.2\x11!");
  CHECK(Text(Block.GetDefinitionLine(TYPE_TEXT, 1000, 2, 0, false, true, 0)) == "Block: \x11G+0.2\x11!");
  CHECK(Text(Block.GetDefinitionLine(TYPE_TEXT, 2000, 2, 'H', true, false, 0)) ==
        "\x11HTEXT_MODIFIER: \x11G+2.5\x11!\x11!");
  CHECK(Text(Block.GetDefinitionText(TYPE_TEXT, 1000, 2, 0, true, nullptr, nullptr, 0)) ==
        "TEXT_MODIFIER: \x11G+1.2\x11!");

  CTestModifier First;
  First.SetName("First");
  First.SetValue(TYPE_TEXT, Raw(1000));
  CTestModifier Second;
  Second.SetName("Second");
  Second.SetValue(TYPE_TEXT, Raw(-500));
  CTestModifier Zero;
  Zero.SetName("Zero");
  Zero.SetValue(TYPE_GOOD, Raw(1000));
  CTestModifier Sum(1, 0xFFFFFFFFu);
  Sum.AddModifier(First, 1000, -1, nullptr);
  Sum.AddModifier(Zero, 1000, -1, nullptr);
  Sum.AddModifier(Second, 1000, -1, nullptr);
  CHECK(Text(Sum.GetDefinitionText(TYPE_TEXT, 1000, 2, 1, false, nullptr, nullptr, 0)) ==
        "First: \x11G+1.0\x11!\nSecond: \x11R-0.5\x11!\n");
  const CString sPrefix("- ");
  const CString sSuffix("~");
  CHECK(Text(Sum.GetDefinitionText(TYPE_TEXT, 1000, 2, 1, false, &sSuffix, &sPrefix, 0)) ==
        "- First: \x11G+1.0\x11!\n~- Second: \x11R-0.5\x11!\n~");
  CHECK(Text(Sum.GetDefinitionText(TYPE_TEXT, 1000, 2, 0, true, nullptr, nullptr, 0)) == "TEXT_MODIFIER: \x11G+0.5\x11!");
  CHECK(Text(CTestModifier().GetDefinitionText(TYPE_TEXT, 1000, 2, 1, true, nullptr, nullptr, 0)).empty());

  CAssertCapture Capture;
  CHECK(Text(Block.GetDefinitionLine(static_cast<ETestType>(TYPE_COUNT + 1), 1000, 2, 0, true, false, 0)).empty());
  CHECK(Text(Block.GetDefinitionText(static_cast<ETestType>(-1), 1000, 2, 0, true, nullptr, nullptr, 0)).empty());
  CHECK(Capture.Count("Invalid modifier call!") == 2);
}

namespace
{
// Two named definitions for the tooltip cases: TYPE_TEXT (helps when
// positive, one decimal) and TYPE_AIR renamed.
void SetTooltipDefinitions()
{
  SetTextDefinition(MODIFIER_FLAG_POSITIVE_IS_GOOD, 1);
  _Definitions[TYPE_TEXT]._Categories = CAT_COUNTRY;
  _Definitions[TYPE_AIR]._Name = "AIR_MODIFIER";
}
} // namespace

TEST_CASE_METHOD(STextFixture, "A block's tooltip lists its lines between the colour, separators and custom keys",
                 "[CQorModifier]")
{
  SetTooltipDefinitions();
  CTestModifier Block;
  Block.SetValue(TYPE_TEXT, Raw(1500));
  Block.SetValue(TYPE_AIR, Raw(-2000));

  struct SCase
  {
    const char* pszWhat;
    char cColour;
    const char* pszSeparator;
    int32_t nIncluded;
    int32_t nExcluded;
    int32_t nFactor;
    const char* pszText;
  };
  const SCase aCases[] = {
      {"defaults", 0, nullptr, -1, 0, 1000, "AIR_MODIFIER: \x11R-2\x11!\nTEXT_MODIFIER: \x11G+1.5\x11!"},
      {"a colour is separated from the first line", 'Y', nullptr, -1, 0, 1000,
       "\x11Y\nAIR_MODIFIER: \x11R-2\x11!\nTEXT_MODIFIER: \x11G+1.5\x11!\x11!"},
      {"own separator and factor", 0, " | ", -1, 0, 2000, "AIR_MODIFIER: \x11R-4\x11! | TEXT_MODIFIER: \x11G+3.0\x11!"},
      {"only included categories", 0, nullptr, CAT_AIR, 0, 1000, "AIR_MODIFIER: \x11R-2\x11!"},
      {"every category bit excluded", 0, nullptr, -1, CAT_AIR, 1000, "TEXT_MODIFIER: \x11G+1.5\x11!"},
      {"a factor that makes a value 0 drops its line", 0, nullptr, -1, 0, 0, ""},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszWhat);
    CHECK(Text(Block.BuildTooltip(2, Case.cColour, Case.pszSeparator, Case.nIncluded, Case.nExcluded, Case.nFactor,
                                  nullptr, false, 0)) == Case.pszText);
  }

  SECTION("prefix, forced plus and inverted colours reach every line")
  {
    const CString sPrefix("* ");
    CHECK(Text(Block.BuildTooltip(2, 0, nullptr, -1, 0, 1000, &sPrefix, true, 1)) ==
          "* AIR_MODIFIER: \x11G-2\x11!\n* TEXT_MODIFIER: \x11R+1.5\x11!");
  }
  SECTION("a hidden type keeps its value and loses its line")
  {
    Block.AddHiddenType(TYPE_AIR);
    CHECK(Block.GetValue(TYPE_AIR) == Raw(-2000));
    CHECK(Text(Block.BuildTooltip(2, 0, nullptr, -1, 0, 1000, nullptr, false, 0)) == "TEXT_MODIFIER: \x11G+1.5\x11!");
  }
  SECTION("a zero value is listed only for a definition that asks for it")
  {
    CTestModifier Zero;
    Zero.SetValue(TYPE_TEXT, Raw(0));
    CHECK(Text(Zero.BuildTooltip(2, 0, nullptr, -1, 0, 1000, nullptr, false, 0)).empty());
    _Definitions[TYPE_TEXT]._Flags |= MODIFIER_FLAG_SHOW_WHEN_ZERO;
    CHECK(Text(Zero.BuildTooltip(2, 0, nullptr, -1, 0, 1000, nullptr, false, 0)) == "TEXT_MODIFIER: \x11Y0.0\x11!");
  }
  SECTION("custom keys follow the lines, each on a line of its own")
  {
    Block.AddCustomTooltip("MY_KEY");
    CHECK(Text(Block.BuildTooltip(2, 0, " ", -1, 0, 1000, nullptr, false, 0)) ==
          "AIR_MODIFIER: \x11R-2\x11! TEXT_MODIFIER: \x11G+1.5\x11!\nMY_KEY");
    CTestModifier OnlyKey;
    OnlyKey.AddCustomTooltip("MY_KEY");
    CHECK(Text(OnlyKey.BuildTooltip(2, 0, nullptr, -1, 0, 1000, nullptr, false, 0)) == "MY_KEY");
  }
  SECTION("an empty block is empty, or just the colour frame")
  {
    const CTestModifier Empty;
    CHECK(Text(Empty.BuildTooltip(2, 0, nullptr, -1, 0, 1000, nullptr, false, 0)).empty());
    CHECK(Text(Empty.BuildTooltip(2, 'G', nullptr, -1, 0, 1000, nullptr, false, 0)) == "\x11G\x11!");
  }
}

TEST_CASE_METHOD(STextFixture, "Tooltip settings start at the defaults and build the block's tooltip",
                 "[CQorModifier]")
{
  SetTooltipDefinitions();
  CTestModifier Block;
  Block.SetValue(TYPE_TEXT, Raw(1234));
  Block.SetValue(TYPE_AIR, Raw(1000));

  auto Settings = Block.MakeTooltipSettings();
  CHECK(Settings._nMaxDecimals == 2);
  CHECK(Settings._cColour == 0);
  CHECK_FALSE(Settings._Separator.IsSet());
  CHECK(Settings._nIncludedCategories == -1);
  CHECK(Settings._nExcludedCategories == 0);
  CHECK(Settings._nFactor == 1000);
  CHECK_FALSE(Settings._LinePrefix.IsSet());
  CHECK_FALSE(Settings._bForcePlus);
  CHECK(Settings._nInvertColours == 0);
  CHECK(Settings._pBlock == &Block);
  CHECK(Text(Settings.BuildTooltip()) == Text(Block.BuildTooltip(2, 0, nullptr, -1, 0, 1000, nullptr, false, 0)));

  Settings._Separator = CString(", ");
  Settings._LinePrefix = CString("- ");
  Settings._nMaxDecimals = 0;
  CHECK(Text(Settings.BuildTooltip()) == "- AIR_MODIFIER: \x11G+1\x11!, - TEXT_MODIFIER: \x11G+1\x11!");
}

TEST_CASE_METHOD(STextFixture, "A definition without a localised name still gets its line, after a report",
                 "[CQorModifier]")
{
  SetTooltipDefinitions();
  _Definitions[TYPE_AIR]._Name = "";
  CTestModifier Block;
  Block.SetValue(TYPE_AIR, Raw(1000));
  CAssertCapture Capture;
  CHECK(Text(Block.BuildTooltip(2, 0, nullptr, -1, 0, 1000, nullptr, false, 0)) == ": \x11G+1\x11!");
  CHECK(Capture.Count("_Definitions[ Type ].GetName() != \"\"") == 1);
}
