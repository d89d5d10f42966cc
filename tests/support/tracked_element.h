#pragma once
// An element that counts its lives, for the tests of containers and owning
// pointers.
//
// Every construction raises the live count and every destruction lowers it,
// so a test can show that a container destroys exactly what it built; copies,
// moves and destructions are counted as well, so a test can show that growth
// moves rather than copies, or that an owner deletes exactly once. The value
// sits behind a heap pointer of its own, so a double destruction, a read of a
// destroyed element or a leaked element shows up under the sanitizers. The
// destructor is virtual, so an owner that deletes a derived element through
// this type destroys it whole.

#include <catch2/catch.hpp>

#include <memory>

struct STracked
{
  static inline int s_nLive = 0;
  static inline int s_nCopies = 0;
  static inline int s_nMoves = 0;
  static inline int s_nDestroyed = 0;

  std::unique_ptr<int> pValue;

  STracked() : pValue(std::make_unique<int>(0)) { ++s_nLive; }
  STracked(int n) : pValue(std::make_unique<int>(n)) { ++s_nLive; }
  STracked(const STracked& Other) : pValue(std::make_unique<int>(Other.Value()))
  {
    ++s_nLive;
    ++s_nCopies;
  }
  STracked(STracked&& Other) noexcept : pValue(std::move(Other.pValue))
  {
    ++s_nLive;
    ++s_nMoves;
  }
  STracked& operator=(const STracked& Other)
  {
    pValue = std::make_unique<int>(Other.Value());
    ++s_nCopies;
    return *this;
  }
  STracked& operator=(STracked&& Other) noexcept
  {
    pValue = std::move(Other.pValue);
    ++s_nMoves;
    return *this;
  }
  virtual ~STracked()
  {
    --s_nLive;
    ++s_nDestroyed;
  }

  // A moved-from element reads -1.
  int Value() const { return pValue ? *pValue : -1; }
  bool operator==(const STracked& Other) const { return Value() == Other.Value(); }

  // Zeroes the copy, move and destruction counts (not the live count).
  static void ResetCounts()
  {
    s_nCopies = 0;
    s_nMoves = 0;
    s_nDestroyed = 0;
  }
};

// Checks at the end of its scope that every element built inside it was
// destroyed again.
struct SNoLeaks
{
  int nLiveBefore = STracked::s_nLive;
  ~SNoLeaks() { CHECK(STracked::s_nLive == nLiveBefore); }
};
