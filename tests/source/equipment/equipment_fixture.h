#pragma once
// The equipment tests' world: the databases equipment definitions read
// against, made fresh for one test, and a test condition for level gates.
//
//   SEquipmentWorld World;                  // terrain, resources, equipment
//   World.ReadUpgrades("upgrades = { gun = { max_level = 3 } }");
//   const CEquipmentUpgrade& Gun = World.Upgrade("gun");
//   World.ReadFile("equipments = { rifle = { is_archetype = yes } }");
//   World.Complete();                       // the completion after loading
//   const CEquipmentType& Rifle = World.Type("rifle");
//
// Terrain types: plains 1, forest 2, jungle 3. Strategic resources: steel 1,
// tungsten 2, oil 3, rubber 4.
//
// The condition "equipment_test_country_is = GER" holds in a scope whose
// country has that tag text; its tooltip line is "country is GER\n" ("not
// ..." negated).

#include "equipment/equipment.h"
#include "equipment/equipmentdatabase.h"
#include "equipment/equipmentmodule.h"
#include "equipment/equipmentupgrade.h"
#include "eventscope.h"
#include "modifier.h"
#include "strategicresource.h"
#include "terraintype.h"
#include "triggers/trigger.h"

#include "qor_parser/lexer.h"
#include "qor_parser/script_fixture.h"
#include "qor_parser/tokennames.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <memory>
#include <string>
#include <vector>

namespace NEquipmentTest
{
class CCountryIsTrigger : public CTrigger
{
public:
  bool Read(CReader& Reader, int32_t /*nScopeType*/) override
  {
    if (Reader.RefuseBlockValue())
      return false;
    _sTag = Reader.GetRight().GetString();
    return true;
  }
  bool EvaluateActual(const CEventScope& Scope) const override
  {
    return Scope.GetCountryTag().GetTagText() == _sTag;
  }
  CString GetOwnDesc(const CEventScope& /*Scope*/, bool bNegated, int32_t /*nIndent*/) const override
  {
    return CString(bNegated ? "not " : "") + "country is " + _sTag + "\n";
  }
  int32_t GetSupportedScopes() const override { return 0; }
  int32_t GetSupportedTargets() const override { return SUPPORTED_TARGET_NONE; }

private:
  CString _sTag;
};

inline void RegisterTestTriggers()
{
  static const bool s_bRegistered = [] {
    BuildStaticTokenTable();
    return RegisterTrigger<CCountryIsTrigger>(CTokenNames::FindOrAddDynamicToken("equipment_test_country_is"),
                                              "true when the scope's country has the tag");
  }();
  (void)s_bRegistered;
}

template <typename T>
class CDefineOverride
{
public:
  CDefineOverride(T& Define, T Value) : _Define(Define), _Old(Define) { _Define = Value; }
  ~CDefineOverride() { _Define = _Old; }
  CDefineOverride(const CDefineOverride&) = delete;
  CDefineOverride& operator=(const CDefineOverride&) = delete;

private:
  T& _Define;
  T _Old;
};

// The token of a word, made when new.
inline int32_t Token(const char* pszWord)
{
  return CTokenNames::FindOrAddDynamicToken(pszWord);
}

inline CFixedPoint Fixed(int32_t nRaw)
{
  return CFixedPoint::FromRaw(nRaw);
}

struct SEquipmentWorld
{
  SEquipmentWorld()
  {
    BuildStaticTokenTable();
    RegisterTestTriggers();
    RegisterModifierDefinitions();
    for (const char* pszName : {"plains", "forest", "jungle"})
      Terrain.AddTerrainType(pszName);
    int32_t nFrame = 0;
    for (const char* pszName : {"steel", "tungsten", "oil", "rubber"})
      Resources.AddResource(pszName, CTokenNames::FindOrAddDynamicToken(pszName), nFrame++);
    pEquipment = std::make_unique<CEquipmentDatabase>();
  }

  // Reads the script's first statement, an "upgrades" block, into the
  // database; the texts of the checks raised meanwhile (each member's reader
  // errors arrive as one), then of the errors left in the reader.
  std::vector<std::string> ReadUpgrades(const std::string& sScript)
  {
    std::vector<std::string> Reports;
    CAssertCapture Capture;
    NScriptTest::CScript Script(sScript);
    REQUIRE(Script.Reader().ReadStatement(false));
    pEquipment->ReadUpgrades(Script.Reader());
    for (const SCapturedAssertion& Assertion : Capture.All())
      Reports.push_back(Assertion.sText);
    for (const std::string& sError : Script.Errors())
      Reports.push_back(sError);
    Script.Reader().ClearErrors();
    return Reports;
  }

  // Reads a whole equipment file (any top-level blocks) into the database:
  // the checks raised meanwhile, then the lines logged (the reader's errors
  // among them, as the file reader logs them).
  std::vector<std::string> ReadFile(const std::string& sScript)
  {
    return Record([&] {
      NScriptTest::CScript Script(sScript);
      pEquipment->ReadEquipmentFile(Script.Reader(), "test.txt");
    });
  }

  // The completion after loading, recorded as ReadFile records.
  std::vector<std::string> Complete()
  {
    return Record([&] { pEquipment->CompleteLoading(); });
  }

  template <typename TRun>
  static std::vector<std::string> Record(TRun&& Run)
  {
    std::vector<std::string> Reports;
    CAssertCapture Capture;
    NScriptTest::SLogRecorder Log;
    Run();
    for (const SCapturedAssertion& Assertion : Capture.All())
      Reports.push_back(Assertion.sText);
    for (const std::string& sLine : Log.Lines())
      Reports.push_back(sLine);
    return Reports;
  }

  const CEquipmentType& Type(const char* pszName) const { return pEquipment->FindType(CString(pszName)); }
  const CEquipmentModule& Module(const char* pszName) const { return pEquipment->FindModule(CString(pszName)); }

  const CEquipmentUpgrade& Upgrade(const char* pszName) const
  {
    return pEquipment->FindUpgradeByName(pszName);
  }

  const CStrategicResource& Resource(const char* pszName) const { return Resources.GetByName(pszName); }

  // Declared first: destroyed after the equipment that reads them.
  CTerrainDatabase Terrain;
  CStrategicResourceDatabase Resources;
  std::unique_ptr<CEquipmentDatabase> pEquipment;
};

inline bool Mentions(const std::vector<std::string>& Reports, const std::string& sText)
{
  for (const std::string& sReport : Reports)
    if (sReport.find(sText) != std::string::npos)
      return true;
  return false;
}
} // namespace NEquipmentTest
