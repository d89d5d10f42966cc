#pragma once
// The per-thread state of script evaluation: each thread's temporary
// variables, whether the thread's outermost temporary-variable frame is open,
// and the random generator that AI-random script values draw from.
//
// Worker threads of the parallel passes evaluate triggers at the same time as
// the main thread, so each of the three lives once per thread, made on the
// thread's first use (a store bound to no table of built-in variables, a
// closed frame, no generator) and kept until the process ends. No thread ever
// sees another's.
//
// The frame. Script that runs in a scope (a trigger evaluated, an effect
// executed or described) opens a frame over it with SVariablesGuard
// (scoppedvariable.h), which calls OpenTempVariableFrame. Only the outermost
// frame of a thread empties the thread's temporary variables and is told so;
// nested runs on the same thread share them:
//
//   outer guard   OpenTempVariableFrame() -> true: store emptied, frame open
//     inner guard OpenTempVariableFrame() -> false: nothing changes
//     inner end   nothing
//   outer end     CloseTempVariableFrame(): frame closed
//
// The variables stay in the store after the frame closes, until the next
// outermost frame of the thread opens, so what a run set can still be read
// (tooltips, variable dumps) after it.
//
// The generator is borrowed: a pass installs one per worker thread before it
// evaluates and takes it away (null) afterwards.

class CSimpleRandom;
class CVariables;

// The calling thread's temporary variables ("temp_var:" in script).
CVariables& GetCurrentVariables();

// True when the calling thread had no open frame: its temporary variables
// were emptied and the frame is now open. False, changing nothing, when a
// frame is open already.
bool OpenTempVariableFrame();
// Closes the calling thread's frame; the variables stay.
void CloseTempVariableFrame();

// The calling thread's generator for AI-random values, null when none is
// installed.
CSimpleRandom* GetThreadRandom();
// Installs a generator for the calling thread (null: none); not owned.
void SetThreadRandom(CSimpleRandom* pRandom);
