#include "qor_parser/tweakables.h"

#include "qor_parser/enginetweakables.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <climits>
#include <string>
#include <vector>

// The registry is process-wide and never emptied: every name a test registers
// is its own ("Test.*"), and tests that change a value put it back.

namespace
{
bool s_bStaticSwitch = true;
int32_t s_nStaticNumber = 7;
CTweakableRegistrar s_StaticSwitch("Test.Static.Switch", TWEAKABLE_AVAILABLE_IN_RELEASE, &s_bStaticSwitch);
CTweakableRegistrar s_StaticNumber("Test.Static.Number", 0, &s_nStaticNumber, -5, 5);

CQorArray<CString> Words(std::initializer_list<const char*> Texts)
{
  CQorArray<CString> Array;
  for (const char* pszText : Texts)
    Array.PushBack(CString(pszText));
  return Array;
}

int32_t IndexOf(const char* pszName)
{
  const CQorArray<CTweakable*>& Tweakables = GetTweakables();
  for (int32_t i = 0; i < Tweakables.GetSize(); ++i)
  {
    if (Tweakables[i]->GetName() == CString(pszName))
      return i;
  }
  return -1;
}

template <typename T>
struct TRestore
{
  explicit TRestore(T& Value) : _Value(Value), _Saved(Value) {}
  ~TRestore() { _Value = _Saved; }
  T& _Value;
  T _Saved;
};
} // namespace

TEST_CASE("Static registrars list the engine's console variables and a module's own", "[tweakables]")
{
  struct SVariable
  {
    const char* pszName;
    ETweakableType eType;
    bool bRelease;
    const void* pValue;
    int32_t nDefault;
  };
  const SVariable aEngine[] = {
      {"ApplicationUtils.Update", ETweakableType::Bool, false, &g_bApplicationUtilsUpdate, 0},
      {"Audio.DebugMin", ETweakableType::Bool, false, &g_bAudioDebugMin, 1},
      {"Audio.DebugMax", ETweakableType::Bool, false, &g_bAudioDebugMax, 1},
      {"Audio.Debug.LevelsSampleRate", ETweakableType::Integer, false, &g_nAudioDebugLevelsSampleRate, 20},
      {"Audio.Debug.Levels", ETweakableType::Bool, false, &g_bAudioDebugLevels, 1},
      {"guibounds", ETweakableType::Bool, true, &g_bGuiBounds, 0},
      {"Normals", ETweakableType::Bool, false, &g_bDrawNormals, 0},
      {"BoundingVolumes", ETweakableType::Bool, false, &g_bDrawBoundingVolumes, 0},
      {"Collisions", ETweakableType::Bool, false, &g_bDrawCollisions, 0},
      {"Mesh.Names", ETweakableType::Bool, true, &g_bMeshNames, 0},
      {"Mesh.TextureNames", ETweakableType::Bool, true, &g_bMeshTextureNames, 0},
      {"GUI.Wireframe", ETweakableType::Bool, false, &g_bGuiWireframe, 0},
      {"Update.Particles", ETweakableType::Bool, false, &g_bUpdateParticles, 1},
      {"Update.Animations", ETweakableType::Bool, false, &g_bUpdateAnimations, 1},
      {"Mesh.Wireframe", ETweakableType::Bool, false, &g_bMeshWireframe, 0},
      {"Mesh.MipLevels", ETweakableType::Bool, false, &g_bMeshMipLevels, 0},
      {"Particle.Wireframe", ETweakableType::Bool, false, &g_bParticleWireframe, 0},
      {"Particle.UseRingbuffer", ETweakableType::Bool, false, &g_bParticleUseRingbuffer, 1},
      {"Particle.MipLevels", ETweakableType::Bool, false, &g_bParticleMipLevels, 0},
      {"Audio.Debug", ETweakableType::Bool, false, &g_bAudioDebug, 0},
      {"Audio.Debug.ExtendedRange", ETweakableType::Bool, false, &g_bAudioDebugExtendedRange, 0},
      {"Audio.Compressor", ETweakableType::Bool, false, &g_bAudioCompressor, 1},
  };

  int32_t nPrevious = -1;
  for (const SVariable& Variable : aEngine)
  {
    INFO(Variable.pszName);
    const int32_t nIndex = IndexOf(Variable.pszName);
    REQUIRE(nIndex >= 0);
    // One translation unit registers them in table order.
    CHECK(nIndex > nPrevious);
    nPrevious = nIndex;
    const CTweakable* pTweakable = GetTweakables()[nIndex];
    CHECK(pTweakable->GetType() == Variable.eType);
    CHECK(pTweakable->IsAvailableInRelease() == Variable.bRelease);
    CHECK(pTweakable->GetValuePointer() == Variable.pValue);
    CHECK(pTweakable->GetLabel().IsEmpty());
    CHECK(pTweakable->GetDescription().IsEmpty());
    if (Variable.eType == ETweakableType::Bool)
      CHECK(*static_cast<const bool*>(Variable.pValue) == (Variable.nDefault != 0));
    else
      CHECK(*static_cast<const int32_t*>(Variable.pValue) == Variable.nDefault);
  }
  const auto* pRate = static_cast<const CTweakableInt*>(FindTweakable(CString("Audio.Debug.LevelsSampleRate")));
  CHECK(pRate->GetMin() == -1000000);
  CHECK(pRate->GetMax() == 1000000);

  REQUIRE(IndexOf("Test.Static.Switch") >= 0);
  REQUIRE(IndexOf("Test.Static.Number") == IndexOf("Test.Static.Switch") + 1);
  const CTweakable* pSwitch = FindTweakable(CString("Test.Static.Switch"));
  CHECK(pSwitch->GetFlags() == TWEAKABLE_AVAILABLE_IN_RELEASE);
  CHECK(pSwitch->GetValuePointer() == &s_bStaticSwitch);
  CHECK(FindTweakable(CString("Test.Static.Number"))->GetValueText() == CString("7"));
}

