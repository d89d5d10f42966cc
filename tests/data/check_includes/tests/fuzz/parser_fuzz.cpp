#include "../qor_parser/parser_fixture.h"
#include "game.h"
#include "unittests/runner.h"
