#pragma once
// Engine checks inside our tests.
//
// By default (installed by the test main) a failed engine check fails the
// running test case with its text and location, and execution goes on as the
// engine's own "Ignore" answer would have it. A CAssertCapture in scope records
// the failures instead, so a test can state which checks a path must report:
//
//   CAssertCapture capture;
//   array.RemoveLast();                      // on an empty array
//   REQUIRE(capture.Count("_nSize > 0") == 1);

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct SCapturedAssertion
{
  std::string sText;
  std::string sFile;
  int nLine = 0;
  bool bImportant = false;
};

class CAssertCapture
{
public:
  CAssertCapture();
  ~CAssertCapture();
  CAssertCapture(const CAssertCapture&) = delete;
  CAssertCapture& operator=(const CAssertCapture&) = delete;

  std::vector<SCapturedAssertion> All() const;
  std::size_t Count() const;
  // Number of captured failures whose text equals sText exactly.
  std::size_t Count(const std::string& sText) const;
  void Clear();

private:
  friend bool CaptureAssertion(const char*, const char*, int32_t, bool, bool*, bool*);
  mutable std::mutex _Mutex;
  std::vector<SCapturedAssertion> _Captured;
  CAssertCapture* _pPrevious;
};

// The test main's default callback: fails the running test case. A failure
// on another thread is kept and taken by the test main when the test case
// ends, which then fails the run.
void InstallTestAssertionCallback();
std::vector<std::string> TakeLateAssertionFailures();
