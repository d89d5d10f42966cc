#pragma once
// CIconEntry: one picture reference of script data, either the name of a
// sprite of the interface's sprite files ("GFX_army_small") or the path of a
// texture file ("gfx/leaders/x.dds"). Portraits, ideas, decisions and scripted
// interface elements store their icons in it.
//
// A text holding "/" or "." is a path, anything else a sprite name. A path's
// texture is loaded as soon as the entry is made (except for the path ".",
// which stands for a set but empty path); a sprite is looked up only when the
// entry is asked whether it can be shown (IsValid). An entry is a value: it
// does not own its texture, and copies share the texture pointer.
//
// The default entry (not set, path kind, empty text) is what lookups answer
// when they find nothing; the process-wide one is TNullObject<CIconEntry>
// (gameitemdatabase.h), which the program's entry function creates.
//
// The texture handler and the sprite registry are reached through
// IIconGraphics, which the media and interface layers install; with none
// installed no texture is ever loaded and no sprite is known, so only entries
// made from text compare and print, and none is valid.
//
// Entries are made on the thread that reads the data; IsValid reads the
// sprite registry and the game state only.

#include "qor_core/text.h"

#include <cstdint>

class CReader;
class CTexture;
class CWriter;

enum class EIconEntryType : int32_t
{
  Sprite = 0,
  Path = 1,
};

// What icon entries need of the texture handler and the sprite registry.
class IIconGraphics
{
public:
  virtual ~IIconGraphics();
  // The texture handler's LoadTexture and GetTexture: the texture object of
  // the file, null when there is none. bWarnIfMissing makes the handler log
  // "Couldn't find texture file: '" with the name when the file is absent.
  virtual CTexture* LoadTexture(const CString& sFileName, bool bWarnIfMissing) = 0;
  // The sprite registry: false when no sprite type has the name; otherwise
  // the size of its texture, 0 by 0 while it has none.
  virtual bool GetSpriteTextureSize(const CString& sName, int32_t& nWidth, int32_t& nHeight) = 0;
};

// Installed once at start-up, before data is read (not synchronised); null
// removes it. The caller keeps ownership.
void SetIconGraphics(IIconGraphics* pGraphics);
IIconGraphics* GetIconGraphics();

class CIconEntry
{
public:
  // Not set, path kind, empty text, no texture.
  CIconEntry() = default;
  // A path when the text holds "/" or "."; otherwise a sprite, and with bWarn
  // a name that does not begin with "GFX_" is logged (the entry is made all
  // the same).
  CIconEntry(const CString& sText, bool bWarn, bool bWarnIfMissing);

  // Always a sprite; with bWarn a name without "GFX_" is logged.
  static CIconEntry FromSprite(const CString& sText, bool bWarn);
  // The suite's name for FromSprite.
  static CIconEntry FromSpriteName(const CString& sText, bool bWarn) { return FromSprite(sText, bWarn); }
  // Always a path, whose texture is loaded; with bWarn a text holding
  // neither "/" nor "." is logged.
  static CIconEntry FromPath(const CString& sText, bool bWarn, bool bWarnIfMissing);
  // The set path "." with no texture, for owners that need a set but empty path.
  static const CIconEntry& GetEmptyPath();

  bool IsSet() const { return _bIsSet; }
  EIconEntryType GetType() const { return _eType; }
  // The text of a sprite entry; empty for any other.
  const CString& GetSpriteName() const;
  // The text of a path entry; empty for any other.
  const CString& GetPath() const;
  // The text, whatever the kind.
  const CString& GetPathOrName() const { return _Text; }
  CTexture* GetTexture() const { return _pTexture; }

  // Set, and: a path whose texture was loaded; a sprite the registry knows,
  // which once the game has started must also have a texture (a size other
  // than 0 by 0). Before the game starts a defined sprite is valid.
  bool IsValid() const;

  // Same kind and same text; the set flag and the texture do not count. An
  // entry of neither kind reports "Invalid enum value" and equals nothing.
  bool operator==(const CIconEntry& Other) const;

  // " Portrait for [A|B] is not valid - " followed by "GFX=" and the sprite
  // name, "Path=" and the path, or "? =" and the text for an entry of
  // neither kind (reported first).
  static CString BuildInvalidPortraitText(const CString& sA, const CString& sB, const CIconEntry& Entry);

private:
  static CIconEntry MakeSprite(const CString& sText);
  static CIconEntry MakePath(const CString& sText, bool bWarnIfMissing);

  bool _bIsSet = false;
  EIconEntryType _eType = EIconEntryType::Path;
  CString _Text;
  CTexture* _pTexture = nullptr;
};

// Compares the entry's text (its sprite name or its path) with the text, so
// that a lookup's answer can be checked against "" or a name. An entry of
// neither kind reports "Invalid enum value" and equals nothing.
bool operator==(const CIconEntry& Entry, const CString& sText);

// The reader's current value as text, made into an entry as the text
// constructor does with both warnings on. A block or a text that does not
// read is recorded as "Malformed token" (a block is skipped) and the entry
// is left as it was; false then.
bool ReadIconEntry(CReader& Reader, CIconEntry& Entry);
// The text as a bare quoted value, with a line break.
void WriteIconEntry(CWriter& Writer, const CIconEntry& Entry);
