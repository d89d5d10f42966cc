#pragma once
// Database scoped variables: a script value that names an item of a game
// database (an equipment type, a technology, an operation), either directly
// by its keyword or through a variable whose value is the item's key token
// times 1000:
//
//   archetype = infantry_equipment          the type itself
//   archetype = var:chosen_equipment        the type whose token the variable holds
//
// Keyword classes of triggers and effects hold one as a member and read it
// from their value token. Reading resolves the keyword when the database
// knows it. Otherwise the text is kept and the object is queued, and once
// all game data is loaded PostValidateScopedVariables (run first by
// ValidateScriptObjects, eventscope.h) resolves every queued object again:
// to the item, or else to a variable (CScopedVariable::Parse), which
// Resolve then evaluates in each scope.
//
// The three kinds differ in what they accept:
//
//   class                        plain name unknown when read    Resolve without item or variable
//   CEquipmentTypeVariable       logged, never resolved          the null equipment type
//   COperationVariable           logged, never resolved          null
//   CTechnologyTemplateVariable  queued; after loading a name    null
//                                still unknown is logged
//
// A variable value whose token names no item resolves to the database's null
// entry (equipment types, technologies) or null (operations). The message
// of an unknown name when read: "invalid database object for effect/trigger:
// <where> <text>. use var:var_name to explicitly use variables in
// effects/triggers", <where> being " file: <name> line: <n>" when read
// through a reader and empty otherwise (two blanks then stand before the
// text, as the message always had); after loading the same without
// "<where> ".
//
// Threads. Objects may be read and destroyed on loading threads: the queue
// is one process-wide list under one mutex, held by Queue, Dequeue and the
// whole post-validation pass, and an object leaves the queue before it is
// destroyed, so the pass never meets a destroyed object. Resolve reads only
// the object, the databases and the scope, from any thread.

#include "scoppedvariable.h"

#include "qor_core/qor_scopedptr.h"
#include "qor_core/text.h"

#include <cstdint>

class CEquipmentType;
class COperation;
class CReader;
class CTechnologyTemplate;
class LexerToken;

class CScopedVariableWithPostValidate
{
public:
  CScopedVariableWithPostValidate() = default;
  // The queue holds the object's address: it is not copied.
  CScopedVariableWithPostValidate(const CScopedVariableWithPostValidate&) = delete;
  CScopedVariableWithPostValidate& operator=(const CScopedVariableWithPostValidate&) = delete;
  // Leaves the queue. The concrete classes leave it already in their own
  // destructors, before the pass could call a PostValidate being destroyed.
  virtual ~CScopedVariableWithPostValidate();

  // The second resolution after loading; clears the text.
  virtual void PostValidate() = 0;

  // Enters the object into the post-validation queue, once.
  void Queue();
  // Takes the object out of the queue when it is in it; the last queued
  // object takes its place.
  void Dequeue();
  bool IsQueued() const;

  // The value text while the object waits for post-validation.
  const CString& GetText() const { return _sText; }
  // The variable the text became, or null.
  const CScopedVariable* GetVariable() const { return _pVariable.GetRaw(); }

  // The number of queued objects.
  static int32_t GetNumQueued();

protected:
  // The shared reading: a token whose id resolves (ResolveToken, only when
  // bDatabaseExists) is kept; otherwise the text is kept and queued when it
  // begins with "var:" or when bQueueAnyText, else logged with the reader's
  // location. False for a logged text.
  bool ReadToken(const LexerToken& Token, const CReader* pReader, bool bDatabaseExists, bool bQueueAnyText);
  // The shared post-validation: the text's keyword resolved, else the text
  // parsed into a new variable (for bAnyTextIsVariable any text, otherwise
  // only "var:" texts; another is logged and kept). The text is cleared
  // unless it was logged.
  void PostValidateText(bool bAnyTextIsVariable);
  // The token the variable's value in the scope names (value / 1000,
  // truncated); 0 without a variable or for a value that is no token.
  int32_t GetVariableToken(const CEventScope& Scope) const;

  // Looks the token up in the database and keeps a resolved entry (not the
  // null entry); true when it did.
  virtual bool ResolveToken(int32_t nToken) = 0;

private:
  friend void PostValidateScopedVariables();

  // The message with sMiddle before the text.
  void LogInvalidObject(const CString& sMiddle) const;

  bool _bQueued = false; // guarded by the queue's mutex
  CString _sText;
  TScopedPtr<CScopedVariable> _pVariable;
};

// An equipment type (equipmentdatabase.h).
class CEquipmentTypeVariable final : public CScopedVariableWithPostValidate
{
public:
  CEquipmentTypeVariable() = default;
  ~CEquipmentTypeVariable() override;

  // The type of the token's id when the equipment database knows it; else a
  // "var:" text is queued and any other text logged (false).
  bool ReadFromToken(const LexerToken& Token, const CReader* pReader);
  void PostValidate() override;
  // The type read; else the type the variable names in the scope; else the
  // null type.
  const CEquipmentType& Resolve(const CEventScope& Scope) const;

private:
  bool ResolveToken(int32_t nToken) override;

  const CEquipmentType* _pType = nullptr;
};

// An operation type (operatives/operationdatabase.h).
class COperationVariable final : public CScopedVariableWithPostValidate
{
public:
  COperationVariable() = default;
  ~COperationVariable() override;

  // As CEquipmentTypeVariable::ReadFromToken, in the operation database.
  bool Read(const LexerToken& Token, const CReader* pReader);
  void PostValidate() override;
  // The operation read; else the one the variable names in the scope; else
  // null.
  const COperation* Resolve(const CEventScope& Scope) const;

private:
  bool ResolveToken(int32_t nToken) override;

  const COperation* _pOperation = nullptr;
};

// A technology (technology/technologydatabase.h). Any text that is no known
// technology when read is queued: the technologies may be loaded after the
// script that names them.
class CTechnologyTemplateVariable final : public CScopedVariableWithPostValidate
{
public:
  CTechnologyTemplateVariable() = default;
  ~CTechnologyTemplateVariable() override;

  // The technology of the token's id when the database knows it; else the
  // text is queued. Always true.
  bool Read(const LexerToken& Token, const CReader* pReader);
  void PostValidate() override;
  // The technology read; else the one the variable names in the scope (the
  // null template for a token of none); else null.
  const CTechnologyTemplate* Resolve(const CEventScope& Scope) const;

private:
  bool ResolveToken(int32_t nToken) override;

  const CTechnologyTemplate* _pTechnology = nullptr;
};

// PostValidate of every queued object in queue order; the queue is emptied
// and its storage freed.
void PostValidateScopedVariables();

// Whether a value text names a database object rather than a variable
// ("var:..."), a scope keyword ("root", "prev", "this", "from", any case) or
// a country (a three-letter tag the country database or its tag selectors
// know). Any other text that is not three characters long does.
bool IsDatabaseObjectName(const CString& sText);
