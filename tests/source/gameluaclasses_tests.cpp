#include "gameluaclasses.h"

#include "countrydatabase.h"
#include "gamedate.h"
#include "source/testworld/testworld.h"

#include "support/assert_capture.h"
#include "qor_core/log.h"
#include "qor_lua/qor_lua.h"

#include <catch2/catch.hpp>
#include <luabind/luabind.hpp>

#include <string>

namespace
{
// A Lua state with every registered binder run on it, as the game makes one
// for its scripts. Errors of a chunk are asserted (QorLua reports them).
struct SGameLua
{
  SGameLua()
  {
    for (QorLuaRegFunction pBind : AccessRegisteredCallBacks())
      pBind(Lua.GetState());
  }

  bool Run(const std::string& sCode) { return Lua.RunBuffer(sCode.data(), sCode.size(), "game.lua") == 0; }
  luabind::object Global(const char* pszName) { return luabind::globals(Lua.GetState())[pszName]; }
  template <typename T>
  T Get(const char* pszName)
  {
    return luabind::object_cast<T>(Global(pszName));
  }
  template <typename T>
  void Set(const char* pszName, const T& Value)
  {
    luabind::globals(Lua.GetState())[pszName] = Value;
  }

  CAssertCapture Capture;
  QorLua Lua;
};
} // namespace

TEST_CASE("The game's class binder is registered once with the Lua wrapper", "[gameluaclasses]")
{
  int32_t nFound = 0;
  for (QorLuaRegFunction pBind : AccessRegisteredCallBacks())
    nFound += pBind == &RegisterGameLuaClasses ? 1 : 0;
  CHECK(nFound == 1);
}

TEST_CASE("Lua scripts read country tags, countries and the country database", "[gameluaclasses]")
{
  CTestWorld World;
  const CCountryTag Slot = World.Tag("D01");
  const CCountryTag NewLink = World.GameState().CreateCountryLink();
  REQUIRE(NewLink.IsValid());
  const CCountryTag OwnTag = World.Country("D01").GetTag();
  REQUIRE(OwnTag.GetLinkIndex() != Slot.GetLinkIndex());

  SGameLua Lua;
  Lua.Set("slot", Slot);
  Lua.Set("own", OwnTag);
  Lua.Set("empty", CCountryTag());
  REQUIRE(Lua.Run(R"(
    fra = CCountryDataBase.GetTag("FRA")
    fra_text = tostring(fra)
    fra_tag = tostring(fra:GetTag())
    fra_index = fra:GetIndex()
    fra_exists = fra:GetCountry():Exists()
    fra_own = fra:GetCountry():GetCountryTag():GetTag():GetCharPtr()
    same_country = slot == own
    other_country = slot == fra
    empty_real = empty:IsReal()
    empty_valid = empty:IsValid()
    fra_real = fra:IsReal() and fra:IsValid()
  )"));
  CHECK(Lua.Get<std::string>("fra_text") == "FRA");
  CHECK(Lua.Get<std::string>("fra_tag") == "FRA");
  CHECK(Lua.Get<int>("fra_index") == 3);
  // The world hands out no states without the test map.
  CHECK_FALSE(Lua.Get<bool>("fra_exists"));
  CHECK(Lua.Get<std::string>("fra_own") == "FRA");
  CHECK(Lua.Get<bool>("same_country"));
  CHECK_FALSE(Lua.Get<bool>("other_country"));
  CHECK_FALSE(Lua.Get<bool>("empty_real"));
  CHECK_FALSE(Lua.Get<bool>("empty_valid"));
  CHECK(Lua.Get<bool>("fra_real"));
  CHECK(Lua.Capture.Count() == 0);
}

TEST_CASE("Lua scripts read and move game dates", "[gameluaclasses]")
{
  SGameLua Lua;
  // Months and days count from 0, as the date's own members do.
  struct SCase
  {
    int32_t nRaw;
    int nYear;
    int nMonth;
    int nDay;
    int nTotalDays;
  };
  const SCase aCases[] = {
      {43800000 + 36, 0, 0, 1, 1},       // 36 hours after the origin: 0.1.2
      {60759371, 1936, 0, 0, 706640},    // 1936.1.1.12
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.nRaw);
    Lua.Set("date", CGameDate(Case.nRaw));
    REQUIRE(Lua.Run("y, m, d, t = date:GetYear(), date:GetMonthOfYear(), date:GetDayOfMonth(), date:GetTotalDays()"));
    CHECK(Lua.Get<int>("y") == Case.nYear);
    CHECK(Lua.Get<int>("m") == Case.nMonth);
    CHECK(Lua.Get<int>("d") == Case.nDay);
    CHECK(Lua.Get<int>("t") == Case.nTotalDays);
  }
  Lua.Set("date", CGameDate(60759371));
  REQUIRE(Lua.Run("date:AddDays(31) moved = date:GetMonthOfYear() .. '.' .. date:GetDayOfMonth()"));
  CHECK(Lua.Get<std::string>("moved") == "1.0"); // 1 February
}

TEST_CASE("Lua scripts make and compare engine strings and ids", "[gameluaclasses]")
{
  SGameLua Lua;
  REQUIRE(Lua.Run(R"(
    a = CString("abc")
    text = tostring(a)
    chars = a:GetCharPtr()
    whole = a:GetString()
    equal = a == CString("abc")
    different = a == CString("abd")
    id = CID()
  )"));
  CHECK(Lua.Get<std::string>("text") == "abc");
  CHECK(Lua.Get<std::string>("chars") == "abc");
  CHECK(Lua.Get<std::string>("whole") == "abc");
  CHECK(Lua.Get<bool>("equal"));
  CHECK_FALSE(Lua.Get<bool>("different"));
}

TEST_CASE("Bound calls refuse objects of the wrong class and a missing database", "[gameluaclasses]")
{
  SGameLua Lua;
  // A wrong receiver is a Lua error the script can catch, never a cast.
  REQUIRE(Lua.Run(R"(
    ok_date = pcall(function() return CGameDate.GetYear(CString("x")) end)
    ok_tag = pcall(function() return CCountryTag.GetIndex(CID()) end)
    ok_nil = pcall(function() return CString.GetCharPtr(nil) end)
  )"));
  CHECK_FALSE(Lua.Get<bool>("ok_date"));
  CHECK_FALSE(Lua.Get<bool>("ok_tag"));
  CHECK_FALSE(Lua.Get<bool>("ok_nil"));

  // The metatable of a bound object holds its destructor: neither getmetatable
  // gives it out, so a script cannot destroy a live object.
  REQUIRE(Lua.Run(R"(
    local s = CString("abc")
    base_mt = type(getmetatable(s))
    debug_mt = type(debug.getmetatable(s))
    string_mt = type(debug.getmetatable(""))
    ok_gc = pcall(function() debug.getmetatable(s).__gc(s) end)
    still = tostring(s)
  )"));
  CHECK(Lua.Get<std::string>("base_mt") == "boolean");
  CHECK(Lua.Get<std::string>("debug_mt") == "boolean");
  CHECK(Lua.Get<std::string>("string_mt") == "table");
  CHECK_FALSE(Lua.Get<bool>("ok_gc"));
  CHECK(Lua.Get<std::string>("still") == "abc");

  REQUIRE(Lua.Run("none = CCountryDataBase.GetTag('GER'):IsValid()"));
  CHECK_FALSE(Lua.Get<bool>("none"));
  CHECK(Lua.Capture.Count("_pInstance") == 1);
}

