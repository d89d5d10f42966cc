#pragma once
#include "karvanelib/engine.h"
#include "area/area.h"
