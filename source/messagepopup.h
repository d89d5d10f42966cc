#pragma once
// SMessagePopUp: a request to show a message pop-up to the local player: a
// title and a text, both already localised, the country it comes from and
// the country it is addressed to, and a flag handed on to the window (which
// shows its war icons only when set). Game systems build one where something
// happens and Show it:
//
//   SMessagePopUp(AccessCurrentIdler(), sTitle, sText, Leader, Member, false).Show();
//
// Show hands the request to its idler while a game runs; the idler keeps the
// requests in order (ingameidler.h) for the interface to open as windows.

#include "countrytag.h"

#include "qor_core/text.h"

class CInGameIdler;

struct SMessagePopUp
{
  SMessagePopUp() = default;
  // No countries, flag false.
  SMessagePopUp(CInGameIdler* pIdler, const CString& sTitle, const CString& sText);
  SMessagePopUp(CInGameIdler* pIdler, const CString& sTitle, const CString& sText, CCountryTag Actor,
                CCountryTag Recipient, bool bFlag);

  // Nothing unless a game state exists, its game has started and the request
  // has an idler.
  void Show() const;

  CString _Title;
  CString _Text;
  CCountryTag _Actor;
  CCountryTag _Recipient;
  bool _bFlag = false;
  CInGameIdler* _pIdler = nullptr;
};
