#pragma once
// An intelligence operation's links and commands in texts
// (contextlocalizationtext.h).
//
//   links     "Target", "Initiator", "Operative0" to "Operative3"
//   commands  "GetName"
//
// An operation is only its id so far: its target, initiator, operatives and
// name come with the intelligence subsystem. Until then the links leave the
// pointer where it is and "GetName" writes nothing.

#include "contextlocalizationtext.h"

const SScopeTextEntry* GetOperationPromotions(int32_t& nCount);
void PromoteOperation(const void* pOperation, CContextLocalizationText& Text, int32_t nId);
const SScopeTextEntry* GetOperationProperties(int32_t& nCount);
void GetOperationPropertyText(const void* pOperation, CString& sOut, int32_t nId);
