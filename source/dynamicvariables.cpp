#include "dynamicvariables.h"

DynamicVariableMap& GlobalDynamicVariables()
{
  static DynamicVariableMap s_Table(8);
  return s_Table;
}

DynamicVariableMap& CountryDynamicVariables()
{
  static DynamicVariableMap s_Table(8);
  return s_Table;
}

DynamicVariableMap& StateDynamicVariables()
{
  static DynamicVariableMap s_Table(8);
  return s_Table;
}

DynamicVariableMap& UnitLeaderDynamicVariables()
{
  static DynamicVariableMap s_Table(8);
  return s_Table;
}
