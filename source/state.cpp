#include "state.h"

#include "dynamicvariables.h"
#include "variables.h"

CState::CState(int32_t nId) : _nId(nId), _pVariables(new CVariables(&StateDynamicVariables())) {}

CState::CState(int32_t nId, const CStateTemplate& Template) : CState(nId) { _pTemplate = &Template; }

CState::~CState() = default;

const CVariables& CState::GetVariables() const { return *_pVariables; }

CVariables& CState::AccessVariables() { return *_pVariables; }
