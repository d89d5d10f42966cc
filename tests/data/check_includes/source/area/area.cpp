#include "area/area.h"
#include "qor_console/console.h"
