#pragma once
#include "qor_parser/parser.h"
