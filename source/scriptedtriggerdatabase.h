#pragma once
// CScriptedTriggerDatabase: the named triggers that script defines once and
// names wherever a trigger may stand ("is_major_power = yes"), each a
// CScriptedTriggerDefinition: an AND block with a name.
//
// A name is entered first and its body read later. A trigger block refers
// only to a definition that has a body (triggers/scriptedtrigger.h), and a
// body counts from the end of its reading on, so a definition names only
// those read before it: no definition refers to itself, directly or through
// others, and evaluating one always ends. Names compare without regard to
// case. The database is a game item database (gameitemdatabase.h): one
// instance, made and filled on the main thread while the game loads, read
// from any thread afterwards.
//
//   CScriptedTriggerDatabase Database;
//   CScriptedTriggerDefinition* pDefinition = Database.AddDefinition("is_big");
//   pDefinition->Read(Reader, 0);                // the body: "{ ... }"
//   Database.GetItemByName("IS_BIG");            // pDefinition
//
// So far the database holds what reading and referring need; reading the
// files of scripted triggers comes with the game's database loading.

#include "gameitemdatabase.h"
#include "triggers/logicaltriggers.h"

#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

class CScriptedTriggerDefinition : public CAndTrigger
{
public:
  explicit CScriptedTriggerDefinition(const CString& sName);

  // The scripted trigger's name.
  const char* GetName() const override { return _sName.c_str(); }
  // Reads the body; the definition has one once it is read.
  bool Read(CReader& Reader, int32_t nScopeType) override;
  bool HasBody() const { return _bHasBody; }

private:
  CString _sName;
  bool _bHasBody = false;
};

class CScriptedTriggerDatabase : public TGameItemDatabase<CScriptedTriggerDatabase>
{
public:
  CScriptedTriggerDatabase();
  ~CScriptedTriggerDatabase();

  // The definition of the name, entered without a body when it is new.
  CScriptedTriggerDefinition* AddDefinition(const CString& sName);
  // The definition of the name, case ignored, or null.
  const CScriptedTriggerDefinition* GetItemByName(const CString& sName) const;
  int32_t GetNumDefinitions() const { return _Definitions.GetSize(); }

private:
  struct SNoCaseHash
  {
    size_t operator()(const CString& sName) const;
  };
  struct SNoCaseEqual
  {
    bool operator()(const CString& sLeft, const CString& sRight) const { return sLeft.EqualsNoCase(sRight); }
  };

  CQorArray<std::unique_ptr<CScriptedTriggerDefinition>> _Definitions;
  std::unordered_map<CString, int32_t, SNoCaseHash, SNoCaseEqual> _ByName; // index into _Definitions
};
