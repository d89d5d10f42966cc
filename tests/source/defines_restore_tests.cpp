#include "source/defines_restore.h"

#include "defines_registry.h"

#include "qor_lua/qor_lua.h"

#include <catch2/catch.hpp>

#include <set>
#include <string>
#include <variant>
#include <vector>

namespace
{
// A define's value as text, for comparing every kind alike.
std::string Text(int32_t n) { return std::to_string(n); }
std::string Text(float f) { return std::to_string(f); }
std::string Text(bool b) { return b ? "yes" : "no"; }
std::string Text(const CFixedPoint& Value) { return std::to_string(Value.GetRaw()); }
std::string Text(const CPreciseFixedPoint& Value) { return std::to_string(Value.GetRaw()); }
std::string Text(const CString& s) { return s.c_str(); }
std::string Text(const CGameDate& Date) { return std::to_string(Date.GetRawValue()); }
std::string Text(const CColor& Color)
{
  return Text(Color.GetRed()) + " " + Text(Color.GetGreen()) + " " + Text(Color.GetBlue()) + " " +
         Text(Color.GetAlpha());
}
std::string Text(const SCountryIntelInstance& Values)
{
  return Text(Values._Civilian) + " " + Text(Values._Army) + " " + Text(Values._Navy) + " " + Text(Values._Air);
}
std::string Text(const SVector4f& Vector)
{
  return Text(Vector.x) + " " + Text(Vector.y) + " " + Text(Vector.z) + " " + Text(Vector.w);
}
template <size_t N>
std::string Text(const float (&aValues)[N])
{
  std::string sText;
  for (const float f : aValues)
    sText += Text(f) + " ";
  return sText;
}
std::string Text(const NDefines::SVector2Define& Vector) { return Text(Vector.v); }
std::string Text(const NDefines::SVector3Define& Vector) { return Text(Vector.v); }
std::string Text(const NDefines::SVector4Define& Vector) { return Text(Vector.v); }
template <typename T>
std::string Text(const CQorArray<T>& Values)
{
  std::string sText = "{";
  for (const T& Value : Values)
    sText += " " + Text(Value);
  return sText + " }";
}

// Gives a define another value of its kind.
float Other(float f) { return f == 0.0f ? 1.0f : -f; }
void Change(int32_t& n) { ++n; }
void Change(float& f) { f = Other(f); }
void Change(bool& b) { b = !b; }
void Change(CFixedPoint& Value) { Value = CFixedPoint::FromRaw(Value.GetRaw() + 1); }
void Change(CPreciseFixedPoint& Value) { Value = CPreciseFixedPoint::FromRaw(Value.GetRaw() + 1); }
void Change(CString& s) { s = s + CString("changed"); }
void Change(CGameDate& Date) { Date.SetRawValue(Date.GetRawValue() + 1); }
void Change(CColor& Color) { Color = CColor(Other(Color.GetRed()), 0.0f, 0.0f, 0.0f); }
void Change(SCountryIntelInstance& Values) { Change(Values._Army); }
template <typename TVector>
void Change(TVector& Vector)
{
  Vector.v[0] = Other(Vector.v[0]);
}
template <typename T>
void Change(CQorArray<T>& Values)
{
  Values.PushBack(T());
}

// Every define of the game's headers, with its value as text.
std::vector<std::string> DefineTexts()
{
  std::vector<std::string> Texts;
  for (const SGameDefine& Define : GameDefines())
    std::visit([&](const auto* pValue) { Texts.push_back(std::string(Define.pszName) + " = " + Text(*pValue)); },
               Define.Address);
  return Texts;
}

void ChangeEveryDefine()
{
  for (const SGameDefine& Define : GameDefines())
    std::visit([](auto* pValue) { Change(*pValue); }, Define.Address);
}
} // namespace

TEST_CASE("The defines a restore keeps are every define the game registers, each once", "[defines]")
{
  // Test sources register defines of their own, in categories named NTest*.
  std::set<std::string> Registered;
  for (const NDefines::CDefineRegistryHelperBase* pHelper : gDefineRegistry)
    if (std::string(pHelper->GetName()).rfind("NTest", 0) != 0)
      Registered.insert(pHelper->GetName());
  std::set<std::string> Kept;
  for (const SGameDefine& Define : GameDefines())
    CHECK(Kept.insert(Define.pszName).second);
  CHECK(Kept == Registered);
  CHECK(Kept.size() > 3000u);
}

TEST_CASE("A defines restore puts back every define of the game's headers, of every kind", "[defines]")
{
  const std::vector<std::string> Before = DefineTexts();
  {
    const CDefinesRestore Restore;
    ChangeEveryDefine();
    const std::vector<std::string> Changed = DefineTexts();
    REQUIRE(Changed.size() == Before.size());
    for (size_t i = 0; i < Before.size(); ++i)
      if (Changed[i] == Before[i])
        FAIL_CHECK("unchanged: " << Before[i]);
  }
  const std::vector<std::string> After = DefineTexts();
  for (size_t i = 0; i < Before.size(); ++i)
    if (After[i] != Before[i])
      FAIL_CHECK("not put back: " << Before[i] << ", now " << After[i]);
}
