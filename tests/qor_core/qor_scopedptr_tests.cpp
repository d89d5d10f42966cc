#include "qor_core/qor_scopedptr.h"

#include "support/assert_capture.h"
#include "support/tracked_element.h"

#include <catch2/catch.hpp>

#include <utility>

namespace
{
struct SDerived : STracked
{
  static inline int s_nDerivedDeleted = 0;
  ~SDerived() override { ++s_nDerivedDeleted; }
};

// Lives are counted from the fixture on: elements of other cases (a
// container's stand-in for bad indices, say) may live for the whole process.
struct CTrackedFixture
{
  CTrackedFixture()
  {
    STracked::ResetCounts();
    SDerived::s_nDerivedDeleted = 0;
  }
  ~CTrackedFixture() { CHECK(STracked::s_nLive == nLiveBefore); }

  const int nLiveBefore = STracked::s_nLive;
};
} // namespace

TEST_CASE_METHOD(CTrackedFixture, "TScopedPtr deletes what it owns exactly once", "[scopedptr]")
{
  SECTION("empty pointers delete nothing and Reset to null reports nothing")
  {
    CAssertCapture Capture;
    {
      TScopedPtr<STracked> pEmpty;
      pEmpty.Reset(nullptr);
      CHECK(pEmpty.IsNull());
      CHECK(pEmpty == nullptr);
    }
    CHECK(Capture.Count() == 0);
    CHECK(STracked::s_nDestroyed == 0);
  }
  SECTION("destruction and Reset delete the held object")
  {
    TScopedPtr<STracked> p(new STracked(1));
    p.Reset(new STracked(2));
    CHECK(STracked::s_nDestroyed == 1);
    CHECK(p->Value() == 2);
  }
  SECTION("a pointer to a base deletes the most derived object")
  {
    {
      TScopedPtr<STracked> p(new SDerived);
    }
    CHECK(SDerived::s_nDerivedDeleted == 1);
  }
  SECTION("move assignment deletes the target's object and empties the source")
  {
    TScopedPtr<STracked> pTarget(new STracked(1));
    TScopedPtr<STracked> pSource(new STracked(2));
    pTarget = std::move(pSource);
    CHECK(STracked::s_nDestroyed == 1);
    CHECK(pSource.IsNull());
    CHECK(pTarget->Value() == 2);
  }
  SECTION("moving a pointer into itself keeps its object")
  {
    TScopedPtr<STracked> p(new STracked(5));
    TScopedPtr<STracked>& Alias = p;
    p = std::move(Alias);
    CHECK(STracked::s_nDestroyed == 0);
    REQUIRE_FALSE(p.IsNull());
    CHECK(p->Value() == 5);
  }
  SECTION("move construction from a derived pointer hands the object over")
  {
    TScopedPtr<SDerived> pDerived(new SDerived);
    TScopedPtr<STracked> pBase(std::move(pDerived));
    CHECK(pDerived.IsNull());
    CHECK_FALSE(pBase.IsNull());
  }
}

TEST_CASE_METHOD(CTrackedFixture, "TScopedPtr copy assignment copies the owned object", "[scopedptr]")
{
  SECTION("from an empty pointer: the target's object goes")
  {
    TScopedPtr<STracked> pTarget(new STracked(1));
    const TScopedPtr<STracked> pEmpty;
    pTarget = pEmpty;
    CHECK(pTarget.IsNull());
    CHECK(STracked::s_nDestroyed == 1);
  }
  SECTION("from a full pointer: an independent copy")
  {
    TScopedPtr<STracked> pTarget(new STracked(1));
    TScopedPtr<STracked> pSource(new STracked(2));
    pTarget = pSource;
    REQUIRE(pTarget.GetRaw() != pSource.GetRaw());
    *pTarget->pValue = 9;
    CHECK(pSource->Value() == 2);
    CHECK(STracked::s_nLive == nLiveBefore + 2);
  }
  SECTION("into itself: the value survives")
  {
    TScopedPtr<STracked> p(new STracked(4));
    const TScopedPtr<STracked>& Alias = p;
    p = Alias;
    REQUIRE_FALSE(p.IsNull());
    CHECK(p->Value() == 4);
    CHECK(STracked::s_nLive == nLiveBefore + 1);
  }
}

TEST_CASE_METHOD(CTrackedFixture, "TScopedPtr reports caller errors without harm", "[scopedptr][checks]")
{
  SECTION("Reset to the object already held keeps it")
  {
    TScopedPtr<STracked> p(new STracked(3));
    CAssertCapture Capture;
    p.Reset(p.GetRaw());
    CHECK(Capture.Count("pPtr == nullptr || _pPtr != pPtr") == 1);
    CHECK(STracked::s_nDestroyed == 0);
    CHECK(p->Value() == 3);
  }
  SECTION("every accessor of an empty pointer reports _pPtr as important")
  {
    struct SPlain
    {
      int _nValue = 0;
    };
    TScopedPtr<SPlain> p;
    const TScopedPtr<SPlain>& Const = p;
    CAssertCapture Capture;
    (*p)._nValue = 1;         // lands in the stand-in, not at address zero
    p->_nValue = 2;
    const int nRead = (*Const)._nValue + Const->_nValue;
    (void)nRead;
    CHECK(p.Get() == nullptr);
    CHECK(Const.Get() == nullptr);
    CHECK(Capture.Count("_pPtr") == 6);
    for (const SCapturedAssertion& Report : Capture.All())
      CHECK(Report.bImportant);
    CHECK(p.IsNull());
  }
}
