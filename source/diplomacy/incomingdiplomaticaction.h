#pragma once
// CIncomingDiplomaticAction: a diplomatic action waiting for its recipient's
// answer. The recipient country keeps its incoming actions, owned, in arrival
// order (CCountry::AddIncomingDiplomaticAction); an incoming action owns its
// action and is registered under an id of its own, so that the command that
// answers it can name it across the network.
//
// The action leaves with TakeAction when the answer is executed; an emptied
// incoming action can no longer be answered, and asking it for its action
// reports "_pDiplomaticAction != nullptr". Its save form (the id, then the
// action under its kind's keyword) joins it with the kinds of actions.

#include "diplomacy/diplomaticaction.h"

#include "karvanelib/id.h"

#include "qor_core/qor_scopedptr.h"

class CIncomingDiplomaticAction : public CReferenceObject
{
public:
  // Takes pAction (null is reported and leaves the incoming action empty)
  // and registers under a new id.
  explicit CIncomingDiplomaticAction(CDiplomaticAction* pAction);
  ~CIncomingDiplomaticAction() override;

  // Null, after the report, when empty.
  const CDiplomaticAction* GetAction() const;
  CDiplomaticAction* GetActionForUpdate();
  // The caller owns the action from here on; the incoming action is empty.
  CDiplomaticAction* TakeAction();

private:
  TScopedPtr<CDiplomaticAction> _pDiplomaticAction;
};
