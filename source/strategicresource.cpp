#include "strategicresource.h"

#include "gameitemdatabasehelper.h"

#include "karvanelib/localize.h"
#include "qor_parser/lexertoken.h"
#include "qor_parser/reader.h"
#include "qor_parser/writer.h"

#include "qor_core/assert.h"

namespace
{
constexpr char TEXT_ICON_MARK = '\x13';

// Whole numbers a CFixedPoint holds: +-2,147,483.
constexpr int64_t MAX_WHOLE = 2147483;

CFixedPoint FromWholeSaturated(int64_t nWhole)
{
  const int64_t nClamped = nWhole > MAX_WHOLE ? MAX_WHOLE : nWhole < -MAX_WHOLE ? -MAX_WHOLE : nWhole;
  return CFixedPoint::FromRaw(static_cast<int32_t>(nClamped * 1000));
}

// The smallest whole number not below the value less one half.
CFixedPoint RoundHalfDownValue(CFixedPoint Value)
{
  const int64_t nRaw = static_cast<int64_t>(Value.GetRaw()) - 500;
  // Division truncates toward zero, which is the ceiling for negatives.
  const int64_t nWhole = nRaw > 0 ? (nRaw + 999) / 1000 : nRaw / 1000;
  return FromWholeSaturated(nWhole);
}

const CStrategicResourceDatabase& GetDatabase() { return CStrategicResourceDatabase::GetInstance(); }
} // namespace

// CStrategicResource -----------------------------------------------------------

CStrategicResource::CStrategicResource(const CString& sKey, int32_t nToken, int32_t nIndex, int32_t nIconFrame)
    : _Key(sKey), _nToken(nToken), _nIndex(nIndex), _nIconFrame(nIconFrame)
{
}

CString CStrategicResource::GetLocalizedName() const
{
  CString sKey = GetKey();
  sKey.ToUpper();
  CString sName;
  Localize(sName, ("PRODUCTION_MATERIALS_" + sKey).c_str());
  return sName;
}

CString CStrategicResource::GetTextIcon() const
{
  CString sIcon(TEXT_ICON_MARK);
  sIcon += "resources_strip|";
  sIcon += CString::FromInt(_nIconFrame);
  sIcon += " ";
  return sIcon;
}

// CStrategicResourceDatabase ----------------------------------------------------

CStrategicResourceDatabase::CStrategicResourceDatabase()
{
  _Resources.PushBack(new CStrategicResource(CString(), 0, 0, 0));
}

CStrategicResourceDatabase::~CStrategicResourceDatabase() { _Resources.DeleteAll(); }

const CStrategicResource& CStrategicResourceDatabase::AddResource(const CString& sKey, int32_t nToken,
                                                                  int32_t nIconFrame)
{
  const CStrategicResource& Existing = GetByName(sKey);
  if (Existing.GetIndex() != 0)
  {
    QOR_ASSERT_MSG(false, "Strategic resource added twice");
    return Existing;
  }
  CStrategicResource* pResource = new CStrategicResource(sKey, nToken, _Resources.GetSize(), nIconFrame);
  _Resources.PushBack(pResource);
  _NameLookup.PushBack(pResource->GetHashedKey());
  return *pResource;
}

void CStrategicResourceDatabase::SetSpecialResources(int32_t nFirstIndex, int32_t nSecondIndex)
{
  _nFirstSpecialIndex = nFirstIndex;
  _nSecondSpecialIndex = nSecondIndex;
}

const CStrategicResource& CStrategicResourceDatabase::GetResource(int32_t nIndex) const
{
  QOR_ASSERT(nIndex != 0);
  return *GetGameItem(_Resources, nIndex);
}

const CStrategicResource& CStrategicResourceDatabase::GetByName(const CString& sKey) const
{
  return GetByName(CHashedString(sKey));
}

