#include "variablescripthelper.h"

#include "eventscope.h"
#include "scorerdatabase.h"
#include "triggers/triggerthreadstate.h"
#include "variables.h"

#include "qor_parser/reader.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"
#include "tavo_tokens.h"

namespace
{
void LogBuilderError(int32_t nLine, const char* pszFormat, const CString& sArgument)
{
  LogFormatted(SLogLocation(__FILE__, nLine, LOG_KARVANE_ERROR), pszFormat, sArgument.c_str());
}

// Rounds toward minus infinity.
int32_t FloorRawToInt(int32_t nRaw)
{
  return nRaw >= 0 ? nRaw / 1000 : -((-static_cast<int64_t>(nRaw) + 999) / 1000);
}

int32_t WholeRaw(int64_t n)
{
  return CFixedPoint::SafeFromInt(static_cast<int32_t>(n)).GetRaw();
}

CScopedVariable ParseVariable(const CString& sText)
{
  CScopedVariable Variable;
  Variable.Parse(sText);
  return Variable;
}
} // namespace

// Resolvers ------------------------------------------------------------------------

int32_t& CVariableResolver::AccessValue(const CScopedVariable& Variable, const CEventScope& Scope,
                                        const CScopedVariable* pIndex)
{
  return Variable.AccessValue(Scope, pIndex);
}

int32_t& CTempVariableResolver::AccessValue(const CScopedVariable& Variable, const CEventScope& Scope,
                                            const CScopedVariable* pIndex)
{
  return Variable.AccessValueIn(&GetCurrentVariables(), Scope, pIndex);
}

void CVariableOperationBase::ReadLocation(const CReader& Reader)
{
  _sLocation = CString(Reader.GetRight().GetString()) + " at " + Reader.GetFileName() + ":" +
               CString::FromInt(Reader.GetLine());
}

// Set to random ------------------------------------------------------------------------
//
// TakeSlotLast: every operation computes what it writes before it takes a
// variable's slot. Computing (a draw, a script value, a score) may open the
// thread's first temporary-variable frame, which empties the temporary store
// and would leave a slot taken before it dangling.

template <typename TResolver>
CSetToRandomValue<TResolver>::CSetToRandomValue()
    : _Min(CScopedVariable::FromIntConstant(0)), _Max(CScopedVariable::FromIntConstant(1))
{
}

template <typename TResolver>
void CSetToRandomValue<TResolver>::ReadShortForm(const LexerToken& Token)
{
  _Var.ReadFromToken(Token);
}

template <typename TResolver>
bool CSetToRandomValue<TResolver>::ReadMember(CReader& Reader, int32_t nKey)
{
  switch (nKey)
  {
  case _var_:
    _Var.ReadFromReader(Reader);
    return true;
  case _min_:
    _Min.ReadFromReader(Reader);
    return true;
  case _max_:
    _Max.ReadFromReader(Reader);
    return true;
  case _integer_:
    if (!Reader.GetRight().ToBool(_bInteger))
      Reader.AddError("Not a valid value");
    return true;
  default:
    return false;
  }
}

template <typename TResolver>
void CSetToRandomValue<TResolver>::Execute(const CEventScope& Scope) const
{
  const int32_t nMin = _Min.GetValue(Scope).GetRaw();
  const int32_t nMax = _Max.GetValue(Scope).GetRaw();
  if (nMax < nMin)
  {
    LogBuilderError(__LINE__, "min is higher than max: %s", GetLocationText());
    return;
  }
  // The slot is taken after the draw (see TakeSlotLast).
  const int64_t nDraw = GetScriptRandomValue(Scope).GetRaw();
  int32_t nResult = 0;
  if (!_bInteger)
    nResult = static_cast<int32_t>((static_cast<int64_t>(nMax) - nMin) * nDraw / 1000 + nMin);
  else
  {
    const int64_t nLow = FloorRawToInt(nMin);
    const int64_t nHigh = FloorRawToInt(nMax);
    nResult = WholeRaw(nLow + (nHigh - nLow) * nDraw / 1000);
  }
  TResolver::AccessValue(_Var, Scope) = nResult;
}

// Modulo ---------------------------------------------------------------------------------

template <typename TResolver>
bool CModuloVariable<TResolver>::ReadMember(CReader& Reader, int32_t nKey)
{
  if (nKey == _var_)
    _Var.ReadFromReader(Reader);
  else if (nKey == _value_)
    _Value.ReadFromReader(Reader);
  else
  {
    _Var.ReadFromToken(Reader.GetLeft());
    _Value.ReadFromReader(Reader);
  }
  return true;
}

