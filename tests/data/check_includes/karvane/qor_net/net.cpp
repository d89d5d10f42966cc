#include "qor_core/core.h"
