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

#include <luabind/object.hpp>

#include <cstdint>

class CColor;
class CGameDate;
struct SCountryIntelInstance;

void LoadDefines();

// Readers of the defines whose value the typed readers of QorLua do not
// build, called by their helpers like those (defines_registry.h): Table is
// the category table, pszName the define's name. Each writes its target only
// when the whole value was read; otherwise it reports and the target keeps
// its value. A list element that is not a number (or a number the target
// cannot hold) throws luabind::cast_failed, which the loader reports.
//
// A colour is { hue, saturation, value } (each 0 to 1) or { red, green, blue,
// alpha }; a longer list is read as its first four numbers. Red, green and
// blue go through ConvertToLinearColor (defines_linearcolor.h).
void ReadDefineHsvColor(const luabind::object& Table, const char* pszName, CColor* pColor);
// A date is a string "year.month.day[.hour]" (CGregorianDate::SetFromString);
// a number is not accepted.
void ReadDefineDate(const luabind::object& Table, const char* pszName, CGameDate* pDate);
// Intel values are a list of exactly four numbers: civilian, army, navy, air.
void ReadDefineIntelValues(const luabind::object& Table, const char* pszName, SCountryIntelInstance* pValues);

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
