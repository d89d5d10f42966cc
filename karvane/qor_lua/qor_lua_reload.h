#pragma once
// The Lua wrapper's hook for the reload manager, apart from qor_lua.h so that
// the manager does not pull in the Lua and luabind headers.
//
// The reload manager lives above this library; it installs its registration
// function here at start-up. The first QorLua made after that registers the
// ".lua" handler through it, once per process.

class CString;

using QorLuaReloadHandler = bool (*)(void* pUserData, const char* pszFileName);
using QorLuaReloadRegistrar = void (*)(const CString& sExtension, void* pUserData, QorLuaReloadHandler pHandler);
void SetQorLuaReloadRegistrar(QorLuaReloadRegistrar pRegistrar);
