#pragma once
// The temporary-variable frame of script evaluation, as the trigger and
// effect bases open it around each evaluation, execution and description.
//
// Each thread has one frame flag. The outermost frame of a thread empties the
// thread's temporary variables (GetCurrentVariables) when it opens; frames
// opened inside it change nothing, so nested evaluations share one store.
// SVariablesGuard opens the frame for a scope and closes it at the end of
// its block:
//
//   SVariablesGuard Guard(Scope, false);      // evaluation and description
//   SVariablesGuard Guard(Scope, true);       // effect execution
//   Guard.OwnsFrame();                        // the thread's outermost frame
//
// The guard's seeding of "random_seed" from the scope, and the write-back of
// a changed seed after an execution, belong to the scoped variables and come
// with them.

class CEventScope;

// Opens the calling thread's frame when none is open: empties the thread's
// temporary variables, marks the frame open and answers true. False, with
// nothing changed, inside an open frame.
bool OpenTempVariableFrame();
// Marks the calling thread's frame closed.
void CloseTempVariableFrame();

struct SVariablesGuard
{
  SVariablesGuard(const CEventScope& Scope, bool bChangeSeed);
  ~SVariablesGuard();
  SVariablesGuard(const SVariablesGuard&) = delete;
  SVariablesGuard& operator=(const SVariablesGuard&) = delete;

  bool OwnsFrame() const { return _bOwnsFrame; }

private:
  bool _bOwnsFrame;
};
