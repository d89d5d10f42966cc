#include "messagepopup.h"

#include "gamestate.h"
#include "ingameidler.h"

SMessagePopUp::SMessagePopUp(CInGameIdler* pIdler, const CString& sTitle, const CString& sText)
    : _Title(sTitle), _Text(sText), _pIdler(pIdler)
{
}

SMessagePopUp::SMessagePopUp(CInGameIdler* pIdler, const CString& sTitle, const CString& sText, CCountryTag Actor,
                             CCountryTag Recipient, bool bFlag)
    : _Title(sTitle), _Text(sText), _Actor(Actor), _Recipient(Recipient), _bFlag(bFlag), _pIdler(pIdler)
{
}

void SMessagePopUp::Show() const
{
  if (_pIdler == nullptr || !CCurrentGameState::HasGameStarted())
    return;
  _pIdler->AddPopUp(*this);
}
