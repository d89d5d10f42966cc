#pragma once
// Debugger services of the platform layer: the debugger output channel,
// whether a debugger is attached, the breakpoint instruction and the
// immediate exit that hands control to a debugger first.
//
// Without a Windows debugger channel the output goes to standard error, and
// "attached" means a tracer holds the process. Tests replace both through the
// Set* seams below, so the report paths above can run headless.

// Writes the text to the debugger output channel (standard error here).
void PlatformOutputDebugString(const char* pszText);
// True when a debugger is attached to the process.
bool PlatformIsDebuggerPresent();
// Executes a breakpoint; without a debugger the process ends on the trap.
void PlatformDebugBreak();
// Ends the process at once with nCode, without flushing or running exit
// handlers; an attached debugger gets control first.
[[noreturn]] void PlatformFatalExit(int nCode);

// Test seams. Each returns the previous value; null restores the real one.
using PlatformDebugOutputSink = void (*)(const char* pszText);
PlatformDebugOutputSink PlatformSetDebugOutputSink(PlatformDebugOutputSink pSink);
using PlatformDebuggerProbe = bool (*)();
PlatformDebuggerProbe PlatformSetDebuggerProbe(PlatformDebuggerProbe pProbe);
