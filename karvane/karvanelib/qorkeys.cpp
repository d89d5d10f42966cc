#include "karvanelib/qorkeys.h"

#include "qor_core/assert.h"
#include "qor_core/text.h"

#include <cctype>
#include <map>

namespace
{
using TKeyNameTable = std::map<int32_t, CString>;

const TKeyNameTable& GetKeyNameTable()
{
  // Built once on first use; a function-local static is safe against two
  // threads asking first at the same time.
  static const TKeyNameTable Table = []
  {
    TKeyNameTable Names;
    const auto Add = [&Names](int32_t nKeyCode, const char* pszName) { Names.emplace(nKeyCode, CString(pszName)); };
    Add(QORK_LEFT, "LEFT");
    Add(QORK_RIGHT, "RIGHT");
    Add(QORK_UP, "UP");
    Add(QORK_DOWN, "DOWN");
    Add(QORK_LSHIFT, "LSHIFT");
    Add(QORK_RSHIFT, "RSHIFT");
    Add(QORK_LCTRL, "LCTRL");
    Add(QORK_RCTRL, "RCTRL");
    Add(QORK_LALT, "LALT");
    Add(QORK_RALT, "RALT");
    Add(QORK_PAUSE, "PAUSE");
    Add(QORK_HOME, "HOME");
    Add(QORK_BACKSPACE, "BACKSPACE");
    Add(QORK_SPACE, "SPACE");
    Add(QORK_END, "END");
    Add(QORK_INSERT, "INSERT");
    Add(QORK_TAB, "TAB");
    Add(QORK_ESCAPE, "ESCAPE");
    Add(QORK_DEL, "DEL");
    Add(QORK_PAGE_DOWN, "PAGE_DOWN");
    Add(QORK_PAGE_UP, "PAGE_UP");
    Add(QORK_RETURN, "RETURN");
    Add(QORK_KP_RETURN, "KP_RETURN");
    Add(QORK_KP_PLUS, "KP_PLUS");
    Add(QORK_KP_MINUS, "KP_MINUS");
    Add(QORK_F1, "F1");
    Add(QORK_F2, "F2");
    Add(QORK_F3, "F3");
    Add(QORK_F4, "F4");
    Add(QORK_F5, "F5");
    Add(QORK_F6, "F6");
    Add(QORK_F7, "F7");
    Add(QORK_F8, "F8");
    Add(QORK_F9, "F9");
    Add(QORK_F10, "F10");
    Add(QORK_F11, "F11");
    Add(QORK_F12, "F12");
    return Names;
  }();
  return Table;
}
} // namespace

bool GetKeyName(int32_t nKeyCode, CString& sName)
{
  const TKeyNameTable& Table = GetKeyNameTable();
  const auto it = Table.find(nKeyCode);
  if (it == Table.end())
    return false;
  sName = it->second;
  return true;
}

bool GetKeyCode(const CString& sName, int32_t& nKeyCode)
{
  for (const auto& [nCode, sKeyName] : GetKeyNameTable())
  {
    if (sKeyName == sName)
    {
      nKeyCode = nCode;
      return true;
    }
  }
  nKeyCode = -1;
  return false;
}

char KeyCodeToChar(int32_t nKeyCode)
{
  if ((nKeyCode & QORK_SCANCODE_MASK) != 0)
    return '\0';
  switch (nKeyCode)
  {
  case QORK_BACKSPACE:
  case QORK_TAB:
  case QORK_RETURN:
  case QORK_ESCAPE:
  case QORK_DEL:
    return '\0';
  default:
    return static_cast<char>(static_cast<uint32_t>(nKeyCode) & 0xFFu);
  }
}

int32_t CharToKeyCode(char c)
{
  const int32_t nCharacter = static_cast<signed char>(c);
  // tolower is defined only for unsigned char values and EOF.
  if (nCharacter < 0)
  {
    QOR_ASSERT_FAIL("Why can't we convert to lowercase");
    return nCharacter;
  }
  return std::tolower(nCharacter);
}
