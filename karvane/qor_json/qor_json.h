#pragma once
// The JSON writer: build a document in memory as a tree of values, print it
// once as text, free it. Nothing is parsed.
//
// Every value is a node of a cJSON tree reached through an HJSONObject. The
// protocol:
//   - a node returned by a create call belongs to the caller until it is
//     added to a parent; adding moves it into the parent's tree, and the
//     handle stays usable (to fill the node further) until the root is freed;
//   - only roots (nodes never added) are freed, with JSONFree, which takes the
//     whole tree below with it. A node is added to one parent, once;
//   - members and items keep the order of adding; a key is not tested for
//     duplicates, a second member of the same name stands beside the first.
// In the add calls the value comes first and the key last. Keys and strings
// are copied when added and stored as the bytes given (UTF-8 expected, not
// validated). Numbers enter only as 32-bit integers and print as such.
//
// The text is the indented form: members one per line, indented by tabs (one
// per enclosing object or array), "key":<tab>value, arrays on one line with
// ", " between items, no line break after the last bracket. Quotes,
// backslashes and bytes below 32 are escaped; other bytes are copied.
//
// A null handle is reported (each call its own check site) and nothing is
// read or written through it. Running out of memory is not reported: a create
// gives a null handle and an add adds nothing.

#include "qor_core/text.h"

#include <cstdint>

struct cJSON;
using HJSONObject = cJSON*;

HJSONObject JSONCreateObject();
HJSONObject JSONCreateArray();

// Members of an object.
void JSONAddChild(HJSONObject Parent, HJSONObject Child, const char* pszKey);
void JSONAddInt(HJSONObject Parent, int32_t nValue, const char* pszKey);
void JSONAddString(HJSONObject Parent, const char* pszValue, const char* pszKey);
void JSONAddBool(HJSONObject Parent, bool bValue, const char* pszKey);

// Items of an array.
void JSONArrayAddItem(HJSONObject Array, HJSONObject Item);
void JSONArrayAddString(HJSONObject Array, const char* pszValue);

// Frees a root and everything below it.
void JSONFree(HJSONObject hJSON);
// The indented text of the node and everything below it; empty for a null
// handle or when the text cannot be made.
CString JSONToString(HJSONObject hJSON);
