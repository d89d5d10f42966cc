#pragma once
// CState: a state of the running game, made from its static template
// (CStateTemplate, statetemplate.h). The game state owns the states in its
// state array, each at the index of its id (CGameState::AddState, GetState);
// id 0 is never a state. A state made without a template (scripts' and
// scopes' tests) answers no template questions.
//
// So far a state holds its id, its template (whose centre the strategic
// regions measure to), its owner, its name key and the store of its script
// variables, bound to the state table of built-in variables. Its provinces,
// controller, cores, buildings and the rest join it with the subsystems that
// keep them; SetOwner records the owner and will tell the countries, the
// resistance and the listeners once they exist.

#include "countrytag.h"

#include "qor_core/qor_scopedptr.h"
#include "qor_core/text.h"

#include <cstdint>

class CStateTemplate;
class CVariables;

class CState
{
public:
  explicit CState(int32_t nId);
  // The template must outlive the state.
  CState(int32_t nId, const CStateTemplate& Template);
  ~CState();
  CState(const CState&) = delete;
  CState& operator=(const CState&) = delete;

  int32_t GetId() const { return _nId; }
  bool HasTemplate() const { return _pTemplate != nullptr; }
  // Only for a state made with a template.
  const CStateTemplate& GetTemplate() const { return *_pTemplate; }

  // The empty tag when nobody owns the state.
  CCountryTag GetOwner() const { return _Owner; }
  void SetOwner(CCountryTag Owner) { _Owner = Owner; }

  // The localisation key of the state's name.
  const CString& GetName() const { return _Name; }
  void SetName(const CString& sName) { _Name = sName; }

  const CVariables& GetVariables() const;
  CVariables& AccessVariables();

private:
  const CStateTemplate* _pTemplate = nullptr;
  int32_t _nId;
  CString _Name;
  CCountryTag _Owner;
  TScopedPtr<CVariables> _pVariables;
};
