#pragma once
// The table of event-target names: it turns the name of a saved event target
// ("save_event_target_as = my_target", "event_target:my_target") into a
// 16-bit index, so that targets are compared and searched by number and the
// text is only touched when a name is interned, tested or written.
//
//   const uint16_t nFlag = GetEventTargetNameIndex("my_target");
//   GetEventTargetName(nFlag);      // "my_target"
//
// Index 0 is the empty name and means "no name": a save leaves the name of a
// target with flag 0 out, so no real name ever gets 0. New names take the
// next index in the order they are first seen, case kept; the game never
// empties the table (TruncateEventTargetNames is for tests that fill it and
// must leave it as they found it). Once all 65,535 other indices are taken, a
// further name is logged ("Too many event target names: ...", category
// "Error") and gets 0, so that it never shares the index of another name; a
// target named by it is never valid. A name holding a zero byte (only a
// damaged save or script has one) is logged the same way ("Invalid event
// target name: ...") and gets 0.
//
// No lock: names are interned while script, saves and scripted texts are read
// or expanded, by one thread at a time. Looking names up by index is safe
// from any thread while nobody interns.

#include "qor_core/text.h"

#include <cstdint>

// The number of indices the table can hand out, the empty name's included.
constexpr int32_t MAX_EVENT_TARGET_NAMES = 65536;

// The index of the name, interning it when it is new.
uint16_t GetEventTargetNameIndex(const CString& sName);
// The index of a name interned before, else 0; interns nothing, so readers
// of untrusted words (text expansion, on any thread) never grow the table.
uint16_t FindEventTargetNameIndex(const CString& sName);
// The name of an index: the empty name for 0 and for an index no name has.
const CString& GetEventTargetName(uint16_t nIndex);
// The number of indices handed out so far, the empty name's included.
int32_t GetNumEventTargetNames();
// Forgets the names of index nCount and above, so that they are interned
// anew; the empty name stays. An index forgotten reads as the empty name
// until it is handed out again, so nothing may hold one.
void TruncateEventTargetNames(int32_t nCount);
