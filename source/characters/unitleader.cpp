#include "characters/unitleader.h"

CUnitLeader::~CUnitLeader() = default;
