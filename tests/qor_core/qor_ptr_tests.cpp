#include "qor_core/qor_ptr.h"

#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace
{
class CTrackedTask : public CQorRefCounted
{
public:
  static inline std::atomic<int> s_nDeleted = 0;
  explicit CTrackedTask(int nValue = 0) : _nValue(nValue) {}
  ~CTrackedTask() override { ++s_nDeleted; }
  int _nValue;
};
} // namespace

TEST_CASE("TQorPtr counts references and deletes at the last release", "[qorptr]")
{
  CTrackedTask::s_nDeleted = 0;

  SECTION("four pointers dropped in any order delete the object once, at the last")
  {
    const std::vector<int> aOrder = GENERATE(std::vector<int>{0, 1, 2, 3}, std::vector<int>{3, 2, 1, 0},
                                             std::vector<int>{2, 0, 3, 1});
    CTrackedTask* pTask = new CTrackedTask;
    CHECK(pTask->GetRefCount() == 0);
    std::vector<TQorPtr<CTrackedTask>> aPtrs;
    aPtrs.reserve(4);
    aPtrs.emplace_back(pTask);
    CHECK(pTask->GetRefCount() == 1);
    for (int i = 0; i < 3; ++i)
      aPtrs.push_back(aPtrs[0]);
    CHECK(pTask->GetRefCount() == 4);

    for (size_t i = 0; i < aOrder.size(); ++i)
    {
      CHECK(CTrackedTask::s_nDeleted == 0);
      aPtrs[aOrder[i]] = nullptr;
    }
    CHECK(CTrackedTask::s_nDeleted == 1);
  }
  SECTION("assigning the object already held keeps it alive")
  {
    TQorPtr<CTrackedTask> p(new CTrackedTask(7));
    TQorPtr<CTrackedTask>& Alias = p;
    p = Alias;
    p = p.Get();
    CHECK(CTrackedTask::s_nDeleted == 0);
    CHECK(p->GetRefCount() == 1);
  }
  SECTION("assignment moves the reference from the old object to the new")
  {
    TQorPtr<CTrackedTask> p(new CTrackedTask(1));
    TQorPtr<CTrackedTask> q(new CTrackedTask(2));
    p = q;
    CHECK(CTrackedTask::s_nDeleted == 1);
    CHECK(q->GetRefCount() == 2);
    TQorPtr<CTrackedTask> r(std::move(q));
    CHECK(q.IsNull());
    CHECK(r->GetRefCount() == 2);
  }
  SECTION("a pointer to the base shares the count")
  {
    TQorPtr<CTrackedTask> p(new CTrackedTask);
    TQorPtr<CQorRefCounted> pBase(p);
    CHECK(p->GetRefCount() == 2);
    p = nullptr;
    CHECK(CTrackedTask::s_nDeleted == 0);
    pBase = nullptr;
    CHECK(CTrackedTask::s_nDeleted == 1);
  }
}

TEST_CASE("TQorPtr references taken and dropped on many threads", "[qorptr][thread]")
{
  CTrackedTask::s_nDeleted = 0;
  constexpr int nThreads = 4;
  {
    TQorPtr<CTrackedTask> pShared(new CTrackedTask);
    std::vector<std::thread> aThreads;
    for (int t = 0; t < nThreads; ++t)
      aThreads.emplace_back(
          [pCopy = pShared]
          {
            for (int i = 0; i < 20000; ++i)
            {
              TQorPtr<CTrackedTask> pLocal(pCopy);
              (void)pLocal;
            }
          });
    for (std::thread& Thread : aThreads)
      Thread.join();
    CHECK(pShared->GetRefCount() == 1);
  }
  CHECK(CTrackedTask::s_nDeleted == 1);
}

TEST_CASE("TQorPtr and CQorRefCounted report misuse", "[qorptr][checks]")
{
  SECTION("member access through null")
  {
    TQorPtr<CTrackedTask> p;
    CAssertCapture Capture;
    p->_nValue = 1; // reaches the stand-in, not address zero
    CHECK(Capture.Count("_Ptr != 0") == 1);
  }
  SECTION("a reference taken on an over-released object")
  {
    CTrackedTask::s_nDeleted = 0;
    CTrackedTask* pTask = new CTrackedTask; // the count is driven by hand
    pTask->Release();                       // 0 -> -1, not a deletion
    CHECK(CTrackedTask::s_nDeleted == 0);
    CAssertCapture Capture;
    pTask->AddRef();
    CHECK(Capture.Count("nRefCount >= 0") == 1);
    CHECK(pTask->GetRefCount() == 0);
    delete pTask;
  }
}
