#pragma once
// The game classes that Lua scripts see. RegisterGameLuaClasses registers
// them, in one module of the state's global scope; a static initialiser of
// gameluaclasses.cpp appends it to the Lua wrapper's binder list
// (AccessRegisteredCallBacks, qor_lua/qor_lua.h), and whoever makes a state
// for game scripts runs the binders on it:
//
//   QorLua Lua;
//   for (QorLuaRegFunction pBind : AccessRegisteredCallBacks())
//     pBind(Lua.GetState());
//
// Lua class        members
//   CID              constructor ()
//   CCountryTag      GetCountry, GetTag (the link's tag text), GetIndex,
//                    IsReal and IsValid (both: value above 0), ==, tostring
//   CAI              GetCountry, GetCountryTag
//   CCountry         Exists, GetCountryTag
//   CString          constructor (text), GetCharPtr, GetString, tostring, ==
//   CGameDate        GetYear, GetDayOfMonth, GetMonthOfYear, GetTotalDays,
//                    AddDays (days)
//   CCountryDataBase GetTag (name): the database's tag of that name
//   CDiplomaticAction GetActor, GetRecipient
//
// Objects handed to Lua by pointer (a country, an AI, an action) belong to
// the game; a script holds them only while the game does. The bound calls
// check the types of their arguments (a wrong object is a Lua error), and
// every call behaves as the C++ it binds, with one exception:
// CCountryDataBase.GetTag without a database reports and gives the empty tag.

struct lua_State;

void RegisterGameLuaClasses(lua_State* pState);
