#pragma once
// The event scope's links and commands in texts (contextlocalizationtext.h):
//
//   links     "Player" the player's country (the base scope stays);
//             "This", "Root", "From", "Prev": that scope of the base scope
//             becomes the base scope, and the pointer moves to the first
//             object it holds: its character, its country, its state, its
//             combatant, its ace, its operation (none: the event scope)
//   commands  "GetDateText" (" 12:00, 1 January, 1936"), "GetDate"
//             ("1936.1.1.12"), "GetYear", "GetMonth" (the localised month
//             name), all of the game state's current date

#include "contextlocalizationtext.h"

const SScopeTextEntry* GetEventScopePromotions(int32_t& nCount);
void PromoteEventScope(const void* pScope, CContextLocalizationText& Text, int32_t nId);
const SScopeTextEntry* GetEventScopeProperties(int32_t& nCount);
void GetEventScopePropertyText(const void* pScope, CString& sOut, int32_t nId);

// Moves the text's pointer to the first object the scope holds, in the
// order above; a scope without one leaves the pointer where it is.
void PointTextAtScopeObject(const CEventScope& Scope, CContextLocalizationText& Text);
