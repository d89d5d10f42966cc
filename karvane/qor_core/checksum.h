#pragma once
// CChecksum: the game's version checksum as peers exchange it.
//
// A record names what was summed and holds the data and executable checksums as
// texts. Its producer (outside the core) feeds the two digests, writes the
// texts and marks the record finalized; from then on it is only read. Peers
// compare records when a client joins, so comparing or reading an unfinalized
// record is reported.

#include "qor_core/md5.h"
#include "qor_core/text.h"

#include <cstdint>

class CChecksum
{
public:
  explicit CChecksum(const CString& sName);

  // Equal when data checksum, executable checksum and name are; the digests and
  // the two spare texts do not take part.
  bool operator==(const CChecksum& Other) const;

  const CString& GetDataChecksum() const;
  const CString& GetExecutableChecksum() const;
  // The name and the last four characters of the data checksum: "name (abcd)".
  CString GetDisplayString() const;

  const CString& GetName() const { return _sName; }
  bool IsFinalized() const { return _bFinalized; }
  void SetFinalized(bool bFinalized) { _bFinalized = bFinalized; }
  void SetDataChecksum(const CString& sChecksum) { _sDataChecksum = sChecksum; }
  void SetExecutableChecksum(const CString& sChecksum) { _sExecutableChecksum = sChecksum; }
  int32_t GetStoredValue() const { return _nStoredValue; }
  void SetStoredValue(int32_t nValue) { _nStoredValue = nValue; }
  MD5& GetDataDigest() { return _DataDigest; }
  MD5& GetExecutableDigest() { return _ExecutableDigest; }

private:
  int32_t _nStoredValue; // kept by the checksum file format, not used here
  MD5 _DataDigest;
  MD5 _ExecutableDigest;
  CString _sName;
  bool _bFinalized;
  CString _sDataChecksum;
  CString _sExecutableChecksum;
  CString _sSpare1;
  CString _sSpare2;
};