template <typename TResolver>
void CModuloVariable<TResolver>::Execute(const CEventScope& Scope) const
{
  const int32_t nDivisor = _Value.GetValue(Scope).ToIntRounded();
  int32_t& nSlot = TResolver::AccessValue(_Var, Scope);
  const int32_t nValue = FloorRawToInt(nSlot);
  if (nValue < 0)
  {
    LogBuilderError(__LINE__, "value is negative %s\n", GetLocationText());
    return;
  }
  if (nDivisor <= 0)
  {
    LogBuilderError(__LINE__, "modulo is not positive %s\n", GetLocationText());
    return;
  }
  nSlot = WholeRaw(nValue % nDivisor);
}

// Highest scored country ------------------------------------------------------------------

template <typename TResolver>
bool CGetHighestScoredCountry<TResolver>::ReadMember(CReader& Reader, int32_t nKey)
{
  if (nKey == _var_)
    _Var.ReadFromReader(Reader);
  else if (nKey == _scorer_)
    _sScorer = Reader.GetRight().GetString();
  else
    return false;
  return true;
}

template <typename TResolver>
bool CGetHighestScoredCountry<TResolver>::ValidatePostLoad(bool bEffect)
{
  _pScorer = FindCountryScorer(_sScorer);
  if (_pScorer == nullptr)
  {
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR), "invalid country scorer %s in %s\n",
                 _sScorer.c_str(), GetLocationText().c_str());
    if (bEffect)
      LogBuilderError(__LINE__, "error in %s\n", GetLocationText());
    return false;
  }
  if (!_Var.IsSet())
    _Var.Parse("highest_scored_country");
  return true;
}

template <typename TResolver>
void CGetHighestScoredCountry<TResolver>::Execute(const CEventScope& Scope) const
{
  if (_pScorer == nullptr)
    return;
  const CCountryTag Best = _pScorer->GetBestTarget(Scope);
  TResolver::AccessValue(_Var, Scope) = Best.GetLinkIndex() >= 1 ? ScopeValueFromTag(Best).GetRaw() : 0;
}

// Sorted scored countries ---------------------------------------------------------------

template <typename TResolver>
bool CGetSortedScoredCountries<TResolver>::ReadMember(CReader& Reader, int32_t nKey)
{
  if (nKey == _array_)
    _sArray = Reader.GetRight().GetString();
  else if (nKey == _scores_)
    _sScores = Reader.GetRight().GetString();
  else if (nKey == _scorer_)
    _sScorer = Reader.GetRight().GetString();
  else
    return false;
  return true;
}

template <typename TResolver>
bool CGetSortedScoredCountries<TResolver>::ValidatePostLoad(bool bEffect)
{
  _pScorer = FindCountryScorer(_sScorer);
  if (_pScorer == nullptr)
  {
    LogBuilderError(__LINE__, "invalid country scorer in %s\n", GetLocationText());
    if (bEffect)
      LogBuilderError(__LINE__, "error in %s\n", GetLocationText());
    return false;
  }
  if (_sArray.IsEmpty())
    _sArray = "sorted_country_list";
  if (_sScores.IsEmpty())
    _sScores = "country_list_scores";
  _Array = ParseVariable(_sArray);
  _ArrayCount = ParseVariable(_sArray + "^num");
  _Scores = ParseVariable(_sScores);
  _ScoresCount = ParseVariable(_sScores + "^num");
  return true;
}

template <typename TResolver>
void CGetSortedScoredCountries<TResolver>::Execute(const CEventScope& Scope) const
{
  if (_pScorer == nullptr)
    return;
  const CQorArray<CCountryScorer::TargetAndScore> List = _pScorer->GetSortedTargetsAndScores(Scope);
  const int32_t nCount = List.GetSize();
  TResolver::AccessValue(_ArrayCount, Scope) = WholeRaw(nCount);
  TResolver::AccessValue(_ScoresCount, Scope) = WholeRaw(nCount);
  for (int32_t i = 0; i < nCount; ++i)
  {
    const CScopedVariable Index = CScopedVariable::FromIntConstant(i);
    const CCountryTag Tag = List[i].first;
    TResolver::AccessValue(_Array, Scope, &Index) = Tag.GetLinkIndex() >= 1 ? ScopeValueFromTag(Tag).GetRaw() : 0;
    TResolver::AccessValue(_Scores, Scope, &Index) = List[i].second;
  }
}

// The builders -------------------------------------------------------------------------

template <typename TOperation>
bool ReadVariableOperationForm(TOperation& Operation, CReader& Reader)
{
  Operation.ReadLocation(Reader);
  const int32_t nType = Reader.GetRight().GetType();
  if (nType == LEXER_TOKEN_OPEN_BRACE)
    return false;
  if (TOperation::ALLOWS_SHORT_FORM && nType != LEXER_TOKEN_NUMBER && nType != LEXER_TOKEN_FIXED_POINT)
  {
    Operation.ReadShortForm(Reader.GetRight());
    return true;
  }
  if (!TOperation::ALLOWS_SHORT_FORM)
    QOR_ASSERT_MSG(false, "Assigned");
  return false;
}

