#include "support/assert_capture.h"

#include "qor_core/assert.h"

#include <catch2/catch.hpp>

#include <cstdio>
#include <thread>

namespace
{
CAssertCapture* s_pActiveCapture = nullptr;
std::thread::id s_MainThread;
std::mutex s_LateMutex;
std::vector<std::string> s_LateFailures;

bool FailRunningTest(const char* pszAssertion, const char* pszFile, int32_t nLine, bool bImportant, bool* pBreak,
                     bool* pIgnore)
{
  *pBreak = false;
  *pIgnore = false;
  if (std::this_thread::get_id() != s_MainThread)
  {
    // Catch2 may only be driven from the thread running the test case: keep
    // the failure for the end of the test case (TakeLateAssertionFailures).
    std::lock_guard<std::mutex> lock(s_LateMutex);
    s_LateFailures.push_back(std::string(pszAssertion) + " at " + pszFile + ":" + std::to_string(nLine));
    return true;
  }
  FAIL_CHECK("engine check failed" << (bImportant ? " (important)" : "") << ": " << pszAssertion << " at "
                                   << pszFile << ":" << nLine);
  return true;
}
} // namespace

bool CaptureAssertion(const char* pszAssertion, const char* pszFile, int32_t nLine, bool bImportant, bool* pBreak,
                      bool* pIgnore)
{
  *pBreak = false;
  CAssertCapture* pCapture = s_pActiveCapture;
  if (!pCapture)
    return FailRunningTest(pszAssertion, pszFile, nLine, bImportant, pBreak, pIgnore);
  std::lock_guard<std::mutex> lock(pCapture->_Mutex);
  pCapture->_Captured.push_back({pszAssertion ? pszAssertion : "", pszFile ? pszFile : "", nLine, bImportant});
  return true;
}

CAssertCapture::CAssertCapture() : _pPrevious(s_pActiveCapture) { s_pActiveCapture = this; }
CAssertCapture::~CAssertCapture() { s_pActiveCapture = _pPrevious; }

std::vector<SCapturedAssertion> CAssertCapture::All() const
{
  std::lock_guard<std::mutex> lock(_Mutex);
  return _Captured;
}

std::size_t CAssertCapture::Count() const
{
  std::lock_guard<std::mutex> lock(_Mutex);
  return _Captured.size();
}

std::size_t CAssertCapture::Count(const std::string& sText) const
{
  std::lock_guard<std::mutex> lock(_Mutex);
  std::size_t n = 0;
  for (const SCapturedAssertion& a : _Captured)
    n += a.sText == sText;
  return n;
}

void CAssertCapture::Clear()
{
  std::lock_guard<std::mutex> lock(_Mutex);
  _Captured.clear();
}

void InstallTestAssertionCallback()
{
  s_MainThread = std::this_thread::get_id();
  SetAssertionCallback(&CaptureAssertion);
}

std::vector<std::string> TakeLateAssertionFailures()
{
  std::lock_guard<std::mutex> lock(s_LateMutex);
  std::vector<std::string> failures;
  failures.swap(s_LateFailures);
  return failures;
}
