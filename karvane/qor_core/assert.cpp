// Provisional handler: replaced by the full report path.
#include "qor_core/assert.h"

#include <csignal>
#include <cstdio>

bool g_bAssertsEnabled = true;

static AssertionCallback s_pAssertionCallback = nullptr;

void SetAssertionCallback(AssertionCallback pCallback) { s_pAssertionCallback = pCallback; }

bool HandleAssertion(const char* pszAssertion, const char* pszFile, int32_t nLine, bool bImportant,
                     bool* pBreak, bool* pIgnore)
{
  if (s_pAssertionCallback && s_pAssertionCallback(pszAssertion, pszFile, nLine, bImportant, pBreak, pIgnore))
    return *pIgnore;
  std::fprintf(stderr, "Assertion: %s\nFile: %s(%d).\n", pszAssertion, pszFile, nLine);
  return false;
}
