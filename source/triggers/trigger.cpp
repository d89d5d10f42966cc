#include "triggers/trigger.h"

#include "variables.h"

#include "qor_core/qordefval.h"

CVariables& GetCurrentVariables()
{
  static TQorDefVal<CVariables> s_TemporaryVariables;
  return s_TemporaryVariables.Get();
}
