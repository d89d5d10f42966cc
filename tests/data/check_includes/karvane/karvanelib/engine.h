#pragma once
#include "qor_core/core.h"
#include "tokens.h"
