#pragma once
// Engine checks.
//
// Every consistency check reports through HandleAssertion. A failed check never
// stops the program by itself: the site reports, stores the handler's answer as
// its own ignore switch, breaks into the debugger when asked to, and then the
// code behind the check runs on and must cope with the condition being false.
//
// Two kinds of site:
//   ordinary  (QOR_ASSERT*):           gates, in order: g_bAssertsEnabled, the
//                                      site's ignore switch, the condition.
//   important (QOR_ASSERT_IMPORTANT*): gates: the ignore switch, the condition.
// The condition is evaluated only when the earlier gates pass. Every expansion
// owns one static ignore switch; inside a template each instance has its own.
// The *_MSG forms report the given text (evaluated only on failure) instead of
// the condition's source text; the *_FAIL forms have no condition at all.

#include "platform/platform_debug.h"

#include <cstdint>

class CString;

// Process-wide switch of the ordinary checks; true at start.
extern bool g_bAssertsEnabled;

// Takes a failure over when installed. Returns true when it dealt with it (and
// then set the break flag and ignore switch itself), false to pass it on.
using AssertionCallback = bool (*)(const char* pszAssertion, const char* pszFile, int32_t nLine,
                                   bool bImportant, bool* pBreak, bool* pIgnore);

// The entry point of every failing check; returns the site's new ignore switch.
bool HandleAssertion(const char* pszAssertion, const char* pszFile, int32_t nLine, bool bImportant,
                     bool* pBreak, bool* pIgnore);
void SetAssertionCallback(AssertionCallback pCallback);

// Answers of the report and the dialog.
enum EAssertionAnswer : int
{
  ASSERTION_DEBUG = 0,
  ASSERTION_IGNORE = 1,
  ASSERTION_ALWAYS_IGNORE = 2,
  ASSERTION_ABORT = 3,
};

int ShowAssertionReport(const char* pszAssertion, const char* pszFile, int32_t nLine, bool bSilenced);
int ShowAssertionDialog(const CString& sMessage);
bool IsDebuggerAttached();
void LaunchErrorProcess(const CString& sTitle, const CString& sMessage);


#define QOR_ASSERT_SITE_(GATE, COND, TEXT, IMPORTANT)                                                  \
  do                                                                                                   \
  {                                                                                                    \
    static bool s_bQorIgnoreSite_ = false;                                                             \
    if ((GATE) && !s_bQorIgnoreSite_ && !(COND))                                                       \
    {                                                                                                  \
      bool bQorBreak_ = false;                                                                         \
      s_bQorIgnoreSite_ =                                                                              \
          ::HandleAssertion((TEXT), __FILE__, __LINE__, (IMPORTANT), &bQorBreak_, &s_bQorIgnoreSite_); \
      if (bQorBreak_)                                                                                  \
        ::PlatformDebugBreak();                                                                        \
    }                                                                                                  \
  } while (0)

#define QOR_ASSERT(COND) QOR_ASSERT_SITE_(::g_bAssertsEnabled, COND, #COND, false)
#define QOR_ASSERT_MSG(COND, TEXT) QOR_ASSERT_SITE_(::g_bAssertsEnabled, COND, TEXT, false)
#define QOR_ASSERT_FAIL(TEXT) QOR_ASSERT_SITE_(::g_bAssertsEnabled, false, TEXT, false)
#define QOR_ASSERT_IMPORTANT(COND) QOR_ASSERT_SITE_(true, COND, #COND, true)
#define QOR_ASSERT_IMPORTANT_MSG(COND, TEXT) QOR_ASSERT_SITE_(true, COND, TEXT, true)
#define QOR_ASSERT_IMPORTANT_FAIL(TEXT) QOR_ASSERT_SITE_(true, false, TEXT, true)
