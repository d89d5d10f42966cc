#pragma once
// CDeveloperConsole: the in-game developer console window's line list, as the
// game writes to it (script log lines in debug mode, command answers).
//
// The application makes one console while its interface exists; code that
// writes to it asks first whether there is one and whether it is shown:
//
//   if (CDeveloperConsole::HasInstance() && CDeveloperConsole::GetInstance().IsShown())
//     CDeveloperConsole::GetInstance().AddLine(sText);
//
// Lines are added from any thread (script runs on the worker threads of the
// parallel passes) under the console's spin lock; the window reads them on
// the main thread. So far the console keeps its lines and the shown switch;
// drawing and input come with the interface.

#include "qor_core/qorarray.h"
#include "qor_core/text.h"
#include "qor_core/thread/qor_thread_util.h"

#include <atomic>

class CDeveloperConsole
{
public:
  // Becomes the instance; a second console while one exists is reported
  // ("_pInstance == nullptr") and stays unreachable.
  CDeveloperConsole();
  ~CDeveloperConsole();
  CDeveloperConsole(const CDeveloperConsole&) = delete;
  CDeveloperConsole& operator=(const CDeveloperConsole&) = delete;

  static bool HasInstance();
  // Reports "_pInstance" without a console, and answers a stand-in.
  static CDeveloperConsole& GetInstance();

  bool IsShown() const { return _bShown.load(std::memory_order_relaxed); }
  void SetShown(bool bShown) { _bShown.store(bShown, std::memory_order_relaxed); }

  void AddLine(const CString& sLine);
  // A copy of the lines, oldest first.
  CQorArray<CString> GetLines() const;

private:
  std::atomic<bool> _bShown{false};
  mutable CSpinLock _LinesLock;
  CQorArray<CString> _Lines;
};
