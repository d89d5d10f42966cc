#pragma once
#include "platform/missing_is_not_ours.h"
