#pragma once
#include "qor_core/core.h"
