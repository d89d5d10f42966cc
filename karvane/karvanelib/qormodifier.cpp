#include "karvanelib/qormodifier.h"

// Constant-initialised (an empty array is all zero), so it is usable from any
// static initialiser; its destructor frees every entry's texts and the storage
// at exit.
CQorArray<SModifierDefinition> _Definitions;