template <typename TOperation>
bool CVariableEffectBuilder<TOperation>::Read(CReader& Reader, int32_t nScopeType)
{
  if (ReadVariableOperationForm(_Operation, Reader))
  {
    SetLocation(Reader.GetLocation());
    return true;
  }
  return CEffect::Read(Reader, nScopeType);
}

template <typename TOperation>
void CVariableEffectBuilder<TOperation>::ReadMember(CReader& Reader, int32_t nKey, int32_t /*nScopeType*/)
{
  if (!_Operation.ReadMember(Reader, nKey))
    Reader.UnexpectedToken();
}

template <typename TOperation>
CString CVariableEffectBuilder<TOperation>::GetOwnDesc(CEventScope& Scope) const
{
  if constexpr (TOperation::IS_TEMPORARY)
    _Operation.Execute(Scope);
  return CString();
}

template <typename TOperation>
void CVariableEffectBuilder<TOperation>::ValidatePostLoad()
{
  _Operation.ValidatePostLoad(true);
}

template <typename TOperation>
bool CVariableTriggerBuilder<TOperation>::Read(CReader& Reader, int32_t nScopeType)
{
  if (ReadVariableOperationForm(_Operation, Reader))
  {
    SetLocation(Reader.GetLocation());
    return true;
  }
  return CTrigger::Read(Reader, nScopeType);
}

template <typename TOperation>
void CVariableTriggerBuilder<TOperation>::ReadMember(CReader& Reader, int32_t nKey, int32_t /*nScopeType*/)
{
  if (!_Operation.ReadMember(Reader, nKey))
    Reader.UnexpectedToken();
}

template <typename TOperation>
CString CVariableTriggerBuilder<TOperation>::GetOwnDesc(const CEventScope& Scope, bool /*bNegated*/,
                                                       int32_t /*nIndent*/) const
{
  _Operation.Execute(Scope);
  return CString();
}

template <typename TOperation>
bool CVariableTriggerBuilder<TOperation>::EvaluateActual(const CEventScope& Scope) const
{
  _Operation.Execute(Scope);
  return true;
}

// The twelve keywords ---------------------------------------------------------------------

#define VARIABLE_BUILDER_OPERATIONS(X)                                                                                 \
  X(CSetToRandomValue<CVariableResolver>)                                                                              \
  X(CSetToRandomValue<CTempVariableResolver>)                                                                          \
  X(CModuloVariable<CVariableResolver>)                                                                                \
  X(CModuloVariable<CTempVariableResolver>)                                                                            \
  X(CGetHighestScoredCountry<CVariableResolver>)                                                                       \
  X(CGetHighestScoredCountry<CTempVariableResolver>)                                                                   \
  X(CGetSortedScoredCountries<CVariableResolver>)                                                                      \
  X(CGetSortedScoredCountries<CTempVariableResolver>)

#define INSTANTIATE_VARIABLE_BUILDERS(Operation)                                                                       \
  template class Operation;                                                                                            \
  template class CVariableEffectBuilder<Operation>;                                                                    \
  template class CVariableTriggerBuilder<Operation>;

VARIABLE_BUILDER_OPERATIONS(INSTANTIATE_VARIABLE_BUILDERS)

#undef INSTANTIATE_VARIABLE_BUILDERS
#undef VARIABLE_BUILDER_OPERATIONS

