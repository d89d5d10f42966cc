#pragma once
// Random version-4 UUIDs in their text form, for ids that must be unique
// across games and machines (a game's unique id):
//
//   "1b4e28ba-2fa1-41d2-883f-0016d3cca427"
//
// 36 characters, lower-case hexadecimal in groups of 8-4-4-4-12; the 13th
// digit is the version 4 and the 17th one of 8, 9, a, b (variant bits 10).
// The 122 other bits come from the operating system's random source
// (platform/platform_random.h), never from the game's synchronised random
// numbers. Any thread.

#include "qor_core/text.h"

#include <stdexcept>

// The random source could not give the bytes.
class CEntropyError : public std::runtime_error
{
public:
  CEntropyError() : std::runtime_error("The system's random source failed to give the bytes of a UUID") {}
};

// Throws CEntropyError when the random source fails.
CString GenerateRandomUuidText();