const CStrategicResource& CStrategicResourceDatabase::GetByName(const CHashedString& Key) const
{
  const CQorArray<CStrategicResource*>& Array = _Resources;
  const CQorArray<CHashedString>& Lookup = _NameLookup;
  QOR_ASSERT(( Array.GetSize() == Lookup.GetSize() + 1 ) && "Array should be 1 element bigger than Lookup, did you forget to add the Null Object as Array[0]?");
  for (int32_t i = 0; i < Lookup.GetSize() && i + 1 < Array.GetSize(); ++i)
  {
    if (Lookup[i] == Key)
      return *Array[i + 1];
  }
  return GetNullResource();
}

const CStrategicResource& CStrategicResourceDatabase::GetByToken(int32_t nToken) const
{
  for (int32_t i = 1; i < _Resources.GetSize(); ++i)
  {
    if (_Resources[i]->GetToken() == nToken)
      return *_Resources[i];
  }
  return GetNullResource();
}

bool CStrategicResourceDatabase::IsSecondSpecialResource(const CStrategicResource& Resource) const
{
  return &Resource == &GetSecondSpecialResource();
}

// Entries ------------------------------------------------------------------------

SResourcePoolEntry::SResourcePoolEntry(const CStrategicResource& Resource, CFixedPoint Amount)
    : _Key(Resource.GetHashedKey()), _Amount(Amount)
{
}

bool ReadResourceEntry(CReader& Reader, SResourcePoolEntry& Entry)
{
  Entry._Key.Set(CString(Reader.GetLeft().GetString()));
  Entry._Amount = CFixedPoint();
  // A block would be taken apart as statements of the enclosing block.
  if (Reader.RefuseBlockValue())
    return false;
  return Reader.ReadFixedPoint(Entry._Amount);
}

void WriteResourceEntry(CWriter& Writer, const SResourcePoolEntry& Entry)
{
  if (Entry._Amount != CFixedPoint())
    Writer.WriteNamedFixedPoint(Entry._Key.GetText(), Entry._Amount);
}

void ReadResourceEntryList(CReader& Reader, CQorArray<SResourcePoolEntry>& Entries)
{
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Expected opening brace");
    return;
  }
  CReaderBlockScope Nesting(Reader);
  if (!Nesting.IsEntered())
    return;
  while (Reader.NextInBlock())
  {
    if (!Reader.ReadStatement(false))
      continue;
    SResourcePoolEntry Entry;
    if (!ReadResourceEntry(Reader, Entry))
      continue;
    SResourcePoolEntry* pSame = nullptr;
    for (SResourcePoolEntry& Listed : Entries)
      if (Listed._Key == Entry._Key)
        pSame = &Listed;
    if (pSame != nullptr)
      pSame->_Amount = Entry._Amount;
    else
      Entries.PushBack(Entry);
  }
}

// CStrategicResourcePool ---------------------------------------------------------

CStrategicResourcePool::CStrategicResourcePool()
{
  const CStrategicResourceDatabase& Database = GetDatabase();
  const int32_t nResources = Database.GetNumResources();
  _Entries.Reserve(nResources + 1);
  _Entries.PushBack(SResourcePoolEntry(Database.GetNullResource(), CFixedPoint()));
  for (int32_t i = 1; i <= nResources; ++i)
    _Entries.PushBack(SResourcePoolEntry(Database.GetResource(i), CFixedPoint()));
}

CStrategicResourcePool::CStrategicResourcePool(const CStrategicResourcePool& Other)
    : CStrategicResourcePool()
{
  Assign(Other);
}

CStrategicResourcePool& CStrategicResourcePool::operator=(const CStrategicResourcePool& Other)
{
  CPersistent::operator=(Other);
  Assign(Other);
  return *this;
}

int32_t CStrategicResourcePool::GetCommonSize(const CStrategicResourcePool& Other) const
{
  const int32_t nSize = _Entries.GetSize();
  const int32_t nOtherSize = Other._Entries.GetSize();
  QOR_ASSERT(nSize == nOtherSize && "Resource pools of different sizes");
  return nSize < nOtherSize ? nSize : nOtherSize;
}

CFixedPoint CStrategicResourcePool::GetAmount(const CStrategicResource& Resource) const
{
  const int32_t nIndex = Resource.GetIndex();
  if (nIndex <= 0 || nIndex >= _Entries.GetSize())
    return CFixedPoint();
  return _Entries[nIndex]._Amount;
}

