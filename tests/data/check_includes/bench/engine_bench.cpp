#include "karvanelib/engine.h"
