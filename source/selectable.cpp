#include "selectable.h"

CSelectable::~CSelectable() = default;
