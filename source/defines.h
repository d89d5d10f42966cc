#pragma once
// Loading the defines (see defines_registry.h for the defines themselves).
//
// LoadDefines runs every file below "common/defines" whose name ends in "lua"
// (VFSGetFiles order: byte order within a directory, a directory's files
// before its subdirectories) in one fresh Lua state, then has every
// registered helper read its define from the table NDefines they built. The
// load is all or nothing: a file that fails to compile or run stops it before
// any define is read, so the defines keep exactly their earlier values.
// Not synchronised: the caller runs it while no other thread reads defines.

#include "qor_core/fixed.h"
#include "qor_core/qorarray.h"

#include <cstdint>

void LoadDefines();

// Brings the array defines whose users rely on a fixed element count to that
// count, logging each repair; called by LoadDefines after a successful read.
void RepairDefineArrays();

// The two repairs RepairDefineArrays is made of; nLine is the line its log
// entries carry.
// An array that must hold nCount elements: otherwise pszFormat is logged with
// nCount for its "%d" and the array is cut, or padded with Fill, to nCount.
template <typename T>
void RepairDefineArrayCount(int32_t nLine, const char* pszFormat, CQorArray<T>& Array, int32_t nCount, const T& Fill);
// A list read as pairs: when it is empty or odd, pszText is logged and the
// list becomes the single pair 0.5, 0.
void RepairDefinePairs(int32_t nLine, const char* pszText, CQorArray<CFixedPoint>& Array);
