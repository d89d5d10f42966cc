#pragma once
// The expansion of localised texts in a script scope: LocalizeInScope
// resolves the bracket commands of a text ("[Root.GetName]", "[?my_var]")
// and the scripted localisations it names against the scope, for tooltips,
// event texts and log lines.
//
//   CString sKey;
//   LocalizeInScope(Scope, Localize(sKey, "MY_TOOLTIP"));
//
// So far the text comes back as it is: the bracket commands and the text
// objects that run them (CTextBase::ProcessString) come with the scope texts.
// Any thread may call it.

#include "qor_core/text.h"

class CEventScope;

// The text with its scope commands expanded in the scope.
CString LocalizeInScope(const CEventScope& Scope, const CString& sText);