namespace
{
const char* const HELP_SET_VARIABLE_TO_RANDOM =
    "sets a variable to a random value. example \nset_variable_to_random = num_dogs #sets num_dogs a random value "
    "between [0, 1) \nset_variable_to_random = { \n\tvar = num_dogs #variable to set \n\tmin = 5 #default 0. value "
    "will be set in between [min, max) \n\tmax = 10 #default 1. value will be set in between [min, max) \n\tinteger = "
    "yes #default no. if yes the number value will be an integer \n} \n";
const char* const HELP_SET_TEMP_VARIABLE_TO_RANDOM =
    "sets a temp variable to a random value. example \nset_temp_variable_to_random = num_dogs #sets num_dogs a random "
    "value between [0, 1) \nset_temp_variable_to_random = { \n\tvar = num_dogs #variable to set \n\tmin = 5 #default "
    "0. value will be set in between [min, max) \n\tmax = 10 #default 1. value will be set in between [min, max) "
    "\n\tinteger = yes #default no. if yes the number value will be an integer \n} \n";
const char* const HELP_MODULO_VARIABLE =
    "modulos a variable with another. Example: \nmodulo_variable = { \n  var = variable_to_modulo \n  value = divisior "
    "\n}";
const char* const HELP_MODULO_TEMP_VARIABLE =
    "modulos a temp variable with another. Example: \nmodulo_temp_variable = { \n  var = variable_to_modulo \n  value = "
    "divisior \n}";
// The two texts of the highest scored country say "temp" the other way round;
// the documentation has always read so.
const char* const HELP_GET_HIGHEST_SCORED_COUNTRY =
    "calculates the highest scored country that is defined in a country scorer and sets it to a temp variable. "
    "Example: \nget_highest_scored_country = { \n  scorer = scorer_id \n  var = var_name # temp variable name that the "
    "result will be stored. default is highest_scored_country \n}";
const char* const HELP_GET_HIGHEST_SCORED_COUNTRY_TEMP =
    "calculates the highest scored country that is defined in a country scorer and sets it to a variable. Example: "
    "\nget_highest_scored_country_temp = { \n  scorer = scorer_id \n  var = var_name # variable name that the result "
    "will be stored. default is highest_scored_country \n}";
const char* const HELP_GET_SORTED_SCORED_COUNTRIES =
    "calculates & sorts all countries in a country scorer and stores them and their scores in arrays. Example: "
    "\nget_sorted_scored_countries = { \n  scorer = scorer_id # id that is used in country scorer  array = array_name # "
    "a name to store sorted countries as an array (default to sorted_country_list) \n  scores = array_name # "
    "corresponding score array for countries stored in array (default to country_list_scores) \n}";
const char* const HELP_GET_SORTED_SCORED_COUNTRIES_TEMP =
    "calculates & sorts all countries in a country scorer and stores them and their scores in temp arrays. Example: "
    "\nget_sorted_scored_countries_temp = { \n  scorer = scorer_id # id that is used in country scorer  array = "
    "array_name # a name to store sorted countries as a temp array (default to sorted_country_list) \n  scores = "
    "array_name # corresponding score temp array for countries stored in array (default to country_list_scores) \n}";

const bool s_bVariableBuildersRegistered = []
{
  RegisterEffect<CVariableEffectBuilder<CSetToRandomValue<CVariableResolver>>>(_set_variable_to_random_,
                                                                               HELP_SET_VARIABLE_TO_RANDOM);
  RegisterEffect<CVariableEffectBuilder<CSetToRandomValue<CTempVariableResolver>>>(
      _set_temp_variable_to_random_, HELP_SET_TEMP_VARIABLE_TO_RANDOM);
  RegisterTrigger<CVariableTriggerBuilder<CSetToRandomValue<CTempVariableResolver>>>(
      _set_temp_variable_to_random_, HELP_SET_TEMP_VARIABLE_TO_RANDOM);
  RegisterEffect<CVariableEffectBuilder<CModuloVariable<CVariableResolver>>>(_modulo_variable_,
                                                                             HELP_MODULO_VARIABLE);
  RegisterEffect<CVariableEffectBuilder<CModuloVariable<CTempVariableResolver>>>(_modulo_temp_variable_,
                                                                                 HELP_MODULO_TEMP_VARIABLE);
  RegisterTrigger<CVariableTriggerBuilder<CModuloVariable<CTempVariableResolver>>>(_modulo_temp_variable_,
                                                                                   HELP_MODULO_TEMP_VARIABLE);
  RegisterEffect<CVariableEffectBuilder<CGetHighestScoredCountry<CVariableResolver>>>(
      _get_highest_scored_country_, HELP_GET_HIGHEST_SCORED_COUNTRY);
  RegisterEffect<CVariableEffectBuilder<CGetHighestScoredCountry<CTempVariableResolver>>>(
      _get_highest_scored_country_temp_, HELP_GET_HIGHEST_SCORED_COUNTRY_TEMP);
  RegisterTrigger<CVariableTriggerBuilder<CGetHighestScoredCountry<CTempVariableResolver>>>(
      _get_highest_scored_country_temp_, HELP_GET_HIGHEST_SCORED_COUNTRY_TEMP);
  RegisterEffect<CVariableEffectBuilder<CGetSortedScoredCountries<CVariableResolver>>>(
      _get_sorted_scored_countries_, HELP_GET_SORTED_SCORED_COUNTRIES);
  RegisterEffect<CVariableEffectBuilder<CGetSortedScoredCountries<CTempVariableResolver>>>(
      _get_sorted_scored_countries_temp_, HELP_GET_SORTED_SCORED_COUNTRIES_TEMP);
  RegisterTrigger<CVariableTriggerBuilder<CGetSortedScoredCountries<CTempVariableResolver>>>(
      _get_sorted_scored_countries_temp_, HELP_GET_SORTED_SCORED_COUNTRIES_TEMP);
  return true;
}();
} // namespace
