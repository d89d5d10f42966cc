#pragma once
// The name the operating system shows for the calling thread (in debuggers,
// top and /proc). Only a label: nothing reads it back through this layer, and
// a name the system cannot take is dropped without a report.

// Names the calling thread. The system keeps at most 15 characters; a longer
// name is cut to them.
void PlatformSetCurrentThreadName(const char* pszName);
