#pragma once
// Tweakables: named switches and numbers of the program that the developer
// console reads and changes at run time ("Audio.Debug", "Mesh.Wireframe").
//
// A module publishes one of its globals by declaring a static
// CTweakableRegistrar next to it:
//
//   bool g_bMeshWireframe = false;
//   static CTweakableRegistrar s_MeshWireframe("Mesh.Wireframe", 0, &g_bMeshWireframe);
//
// Every tweakable lands in one process-wide registry (GetTweakables), in
// registration order, and lives until the process ends. The console command
// manager falls back to the registry when a typed word names no command and
// runs the tweakable's own action with the words that followed it.
//
// Registration runs in static initialisers, before the entry function, on
// the thread that runs them; the console actions run on the main thread.
// Nothing here is locked.
//
// Two vocabularies on purpose: the console action of a bool knows "true",
// "1", "false" and "0" only (any other word leaves the value alone), while
// SetFromString, used for preset values, takes "0", "false" and "no" as false
// and every other text as true.

#include "qor_core/qor_robin_hood_table.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>

// The answer of every console action: commands and tweakables alike.
struct SConsoleCommandResult
{
  bool _bSuccess = false;
  CString _Message;
};

enum class ETweakableType : int32_t
{
  Bool = 0,
  Float = 1,
  Integer = 2,
  Alias = 3,
  Custom = 4,
};

// "bool", "float", "integer", "alias", "custom"; "<unknown>" for any other
// value. The documentation of the console writes these.
const char* GetTweakableTypeName(ETweakableType eType);

// Bit 0 of a tweakable's flags: it may be used while the console runs
// restricted (release builds).
constexpr int32_t TWEAKABLE_AVAILABLE_IN_RELEASE = 1;

class CTweakable;

// Console action of a tweakable: the words after its name, and the tweakable.
using TweakableAction = SConsoleCommandResult (*)(const CQorArray<CString>& Arguments, CTweakable* pTweakable);

class CTweakable
{
public:
  CTweakable(TweakableAction pAction, void* pValue, const char* pszName, const char* pszLabel,
             const char* pszDescription, int32_t nFlags);
  virtual ~CTweakable() = default;
  CTweakable(const CTweakable&) = delete;
  CTweakable& operator=(const CTweakable&) = delete;

  // The base answers an empty text, ignores the text and is Custom.
  virtual CString GetValueText() const;
  virtual void SetFromString(const CString& sValue);
  virtual ETweakableType GetType() const;

  SConsoleCommandResult RunAction(const CQorArray<CString>& Arguments);

  TweakableAction GetAction() const { return _pAction; }
  void* GetValuePointer() const { return _pValue; }
  const CString& GetName() const { return _Name; }
  const CString& GetLabel() const { return _Label; }
  const CString& GetDescription() const { return _Description; }
  int32_t GetFlags() const { return _nFlags; }
  bool IsAvailableInRelease() const { return (_nFlags & TWEAKABLE_AVAILABLE_IN_RELEASE) != 0; }

protected:
  // A second registration of the same name rewrites the first one's texts,
  // flags and variable (see AddTweakableBool).
  void Redefine(void* pValue, const char* pszName, const char* pszLabel, const char* pszDescription, int32_t nFlags);

private:
  TweakableAction _pAction;
  void* _pValue;
  CString _Name;
  CString _Label;
  CString _Description;
  int32_t _nFlags;
};

class CTweakableBool : public CTweakable
{
public:
  CTweakableBool(const char* pszName, int32_t nFlags, bool* pbValue, const char* pszLabel, const char* pszDescription);

  // GetValueText is the base's (empty): the console reports a bool through
  // its action's "Enabled"/"Disabled" instead.
  void SetFromString(const CString& sValue) override;
  ETweakableType GetType() const override { return ETweakableType::Bool; }

  bool* GetBoolPointer() const { return _pbValue; }
  void Redefine(bool* pbValue, const char* pszName, const char* pszLabel, const char* pszDescription, int32_t nFlags);

private:
  bool* _pbValue;
};

class CTweakableInt : public CTweakable
{
public:
  CTweakableInt(const char* pszName, int32_t nFlags, int32_t* pnValue, int32_t nMin, int32_t nMax,
                const char* pszLabel, const char* pszDescription);

  CString GetValueText() const override;
  // The text's leading decimal integer as atoi reads it (0 when there is
  // none; beyond the 32-bit range it saturates).
  void SetFromString(const CString& sValue) override;
  ETweakableType GetType() const override { return ETweakableType::Integer; }

  int32_t* GetIntPointer() const { return _pnValue; }
  // The bounds are kept for a host's slider; nothing here applies them.
  int32_t GetMin() const { return _nMin; }
  int32_t GetMax() const { return _nMax; }
  void Redefine(int32_t* pnValue, int32_t nMin, int32_t nMax, const char* pszName, const char* pszLabel,
                const char* pszDescription, int32_t nFlags);

private:
  int32_t* _pnValue;
  int32_t _nMin;
  int32_t _nMax;
};

// One static per console variable; it registers with empty label and
// description.
class CTweakableRegistrar
{
public:
  CTweakableRegistrar(const char* pszName, int32_t nFlags, bool* pbValue);
  CTweakableRegistrar(const char* pszName, int32_t nFlags, int32_t* pnValue, int32_t nMin, int32_t nMax);
};

// A name already registered (compared without regard to ASCII case) is
// rewritten in place with the new name, texts, flags and variable; otherwise
// a new tweakable is registered. A name registered before as the other kind
// is reported and left as it was: the other kind's action would write the
// wrong size through the new variable.
void AddTweakableBool(const char* pszName, int32_t nFlags, bool* pbValue, const char* pszLabel,
                      const char* pszDescription);
void AddTweakableInt(const char* pszName, int32_t nFlags, int32_t* pnValue, int32_t nMin, int32_t nMax,
                     const char* pszLabel, const char* pszDescription);

// Takes ownership. A preset stored under the lower-cased name becomes the
// tweakable's starting value; then it is appended to the registry.
void RegisterTweakable(CTweakable* pTweakable);

// The first tweakable whose name equals sName without regard to ASCII case.
CTweakable* FindTweakable(const CString& sName);

using CTweakablePresets = CQorRobinHoodTable<CString, CString>;

// Both created on first use and never destroyed. Preset keys are lower case.
CQorArray<CTweakable*>& GetTweakables();
CTweakablePresets& GetTweakablePresets();

SConsoleCommandResult TweakableBoolAction(const CQorArray<CString>& Arguments, CTweakable* pTweakable);
SConsoleCommandResult TweakableIntAction(const CQorArray<CString>& Arguments, CTweakable* pTweakable);
