#include "karvanelib/keyevent.h"

#include "karvanelib/qorkeys.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"

#include <SDL2/SDL.h>

bool CKeyEvent::Matches(int32_t nKeyCode, int32_t nModifiers) const
{
  QOR_ASSERT(nKeyCode != QORK_KP_RETURN);
  return IsValidKey() && _nKeyCode == nKeyCode && (nModifiers == QORKMOD_ANY || nModifiers == _nModifiers);
}

bool CKeyEvent::MatchesChar(char character, int32_t nModifiers) const
{
  QOR_ASSERT(character != '\0');
  return Matches(CharToKeyCode(character), nModifiers);
}

bool CKeyEvent::Matches(const CKeyEvent& Other) const
{
  return Other.IsValidKey() && Matches(Other._nKeyCode, Other._nModifiers);
}

bool CKeyEvent::IsCopy() const
{
  return Matches('c', QORKMOD_CTRL) || Matches(QORK_INSERT, QORKMOD_CTRL);
}

bool CKeyEvent::IsCut() const
{
  return Matches('x', QORKMOD_CTRL) || Matches(QORK_DEL, QORKMOD_SHIFT);
}

bool CKeyEvent::IsPaste() const
{
  return Matches('v', QORKMOD_CTRL) || Matches(QORK_INSERT, QORKMOD_SHIFT);
}

bool CKeyEvent::IsSelectAll() const
{
  return Matches('a', QORKMOD_CTRL);
}

CKeyEvent ParseKeyEvent(const CString& sText)
{
  CString sKeyName = sText;
  int32_t nModifiers = QORKMOD_NONE;
  // Shorter texts are a key on their own, so that "+" names the plus key.
  if (sText.GetLength() >= 3)
  {
    const CQorArray<CString, int32_t> Parts = sText.Split('+');
    for (int32_t i = 0; i + 1 < Parts.GetSize(); ++i)
    {
      const CString& sWord = Parts[i];
      if (sWord.EqualsNoCase("shift"))
        nModifiers |= QORKMOD_SHIFT;
      else if (sWord.EqualsNoCase("alt"))
        nModifiers |= QORKMOD_ALT;
      else if (sWord.EqualsNoCase("ctrl") || sWord.EqualsNoCase("control"))
        nModifiers |= QORKMOD_CTRL;
    }
    sKeyName = Parts.GetTailData();
  }

  int32_t nKeyCode = 0;
  if (GetKeyCode(sKeyName, nKeyCode))
  {
    if (nKeyCode == QORK_KP_RETURN)
      nKeyCode = QORK_RETURN;
  }
  else if (sKeyName.GetLength() == 1)
    nKeyCode = CharToKeyCode(sKeyName[0]);
  else
  {
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR), "Could not find matching key for name: \"%s\"",
                 sText.c_str());
    QOR_ASSERT(false);
    return CKeyEvent();
  }
  return CKeyEvent(nKeyCode, nModifiers);
}

CString KeyEventToText(const CKeyEvent& Event)
{
  if (!Event.IsValidKey())
    return CString();

  CString sText;
  if ((Event._nModifiers & QORKMOD_CTRL) != 0)
    sText += "CTRL+";
  if ((Event._nModifiers & QORKMOD_ALT) != 0)
    sText += "ALT+";
  if ((Event._nModifiers & QORKMOD_SHIFT) != 0)
    sText += "SHIFT+";

  CString sName;
  if (GetKeyName(Event._nKeyCode, sName))
    return sText + sName;
  const char c = KeyCodeToChar(Event._nKeyCode);
  if (c != '\0')
  {
    sText += c;
    return sText;
  }
  QOR_ASSERT_FAIL("Failed to convert keyevent to string");
  return CString();
}

namespace
{
class CSDLClipboard : public IClipboardBackend
{
public:
  bool GetText(CString& sText) override
  {
    sText.Clear();
    // Without its video subsystem SDL has no clipboard: it then answers an
    // empty copy and sets its error, indistinguishable from an empty clipboard.
    const bool bAvailable = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    // The copy is ours to free.
    char* pszText = SDL_GetClipboardText();
    if (!pszText)
      return false;
    sText = pszText;
    SDL_free(pszText);
    return bAvailable;
  }

  bool SetText(const CString& sText) override { return SDL_SetClipboardText(sText.c_str()) == 0; }
};

CSDLClipboard s_SDLClipboard;
IClipboardBackend* s_pClipboard = &s_SDLClipboard;
} // namespace

CString GetClipboardText()
{
  CString sText;
  s_pClipboard->GetText(sText);
  return sText;
}

bool SetClipboardText(const CString& sText)
{
  return s_pClipboard->SetText(sText);
}

IClipboardBackend* SetClipboardBackend(IClipboardBackend* pBackend)
{
  IClipboardBackend* pPrevious = s_pClipboard == &s_SDLClipboard ? nullptr : s_pClipboard;
  s_pClipboard = pBackend ? pBackend : &s_SDLClipboard;
  return pPrevious;
}
