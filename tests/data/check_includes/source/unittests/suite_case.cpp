#include "unittests/runner.h"
