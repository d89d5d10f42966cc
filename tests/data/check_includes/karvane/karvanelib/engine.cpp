#include "karvanelib/engine.h"
#include "game.h"
