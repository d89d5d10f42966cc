// Byte order of the file-system layer: conversions between little- or
// big-endian data and the host order, and typed reads and writes through file
// handles. The host is little-endian, so the LE swaps are identities; signed
// forms share the unsigned ones' bytes.

#include "qor_core/physfs/physfs.h"

#include "qor_core/physfs/physfs_internal.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "the file-system layer assumes a little-endian host");

namespace NPhysfsByteOrder
{

PHYSFS_uint16 Reverse16(PHYSFS_uint16 nValue)
{
  return static_cast<PHYSFS_uint16>((nValue << 8) | (nValue >> 8));
}

PHYSFS_uint32 Reverse32(PHYSFS_uint32 nValue)
{
  return (nValue << 24) | ((nValue << 8) & 0x00FF0000u) | ((nValue >> 8) & 0x0000FF00u) | (nValue >> 24);
}

PHYSFS_uint64 Reverse64(PHYSFS_uint64 nValue)
{
  const PHYSFS_uint64 nLow = Reverse32(static_cast<PHYSFS_uint32>(nValue));
  const PHYSFS_uint64 nHigh = Reverse32(static_cast<PHYSFS_uint32>(nValue >> 32));
  return (nLow << 32) | nHigh;
}

// Reads sizeof(T) bytes and converts them with Swap. A null destination sets
// code 9; a short read gives 0 and keeps the read's own code; the destination
// is written only on success.
template <typename T>
int ReadSwapped(PHYSFS_File* pFile, T* pValue, T (*Swap)(T))
{
  if (pValue == nullptr)
  {
    SetThreadErrorCode(PHYSFS_ERR_INVALID_ARGUMENT);
    return 0;
  }
  T nRaw;
  if (PHYSFS_readBytes(pFile, &nRaw, sizeof(T)) != static_cast<PHYSFS_sint64>(sizeof(T)))
    return 0;
  *pValue = Swap(nRaw);
  return 1;
}

template <typename T>
int WriteSwapped(PHYSFS_File* pFile, T nValue, T (*Swap)(T))
{
  const T nRaw = Swap(nValue);
  return PHYSFS_writeBytes(pFile, &nRaw, sizeof(T)) == static_cast<PHYSFS_sint64>(sizeof(T)) ? 1 : 0;
}

} // namespace NPhysfsByteOrder

PHYSFS_uint16 PHYSFS_swapULE16(PHYSFS_uint16 val)
{
  return val;
}

PHYSFS_sint16 PHYSFS_swapSLE16(PHYSFS_sint16 val)
{
  return val;
}

PHYSFS_uint32 PHYSFS_swapULE32(PHYSFS_uint32 val)
{
  return val;
}

PHYSFS_sint32 PHYSFS_swapSLE32(PHYSFS_sint32 val)
{
  return val;
}

PHYSFS_uint64 PHYSFS_swapULE64(PHYSFS_uint64 val)
{
  return val;
}

PHYSFS_sint64 PHYSFS_swapSLE64(PHYSFS_sint64 val)
{
  return val;
}

PHYSFS_uint16 PHYSFS_swapUBE16(PHYSFS_uint16 val)
{
  return NPhysfsByteOrder::Reverse16(val);
}

PHYSFS_sint16 PHYSFS_swapSBE16(PHYSFS_sint16 val)
{
  return static_cast<PHYSFS_sint16>(NPhysfsByteOrder::Reverse16(static_cast<PHYSFS_uint16>(val)));
}

PHYSFS_uint32 PHYSFS_swapUBE32(PHYSFS_uint32 val)
{
  return NPhysfsByteOrder::Reverse32(val);
}

PHYSFS_sint32 PHYSFS_swapSBE32(PHYSFS_sint32 val)
{
  return static_cast<PHYSFS_sint32>(NPhysfsByteOrder::Reverse32(static_cast<PHYSFS_uint32>(val)));
}

PHYSFS_uint64 PHYSFS_swapUBE64(PHYSFS_uint64 val)
{
  return NPhysfsByteOrder::Reverse64(val);
}

PHYSFS_sint64 PHYSFS_swapSBE64(PHYSFS_sint64 val)
{
  return static_cast<PHYSFS_sint64>(NPhysfsByteOrder::Reverse64(static_cast<PHYSFS_uint64>(val)));
}

int PHYSFS_readSLE16(PHYSFS_File* file, PHYSFS_sint16* val)
{
  return NPhysfsByteOrder::ReadSwapped(file, val, PHYSFS_swapSLE16);
}

int PHYSFS_readULE16(PHYSFS_File* file, PHYSFS_uint16* val)
{
  return NPhysfsByteOrder::ReadSwapped(file, val, PHYSFS_swapULE16);
}

