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

#include <atomic>
#include <cstdint>

class CString;
struct SMutex;

// Process-wide switch of the ordinary checks; true at start. Every thread
// reads it at each check while it may be switched at run time, hence atomic.
extern std::atomic<bool> g_bAssertsEnabled;

// Takes a failure over when installed. Returns true when it dealt with it (and
// then set the break flag and ignore switch itself), false to pass it on.
using AssertionCallback = bool (*)(const char* pszAssertion, const char* pszFile, int32_t nLine,
                                   bool bImportant, bool* pBreak, bool* pIgnore);

// The entry point of every failing check; returns the site's new ignore switch.
// An installed callback sees the failure first; when it returns true, its
// ignore switch is the result and nothing else happens. Otherwise the built-in
// report answers (the important flag is not passed on):
//   Debug          break flag set, switch written false, result false
//   Ignore         switch written true, result false: the site stays active
//   Always ignore  switch written true, result true: the site is silenced
//   Abort          the process ends through abort()
// An exception thrown by the callback passes through unchanged.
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

// The built-in report of a failure that no callback took over:
//   1. the debugger text goes to the debugger output (always);
//   2. a site that is already silenced (bSilenced) answers Always ignore here;
//   3. the report message goes to the engine log under "Karvane Error";
//   4. the dialog is shown under the report mutex, one at a time across threads.
// A failure raised on a thread that is itself showing the dialog (from inside
// the dialog) gets the answer Ignore without a second dialog: the report mutex
// is not recursive and the thread would wait for itself.
int ShowAssertionReport(const char* pszAssertion, const char* pszFile, int32_t nLine, bool bSilenced);
// The modal dialog "Assertion Failed" with the buttons Debug, Ignore (the
// default), Always ignore and Abort; Abort ends the process at once. Answers 0-2;
// a dialog that cannot be shown answers 3.
int ShowAssertionDialog(const CString& sMessage);
// The report mutex: made on first use, kept until the process ends so that a
// check failing in a late static destructor still finds it.
SMutex* GetAssertionMutex();
bool IsDebuggerAttached();
// Shows a fatal error to the user in a fresh instance of the program's own
// executable, started with the arguments "-error_title" <title> "-error_message"
// <message>, each text one argument as it is. Never waits for it; a failure to
// start it is silent. The caller ends the program itself afterwards.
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
