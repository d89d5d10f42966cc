#pragma once
// Debugger services of the platform layer: the debugger output channel,
// whether a debugger is attached, and the breakpoint instruction.

// Writes the text to the debugger output channel (standard error here).
void PlatformOutputDebugString(const char* pszText);
// True when a debugger is attached to the process.
bool PlatformIsDebuggerPresent();
// Executes a breakpoint; without a debugger the process ends on the trap.
void PlatformDebugBreak();
