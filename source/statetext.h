#pragma once
// A state's links and commands in texts (contextlocalizationtext.h).
//
//   links     "Owner", "Controller", "Occupied" (the country the state's
//             resistance stands for; an empty country pointer while nobody
//             is occupied)
//   commands  "GetName" (the state's name as it holds it), "GetID",
//             "GetCapitalVictoryPointName" (the victory-point name of its
//             province with the most victory points that has one, else the
//             state's name)

#include "contextlocalizationtext.h"

const SScopeTextEntry* GetStatePromotions(int32_t& nCount);
void PromoteState(const void* pState, CContextLocalizationText& Text, int32_t nId);
const SScopeTextEntry* GetStateProperties(int32_t& nCount);
void GetStatePropertyText(const void* pState, CString& sOut, int32_t nId);
