#pragma once
// Reading helpers shared by the readers of the equipment folder's script
// (types, upgrades, modules, archetype duplications).
//
// Definition names: designs save their type, upgrades and modules by name as
// bare words, so a name must read back as one. IsDefinitionName refuses a
// name that can be no token (empty, or beginning with a digit or '-'), that
// holds white space or a delimiter (a quoted key), or that begins with '@' (a
// script constant).
//
// Words that become tokens: ReadWordToken gives the token of the value at
// hand, made when new; a block value, or a word that can be no token, is the
// reader's "Malformed token" (the block skipped) and gives false.

#include "qor_core/text.h"

#include <cstdint>

class CReader;

bool IsDefinitionName(const CString& sName);
// The token of a word, made when new; false for a word that can be no token
// (nothing reported).
bool MakeWordToken(const CString& sWord, int32_t& nToken);
// MakeWordToken of the reader's current value (see the file comment).
bool ReadWordToken(CReader& Reader, int32_t& nToken);
