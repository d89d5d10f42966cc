#pragma once
// CScriptContextRecord: what a crash report tells about the script being run.
//
// While the process-wide switch is on, the script runners (trigger
// evaluation, effect execution) record the description of the script object
// they run ("file:line: keyword"), so that a crash inside it can name it.
// Only the main thread writes the record: calls from other threads change
// nothing, so the worker threads of the parallel passes leave the main
// thread's record alone. The switch is off at start.
//
//   if (CScriptContextRecord::IsEnabled())
//     CScriptContextRecord::SetCurrentScriptObject(sDescription);

#include "qor_core/text.h"

class CScriptContextRecord
{
public:
  CScriptContextRecord() = delete;

  static bool IsEnabled();
  static void SetEnabled(bool bEnabled);

  // On the main thread a non-empty text becomes the current script object.
  static void SetCurrentScriptObject(const CString& sDescription);
  // On the main thread the current script object becomes empty.
  static void ClearCurrentScriptObject();
  // The current script object; read by the crash report.
  static const CString& GetCurrentScriptObject();
};
