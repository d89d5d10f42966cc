#pragma once
// The JSON lists with which the documentation of effects and triggers
// ("script_documentation.json") names the scopes and targets a keyword
// supports, from its supported-scope and supported-target masks
// (eventscope.h EScopeType, triggers/scriptobject.h ESupportedTarget).
//
//   SupportedScopesToJson(0x6)    -> ["STATE", "COUNTRY"]
//   SupportedTargetsToJson(0x5FC) -> ["THIS", "ROOT", "PREV", "FROM", "OWNER",
//                                     "CONTROLLER", "OCCUPIED", "CAPITAL"]
//
// A mask of 0 gives ["any"]; bits without a name (the unit scope 0x100, for
// one) add nothing. Each call returns a new array that belongs to the caller
// until it is added to a parent (qor_json/qor_json.h).

#include <cstdint>

struct cJSON;
using HJSONObject = cJSON*;

// "none" (0x2), "THIS", "ROOT", "PREV", "FROM", "OWNER", "CONTROLLER",
// "OCCUPIED" (0x400), "CAPITAL" (0x100), "RANDOM" (0x200), in this order.
HJSONObject SupportedTargetsToJson(int32_t nMask);
// "STATE" (0x2), "COUNTRY", "CHARACTER", "COMBATANT", "ACE",
// "STRATEGIC_REGION", "OPERATION" (0x80), in this order.
HJSONObject SupportedScopesToJson(int32_t nMask);
