#pragma once
// The per-thread state of script evaluation.
//
// Every thread that evaluates script has a store of temporary variables of
// its own ("temp_var:" in script), made on the thread's first use and kept
// until the process ends, bound to no table of built-in variables. Worker
// threads of the parallel passes evaluate triggers at the same time as the
// main thread, so no thread ever sees another's temporary variables.
//
// So far this holds the store; the trigger base, its registry and the frame
// that empties the store at the start of each outermost evaluation join it
// with the trigger subsystem.

class CVariables;

// The calling thread's temporary variables.
CVariables& GetCurrentVariables();
