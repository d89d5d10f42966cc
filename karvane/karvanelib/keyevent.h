#pragma once
// CKeyEvent: a key combination, one key and a set of modifiers, as settings,
// scripts and the hot-key table carry it; and the clipboard text.
//
// Text form: modifier words and the key name joined by "+", e.g. "CTRL+SHIFT+F5",
// "alt+x" or just "a". ParseKeyEvent reads modifier words in any case
// ("ctrl" and "control" both mean ctrl); key names are those of qorkeys.h,
// case-sensitive, or a single character. KeyEventToText writes the upper-case
// modifier words in the order CTRL, ALT, SHIFT, then the name or character,
// so printing and parsing again gives the same event, except that the keypad
// return key always parses as RETURN: no parsed event carries QORK_KP_RETURN,
// and Matches reports a caller that asks for it.
//
// A combination is valid when its key code is not 0 and its modifiers are not
// -1; an invalid one matches nothing. The event is 16 bytes, four words in the
// order below; the two reserved words are always 0 here, but reserved word 3 is
// part of the hot-key table's key (hotkeymanager.h), so keep it 0.

#include "qor_core/text.h"

#include <cstdint>

// Modifier bits. QORKMOD_ANY, given to Matches, accepts any modifiers; as an
// event's modifiers it marks the event invalid.
constexpr int32_t QORKMOD_NONE = 0;
constexpr int32_t QORKMOD_CTRL = 1;
constexpr int32_t QORKMOD_ALT = 2;
constexpr int32_t QORKMOD_SHIFT = 4;
constexpr int32_t QORKMOD_ANY = -1;

class CKeyEvent
{
public:
  CKeyEvent() = default;
  CKeyEvent(int32_t nKeyCode, int32_t nModifiers) : _nKeyCode(nKeyCode), _nModifiers(nModifiers) {}

  int32_t GetKeyCode() const { return _nKeyCode; }
  int32_t GetModifiers() const { return _nModifiers; }
  bool IsValidKey() const { return _nKeyCode != 0 && _nModifiers != -1; }

  // True for a valid event with this key code whose modifiers equal
  // nModifiers, or any modifiers when nModifiers is QORKMOD_ANY.
  bool Matches(int32_t nKeyCode, int32_t nModifiers) const;
  // Matches for the key that types the character.
  bool MatchesChar(char character, int32_t nModifiers) const;
  // Matches for the other event's key and modifiers; false when it is invalid.
  bool Matches(const CKeyEvent& Other) const;

  // The standard clipboard shortcuts, modifiers exact.
  bool IsCopy() const;
  bool IsCut() const;
  bool IsPaste() const;
  bool IsSelectAll() const;

  bool operator==(const CKeyEvent& Other) const = default;

  int32_t _nKeyCode = 0;
  int32_t _nReserved1 = 0;
  int32_t _nModifiers = 0;
  int32_t _nReserved3 = 0;
};

static_assert(sizeof(CKeyEvent) == 16, "the key event is four 32-bit words");

// The event a key text names; see the top of this file. A text that names no
// key is logged ("Could not find matching key for name: ...") and reported,
// and gives the all-zero event, which matches nothing.
CKeyEvent ParseKeyEvent(const CString& sText);
// The text of a valid event; empty for an invalid one, and (reported) for a
// key that has neither a name nor a character.
CString KeyEventToText(const CKeyEvent& Event);

// The clipboard. The text goes through a clipboard backend, SDL 2's clipboard
// unless another one is installed. SDL's clipboard needs its video subsystem:
// without it, or without a desktop to talk to, SDL reports the clipboard as
// unavailable; reading then gives the empty text and writing gives false.
class IClipboardBackend
{
public:
  virtual ~IClipboardBackend() = default;
  // False when the clipboard cannot be read; sText is then empty.
  virtual bool GetText(CString& sText) = 0;
  virtual bool SetText(const CString& sText) = 0;
};

CString GetClipboardText();
// False when the clipboard did not take the text.
bool SetClipboardText(const CString& sText);
// Installs pBackend (not owned; null puts SDL's clipboard back) and gives the
// one it replaces. Main thread only, as is every clipboard call.
IClipboardBackend* SetClipboardBackend(IClipboardBackend* pBackend);
