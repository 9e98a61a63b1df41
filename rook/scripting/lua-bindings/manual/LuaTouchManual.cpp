// The node rows through which scripts put any node into the script touch dispatch and set its
// capture, swallow and mode settings, and the function rk.LuaLoadChunksFromZIP.
//
// Unlike generated rows these count no arguments (except getCascadeBoundingBox), check no
// types beyond reading the node, and the setters return nothing. A first argument that is not
// a live node is refused as the generated rows refuse it ("invalid 'cobj' in function
// 'lua_rook_Node_<row>'").
#include "rook/foundation/Utils.h"
#include "rook/scene/Node.h"
#include "rook/scripting/lua-bindings/manual/LuaCheckedNumbers.h"
#include "rook/scripting/lua-bindings/manual/LuaTouchManual.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/LuaEventNode.h"
#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"

namespace {

// Argument 1 as a live node, else "invalid 'cobj' in function 'lua_rook_Node_<row>'" for the
// row of that message name ("rk.Node:<row>").
rook::Node* touchRowNode(lua_State* L, const char* message)
{
    return manual_receiver<rook::Node>(L, "rk.Node", message);
}

// The node's record; created when `create` is set and the node has none.
rook::LuaEventNode* touchRowRecord(lua_State* L, const char* message, bool create)
{
    rook::Node* node = touchRowNode(L, message);
    rook::LuaNodeManager* manager = create ? rook::LuaNodeManager::getInstance() : rook::LuaNodeManager::peekInstance();
    return manager ? manager->findEventNode(node, create) : nullptr;
}

int touchRowIsTouchEnabled(lua_State* L)
{
    rook::LuaEventNode* record = touchRowRecord(L, "rk.Node:isTouchEnabled", false);
    lua_pushboolean(L, record && record->isTouchEnabled());
    return 1;
}

int touchRowSetTouchEnabled(lua_State* L)
{
    const bool enabled = manual_truth(L, 2, false);
    if (rook::LuaEventNode* record = touchRowRecord(L, "rk.Node:setTouchEnabled", enabled))
        record->setTouchEnabled(enabled);
    return 0;
}

int touchRowIsTouchSwallowEnabled(lua_State* L)
{
    rook::LuaEventNode* record = touchRowRecord(L, "rk.Node:isTouchSwallowEnabled", false);
    lua_pushboolean(L, record && record->isTouchSwallowEnabled());
    return 1;
}

int touchRowSetTouchSwallowEnabled(lua_State* L)
{
    if (rook::LuaEventNode* record = touchRowRecord(L, "rk.Node:setTouchSwallowEnabled", true))
        record->setTouchSwallowEnabled(manual_truth(L, 2, false));
    return 0;
}

int touchRowIsTouchCaptureEnabled(lua_State* L)
{
    rook::LuaEventNode* record = touchRowRecord(L, "rk.Node:isTouchCaptureEnabled", false);
    lua_pushboolean(L, record && record->isTouchCaptureEnabled());
    return 1;
}

int touchRowSetTouchCaptureEnabled(lua_State* L)
{
    if (rook::LuaEventNode* record = touchRowRecord(L, "rk.Node:setTouchCaptureEnabled", true))
        record->setTouchCaptureEnabled(manual_truth(L, 2, false));
    return 0;
}

int touchRowSetTouchMode(lua_State* L)
{
    if (rook::LuaEventNode* record = touchRowRecord(L, "rk.Node:setTouchMode", true))
        record->setTouchMode(luaconv_check_int(L, manual_number(L, 2, 0), "rk.Node:setTouchMode: the mode"));
    return 0;
}

int touchRowGetTouchMode(lua_State* L)
{
    rook::LuaEventNode* record = touchRowRecord(L, "rk.Node:getTouchMode", false);
    lua_pushinteger(L, record ? record->getTouchMode() : 1);
    return 1;
}

int touchRowRemoveTouchEvent(lua_State* L)
{
    rook::LuaEventNode* record = touchRowRecord(L, "rk.Node:removeTouchEvent", false);
    if (!record)
        return 0;
    // Held until the record has left both managers.
    record->retain();
    record->setTouchEnabled(false);
    record->detachNode();
    if (rook::LuaNodeManager* manager = rook::LuaNodeManager::peekInstance())
        manager->removeLuaNode(record);
    record->release();
    return 0;
}

int touchRowGetCascadeBoundingBox(lua_State* L)
{
    if (lua_gettop(L) != 1)
        return 0;
    luaconv_push_rect(L, rook::utils::getCascadeBoundingBox(touchRowNode(L, "rk.Node:getCascadeBoundingBox")));
    return 1;
}

// rk.LuaLoadChunksFromZIP(name), with the point or the colon.
int touchRowLoadChunksFromZip(lua_State* L)
{
    rook::LuaEngine* engine = rook::LuaEngine::peekInstance();
    if (!engine)
        return luaL_error(L, "LuaLoadChunksFromZIP: no script engine");
    return engine->getLuaStack()->luaLoadChunksFromZIP(L);
}

const LuaClassRow kTouchNodeRows[] = {
    {"isTouchEnabled", touchRowIsTouchEnabled},
    {"setTouchEnabled", touchRowSetTouchEnabled},
    {"isTouchSwallowEnabled", touchRowIsTouchSwallowEnabled},
    {"setTouchSwallowEnabled", touchRowSetTouchSwallowEnabled},
    {"isTouchCaptureEnabled", touchRowIsTouchCaptureEnabled},
    {"setTouchCaptureEnabled", touchRowSetTouchCaptureEnabled},
    {"setTouchMode", touchRowSetTouchMode},
    {"getTouchMode", touchRowGetTouchMode},
    {"removeTouchEvent", touchRowRemoveTouchEvent},
    {"getCascadeBoundingBox", touchRowGetCascadeBoundingBox},
};

} // namespace

int lua_rook_openNodeExtras(lua_State* L)
{
    if (!L)
        return 0;
    const int top = lua_gettop(L);
    tolua_open(L);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_module(L, "rk", 0);
    tolua_beginmodule(L, "rk");
    tolua_function(L, "LuaLoadChunksFromZIP", touchRowLoadChunksFromZip);
    tolua_endmodule(L);
    tolua_endmodule(L);

    luaL_getmetatable(L, "rk.Node");
    if (lua_istable(L, -1)) {
        for (const LuaClassRow& row : kTouchNodeRows) {
            lua_pushstring(L, row.name);
            lua_pushcfunction(L, row.function);
            lua_rawset(L, -3);
        }
    }
    lua_settop(L, top);
    return 0;
}
