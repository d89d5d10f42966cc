#include "characters/characterportraits.h"

#include "gameitemdatabase.h"
#include "qor_parser/lexertoken.h"
#include "qor_parser/qor_parser.h"
#include "qor_parser/reader.h"
#include "qor_parser/writer.h"

namespace
{
// Entries are ordered by size first, then by type, both as signed numbers.
bool IsLess(const SPortraitEntry& Entry, EPortraitType eType, EPortraitSize eSize)
{
  const int32_t nEntrySize = static_cast<int32_t>(Entry._eSize);
  const int32_t nSize = static_cast<int32_t>(eSize);
  if (nEntrySize != nSize)
    return nEntrySize < nSize;
  return static_cast<int32_t>(Entry._eType) < static_cast<int32_t>(eType);
}
} // namespace

CCharacterPortraits::~CCharacterPortraits() = default;

int32_t CCharacterPortraits::LowerBound(EPortraitType eType, EPortraitSize eSize) const
{
  int32_t nFirst = 0;
  int32_t nCount = _Portraits.GetSize();
  while (nCount > 0)
  {
    const int32_t nHalf = nCount / 2;
    if (IsLess(_Portraits[nFirst + nHalf], eType, eSize))
    {
      nFirst += nHalf + 1;
      nCount -= nHalf + 1;
    }
    else
      nCount = nHalf;
  }
  return nFirst;
}

const CIconEntry& CCharacterPortraits::GetPortrait(EPortraitType eType, EPortraitSize eSize) const
{
  int32_t nIndex = LowerBound(eType, eSize);
  const int32_t nSize = _Portraits.GetSize();
  if (nIndex < nSize && _Portraits[nIndex]._eType == eType && _Portraits[nIndex]._eSize == eSize)
    return _Portraits[nIndex]._Icon;

  // The first portrait of the size: the lowest type, wherever the asked type
  // lies among them.
  while (nIndex > 0 && _Portraits[nIndex - 1]._eSize == eSize)
    --nIndex;
  if (nIndex < nSize && _Portraits[nIndex]._eSize == eSize)
    return _Portraits[nIndex]._Icon;

  // Never the other size: a small slot showing a large picture (or the
  // reverse) is worse than the caller's own fallback.
  return TNullObject<CIconEntry>::GetInstance();
}

void CCharacterPortraits::SetPortrait(EPortraitType eType, EPortraitSize eSize, const CIconEntry& Icon)
{
  const int32_t nIndex = LowerBound(eType, eSize);
  if (nIndex < _Portraits.GetSize() && _Portraits[nIndex]._eType == eType && _Portraits[nIndex]._eSize == eSize)
  {
    _Portraits[nIndex]._Icon = Icon;
    return;
  }
  SPortraitEntry Entry;
  Entry._eType = eType;
  Entry._eSize = eSize;
  Entry._Icon = Icon;
  _Portraits.Insert(nIndex, std::move(Entry));
}

bool CCharacterPortraits::operator==(const CCharacterPortraits& Other) const
{
  if (_Portraits.GetSize() != Other._Portraits.GetSize())
    return false;
  for (int32_t i = 0; i < _Portraits.GetSize(); ++i)
    if (!(_Portraits[i] == Other._Portraits[i]))
      return false;
  return true;
}

void CCharacterPortraits::WriteMembers(CWriter& Writer)
{
  // One block per entry: a type with both sizes gives two blocks, which read
  // back to the same set.
  for (const SPortraitEntry& Entry : _Portraits)
  {
    Writer.WriteIndentedKey(PortraitTypeToToken(Entry._eType));
    Writer.BeginBlock();
    Writer.WriteIndentedKey(PortraitSizeToToken(Entry._eSize));
    WriteIconEntry(Writer, Entry._Icon);
    Writer.EndBlock();
  }
}

void CCharacterPortraits::ReadMember(CReader& Reader, int32_t nToken)
{
  const CQorOptional<EPortraitType> Type = TokenToPortraitType(nToken);
  if (!Type.IsSet())
  {
    CPersistent::ReadMember(Reader, nToken);
    return;
  }
  if (Reader.GetRight().GetType() == LEXER_TOKEN_OPEN_BRACE)
  {
    ReadTypeBlock(Reader, *Type);
    return;
  }
  CIconEntry Icon;
  if (ReadIconEntry(Reader, Icon))
    SetPortrait(*Type, EPortraitSize::Large, Icon);
}

void CCharacterPortraits::ReadTypeBlock(CReader& Reader, EPortraitType eType)
{
  ReadKeyedRecord(Reader, *this,
                  [eType](CReader& R, CCharacterPortraits& Portraits, int32_t nKey)
                  {
                    const CQorOptional<EPortraitSize> Size = TokenToPortraitSize(nKey);
                    if (!Size.IsSet())
                      return false;
                    CIconEntry Icon;
                    if (ReadIconEntry(R, Icon))
                      Portraits.SetPortrait(eType, *Size, Icon);
                    return true;
                  });
}
