#include "graphics/eventtargetnames.h"

#include "gamelogcategories.h"

#include "qor_core/log.h"
#include "qor_core/qor_robin_hood_table.h"
#include "qor_core/qorarray.h"

#include <algorithm>
#include <cstring>

namespace
{
struct SEventTargetNames
{
  SEventTargetNames()
  {
    Names.PushBack(CString());
    Indices.FindOrInsert(CString(), uint16_t{0});
  }

  CQorRobinHoodTable<CString, uint16_t> Indices;
  CQorArray<CString> Names; // by index
};

SEventTargetNames& AccessNames()
{
  static SEventTargetNames s_Names;
  return s_Names;
}
} // namespace

uint16_t GetEventTargetNameIndex(const CString& sName)
{
  SEventTargetNames& Table = AccessNames();
  if (const uint16_t* pIndex = Table.Indices.FindValue(sName))
    return *pIndex;
  // The table hashes a name up to its first zero byte: names that differ
  // only after one would all collide, and the table would grow without end.
  if (std::memchr(sName.c_str(), '\0', static_cast<size_t>(sName.GetLength())) != nullptr)
  {
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY) << "Invalid event target name: " << sName;
    return 0;
  }
  if (Table.Names.GetSize() >= MAX_EVENT_TARGET_NAMES)
  {
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY) << "Too many event target names: " << sName;
    return 0;
  }
  const uint16_t nIndex = static_cast<uint16_t>(Table.Names.GetSize());
  Table.Names.PushBack(sName);
  Table.Indices.FindOrInsert(sName, nIndex);
  return nIndex;
}

uint16_t FindEventTargetNameIndex(const CString& sName)
{
  const uint16_t* pIndex = AccessNames().Indices.FindValue(sName);
  return pIndex != nullptr ? *pIndex : uint16_t{0};
}

const CString& GetEventTargetName(uint16_t nIndex)
{
  const SEventTargetNames& Table = AccessNames();
  return nIndex < Table.Names.GetSize() ? Table.Names[nIndex] : Table.Names[0];
}

int32_t GetNumEventTargetNames() { return AccessNames().Names.GetSize(); }

void TruncateEventTargetNames(int32_t nCount)
{
  SEventTargetNames& Table = AccessNames();
  nCount = std::max(nCount, 1);
  for (int32_t nIndex = nCount; nIndex < Table.Names.GetSize(); ++nIndex)
    Table.Indices.Erase(Table.Names[nIndex]);
  Table.Names.RemoveRange(nCount, Table.Names.GetSize());
}
