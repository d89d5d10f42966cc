#include "diplomacy/incomingdiplomaticaction.h"

#include "qor_core/assert.h"

CIncomingDiplomaticAction::CIncomingDiplomaticAction(CDiplomaticAction* pAction) : _pDiplomaticAction(pAction)
{
  QOR_ASSERT_MSG(_pDiplomaticAction.GetRaw() != nullptr, "_pDiplomaticAction != nullptr");
  CreateWithNewId();
}

CIncomingDiplomaticAction::~CIncomingDiplomaticAction() = default;

const CDiplomaticAction* CIncomingDiplomaticAction::GetAction() const
{
  QOR_ASSERT_MSG(_pDiplomaticAction.GetRaw() != nullptr, "_pDiplomaticAction != nullptr");
  return _pDiplomaticAction.GetRaw();
}

CDiplomaticAction* CIncomingDiplomaticAction::GetActionForUpdate()
{
  QOR_ASSERT_MSG(_pDiplomaticAction.GetRaw() != nullptr, "_pDiplomaticAction != nullptr");
  return _pDiplomaticAction.GetRaw();
}

CDiplomaticAction* CIncomingDiplomaticAction::TakeAction()
{
  QOR_ASSERT_MSG(_pDiplomaticAction.GetRaw() != nullptr, "_pDiplomaticAction != nullptr");
  return _pDiplomaticAction.Detach();
}
