#include "qor_core/core.h"
#include "support/helper.h"
#include "karvanelib/engine.h"
#include "qor_parser/parser_fixture.h"