TEST_CASE("FindTweakable ignores ASCII case and nothing else", "[tweakables]")
{
  const CTweakable* pAudioDebug = GetTweakables()[IndexOf("Audio.Debug")];
  struct SCase
  {
    const char* pszWord;
    bool bFound;
  };
  const SCase aCases[] = {
      {"Audio.Debug", true}, {"audio.debug", true}, {"AUDIO.DEBUG", true},   {"Audio.Debu", false},
      {"Audio.Debug ", false}, {"Audio_Debug", false}, {"", false},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszWord);
    CHECK(FindTweakable(CString(Case.pszWord)) == (Case.bFound ? pAudioDebug : nullptr));
  }
  // Case-insensitive all the way: "Audio.Debug.Levels" is not "Audio.Debug" plus a suffix.
  CHECK(FindTweakable(CString("audio.debug.levels"))->GetName() == CString("Audio.Debug.Levels"));
}

TEST_CASE("A bool tweakable takes preset texts and console words by different rules", "[tweakables]")
{
  bool bValue = false;
  CTweakableBool Switch("Test.Local.Switch", 0, &bValue, "", "");
  CHECK(Switch.GetType() == ETweakableType::Bool);
  // A bool's value text is the base's: empty.
  CHECK(Switch.GetValueText().IsEmpty());

  SECTION("SetFromString: 0, false and no are false, any other text true")
  {
    struct SCase
    {
      const char* pszText;
      bool bExpected;
    };
    const SCase aCases[] = {
        {"0", false},   {"false", false}, {"FALSE", false}, {"No", false},  {"1", true},     {"true", true},
        {"yes", true},  {"off", true},    {"", true},       {"00", true},   {"false ", true}, {"nope", true},
    };
    for (const SCase& Case : aCases)
    {
      INFO('"' << Case.pszText << '"');
      bValue = !Case.bExpected;
      Switch.SetFromString(CString(Case.pszText));
      CHECK(bValue == Case.bExpected);
    }
  }

  SECTION("The console action flips, sets or ignores, and reports")
  {
    struct SCase
    {
      bool bBefore;
      std::vector<const char*> Arguments;
      bool bAfter;
    };
    const SCase aCases[] = {
        {false, {}, true},           {true, {}, false},           {false, {"yes"}, false},
        {true, {"no"}, true},        {false, {"TRUE"}, true},     {false, {"1"}, true},
        {true, {"False"}, false},    {true, {"0"}, false},        {false, {"true", "0"}, true},
        {true, {""}, true},          {true, {"01"}, true},
    };
    for (const SCase& Case : aCases)
    {
      CQorArray<CString> Arguments;
      std::string sArguments;
      for (const char* pszWord : Case.Arguments)
      {
        Arguments.PushBack(CString(pszWord));
        sArguments += std::string(" '") + pszWord + "'";
      }
      INFO(Case.bBefore << sArguments);
      bValue = Case.bBefore;
      const SConsoleCommandResult Result = Switch.RunAction(Arguments);
      CHECK(bValue == Case.bAfter);
      CHECK(Result._bSuccess);
      CHECK(Result._Message == CString(Case.bAfter ? "[Test.Local.Switch] Enabled" : "[Test.Local.Switch] Disabled"));
    }
  }

  SECTION("Without a variable nothing is written")
  {
    CTweakableBool Unbound("Test.Local.Unbound", 0, nullptr, "", "");
    Unbound.SetFromString(CString("0"));
    CAssertCapture Capture;
    const SConsoleCommandResult Result = Unbound.RunAction(CQorArray<CString>());
    CHECK_FALSE(Result._bSuccess);
    CHECK(Capture.Count("pbValue") == 1);
  }
}

