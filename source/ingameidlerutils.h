#pragma once
// Free helpers of the in-game idler that keep no state of their own.

#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <span>

// Reorders Files so that the names listed in Priorities come first, in the
// order of that list, and every other name follows in the order it had. The
// out-of-sync dump packs its log files in this order, so the most useful logs
// are inside the archive before its size limit is reached.
//
// A name's rank is the index of the first equal entry of Priorities (exact,
// case-sensitive, whole-name comparison: "aa" does not match "aa.log"), or the
// list's length when none is equal. The sort by rank is stable, so unlisted
// names, and names that occur several times, keep their relative order.
// Priorities is only read and must stay valid during the call.
void PrioritizeFile(std::span<const CString> Priorities, CQorArray<CString>& Files);
