#include "karvanelib/oos_checks.h"

#include "karvanelib/random.h"
#include "qor_parser/reader.h"
#include "qor_parser/writer.h"
#include "tavo_tokens.h"

#include "qor_core/file.h"
#include "qor_core/log.h"
#include "qor_core/qorarray.h"
#include "qor_core/qor_scopedptr.h"
#include "qor_core/virtualfilesystem.h"
#include "qor_core/virtualfilesystem_physfs.h"

#include <atomic>
#include <cstdio>

namespace
{
std::atomic<bool> s_bHardOutOfSync{false};
std::atomic<bool> s_bLogChecksumMembers{false};
} // namespace

void SMultiplayerDebugSettings::ReadMember(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _hardoos_setting_:
    Reader.ReadBool(_bHardOutOfSync);
    break;
  case _log_checksum_members_setting_:
    Reader.ReadBool(_bLogChecksumMembers);
    break;
  case _random_log_setting_:
    Reader.ReadBool(_bRandomLog);
    break;
  case _hotjoin_log_setting_:
    Reader.ReadBool(_bHotJoinLog);
    break;
  case _cache_random_setting_:
    Reader.ReadBool(_bCacheRandom);
    break;
  default:
    Reader.UnexpectedToken();
    break;
  }
}

void SMultiplayerDebugSettings::Write(CWriter& Writer)
{
  Writer.BeginBlock();
  Writer.WriteBool(_hardoos_setting_, _bHardOutOfSync);
  Writer.WriteBool(_log_checksum_members_setting_, _bLogChecksumMembers);
  Writer.WriteBool(_hotjoin_log_setting_, _bHotJoinLog);
  Writer.WriteBool(_random_log_setting_, _bRandomLog);
  Writer.WriteBool(_cache_random_setting_, _bCacheRandom);
  Writer.EndBlock();
}

void SMultiplayerDebugSettings::Apply() const
{
  SetHardOutOfSync(_bHardOutOfSync);
  SetLogChecksumMembers(_bLogChecksumMembers);
  DisableRandomLog();
  SetRandomLog(_bRandomLog);
  if (_bHotJoinLog)
    EnableRandomLog();
  SetCacheRandom(_bCacheRandom);
}

bool IsHardOutOfSyncEnabled() { return s_bHardOutOfSync.load(std::memory_order_relaxed); }

void SetHardOutOfSync(bool bOn) { s_bHardOutOfSync = bOn; }

bool IsLogChecksumMembersEnabled() { return s_bLogChecksumMembers.load(std::memory_order_relaxed); }

void SetLogChecksumMembers(bool bOn) { s_bLogChecksumMembers = bOn; }

bool IsAnyMultiplayerDebugSettingOn()
{
  return IsHardOutOfSyncEnabled() || IsLogChecksumMembersEnabled() || IsRandomLogEnabled() || IsHotJoinLogEnabled() ||
         IsCacheRandomEnabled();
}

void AppendMultiplayerDebugLetters(CString& sText)
{
  if (IsRandomLogEnabled())
    sText += "R";
  if (IsCacheRandomEnabled())
    sText += "r";
  if (IsHotJoinLogEnabled())
    sText += "j";
  if (IsHardOutOfSyncEnabled())
    sText += "h";
  if (IsLogChecksumMembersEnabled())
    sText += "m";
}

CString GetChecksumMemberLogName(const CString& sPrefix, const CString& sSuffix)
{
  return CString("logs/") + sPrefix + CString("cksm_members") + sSuffix + CString(".log");
}

CString GetChecksumMemberLogGenerationName(const CString& sPrefix, int32_t nGeneration, const CString& sSuffix)
{
  return CString("logs/") + sPrefix + CString("cksm_members_") + CString::FromInt(nGeneration) + sSuffix +
         CString(".log");
}

CArchiveFile* OpenChecksumMemberLog(const CString& sPrefix, const CString& sSuffix)
{
  const CString sCurrent = GetChecksumMemberLogName(sPrefix, sSuffix);
  if (VFSExists(sCurrent))
  {
    // The current name, then the generations up to and including the first
    // one that does not exist yet (the free place the shift moves into).
    CQorArray<CString> Names;
    Names.PushBack(sCurrent);
    for (int32_t i = 0; i < CHECKSUM_MEMBER_LOG_GENERATIONS; ++i)
    {
      Names.PushBack(GetChecksumMemberLogGenerationName(sPrefix, i, sSuffix));
      if (!VFSExists(Names[Names.GetSize() - 1]))
        break;
    }
    if (Names.GetSize() >= CHECKSUM_MEMBER_LOG_GENERATIONS && VFSExists(Names[Names.GetSize() - 1]))
      VFSDelete(Names[Names.GetSize() - 1]);
    for (int32_t i = Names.GetSize() - 2; i >= 0; --i)
      VFSRename(Names[i], Names[i + 1]);
  }
  try
  {
    return new CArchiveFile(sCurrent, 0, 1);
  }
  catch (const CFileException&)
  {
    return nullptr;
  }
}

void WriteChecksumMemberLog(CPersistent& Object, const CString& sPrefix, const CString& sSuffix)
{
  TScopedPtr<CArchiveFile> pFile(OpenChecksumMemberLog(sPrefix, sSuffix));
  if (!pFile || !pFile->IsValid())
  {
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR),
                 "Unable to log checksumed members: failed to create the desired file");
    return;
  }
  CWriter Writer(pFile.Get(), false);
  Writer.SetChecksumWriter(true);
  Writer.SetLevel(-1);
  Object.Write(Writer);
}
