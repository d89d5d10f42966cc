#include "character_template_database.h"

bool IsCharacterTemplateToken(int32_t /*nToken*/) { return false; }
