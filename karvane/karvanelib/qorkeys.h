#pragma once
// Key codes and the names keys go by in settings and scripts.
//
// Key codes are SDL 2 key codes, taken as they are: a printable key is its
// lower-case character ('a' is 97), every other key is its SDL scancode with
// bit 30 set (SDLK_LEFT is 0x40000000 + 80). Only the keys below have a name;
// every other key is written as its character (see keyevent.h).
//
// The name table is built on first use and never changes afterwards, so it
// may be read from any thread.

#include <SDL2/SDL_keycode.h>

#include <cstdint>

class CString;

// The named keys.
constexpr int32_t QORK_LEFT = SDLK_LEFT;
constexpr int32_t QORK_RIGHT = SDLK_RIGHT;
constexpr int32_t QORK_UP = SDLK_UP;
constexpr int32_t QORK_DOWN = SDLK_DOWN;
constexpr int32_t QORK_LSHIFT = SDLK_LSHIFT;
constexpr int32_t QORK_RSHIFT = SDLK_RSHIFT;
constexpr int32_t QORK_LCTRL = SDLK_LCTRL;
constexpr int32_t QORK_RCTRL = SDLK_RCTRL;
constexpr int32_t QORK_LALT = SDLK_LALT;
constexpr int32_t QORK_RALT = SDLK_RALT;
constexpr int32_t QORK_PAUSE = SDLK_PAUSE;
constexpr int32_t QORK_HOME = SDLK_HOME;
constexpr int32_t QORK_BACKSPACE = SDLK_BACKSPACE;
constexpr int32_t QORK_SPACE = SDLK_SPACE;
constexpr int32_t QORK_END = SDLK_END;
constexpr int32_t QORK_INSERT = SDLK_INSERT;
constexpr int32_t QORK_TAB = SDLK_TAB;
constexpr int32_t QORK_ESCAPE = SDLK_ESCAPE;
constexpr int32_t QORK_DEL = SDLK_DELETE;
constexpr int32_t QORK_PAGE_DOWN = SDLK_PAGEDOWN;
constexpr int32_t QORK_PAGE_UP = SDLK_PAGEUP;
constexpr int32_t QORK_RETURN = SDLK_RETURN;
constexpr int32_t QORK_KP_RETURN = SDLK_KP_ENTER;
constexpr int32_t QORK_KP_PLUS = SDLK_KP_PLUS;
constexpr int32_t QORK_KP_MINUS = SDLK_KP_MINUS;
constexpr int32_t QORK_F1 = SDLK_F1;
constexpr int32_t QORK_F2 = SDLK_F2;
constexpr int32_t QORK_F3 = SDLK_F3;
constexpr int32_t QORK_F4 = SDLK_F4;
constexpr int32_t QORK_F5 = SDLK_F5;
constexpr int32_t QORK_F6 = SDLK_F6;
constexpr int32_t QORK_F7 = SDLK_F7;
constexpr int32_t QORK_F8 = SDLK_F8;
constexpr int32_t QORK_F9 = SDLK_F9;
constexpr int32_t QORK_F10 = SDLK_F10;
constexpr int32_t QORK_F11 = SDLK_F11;
constexpr int32_t QORK_F12 = SDLK_F12;

// Codes with this bit set stand for keys without a character.
constexpr int32_t QORK_SCANCODE_MASK = SDLK_SCANCODE_MASK;

// The name of nKeyCode; false (sName untouched) when the key has none.
bool GetKeyName(int32_t nKeyCode, CString& sName);
// The code whose name is sName, compared case-sensitively ("f5" is no name);
// -1 and false when no key has that name.
bool GetKeyCode(const CString& sName, int32_t& nKeyCode);
// The character a key types, 0 for keys that type none (scancode keys,
// backspace, tab, return, escape and delete).
char KeyCodeToChar(int32_t nKeyCode);
// The key code of a character: its lower-case form. Bytes from 128 up have no
// lower-case form in the C library's sense; they are reported and their code
// is the byte as a signed value.
int32_t CharToKeyCode(char c);
