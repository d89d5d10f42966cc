#pragma once
// CQorCrashReporter: the named values a crash report carries besides the
// dump, which the program records while it runs ("IsMapInGoodState" = "no"
// while the map is being checked). Writing and sending the report belong to
// the crash handler, which reads the values when the process fails.
//
//   CQorCrashReporter::SetValue("IsMapInGoodState", "no");
//
// Process-wide; any thread (the values are kept under a lock).

#include "qor_core/text.h"

class CQorCrashReporter
{
public:
  CQorCrashReporter() = delete;

  // A key set again takes the new value.
  static void SetValue(const char* pszKey, const char* pszValue);
  // The value of the key; empty when it was never set.
  static CString GetValue(const char* pszKey);
  // Forgets every value.
  static void Clear();
};
