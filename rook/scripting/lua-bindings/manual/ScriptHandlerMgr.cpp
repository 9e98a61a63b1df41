#include "rook/scripting/lua-bindings/manual/ScriptHandlerMgr.h"

#include <new>

#include "rook/foundation/Truncate.h"
#include "rook/scene/Node.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"
#include "rook/scripting/lua-bindings/manual/tolua_fix.h"

namespace rook {

namespace {
ScriptHandlerMgr* s_scriptHandlerMgr = nullptr;

void handlerMgrReleaseFunction(int handler)
{
    if (LuaEngine* engine = LuaEngine::peekInstance())
        engine->removeScriptHandler(handler);
}
} // namespace

ScriptHandlerMgr* ScriptHandlerMgr::getInstance()
{
    if (!s_scriptHandlerMgr)
        s_scriptHandlerMgr = new (std::nothrow) ScriptHandlerMgr();
    return s_scriptHandlerMgr;
}

int ScriptHandlerMgr::getScriptHandler(void* object, HandlerType kind) const
{
    if (!object || _mapObjectHandlers.empty())
        return 0;
    auto it = _mapObjectHandlers.find(object);
    if (it == _mapObjectHandlers.end())
        return 0;
    for (const auto& entry : it->second)
        if (entry.first == kind)
            return entry.second;
    return 0;
}

void ScriptHandlerMgr::registerScriptHandler(void* object, int handler, HandlerType kind)
{
    if (!object)
        return;
    unregisterScriptHandler(object, kind);
    _mapObjectHandlers[object].emplace_back(kind, handler);
}

void ScriptHandlerMgr::unregisterScriptHandler(void* object, HandlerType kind)
{
    if (!object || _mapObjectHandlers.empty())
        return;
    auto it = _mapObjectHandlers.find(object);
    if (it == _mapObjectHandlers.end())
        return;
    for (auto entry = it->second.begin(); entry != it->second.end(); ++entry) {
        if (entry->first == kind) {
            const int handler = entry->second;
            it->second.erase(entry);
            handlerMgrReleaseFunction(handler);
            return;
        }
    }
}

void ScriptHandlerMgr::removeObjectAllHandlers(void* object)
{
    if (!object || _mapObjectHandlers.empty())
        return;
    auto it = _mapObjectHandlers.find(object);
    if (it == _mapObjectHandlers.end())
        return;
    // Take the list out first: releasing a function may run code that touches the map.
    HandlerList list = std::move(it->second);
    _mapObjectHandlers.erase(it);
    for (const auto& entry : list)
        handlerMgrReleaseFunction(entry.second);
}

ScriptHandlerMgr::HandlerType ScriptHandlerMgr::registerCustomScriptHandler(void* object, int handler)
{
    HandlerList& list = _mapObjectHandlers[object];
    HandlerType kind = list.empty() ? HandlerType::EVENT_CUSTOM_BEGAN
                                    : static_cast<HandlerType>(static_cast<int>(list.back().first) + 1);
    list.emplace_back(kind, handler);
    return kind;
}

// ---------------------------------------------------------------------------------------
// LuaCallFunc

LuaCallFunc::~LuaCallFunc()
{
    // Clones made by the engine were never seen by scripts; drop their handlers here so
    // that no entry outlives the action.
    if (s_scriptHandlerMgr)
        s_scriptHandlerMgr->removeObjectAllHandlers(this);
}

LuaCallFunc* LuaCallFunc::create(const std::function<void(Ref*, Node*)>& func)
{
    auto* action = new (std::nothrow) LuaCallFunc();
    if (!action)
        return nullptr;
    action->initWithFunction(func);
    action->autorelease();
    return action;
}

bool LuaCallFunc::initWithFunction(const std::function<void(Ref*, Node*)>& func)
{
    _functionLua = func;
    return true;
}

void LuaCallFunc::execute()
{
    if (_functionLua)
        _functionLua(this, _target);
    else
        CallFuncN::execute();
}

LuaCallFunc* LuaCallFunc::clone() const
{
    auto* self = const_cast<LuaCallFunc*>(this);
    const int handler = ScriptHandlerMgr::getInstance()->getScriptHandler(self, ScriptHandlerMgr::HandlerType::CALLFUNC);
    if (handler == 0)
        return nullptr;
    auto* copy = new (std::nothrow) LuaCallFunc();
    if (!copy)
        return nullptr;
    if (_functionLua)
        copy->initWithFunction(_functionLua);
    copy->autorelease();
    LuaEngine* engine = LuaEngine::getInstance();
    const int newHandler = engine->reallocateScriptHandler(handler);
    ScriptHandlerMgr::getInstance()->registerScriptHandler(copy, newHandler, ScriptHandlerMgr::HandlerType::CALLFUNC);
    return copy;
}

} // namespace rook

