#include "game.h"
#include "qor_parser/parser_fixture.h"
#include "support/helper.h"
