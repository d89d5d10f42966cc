#pragma once
// The plain modal message box of the platform layer: one text, one caption,
// an OK button, and an error or a warning icon.
//
// Without a window system the box is a line on standard error, and it never
// waits for anyone: the callers show it just before the program exits, often
// unattended. Tests replace the output through PlatformSetMessageBoxSink.

// What the box answers: the OK button, the only one it has.
constexpr int PLATFORM_MESSAGEBOX_OK = 1;

// Shows the box and returns PLATFORM_MESSAGEBOX_OK. Null texts count as empty.
int PlatformShowMessageBox(const char* pszText, const char* pszCaption, bool bError);

// Receives what the box would show instead of standard error. Returns the
// previous sink; null restores standard error.
using PlatformMessageBoxSink = void (*)(const char* pszText, const char* pszCaption, bool bError);
PlatformMessageBoxSink PlatformSetMessageBoxSink(PlatformMessageBoxSink pSink);
