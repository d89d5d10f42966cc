#pragma once
// CMeanTimeToHappen ("MTTH"): a scripted quantity, a base value that
// modifiers scale and shift when their conditions hold in a scope. Events
// read it as the expected number of days before they fire; combat tactics,
// technologies and script values ("mtth:<name>", scoppedvariable.h) only ask
// for its value in a scope.
//
// CMeanTimeToHappenDatabase: the named MTTH definitions of the script data,
// found by the token id of their name.
//
//   CMeanTimeToHappenDatabase Database;
//   Database.Add(CLexer::FindOrAddDynamicToken("my_mtth"), new CMeanTimeToHappen(0));
//   const CMeanTimeToHappen* pMtth = Database.Find(nToken);   // null when unknown
//
// So far an MTTH is its scope type and its base (1.0 by default, not saved:
// it is script data). Its modifiers (conditions with a factor and an added
// amount), its script reading and the chance per check join it with the
// events subsystem, which builds them on the trigger base; the database's
// loading comes with them.
//
// Values are read from any thread; definitions are made while script data
// loads and not changed afterwards.

#include "gameitemdatabase.h"

#include "qor_parser/persistent.h"

#include "qor_core/fixed.h"
#include "qor_core/qor_robin_hood_table.h"
#include "qor_core/qor_scopedptr.h"

#include <cstdint>

class CEventScope;

class CMeanTimeToHappen : public CPersistent
{
public:
  // Base 1.0; the modifiers' conditions are for scopes of the type mask.
  explicit CMeanTimeToHappen(int32_t nScopeType);

  int32_t GetScopeType() const { return _nScopeType; }
  CFixedPoint GetBase() const { return _Base; }
  void SetBase(CFixedPoint Base) { _Base = Base; }

  // The value in a scope: the base, unclamped.
  CFixedPoint Calculate(const CEventScope& Scope) const;

private:
  int32_t _nScopeType;
  CFixedPoint _Base;
};

class CMeanTimeToHappenDatabase : public TGameItemDatabase<CMeanTimeToHappenDatabase>
{
public:
  CMeanTimeToHappenDatabase();
  ~CMeanTimeToHappenDatabase();

  // Takes the definition over under the token; a token given again replaces
  // the definition it had.
  void Add(int32_t nToken, CMeanTimeToHappen* pMeanTimeToHappen);
  // Null for a token no definition has.
  const CMeanTimeToHappen* Find(int32_t nToken) const;

private:
  CQorRobinHoodTable<int32_t, TScopedPtr<CMeanTimeToHappen>> _Definitions;
};
