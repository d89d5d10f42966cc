#include "qor_parser/parser.h"
