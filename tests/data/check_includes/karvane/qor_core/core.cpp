#include "qor_core/core.h"
#include "karvanelib/engine.h"
