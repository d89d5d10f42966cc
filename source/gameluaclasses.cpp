#include "gameluaclasses.h"

#include "ai/countryai.h"
#include "country.h"
#include "countrydatabase.h"
#include "countrytag.h"
#include "diplomacy/diplomaticaction.h"
#include "gamedate.h"

#include "karvanelib/id.h"
#include "qor_core/text.h"
#include "qor_lua/qor_lua.h"

#include <luabind/luabind.hpp>

namespace
{
bool LuaAreTagsEqual(const CCountryTag& Lhs, const CCountryTag& Rhs) { return Lhs == Rhs; }

const CString& LuaGetTagText(const CCountryTag& Tag) { return Tag.GetLinkTagText(); }

// Lua's tostring wants a Lua string, not a CString object.
const std::string& LuaTagToString(const CCountryTag& Tag) { return Tag.GetLinkTagText().GetStdString(); }

bool LuaIsStringEqual(const CString& Lhs, const CString& Rhs) { return Lhs.GetStdString() == Rhs.GetStdString(); }

const std::string& LuaGetStringText(const CString& sText) { return sText.GetStdString(); }

const CCountry* LuaGetCountryOfAI(const CCountryAI& AI) { return AI.GetOwner(); }

CCountryTag LuaGetCountryTagOfAI(const CCountryAI& AI)
{
  const CCountry* pCountry = AI.GetOwner();
  return pCountry != nullptr ? pCountry->GetTag() : CCountryTag::FromCountryIndex(AI.GetCountryIndex());
}

CCountryTag LuaGetDatabaseTag(const char* pszName)
{
  const CCountryDataBase* pDatabase = CCountryDataBase::GetInstance();
  if (pDatabase == nullptr || pszName == nullptr)
    return CCountryTag();
  return pDatabase->GetTagAt(pDatabase->FindIndexOfTag(CString(pszName)));
}

// The date's members belong to its base, which Lua does not know.
int32_t LuaGetDateYear(const CGameDate& Date) { return Date.GetYear(); }
int32_t LuaGetDateDayOfMonth(const CGameDate& Date) { return Date.GetDayOfMonth(); }
int32_t LuaGetDateMonthOfYear(const CGameDate& Date) { return Date.GetMonthOfYear(); }
int32_t LuaGetDateTotalDays(const CGameDate& Date) { return Date.GetTotalDays(); }
void LuaAddDaysToDate(CGameDate& Date, int32_t nDays) { Date.AddDays(nDays); }

// Registered before the program's entry, as every binder is.
[[maybe_unused]] const bool s_bGameLuaClassesRegistered = (QorLua::RegisterCallBack(&RegisterGameLuaClasses), true);
} // namespace

void RegisterGameLuaClasses(lua_State* pState)
{
  using luabind::class_;
  using luabind::def;
  luabind::module(pState)
      [(class_<CID>("CID").def(luabind::constructor<>()),
       class_<CCountryTag>("CCountryTag")
           .def("GetCountry", &CCountryTag::GetCountry)
           .def("__eq", &LuaAreTagsEqual)
           .def("GetTag", &LuaGetTagText)
           .def("IsReal", &CCountryTag::IsValid)
           .def("GetIndex", &CCountryTag::GetCountryIndex)
           .def("IsValid", &CCountryTag::IsValid)
           .def("__tostring", &LuaTagToString),
       class_<CCountryAI>("CAI").def("GetCountry", &LuaGetCountryOfAI).def("GetCountryTag", &LuaGetCountryTagOfAI),
       class_<CCountry>("CCountry").def("Exists", &CCountry::Exists).def("GetCountryTag", &CCountry::GetTag),
       class_<CString>("CString")
           .def(luabind::constructor<const char*>())
           .def("GetCharPtr", &CString::c_str)
           .def("GetString", &LuaGetStringText)
           .def("__tostring", &LuaGetStringText)
           .def("__eq", &LuaIsStringEqual),
       class_<CGameDate>("CGameDate")
           .def("GetYear", &LuaGetDateYear)
           .def("GetDayOfMonth", &LuaGetDateDayOfMonth)
           .def("GetMonthOfYear", &LuaGetDateMonthOfYear)
           .def("GetTotalDays", &LuaGetDateTotalDays)
           .def("AddDays", &LuaAddDaysToDate),
       class_<CCountryDataBase>("CCountryDataBase").scope[def("GetTag", &LuaGetDatabaseTag)],
       class_<CDiplomaticAction>("CDiplomaticAction")
           .def("GetActor", &CDiplomaticAction::GetActor)
           .def("GetRecipient", &CDiplomaticAction::GetRecipient))];
}