TEST_CASE("An int tweakable stores the leading number as typed, bounds or not", "[tweakables]")
{
  int32_t nValue = 20;
  CTweakableInt Number("Test.Local.Rate", 0, &nValue, -1000000, 1000000, "", "");
  CHECK(Number.GetType() == ETweakableType::Integer);

  struct SCase
  {
    const char* pszText;
    int32_t nExpected;
  };
  const SCase aCases[] = {
      {"5000000", 5000000},          {"-42", -42},
      {"  17abc", 17},               {"abc", 0},
      {"", 0},                       {"+3", 3},
      {"1.9", 1},                    {"99999999999999999999", INT32_MAX},
      {"-99999999999999999999", INT32_MIN},
  };

  SECTION("The console action")
  {
    for (const SCase& Case : aCases)
    {
      INFO('"' << Case.pszText << '"');
      nValue = 20;
      const SConsoleCommandResult Result = Number.RunAction(Words({Case.pszText, "99"}));
      CHECK(nValue == Case.nExpected);
      CHECK(Result._bSuccess);
      CHECK(Result._Message == "[ Test.Local.Rate ] Value " + CString::FromInt(Case.nExpected));
    }
    nValue = -3;
    const SConsoleCommandResult Result = Number.RunAction(CQorArray<CString>());
    CHECK(nValue == -3);
    CHECK(Result._Message == CString("[ Test.Local.Rate ] Value -3"));
  }

  SECTION("SetFromString and the value text")
  {
    for (const SCase& Case : aCases)
    {
      INFO('"' << Case.pszText << '"');
      Number.SetFromString(CString(Case.pszText));
      CHECK(nValue == Case.nExpected);
      CHECK(Number.GetValueText() == CString::FromInt(Case.nExpected));
    }
  }

  SECTION("Without a variable")
  {
    CTweakableInt Unbound("Test.Local.UnboundRate", 0, nullptr, 0, 1, "", "");
    Unbound.SetFromString(CString("5"));
    CHECK(Unbound.GetValueText().IsEmpty());
  }
}

TEST_CASE("Registering a name again rewrites the first registration", "[tweakables]")
{
  static bool s_bFirst = false;
  static bool s_bSecond = true;
  AddTweakableBool("Test.Twice", 0, &s_bFirst, "", "");
  const int32_t nCount = GetTweakables().GetSize();
  CTweakable* pTweakable = FindTweakable(CString("Test.Twice"));

  AddTweakableBool("TEST.twice", TWEAKABLE_AVAILABLE_IN_RELEASE, &s_bSecond, "Label", "Description");
  CHECK(GetTweakables().GetSize() == nCount);
  REQUIRE(FindTweakable(CString("test.twice")) == pTweakable);
  CHECK(pTweakable->GetName() == CString("TEST.twice"));
  CHECK(pTweakable->GetFlags() == TWEAKABLE_AVAILABLE_IN_RELEASE);
  CHECK(pTweakable->GetLabel() == CString("Label"));
  CHECK(pTweakable->GetDescription() == CString("Description"));
  CHECK(pTweakable->GetValuePointer() == &s_bSecond);
  pTweakable->RunAction(CQorArray<CString>());
  CHECK(s_bFirst == false);
  CHECK(s_bSecond == false);

  static int32_t s_nFirst = 1;
  static int32_t s_nSecond = 2;
  AddTweakableInt("Test.TwiceInt", 0, &s_nFirst, 0, 10, "", "");
  AddTweakableInt("Test.TwiceInt", 0, &s_nSecond, -4, 4, "", "");
  const auto* pInt = static_cast<const CTweakableInt*>(FindTweakable(CString("Test.TwiceInt")));
  CHECK(pInt->GetIntPointer() == &s_nSecond);
  CHECK(pInt->GetMin() == -4);
  CHECK(pInt->GetMax() == 4);
}

