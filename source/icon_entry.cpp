#include "icon_entry.h"

#include "gamelogcategories.h"
#include "gamestate.h"

#include "qor_parser/reader.h"
#include "qor_parser/writer.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"

#include <utility>

namespace
{
IIconGraphics* s_pIconGraphics = nullptr;

const CString& EmptyText()
{
  static const CString s_Empty;
  return s_Empty;
}

bool LooksLikePath(const CString& sText)
{
  return sText.FindChar('/') >= 0 || sText.FindChar('.') >= 0;
}

bool IsKnownType(EIconEntryType eType)
{
  return eType == EIconEntryType::Sprite || eType == EIconEntryType::Path;
}
} // namespace

IIconGraphics::~IIconGraphics() = default;

void SetIconGraphics(IIconGraphics* pGraphics)
{
  s_pIconGraphics = pGraphics;
}

IIconGraphics* GetIconGraphics()
{
  return s_pIconGraphics;
}

CIconEntry::CIconEntry(const CString& sText, bool bWarn, bool bWarnIfMissing)
{
  if (LooksLikePath(sText))
  {
    *this = MakePath(sText, bWarnIfMissing);
    return;
  }
  if (bWarn && !sText.StartsWith("GFX_"))
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_ERROR_CATEGORY),
                 "Icon definition \"%s\" does neither look like a file path nor a GFX entry as it does not start with "
                 "\"GFX_\"",
                 sText.c_str());
  *this = MakeSprite(sText);
}

CIconEntry CIconEntry::FromSprite(const CString& sText, bool bWarn)
{
  if (bWarn && !sText.StartsWith("GFX_"))
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_ERROR_CATEGORY),
                 "Icon definition \"%s\" doesn't look like a GFX entry as it does not start with GFX_", sText.c_str());
  return MakeSprite(sText);
}

CIconEntry CIconEntry::FromPath(const CString& sText, bool bWarn, bool bWarnIfMissing)
{
  if (bWarn && !LooksLikePath(sText))
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_ERROR_CATEGORY),
                 "Icon definition \"%s\" doesn't look like a file path", sText.c_str());
  return MakePath(sText, bWarnIfMissing);
}

const CIconEntry& CIconEntry::GetEmptyPath()
{
  static const CIconEntry s_EmptyPath = MakePath(".", false);
  return s_EmptyPath;
}

CIconEntry CIconEntry::MakeSprite(const CString& sText)
{
  CIconEntry Entry;
  Entry._bIsSet = true;
  Entry._eType = EIconEntryType::Sprite;
  Entry._Text = sText;
  return Entry;
}

CIconEntry CIconEntry::MakePath(const CString& sText, bool bWarnIfMissing)
{
  CIconEntry Entry;
  Entry._bIsSet = true;
  Entry._eType = EIconEntryType::Path;
  Entry._Text = sText;
  // "." names no file: owners use it for a path that is set but empty.
  if (sText != CString(".") && s_pIconGraphics != nullptr)
    Entry._pTexture = s_pIconGraphics->LoadTexture(sText, bWarnIfMissing);
  return Entry;
}

const CString& CIconEntry::GetSpriteName() const
{
  return _eType == EIconEntryType::Sprite ? _Text : EmptyText();
}

const CString& CIconEntry::GetPath() const
{
  return _eType == EIconEntryType::Path ? _Text : EmptyText();
}

bool CIconEntry::IsValid() const
{
  if (!_bIsSet)
    return false;
  switch (_eType)
  {
  case EIconEntryType::Path:
    return _pTexture != nullptr;
  case EIconEntryType::Sprite:
  {
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    if (s_pIconGraphics == nullptr || !s_pIconGraphics->GetSpriteTextureSize(_Text, nWidth, nHeight))
      return false;
    // Sprite textures load with the game; before it starts a defined sprite
    // is enough.
    if (CCurrentGameState::HasGameStarted() && nWidth == 0 && nHeight == 0)
      return false;
    return true;
  }
  }
  return false;
}

bool CIconEntry::operator==(const CIconEntry& Other) const
{
  if (!IsKnownType(_eType) || !IsKnownType(Other._eType))
  {
    QOR_ASSERT_FAIL("Invalid enum value");
    return false;
  }
  return _eType == Other._eType && _Text == Other._Text;
}

bool operator==(const CIconEntry& Entry, const CString& sText)
{
  if (!IsKnownType(Entry.GetType()))
  {
    QOR_ASSERT_FAIL("Invalid enum value");
    return false;
  }
  return Entry.GetPathOrName() == sText;
}

CString CIconEntry::BuildInvalidPortraitText(const CString& sA, const CString& sB, const CIconEntry& Entry)
{
  CString sText = " Portrait for [" + sA + "|" + sB + "]" + " is not valid - ";
  switch (Entry._eType)
  {
  case EIconEntryType::Sprite:
    sText += "GFX=";
    sText += Entry._Text;
    return sText;
  case EIconEntryType::Path:
    sText += "Path=";
    sText += Entry._Text;
    return sText;
  }
  QOR_ASSERT_FAIL("what kind of IconEntry is this ?");
  sText += "? =";
  sText += Entry._Text;
  return sText;
}

bool ReadIconEntry(CReader& Reader, CIconEntry& Entry)
{
  if (Reader.RefuseBlockValue())
    return false;
  CString sText;
  if (!Reader.ReadString(sText))
    return false;
  Entry = CIconEntry(sText, true, true);
  return true;
}

void WriteIconEntry(CWriter& Writer, const CIconEntry& Entry)
{
  if (!IsKnownType(Entry.GetType()))
  {
    // A key without its value would swallow the next statement; an empty
    // text keeps the file readable.
    QOR_ASSERT_FAIL("Invalid enum value");
    Writer.WriteBareString(CString(), false, false);
    return;
  }
  Writer.WriteBareString(Entry.GetPathOrName(), false, false);
}
