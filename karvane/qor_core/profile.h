#pragma once
// The profiler: where the time of a tick goes.
//
// Code marks regions with scoped timers:
//
//   CProfileScope Scope(pTrigger, "evaluate", 2);   // object, label, level
//
// A region is the pair (object address, label address); either may be null.
// Labels are compared by address, so they must be C strings with static
// storage. While a run is on, every thread builds its own tree of the regions
// it passed through, with the time spent and the number of entries; when no
// run is on, a timer costs one flag test.
//
// Runs (main thread only, between ticks, with no timer open on any thread):
//   StartProfiling(0)  aggregated: entries of one region under one parent are
//                      summed into one node;
//   StartProfiling(1)  trace: every entry makes its own node with its start.
//   StopProfiling()    writes all trees as JSON to the output file
//                      ("logs/profiler.log" unless SetProfileFileName changed
//                      it) through CArchiveFile, then drops them.
// CProfileSectionScope (main thread) splits an aggregated run into separate
// trees per section ("gamestate.daily" ...); section names are compared by
// text. Everything outside a section goes to "non_assigned".
//
// Threads: timers touch only the calling thread's context, pool and trees and
// take no lock. A thread attaches to the current section (under the attach
// mutex) at its first top-level region, and detaches when that region ends, so
// that its next top-level region lands in whatever section is current then.
//
// Times are ticks of 100 ns of the system clock since 1970.

#include "qor_core/text.h"

#include <cstdint>

struct SProfileNode;
struct SProfileSection;

// Base of everything profiled by identity (triggers, effects, AI modules).
// Holds no data. Destroying one during a run records "unnamed" for its address,
// so that writing the trace never calls into an object that is gone.
class CProfiledScopeObject
{
public:
  CProfiledScopeObject() = default;
  CProfiledScopeObject(const CProfiledScopeObject&) = default;
  CProfiledScopeObject& operator=(const CProfiledScopeObject&) = default;
  virtual ~CProfiledScopeObject();
  // The name the trace shows; "unnamed" unless overridden.
  virtual const char* GetProfileName() const;
};

// Stands for one thread in the trace: "main_thread" for the profiler's main
// thread, "thread_<id>" for the others. Made on a thread's first attach and
// kept until the process ends.
class CThreadProfileObject : public CProfiledScopeObject
{
public:
  explicit CThreadProfileObject(uint32_t nThreadId);
  const char* GetProfileName() const override { return _sName.c_str(); }
  uint32_t GetThreadId() const { return _nThreadId; }

private:
  CString _sName;
  uint32_t _nThreadId;
};

extern bool g_IsProfiling;
extern int32_t g_nProfileMaxLevel;

// A timed region. Levels: 1 phases of the tick, 2 single script objects, 3
// fine detail; a timer above the maximum level records nothing.
class CProfileScope
{
public:
  CProfileScope(const CProfiledScopeObject* pObject, const char* pszLabel, int32_t nLevel)
  {
    if (g_IsProfiling && nLevel <= g_nProfileMaxLevel)
      Enter(pObject, pszLabel);
  }
  ~CProfileScope()
  {
    if (_pNode != nullptr)
      Leave();
  }
  CProfileScope(const CProfileScope&) = delete;
  CProfileScope& operator=(const CProfileScope&) = delete;

private:
  void Enter(const CProfiledScopeObject* pObject, const char* pszLabel);
  void Leave();

  SProfileNode* _pNode = nullptr;
  int64_t _nStart = 0;
};

// A top-level section of the tick, on the main thread. In aggregated mode the
// regions timed inside it (on every thread) go to the section's own trees.
class CProfileSectionScope
{
public:
  explicit CProfileSectionScope(const char* pszSectionName);
  ~CProfileSectionScope();
  CProfileSectionScope(const CProfileSectionScope&) = delete;
  CProfileSectionScope& operator=(const CProfileSectionScope&) = delete;

private:
  SProfileNode* _pNode = nullptr;
  SProfileSection* _pSection = nullptr;         // null unless this scope switched sections
  SProfileSection* _pPreviousSection = nullptr;
  int64_t _nStart = 0;
};

void StartProfiling(int32_t nMode);
// Throws CFileException when the output cannot be written; the run is off by
// then and its data stays until the next start.
void StopProfiling();
bool IsProfiling();
// True on the thread that ran static initialisation.
bool IsMainThread();
void SetProfileMaxLevel(int32_t nLevel);
void SetProfileMergeThreads(bool bMerge);
void SetProfileFileName(CString sFileName);

// What the game's tick code is asked to do: 0 nothing (a run that is on stops
// at the next tick), 1 an aggregated run from the next tick on, 2 a trace over
// the next hourly tick (the tick code sets it back to 0).
void SetProfileRequest(int32_t nRequest);
int32_t GetProfileRequest();

// The clock the profiler reads, in 100 ns ticks; null restores the system
// clock. Tests install a counter to get exact durations. Returns the old one.
using ProfileClockSource = int64_t (*)();
ProfileClockSource SetProfileClockSource(ProfileClockSource pSource);
