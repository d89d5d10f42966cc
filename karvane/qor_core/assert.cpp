#include "qor_core/assert.h"

#include "platform/platform_debug.h"
#include "platform/platform_dialog.h"
#include "platform/platform_process.h"
#include "qor_core/log.h"
#include "qor_core/text.h"
#include "qor_core/thread/qor_thread_tbb.h"
#include "qor_core/thread/qor_thread_util.h"

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

std::atomic<bool> g_bAssertsEnabled{true};

namespace
{
// Plain in spirit (installed once at start), atomic only so that a report on
// another thread reads a whole pointer.
std::atomic<AssertionCallback> s_pAssertionCallback{nullptr};

// Set while this thread shows the dialog; see ShowAssertionReport in the header.
thread_local bool t_bShowingDialog = false;

const char* const REPORT_RULE = "---------------------------------------------\n";

// The dialog's help button carries the label "Abort": it ends the process at
// once, handing control to an attached debugger first.
[[noreturn]] void AbortFromAssertionDialog()
{
  // A deliberate abort must not look like success to whoever started us.
  PlatformFatalExit(EXIT_FAILURE);
}
} // namespace

void SetAssertionCallback(AssertionCallback pCallback) { s_pAssertionCallback.store(pCallback); }

bool HandleAssertion(const char* pszAssertion, const char* pszFile, int32_t nLine, bool bImportant,
                     bool* pBreak, bool* pIgnore)
{
  if (!pszAssertion)
    pszAssertion = "";
  if (!pszFile)
    pszFile = "";

  AssertionCallback pCallback = s_pAssertionCallback.load();
  if (pCallback && pCallback(pszAssertion, pszFile, nLine, bImportant, pBreak, pIgnore))
    return *pIgnore;

  switch (ShowAssertionReport(pszAssertion, pszFile, nLine, *pIgnore))
  {
  case ASSERTION_DEBUG:
    *pBreak = true;
    *pIgnore = false;
    return false;
  case ASSERTION_IGNORE:
    *pBreak = false;
    *pIgnore = true;
    return false;
  case ASSERTION_ALWAYS_IGNORE:
    *pBreak = false;
    *pIgnore = true;
    return true;
  default:
    std::abort();
  }
}

int ShowAssertionReport(const char* pszAssertion, const char* pszFile, int32_t nLine, bool bSilenced)
{
  const CString sLine = CString::FromInt(nLine);

  CString sDebugText("\n\n");
  sDebugText += REPORT_RULE;
  sDebugText += "Assertion failed:\n";
  sDebugText += "Assertion:   ";
  sDebugText += pszAssertion;
  sDebugText += "\n";
  sDebugText += "File:        ";
  sDebugText += pszFile;
  sDebugText += "(";
  sDebugText += sLine;
  sDebugText += ").\n";
  sDebugText += REPORT_RULE;
  sDebugText += "\n";
  PlatformOutputDebugString(sDebugText.c_str());

  if (bSilenced)
    return ASSERTION_ALWAYS_IGNORE;

  CString sMessage("Assertion:   ");
  sMessage += pszAssertion;
  sMessage += "\n\n";
  sMessage += "File:             ";
  sMessage += pszFile;
  sMessage += "(";
  sMessage += sLine;
  sMessage += ").";

  GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR) << sMessage << "\n";

  if (t_bShowingDialog)
    return ASSERTION_IGNORE;

  CScopedLock<SMutex> Lock(GetAssertionMutex());
  t_bShowingDialog = true;
  const int nAnswer = ShowAssertionDialog(sMessage);
  t_bShowingDialog = false;
  Lock.Unlock();
  return nAnswer;
}

int ShowAssertionDialog(const CString& sMessage)
{
  // The buttons in creation order (abort, retry, ignore, help) relabelled so
  // that the default, the second, reads "Ignore".
  SPlatformBox Box;
  Box.pszCaption = "Assertion Failed";
  Box.pszText = sMessage.c_str();
  Box.apszLabels[PLATFORM_BOX_ABORT] = "Debug";
  Box.apszLabels[PLATFORM_BOX_RETRY] = "Ignore";
  Box.apszLabels[PLATFORM_BOX_IGNORE] = "Always ignore";
  Box.apszLabels[PLATFORM_BOX_HELP] = "Abort";
  Box.eDefault = PLATFORM_BOX_RETRY;
  Box.pHelpCallback = &AbortFromAssertionDialog;

  switch (PlatformShowBox(Box))
  {
  case PLATFORM_BOX_ABORT:
    return ASSERTION_DEBUG;
  case PLATFORM_BOX_RETRY:
    return ASSERTION_IGNORE;
  case PLATFORM_BOX_IGNORE:
    return ASSERTION_ALWAYS_IGNORE;
  default:
    return ASSERTION_ABORT;
  }
}

SMutex* GetAssertionMutex()
{
  static SMutex* const s_pMutex = MutexCreate(nullptr);
  return s_pMutex;
}

bool IsDebuggerAttached() { return PlatformIsDebuggerPresent(); }

void LaunchErrorProcess(const CString& sTitle, const CString& sMessage)
{
  const std::vector<std::string> Args = {"-error_title", sTitle.GetStdString(), "-error_message",
                                         sMessage.GetStdString()};
  PlatformStartOwnExecutable(Args);
}
