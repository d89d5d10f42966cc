#include "graphics/consolecmdimpl.h"

bool g_bDebugMode = false;
