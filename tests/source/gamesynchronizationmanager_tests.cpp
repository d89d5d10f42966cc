#include "gamesynchronizationmanager.h"

#include <catch2/catch.hpp>

#include <vector>

namespace
{
CQorArray<int32_t> Sections(int32_t nCount, std::vector<int32_t> Changed = {})
{
  CQorArray<int32_t> Array;
  Array.Resize(nCount, 0);
  for (int32_t nSection : Changed)
    Array[nSection] = 1;
  return Array;
}

std::vector<int32_t> ToVector(const CQorArray<int32_t>& Array) { return std::vector<int32_t>(Array.begin(), Array.end()); }
} // namespace

TEST_CASE("CompareChecksums compares equal-sized arrays, keeps its verdict otherwise, and lists what differs",
          "[sync]")
{
  CGameSynchronizationManager Sync;
  CQorArray<int32_t> Differing;

  SECTION("nothing computed yet: nothing is compared and the game counts as in sync")
  {
    CHECK(Sync.CompareChecksums(Sections(85, {3}), Differing));
    CHECK(Differing.IsEmpty());
    CHECK_FALSE(Sync.IsOutOfSync());
  }

  Sync.Reset();
  REQUIRE(Sync.GetChecksums().GetSize() == CGameSynchronizationManager::SECTION_COUNT);

  SECTION("equal arrays are in sync")
  {
    CHECK(Sync.CompareChecksums(Sections(85), Differing));
    CHECK(Differing.IsEmpty());
    CHECK_FALSE(Sync.IsOutOfSync());
  }
  SECTION("differing sections are appended in order, after what the list held")
  {
    Differing.PushBack(-1);
    CHECK_FALSE(Sync.CompareChecksums(Sections(85, {84, 3}), Differing));
    CHECK(ToVector(Differing) == std::vector<int32_t>{-1, 3, 84});
    CHECK(Sync.IsOutOfSync());

    Differing.Clear();
    SECTION("arrays of another size keep the verdict")
    {
      CHECK_FALSE(Sync.CompareChecksums(Sections(84, {3}), Differing));
      CHECK(Sync.IsOutOfSync());
      CHECK_FALSE(Sync.CompareChecksums(Sections(86), Differing));
      CHECK(Differing.IsEmpty());
    }
    SECTION("an equal comparison brings the game back in sync")
    {
      CHECK(Sync.CompareChecksums(Sections(85), Differing));
      CHECK_FALSE(Sync.IsOutOfSync());
    }
  }
}

TEST_CASE("A computation replaces the local array and keeps the verdict, and Reset clears both", "[sync]")
{
  CGameSynchronizationManager Sync;
  Sync.Reset();
  CQorArray<int32_t> Differing;
  REQUIRE_FALSE(Sync.CompareChecksums(Sections(85, {7}), Differing));

  Sync.CalcSectionChecksums(true);
  CHECK(Sync.GetChecksums().GetSize() == CGameSynchronizationManager::SECTION_COUNT);
  CHECK(Sync.IsOutOfSync());
  Sync.Reset();
  CHECK_FALSE(Sync.IsOutOfSync());
  CHECK(ToVector(Sync.GetChecksums()) == std::vector<int32_t>(85, 0));
}

TEST_CASE("The process's manager is the installed one while it is installed", "[sync]")
{
  CGameSynchronizationManager& BuiltIn = CGameSynchronizationManager::AccessInstance();
  {
    CGameSynchronizationManager Installed;
    CGameSynchronizationManager::SetInstance(&Installed);
    CHECK(&CGameSynchronizationManager::AccessInstance() == &Installed);
  }
  // A manager that goes away takes itself out.
  CHECK(&CGameSynchronizationManager::AccessInstance() == &BuiltIn);
}
