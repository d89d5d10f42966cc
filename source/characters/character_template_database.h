#pragma once
// The character templates: the script definitions of the characters that
// script can create, each kept under its token.
//
// So far the question script readers ask of them: whether a token names a
// template. The templates, their database and its token tables join with the
// characters subsystem; until then no token names one.

#include <cstdint>

// True when a character template is kept under the token id.
bool IsCharacterTemplateToken(int32_t nToken);