void CStrategicResourcePool::Assign(const CStrategicResourcePool& Other)
{
  const int32_t nSize = GetCommonSize(Other);
  for (int32_t i = 1; i < nSize; ++i)
    _Entries[i]._Amount = Other._Entries[i]._Amount;
}

void CStrategicResourcePool::AddPool(const CStrategicResourcePool& Other)
{
  const int32_t nSize = GetCommonSize(Other);
  for (int32_t i = 1; i < nSize; ++i)
    _Entries[i]._Amount += Other._Entries[i]._Amount;
}

void CStrategicResourcePool::SubtractPool(const CStrategicResourcePool& Other)
{
  const int32_t nSize = GetCommonSize(Other);
  for (int32_t i = 1; i < nSize; ++i)
    _Entries[i]._Amount -= Other._Entries[i]._Amount;
}

void CStrategicResourcePool::Add(const CStrategicResource& Resource, CFixedPoint Amount)
{
  const int32_t nResourceIndex = Resource.GetIndex();
  QOR_ASSERT(nResourceIndex != 0);
  QOR_ASSERT(nResourceIndex < _Entries.GetSize() && "Resource unknown to the pool");
  if (nResourceIndex <= 0 || nResourceIndex >= _Entries.GetSize())
    return;
  _Entries[nResourceIndex]._Amount += Amount;
}

void CStrategicResourcePool::AddEntry(const SResourcePoolEntry& Entry)
{
  Add(GetDatabase().GetByName(Entry._Key), Entry._Amount);
}

void CStrategicResourcePool::SubtractEntry(const SResourcePoolEntry& Entry)
{
  Add(GetDatabase().GetByName(Entry._Key), -Entry._Amount);
}

CFixedPoint CStrategicResourcePool::GetTotal() const
{
  CFixedPoint Total;
  for (int32_t i = 1; i < _Entries.GetSize(); ++i)
    Total += _Entries[i]._Amount;
  return Total;
}

void CStrategicResourcePool::Scale(CFixedPoint Factor)
{
  for (int32_t i = 1; i < _Entries.GetSize(); ++i)
    _Entries[i]._Amount = Factor * _Entries[i]._Amount;
}

void CStrategicResourcePool::ClampNegativeToZero()
{
  for (int32_t i = 1; i < _Entries.GetSize(); ++i)
    if (_Entries[i]._Amount < CFixedPoint())
      _Entries[i]._Amount = CFixedPoint();
}

void CStrategicResourcePool::RoundToNearest()
{
  // RoundToDecimals(0) is ToIntRounded made whole again, saturating where
  // the rounded value would not fit.
  for (int32_t i = 1; i < _Entries.GetSize(); ++i)
    _Entries[i]._Amount = _Entries[i]._Amount.RoundToDecimals(0);
}

void CStrategicResourcePool::RoundHalfDown()
{
  for (int32_t i = 1; i < _Entries.GetSize(); ++i)
    _Entries[i]._Amount = RoundHalfDownValue(_Entries[i]._Amount);
}

void CStrategicResourcePool::Clear()
{
  for (int32_t i = 1; i < _Entries.GetSize(); ++i)
    _Entries[i]._Amount = CFixedPoint();
}

void CStrategicResourcePool::WriteMembers(CWriter& Writer)
{
  for (int32_t i = 1; i < _Entries.GetSize(); ++i)
    WriteResourceEntry(Writer, _Entries[i]);
}

void CStrategicResourcePool::ReadMember(CReader& Reader, int32_t /*nToken*/)
{
  SResourcePoolEntry Entry;
  if (!ReadResourceEntry(Reader, Entry))
    return;
  const int32_t nResourceIndex = GetDatabase().GetByName(Entry._Key).GetIndex();
  if (nResourceIndex <= 0 || nResourceIndex >= _Entries.GetSize())
  {
    Reader.AddError("Unknown strategic resource");
    return;
  }
  _Entries[nResourceIndex]._Amount = Entry._Amount;
}