int PHYSFS_readSBE16(PHYSFS_File* file, PHYSFS_sint16* val)
{
  return NPhysfsByteOrder::ReadSwapped(file, val, PHYSFS_swapSBE16);
}

int PHYSFS_readUBE16(PHYSFS_File* file, PHYSFS_uint16* val)
{
  return NPhysfsByteOrder::ReadSwapped(file, val, PHYSFS_swapUBE16);
}

int PHYSFS_readSLE32(PHYSFS_File* file, PHYSFS_sint32* val)
{
  return NPhysfsByteOrder::ReadSwapped(file, val, PHYSFS_swapSLE32);
}

int PHYSFS_readULE32(PHYSFS_File* file, PHYSFS_uint32* val)
{
  return NPhysfsByteOrder::ReadSwapped(file, val, PHYSFS_swapULE32);
}

int PHYSFS_readSBE32(PHYSFS_File* file, PHYSFS_sint32* val)
{
  return NPhysfsByteOrder::ReadSwapped(file, val, PHYSFS_swapSBE32);
}

int PHYSFS_readUBE32(PHYSFS_File* file, PHYSFS_uint32* val)
{
  return NPhysfsByteOrder::ReadSwapped(file, val, PHYSFS_swapUBE32);
}

int PHYSFS_readSLE64(PHYSFS_File* file, PHYSFS_sint64* val)
{
  return NPhysfsByteOrder::ReadSwapped(file, val, PHYSFS_swapSLE64);
}

int PHYSFS_readULE64(PHYSFS_File* file, PHYSFS_uint64* val)
{
  return NPhysfsByteOrder::ReadSwapped(file, val, PHYSFS_swapULE64);
}

int PHYSFS_readSBE64(PHYSFS_File* file, PHYSFS_sint64* val)
{
  return NPhysfsByteOrder::ReadSwapped(file, val, PHYSFS_swapSBE64);
}

int PHYSFS_readUBE64(PHYSFS_File* file, PHYSFS_uint64* val)
{
  return NPhysfsByteOrder::ReadSwapped(file, val, PHYSFS_swapUBE64);
}

int PHYSFS_writeSLE16(PHYSFS_File* file, PHYSFS_sint16 val)
{
  return NPhysfsByteOrder::WriteSwapped(file, val, PHYSFS_swapSLE16);
}

int PHYSFS_writeULE16(PHYSFS_File* file, PHYSFS_uint16 val)
{
  return NPhysfsByteOrder::WriteSwapped(file, val, PHYSFS_swapULE16);
}

int PHYSFS_writeSBE16(PHYSFS_File* file, PHYSFS_sint16 val)
{
  return NPhysfsByteOrder::WriteSwapped(file, val, PHYSFS_swapSBE16);
}

int PHYSFS_writeUBE16(PHYSFS_File* file, PHYSFS_uint16 val)
{
  return NPhysfsByteOrder::WriteSwapped(file, val, PHYSFS_swapUBE16);
}

int PHYSFS_writeSLE32(PHYSFS_File* file, PHYSFS_sint32 val)
{
  return NPhysfsByteOrder::WriteSwapped(file, val, PHYSFS_swapSLE32);
}

int PHYSFS_writeULE32(PHYSFS_File* file, PHYSFS_uint32 val)
{
  return NPhysfsByteOrder::WriteSwapped(file, val, PHYSFS_swapULE32);
}

int PHYSFS_writeSBE32(PHYSFS_File* file, PHYSFS_sint32 val)
{
  return NPhysfsByteOrder::WriteSwapped(file, val, PHYSFS_swapSBE32);
}

int PHYSFS_writeUBE32(PHYSFS_File* file, PHYSFS_uint32 val)
{
  return NPhysfsByteOrder::WriteSwapped(file, val, PHYSFS_swapUBE32);
}

int PHYSFS_writeSLE64(PHYSFS_File* file, PHYSFS_sint64 val)
{
  return NPhysfsByteOrder::WriteSwapped(file, val, PHYSFS_swapSLE64);
}

int PHYSFS_writeULE64(PHYSFS_File* file, PHYSFS_uint64 val)
{
  return NPhysfsByteOrder::WriteSwapped(file, val, PHYSFS_swapULE64);
}

int PHYSFS_writeSBE64(PHYSFS_File* file, PHYSFS_sint64 val)
{
  return NPhysfsByteOrder::WriteSwapped(file, val, PHYSFS_swapSBE64);
}

int PHYSFS_writeUBE64(PHYSFS_File* file, PHYSFS_uint64 val)
{
  return NPhysfsByteOrder::WriteSwapped(file, val, PHYSFS_swapUBE64);
}