TEST_CASE("A name registered as the other kind is reported and kept as it was", "[tweakables]")
{
  static bool s_bSwitch = false;
  static int32_t s_nNumber = 5;
  AddTweakableBool("Test.Kind", 0, &s_bSwitch, "", "");
  const int32_t nCount = GetTweakables().GetSize();
  {
    CAssertCapture Capture;
    AddTweakableInt("Test.Kind", 1, &s_nNumber, 0, 9, "", "");
    CHECK(Capture.Count("pExisting->GetType() == ETweakableType::Integer") == 1);
  }
  CHECK(GetTweakables().GetSize() == nCount);
  CTweakable* pKind = FindTweakable(CString("Test.Kind"));
  CHECK(pKind->GetType() == ETweakableType::Bool);
  CHECK(pKind->GetValuePointer() == &s_bSwitch);
  CHECK(pKind->GetFlags() == 0);
  pKind->RunAction(CQorArray<CString>());
  CHECK(s_bSwitch == true);
  CHECK(s_nNumber == 5);
}

TEST_CASE("A preset under the lower-case name becomes the starting value", "[tweakables]")
{
  static bool s_bSwitch = true;
  static bool s_bMixedCaseKey = true;
  static int32_t s_nNumber = 20;
  CTweakablePresets& Presets = GetTweakablePresets();
  Presets.FindOrInsert(CString("test.preset.switch"), CString("no"));
  Presets.FindOrInsert(CString("Test.Preset.MixedKey"), CString("no"));
  Presets.FindOrInsert(CString("test.preset.number"), CString("-17"));

  AddTweakableBool("Test.Preset.Switch", 0, &s_bSwitch, "", "");
  AddTweakableBool("Test.Preset.MixedKey", 0, &s_bMixedCaseKey, "", "");
  CTweakableRegistrar Number("Test.Preset.Number", 0, &s_nNumber, 0, 10);
  CHECK(s_bSwitch == false);
  CHECK(s_bMixedCaseKey == true);
  CHECK(s_nNumber == -17);

  // Presets apply at registration only: a later registration of the same name
  // rewrites the tweakable but does not read the preset again.
  s_bSwitch = true;
  AddTweakableBool("Test.Preset.Switch", 0, &s_bSwitch, "", "");
  CHECK(s_bSwitch == true);
}

TEST_CASE("The preset table starts with eight buckets and a maximum load of one", "[tweakables]")
{
  const CTweakablePresets& Presets = GetTweakablePresets();
  CHECK(Presets.GetMaxLoad() == 1.0f);
  CHECK(Presets.GetBucketCount() >= 8);
}

TEST_CASE("Tweakable type names", "[tweakables]")
{
  struct SCase
  {
    int32_t nType;
    const char* pszName;
  };
  const SCase aCases[] = {{0, "bool"},  {1, "float"},      {2, "integer"},   {3, "alias"},
                          {4, "custom"}, {5, "<unknown>"}, {-1, "<unknown>"}};
  for (const SCase& Case : aCases)
    CHECK(std::string(GetTweakableTypeName(static_cast<ETweakableType>(Case.nType))) == Case.pszName);

  // The base class: no value text, no effect, custom.
  int32_t nUntouched = 3;
  CTweakable Plain(nullptr, &nUntouched, "Test.Plain", "", "", 0);
  Plain.SetFromString(CString("9"));
  CHECK(nUntouched == 3);
  CHECK(Plain.GetValueText().IsEmpty());
  CHECK(Plain.GetType() == ETweakableType::Custom);
}
