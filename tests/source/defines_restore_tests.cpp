#include "source/defines_restore.h"

#include "defines_ai.h"
#include "defines_ai_theatre.h"
#include "defines_career_profile.h"
#include "defines_character.h"
#include "defines_diplomacy.h"
#include "defines_friends_handler.h"
#include "defines_frontend.h"
#include "defines_game.h"
#include "defines_graphics.h"
#include "defines_intel.h"
#include "defines_mapmode.h"
#include "defines_military.h"
#include "defines_sound.h"
#include "defines_supply.h"

#include "qor_lua/qor_lua.h"

#include <catch2/catch.hpp>

#include <string>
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
#define QOR_DEFINES_EMIT
#define QOR_DEFINES_LIST
#undef QOR_DEFINE
#undef QOR_DEFINE_BOUNDED
#undef QOR_DEFINE_COUNTED
#define QOR_DEFINE_BOUNDED(Category, Name, Kind, Min, Max) QOR_DEFINE(Category, Name, Kind)
#define QOR_DEFINE_COUNTED(Category, Name, Count) QOR_DEFINE(Category, Name, SDefineKindFloatArray)
#define QOR_DEFINE(Category, Name, Kind) Texts.push_back(#Category "::" #Name " = " + Text(NDefines::Category::Name));
std::vector<std::string> DefineTexts()
{
  std::vector<std::string> Texts;
#include "defines_ai.h"
#include "defines_ai_theatre.h"
#include "defines_career_profile.h"
#include "defines_character.h"
#include "defines_diplomacy.h"
#include "defines_friends_handler.h"
#include "defines_frontend.h"
#include "defines_game.h"
#include "defines_graphics.h"
#include "defines_intel.h"
#include "defines_mapmode.h"
#include "defines_military.h"
#include "defines_sound.h"
#include "defines_supply.h"
  return Texts;
}

#undef QOR_DEFINE
#define QOR_DEFINE(Category, Name, Kind) Change(NDefines::Category::Name);
void ChangeEveryDefine()
{
#include "defines_ai.h"
#include "defines_ai_theatre.h"
#include "defines_career_profile.h"
#include "defines_character.h"
#include "defines_diplomacy.h"
#include "defines_friends_handler.h"
#include "defines_frontend.h"
#include "defines_game.h"
#include "defines_graphics.h"
#include "defines_intel.h"
#include "defines_mapmode.h"
#include "defines_military.h"
#include "defines_sound.h"
#include "defines_supply.h"
}
#undef QOR_DEFINE
#undef QOR_DEFINE_BOUNDED
#undef QOR_DEFINE_COUNTED
#undef QOR_DEFINES_LIST
#undef QOR_DEFINES_EMIT
} // namespace

TEST_CASE("A defines restore puts back every define of the game's headers, of every kind", "[defines]")
{
  const std::vector<std::string> Before = DefineTexts();
  REQUIRE(Before.size() == 3660u);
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