// ---------------------------------------------------------------------------------------
// Script class "ScriptHandlerMgr"

namespace {

using rook::ScriptHandlerMgr;

int tolua_Rook_ScriptHandlerMgr_getInstance00(lua_State* L)
{
    tolua_Error err;
    if (!tolua_isusertable(L, 1, "ScriptHandlerMgr", 0, &err) || !tolua_isnoobj(L, 2, &err))
        return manual_argument_error(L, "getInstance", &err);
    tolua_pushusertype(L, ScriptHandlerMgr::getInstance(), "ScriptHandlerMgr");
    return 1;
}

int tolua_Rook_ScriptHandlerMgr_registerScriptHandler00(lua_State* L)
{
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "ScriptHandlerMgr", 0, &err) || !tolua_isusertype(L, 2, "rk.Ref", 0, &err) ||
        !toluafix_check_function(L, 3, &err) || !tolua_isnumber(L, 4, 0, &err) || !tolua_isnoobj(L, 5, &err))
        return manual_argument_error(L, "registerScriptHandler", &err);
    auto* mgr = static_cast<ScriptHandlerMgr*>(tolua_tousertype(L, 1, nullptr));
    if (!mgr) {
        tolua_error(L, "invalid 'scriptHanlderMgr' in function 'tolua_Rook_ScriptHandlerMgr_registerScriptHandler00'\n",
                    nullptr);
        return 0;
    }
    void* object = tolua_tousertype(L, 2, nullptr);
    const int handler = toluafix_store_function(L, 3);
    const int kind = rook::truncateToInt(tolua_tonumber(L, 4, 0));
    mgr->registerScriptHandler(object, handler, static_cast<ScriptHandlerMgr::HandlerType>(kind));
    return 0;
}

int tolua_Rook_ScriptHandlerMgr_unregisterScriptHandler00(lua_State* L)
{
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "ScriptHandlerMgr", 0, &err) || !tolua_isusertype(L, 2, "rk.Ref", 0, &err) ||
        !tolua_isnumber(L, 3, 0, &err) || !tolua_isnoobj(L, 4, &err))
        return manual_argument_error(L, "unregisterScriptHandler", &err);
    auto* mgr = static_cast<ScriptHandlerMgr*>(tolua_tousertype(L, 1, nullptr));
    if (!mgr) {
        tolua_error(L,
                    "invalid 'scriptHanlderMgr' in function 'tolua_Rook_ScriptHandlerMgr_unregisterScriptHandler00'\n",
                    nullptr);
        return 0;
    }
    void* object = tolua_tousertype(L, 2, nullptr);
    const int kind = rook::truncateToInt(tolua_tonumber(L, 3, 0));
    mgr->unregisterScriptHandler(object, static_cast<ScriptHandlerMgr::HandlerType>(kind));
    return 0;
}

int tolua_Rook_ScriptHandlerMgr_removeObjectAllHandlers00(lua_State* L)
{
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "ScriptHandlerMgr", 0, &err) || !tolua_isusertype(L, 2, "rk.Ref", 0, &err) ||
        !tolua_isnoobj(L, 3, &err))
        return manual_argument_error(L, "removeObjectAllHandlers", &err);
    auto* mgr = static_cast<ScriptHandlerMgr*>(tolua_tousertype(L, 1, nullptr));
    if (!mgr) {
        tolua_error(L,
                    "invalid 'scriptHanlderMgr' in function 'tolua_Rook_ScriptHandlerMgr_removeObjectAllHandlers00'\n",
                    nullptr);
        return 0;
    }
    mgr->removeObjectAllHandlers(tolua_tousertype(L, 2, nullptr));
    return 0;
}

} // namespace

int lua_rook_openScriptHandlerMgr(lua_State* L)
{
    tolua_open(L);
    tolua_usertype(L, "ScheduleHandlerDelegate");
    tolua_usertype(L, "ScriptHandlerMgr");
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_cclass(L, "ScriptHandlerMgr", "ScriptHandlerMgr", "", nullptr);
    tolua_beginmodule(L, "ScriptHandlerMgr");
    tolua_function(L, "getInstance", tolua_Rook_ScriptHandlerMgr_getInstance00);
    tolua_function(L, "registerScriptHandler", tolua_Rook_ScriptHandlerMgr_registerScriptHandler00);
    tolua_function(L, "unregisterScriptHandler", tolua_Rook_ScriptHandlerMgr_unregisterScriptHandler00);
    tolua_function(L, "removeObjectAllHandlers", tolua_Rook_ScriptHandlerMgr_removeObjectAllHandlers00);
    tolua_endmodule(L);
    tolua_endmodule(L);
    return 1;
}
