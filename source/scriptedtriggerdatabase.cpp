#include "scriptedtriggerdatabase.h"

#include <cctype>

CScriptedTriggerDefinition::CScriptedTriggerDefinition(const CString& sName) : _sName(sName)
{
}

bool CScriptedTriggerDefinition::Read(CReader& Reader, int32_t nScopeType)
{
  // The body counts from its end on: while it is read the definition's own
  // name is unknown to it, so definitions never refer to each other in a
  // loop and evaluating one always ends.
  const bool bRead = CAndTrigger::Read(Reader, nScopeType);
  _bHasBody = true;
  return bRead;
}

CScriptedTriggerDatabase::CScriptedTriggerDatabase() = default;

CScriptedTriggerDatabase::~CScriptedTriggerDatabase() = default;

size_t CScriptedTriggerDatabase::SNoCaseHash::operator()(const CString& sName) const
{
  // FNV-1 over the lower-case bytes.
  uint32_t nHash = 0x811C9DC5u;
  for (const char c : sName.GetStdString())
    nHash = (nHash * 0x01000193u) ^ static_cast<uint32_t>(std::tolower(static_cast<unsigned char>(c)));
  return nHash;
}

CScriptedTriggerDefinition* CScriptedTriggerDatabase::AddDefinition(const CString& sName)
{
  const auto It = _ByName.find(sName);
  if (It != _ByName.end())
    return _Definitions[It->second].get();
  _ByName.emplace(sName, _Definitions.GetSize());
  _Definitions.PushBack(std::make_unique<CScriptedTriggerDefinition>(sName));
  return _Definitions.GetTailData().get();
}

const CScriptedTriggerDefinition* CScriptedTriggerDatabase::GetItemByName(const CString& sName) const
{
  const auto It = _ByName.find(sName);
  return It == _ByName.end() ? nullptr : _Definitions[It->second].get();
}
