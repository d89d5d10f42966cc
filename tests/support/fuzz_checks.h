#pragma once
// The checks shared by the libFuzzer targets. A broken promise ends the run
// with std::abort, which libFuzzer reports as a crash and keeps the input
// for. The engine's own checks either go on (targets whose readers report bad
// input by design) or abort like a broken promise (targets whose input must
// never trip one); a target installs one of the two callbacks below with
// SetAssertionCallback.

#include <cstdint>
#include <cstdlib>

// Aborts unless the condition holds.
inline void Require(bool bCondition)
{
  if (!bCondition)
    std::abort();
}

// Assertion callback: the check is taken and the run goes on.
inline bool IgnoreAssertion(const char*, const char*, int32_t, bool, bool* pBreak, bool* pIgnore)
{
  *pBreak = false;
  *pIgnore = false;
  return true;
}

// Assertion callback: every check is a finding.
inline bool AbortOnAssertion(const char*, const char*, int32_t, bool, bool*, bool*)
{
  std::abort();
}
