#pragma once
// CCharacter: a person of the game (country leader, advisor, general,
// admiral, operative), a reference object named by its CID. Scopes and saved
// event targets hold characters by that id.
//
// A character owns the store of its script variables, bound to the
// unit-leader table of built-in variables (a unit leader's variables are its
// character's) and seeded with the hash of its id. A character that serves
// as a unit leader names that role (GetUnitLeaderRole).
//
// A character defined in script carries the token of its script name (0 for
// one made during play), by which script names it ("character = my_general").
//
// So far a character is its id, its name key, its token, its variables and
// its role; its roles as leader and advisor, traits and portraits join it
// with the characters subsystem.

#include "karvanelib/id.h"
#include "karvanelib/ref.h"

#include "qor_core/qor_scopedptr.h"
#include "qor_core/text.h"

#include <cstdint>

class CUnitLeader;
class CVariables;

class CCharacter : public CReferenceObject
{
public:
  // Registers the character under Id.
  explicit CCharacter(const CID& Id);
  ~CCharacter() override;

  // The localisation key of the name.
  const CString& GetName() const { return _sName; }
  void SetName(const CString& sName) { _sName = sName; }

  // The token id of the script name; 0 for none.
  int32_t GetToken() const { return _nToken; }
  void SetToken(int32_t nToken) { _nToken = nToken; }

  const CVariables& GetVariables() const;
  CVariables& AccessVariables();

  // Null when the character has no unit-leader role, or it is gone.
  CUnitLeader* GetUnitLeaderRole() const;
  // Null ends the role.
  void SetUnitLeaderRole(CUnitLeader* pLeader);

private:
  CString _sName;
  int32_t _nToken = 0;
  TScopedPtr<CVariables> _pVariables;
  CRef<CUnitLeader> _UnitLeaderRole;
};
