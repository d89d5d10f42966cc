#pragma once
// The modal abort/retry/ignore box of the platform layer.
//
// The box has four buttons, made in the order abort, retry, ignore, help; the
// caller gives each its label and names the default. Choosing the help button
// runs the help callback, which is expected to end the process; should it
// return, the box counts as failed.
//
// Without a window system the box is a prompt on the terminal, and only when
// standard input is a terminal: otherwise the default button is chosen at once
// without a word, so an unattended run never blocks. Tests install an answer
// source (PlatformSetBoxAnswerSource) that stands in for the user.

enum EPlatformBoxButton : int
{
  PLATFORM_BOX_ABORT = 0,
  PLATFORM_BOX_RETRY = 1,
  PLATFORM_BOX_IGNORE = 2,
  PLATFORM_BOX_HELP = 3,
  PLATFORM_BOX_BUTTON_COUNT = 4,
  PLATFORM_BOX_FAILED = -1,
};

struct SPlatformBox
{
  const char* pszCaption = "";
  const char* pszText = "";
  // Label of each button, indexed by EPlatformBoxButton.
  const char* apszLabels[PLATFORM_BOX_BUTTON_COUNT] = {"Abort", "Retry", "Ignore", "Help"};
  EPlatformBoxButton eDefault = PLATFORM_BOX_ABORT;
  void (*pHelpCallback)() = nullptr;
};

// Shows the box and returns the chosen button (never PLATFORM_BOX_HELP), or
// PLATFORM_BOX_FAILED when no answer could be had.
int PlatformShowBox(const SPlatformBox& Box);

// Chooses a button in place of the user: returns an EPlatformBoxButton value
// (PLATFORM_BOX_HELP runs the help callback as a real choice would) or
// PLATFORM_BOX_FAILED. Returns the previous source; null restores the prompt.
using PlatformBoxAnswerSource = int (*)(const SPlatformBox& Box);
PlatformBoxAnswerSource PlatformSetBoxAnswerSource(PlatformBoxAnswerSource pSource);

// The button that a line typed at the prompt chooses: empty means the default,
// a number 1-4 or a label (any case) names a button; anything else gives
// PLATFORM_BOX_FAILED.
int PlatformParseBoxAnswer(const SPlatformBox& Box, const char* pszLine);
