#pragma once
// Which thread is the main thread, and the small record each thread keeps
// about itself.
//
// The program's entry calls ThreadSetMainThread first thing, on the thread
// that runs main. From then on ThreadIsMainThread answers from the calling
// thread's own record, so guarding "main thread only" code costs one lookup
// by thread identifier and never takes a lock. Records are made on a thread's
// first question and are emptied when the thread ends, so a later thread that
// the system gives the same identifier starts unnamed.

#include "qor_core/text.h"

struct SThreadData
{
  CString _sName;              // empty until someone names the thread
  bool _bIsMainThread = false; // set only by ThreadSetMainThread
};

// Registers the calling thread as the main thread and names it "Main Thread".
void ThreadSetMainThread();
// True on the registered main thread; reports "_bIsMainThreadSet" (and answers
// false) while no main thread has been registered.
bool ThreadIsMainThread();

// The calling thread's record, made on first use.
SThreadData& ThreadGetData();
// Names the calling thread in its record and, where the platform has one, in
// the operating system's thread name (seen by debuggers and profilers).
void ThreadSetName(const char* pszName);
const CString& ThreadGetName();
