// Characters: the costs of advisors, the ranks at which unit leaders become
// advisors, the officer corps menu and the terms of country leaders
// (category NCharacter).
// A define manifest (defines_manifest.h): one row per define.
// clang-format off
#if !defined(KARVANE_DEFINES_CHARACTER_H) || defined(QOR_DEFINES_EMIT)
#define KARVANE_DEFINES_CHARACTER_H
#include "defines_manifest.h"

QOR_DEFINE(NCharacter, DEFAULT_PP_COST_FOR_MILITARY_ADVISOR, SDefineKindFixed)
QOR_DEFINE(NCharacter, DEFAULT_PP_COST_FOR_POLITICAL_ADVISOR, SDefineKindFixed)
QOR_DEFINE(NCharacter, DEFAULT_CP_COST_FOR_ADVISOR, SDefineKindFixed)
QOR_DEFINE(NCharacter, DEFAULT_CP_COST_FOR_DYNAMIC_ADVISORS, SDefineKindFixed)
QOR_DEFINE(NCharacter, COUNTRY_LEADER_BASE_EXPIRE_YEAR_LENGTH, SDefineKindInt)
QOR_DEFINE(NCharacter, COUNTRY_LEADER_BASE_RANDOM_MAX_YEAR_LENGTH, SDefineKindInt)
QOR_DEFINE(NCharacter, ADVISOR_PROMOTION_COST, SDefineKindFixed)
QOR_DEFINE(NCharacter, OFFICER_CORP_ADVISOR_ENTRIES_IN_MENU, SDefineKindStringArray)
QOR_DEFINE(NCharacter, OFFICER_CORP_HIGH_COMMAND_SLOTS_IN_MENU, SDefineKindInt)
QOR_DEFINE(NCharacter, SPECIALIST_ADVISOR_MIN_RANK, SDefineKindInt)
QOR_DEFINE(NCharacter, EXPERT_ADVISOR_MIN_RANK, SDefineKindInt)
QOR_DEFINE(NCharacter, GENIUS_ADVISOR_MIN_RANK, SDefineKindInt)

#endif
// clang-format on
