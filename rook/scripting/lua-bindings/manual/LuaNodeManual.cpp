// Hand-written rows of nodes, sprites, the view, cameras, the application, property files and
// automatic sprite polygons.
#include <new>

#include "rook/foundation/Director.h"
#include "rook/foundation/Properties.h"
#include "rook/foundation/Touch.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/platform-ios/Application.h"
#include "rook/platform-ios/GLView.h"
#include "rook/scene/AutoPolygon.h"
#include "rook/scene/Camera.h"
#include "rook/scene/Node.h"
#include "rook/scene/PolygonInfo.h"
#include "rook/scene/Sprite.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/LuaManualRows.h"
#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"

using rook::ScriptHandlerMgr;

namespace {
// Argument 1 as a live node (or derived), else "invalid 'cobj' in function '<binding>'".
rook::Node* nodeManualSelf(lua_State* L, const char* binding)
{
    return luaconv_receiver<rook::Node>(L, "rk.Node", binding);
}
} // namespace

// ---- Node handlers ---------------------------------------------------------------------------

int tolua_rook_Node_registerScriptHandler(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, "rk.Node:registerScriptHandler", argc, 1);
    auto* node = nodeManualSelf(L, "lua_rook_Node_registerScriptHandler");
    const int handler = manual_store_function(L, 2);
    manual_register_handler(node, handler, ScriptHandlerMgr::HandlerType::NODE);
    return 0;
}

int tolua_rook_Node_unregisterScriptHandler(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 0)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, "rk.Node:unregisterScriptHandler", argc, 0);
    rook::Node* node = nodeManualSelf(L, "lua_rook_Node_unregisterScriptHandler");
    ScriptHandlerMgr::getInstance()->unregisterScriptHandler(node, ScriptHandlerMgr::HandlerType::NODE);
    return 0;
}

int tolua_rook_Node_scheduleUpdateWithPriorityLua(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 2)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, "rk.Node:scheduleUpdateWithPriorityLua", argc, 2);
    auto* node = nodeManualSelf(L, "lua_rook_Node_scheduleUpdateWithPriorityLua");
    int priority = 0;
    if (!luaconv_read_int32(L, 3, &priority))
        return 0;
    const int handler = manual_store_function(L, 2);
    node->scheduleUpdateWithPriorityLua(handler, priority);
    return 0;
}

int tolua_rook_Node_unscheduleUpdate(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 0)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, "rk.Node:unscheduleUpdate", argc, 0);
    nodeManualSelf(L, "lua_rook_Node_unscheduleUpdate")->unscheduleUpdate();
    return 0;
}

int tolua_rook_Node_getPosition(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc > 2)
        return manual_wrong_count(L, "%s function in Node has wrong number of arguments: %d, was expecting %d\n",
                                  "rk.Node:getPosition", argc, 0);
    float x = 0.f, y = 0.f;
    nodeManualSelf(L, "lua_rook_Node_getPosition")->getPosition(&x, &y);
    lua_pushnumber(L, x);
    lua_pushnumber(L, y);
    return 2;
}

int tolua_rook_Node_enumerateChildren(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 2)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, "enumerateChildren", argc, 2);
    auto* node = nodeManualSelf(L, "lua_rook_Node_enumerateChildren");
    const std::string name = lua_isnil(L, 2) ? std::string() : manual_string(L, 2, "");
    const int handler = manual_store_function(L, 3);
    rook::LuaStack* stack = rook::LuaEngine::getInstance()->getLuaStack();
    node->enumerateChildren(name, [L, stack, handler](rook::Node* child) {
        luaconv_push_object(L, "rk.Node", child);
        return stack->executeFunctionByHandler(handler, 1) != 0;
    });
    manual_release_handler(handler);
    // Each call of the predicate empties the script stack: push the node again.
    lua_settop(L, 0);
    luaconv_push_object(L, "rk.Node", node);
    return 1;
}

// ---- Node geometry -------------------------------------------------------------------------

int tolua_rook_Node_setContentSize(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 1 && argc != 2)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, "rk.Node:setContentSize", argc, 1);
    rook::Node* node = nodeManualSelf(L, "lua_rook_Node_setContentSize");
    rook::Size size;
    if (argc == 1) {
        if (!luaconv_read_size(L, 2, &size))
            return 0;
    } else {
        double w = 0, h = 0;
        if (!luaconv_read_number(L, 2, &w) || !luaconv_read_number(L, 3, &h))
            return 0;
        size.setSize(static_cast<float>(w), static_cast<float>(h));
    }
    node->setContentSize(size);
    return manual_self(L);
}

int tolua_rook_Node_setAnchorPoint(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 1 && argc != 2)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, "rk.Node:setAnchorPoint", argc, 1);
    rook::Node* node = nodeManualSelf(L, "lua_rook_Node_setAnchorPoint");
    rook::Vec2 point;
    if (argc == 1) {
        if (!luaconv_read_vec2(L, 2, &point))
            return 0;
    } else {
        double x = 0, y = 0;
        if (!luaconv_read_number(L, 2, &x) || !luaconv_read_number(L, 3, &y))
            return 0;
        point.set(static_cast<float>(x), static_cast<float>(y));
    }
    node->setAnchorPoint(point);
    return manual_self(L);
}

namespace {
// Whether the table at `index` has every field of an affine transform.
bool nodeManualIsAffineTable(lua_State* L, int index)
{
    if (!lua_istable(L, index))
        return false;
    static const char* const fields[] = {"a", "b", "c", "d", "tx", "ty"};
    for (const char* field : fields) {
        lua_getfield(L, index, field);
        const bool present = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (!present)
            return false;
    }
    return true;
}
} // namespace

int tolua_rook_Node_setAdditionalTransform(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc == 1) {
        rook::AffineTransform affine;
        rook::Mat4 matrix;
        if (nodeManualIsAffineTable(L, 2) && luaconv_read_affine_transform(L, 2, &affine)) {
            nodeManualSelf(L, "lua_rook_Node_setAdditionalTransform")->setAdditionalTransform(affine);
            return manual_self(L);
        }
        if (lua_istable(L, 2) && luaconv_read_mat4(L, 2, &matrix)) {
            nodeManualSelf(L, "lua_rook_Node_setAdditionalTransform")->setAdditionalTransform(matrix);
            return manual_self(L);
        }
    }
    return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, "rk.Node:setAdditionalTransform", argc, 1);
}

int tolua_rook_Node_setRotationQuat(lua_State* L)
{
    const int argc = manual_argc(L);
    rook::Quaternion quat;
    if (argc != 1 || !lua_istable(L, 2) || !luaconv_read_quaternion(L, 2, &quat))
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, "rk.Node:setRotationQuat", argc, 1);
    nodeManualSelf(L, "lua_rook_Node_setRotationQuat")->setRotationQuat(quat);
    return manual_self(L);
}

// ---- Sprites and polygons --------------------------------------------------------------------

namespace {
// Reaches the sprite's (protected) re-initialisation from a polygon for the script row.
struct NodeManualSpriteAccess : rook::Sprite {
    using rook::Sprite::initWithPolygon;
};

rook::PolygonInfo* nodeManualPolygonInfo(lua_State* L, int index)
{
    tolua_Error err;
    if (lua_type(L, index) != LUA_TUSERDATA || !tolua_isusertype(L, index, "rk.PolygonInfo", 0, &err))
        return nullptr;
    return static_cast<rook::PolygonInfo*>(tolua_tousertype(L, index, nullptr));
}
} // namespace

int tolua_rook_Sprite_initWithPolygon(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, "rk.Sprite:initWithPolygon", argc, 1);
    rook::PolygonInfo* info = nodeManualPolygonInfo(L, 2);
    if (!info)
        return luaconv_invalid_arguments(L, "lua_rook_Sprite_initWithPolygon");
    auto* sprite = luaconv_receiver<rook::Sprite>(L, "rk.Sprite", "lua_rook_Sprite_initWithPolygon");
    bool (rook::Sprite::*init)(const rook::PolygonInfo&) = &NodeManualSpriteAccess::initWithPolygon;
    lua_pushboolean(L, (sprite->*init)(*info));
    return 1;
}

int tolua_rook_Sprite_setPolygonInfo(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, "rk.Sprite:setPolygonInfo", argc, 1);
    rook::PolygonInfo* info = nodeManualPolygonInfo(L, 2);
    if (!info)
        return luaconv_invalid_arguments(L, "lua_rook_Sprite_setPolygonInfo");
    luaconv_receiver<rook::Sprite>(L, "rk.Sprite", "lua_rook_Sprite_setPolygonInfo")->setPolygonInfo(*info);
    return manual_self(L);
}

int tolua_rook_Sprite_create(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc == 0) {
        luaconv_push_object(L, "rk.Sprite", rook::Sprite::create());
        return 1;
    }
    if (argc == 1) {
        if (lua_type(L, 2) == LUA_TSTRING || lua_type(L, 2) == LUA_TNUMBER || lua_isnil(L, 2)) {
            luaconv_push_object(L, "rk.Sprite", rook::Sprite::create(manual_string(L, 2, "")));
            return 1;
        }
        if (rook::PolygonInfo* info = nodeManualPolygonInfo(L, 2)) {
            luaconv_push_object(L, "rk.Sprite", rook::Sprite::create(*info));
            return 1;
        }
    }
    if (argc == 2) {
        rook::Rect rect;
        if ((lua_type(L, 2) == LUA_TSTRING || lua_type(L, 2) == LUA_TNUMBER) && lua_istable(L, 3) &&
            luaconv_read_rect(L, 3, &rect)) {
            luaconv_push_object(L, "rk.Sprite", rook::Sprite::create(lua_tostring(L, 2), rect));
            return 1;
        }
    }
    return manual_wrong_count(L, "%s has wrong number of arguments: %d, was expecting %d", "rk.Sprite:create", argc, 2);
}

// ---- Application and view ----------------------------------------------------------------------

namespace {
int nodeManualPlatformCode()
{
    rook::Application* app = rook::Application::getInstance();
    return app ? static_cast<int>(app->getTargetPlatform()) : -1;
}
} // namespace

int tolua_rook_Application_isIOS64bit(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 0)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, "rk.Application:isIOS64bit", argc, 0);
    const int code = nodeManualPlatformCode();
    lua_pushboolean(L, code == 4 || code == 5);
    return 1;
}

int tolua_rook_Application_is64BitIOSDevice(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 0)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, "rk.Application:is64BitIOSDevice", argc, 0);
    const int code = nodeManualPlatformCode();
    lua_pushboolean(L, code == 3 || code == 4 || code == 5);
    return 1;
}

int tolua_rook_GLView_getAllTouches(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 0)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, "rk.GLView:getAllTouches", argc, 0);
    auto* view = luaconv_receiver<rook::GLView>(L, "rk.GLView", "lua_rook_GLView_getAllTouches");
    lua_newtable(L);
    int index = 1;
    for (rook::Touch* touch : view->getAllTouches()) {
        if (!touch)
            continue;
        luaconv_push_object(L, "rk.Touch", touch);
        lua_rawseti(L, -2, index++);
    }
    return 1;
}

int tolua_rook_Camera_unproject(lua_State* L)
{
    const int argc = manual_argc(L);
    const char* binding = "lua_rook_Camera_unproject";
    if (argc == 1) {
        rook::Vec3 point;
        if (!luaconv_read_vec3(L, 2, &point))
            return luaconv_invalid_arguments(L, binding);
        luaconv_push_vec3(L, luaconv_receiver<rook::Camera>(L, "rk.Camera", binding)->unproject(point));
        return 1;
    }
    if (argc == 3) {
        rook::Size viewport;
        rook::Vec3 point, destination;
        if (!luaconv_read_size(L, 2, &viewport) || !luaconv_read_vec3(L, 3, &point) ||
            !luaconv_read_vec3(L, 4, &destination))
            return 0;
        luaconv_receiver<rook::Camera>(L, "rk.Camera", binding)->unproject(viewport, &point, &destination);
        luaconv_push_vec3(L, destination);
        return 1;
    }
    return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, "rk.Camera:unproject", argc, 3);
}

// ---- Objects owned by their script values ------------------------------------------------------

int tolua_rook_Properties_createNonRefCounted(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, "%s has wrong number of arguments: %d, was expecting %d\n ",
                                  "rk.Properties:createNonRefCounted", argc, 1);
    std::string path;
    if (!luaconv_read_string(L, 2, &path))
        return luaconv_invalid_arguments(L, "lua_rook_Properties_createNonRefCounted");
    rook::Properties* properties = rook::Properties::createNonRefCounted(path);
    luaconv_push_nonref_object(L, "rk.Properties", properties, typeid(rook::Properties));
    if (properties)
        tolua_register_gc(L, lua_gettop(L));
    return 1;
}

int tolua_rook_AutoPolygon_generatePolygon(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc < 1 || argc > 4)
        return manual_wrong_count(L, "%s has wrong number of arguments: %d, was expecting %d\n ",
                                  "rk.AutoPolygon:generatePolygon", argc, 1);
    std::string file;
    rook::Rect rect;
    double epsilon = 2.0, threshold = 0.05;
    bool ok = luaconv_read_string(L, 2, &file);
    if (ok && argc >= 2)
        ok = luaconv_read_rect(L, 3, &rect);
    if (ok && argc >= 3)
        ok = luaconv_read_number(L, 4, &epsilon);
    if (ok && argc >= 4)
        ok = luaconv_read_number(L, 5, &threshold);
    if (!ok)
        return luaconv_invalid_arguments(L, "lua_rook_AutoPolygon_generatePolygon");
    auto* info = new (std::nothrow) rook::PolygonInfo(
        rook::AutoPolygon::generatePolygon(file, rect, static_cast<float>(epsilon), static_cast<float>(threshold)));
    luaconv_push_nonref_object(L, "rk.PolygonInfo", info, typeid(rook::PolygonInfo));
    if (info)
        tolua_register_gc(L, lua_gettop(L));
    return 1;
}

namespace {
template <class T>
int nodeManualCollect(lua_State* L)
{
    if (lua_type(L, 1) == LUA_TUSERDATA)
        delete static_cast<T*>(tolua_tousertype(L, 1, nullptr));
    return 0;
}

// The info of a field's read or write, checked as the rows check their object.
rook::PolygonInfo* nodeManualPolygonSelf(lua_State* L, const char* binding)
{
    return luaconv_receiver<rook::PolygonInfo>(L, "rk.PolygonInfo", binding);
}

int nodeManualPolygonRectGet(lua_State* L)
{
    luaconv_push_rect(L, nodeManualPolygonSelf(L, "lua_rook_PolygonInfo_get_rect")->getRect());
    return 1;
}

int nodeManualPolygonRectSet(lua_State* L)
{
    rook::PolygonInfo* info = nodeManualPolygonSelf(L, "lua_rook_PolygonInfo_set_rect");
    if (lua_gettop(L) != 2)
        return 0;
    rook::Rect rect;
    if (!luaconv_read_rect(L, 2, &rect))
        rect = rook::Rect();
    info->setRect(rect);
    return 0;
}

int nodeManualPolygonFilenameGet(lua_State* L)
{
    lua_pushstring(L, nodeManualPolygonSelf(L, "lua_rook_PolygonInfo_get_filename")->getFilename().c_str());
    return 1;
}

int nodeManualPolygonFilenameSet(lua_State* L)
{
    rook::PolygonInfo* info = nodeManualPolygonSelf(L, "lua_rook_PolygonInfo_set_filename");
    if (lua_gettop(L) != 2)
        return 0;
    info->setFilename(manual_string(L, 2, ""));
    return 0;
}
} // namespace

int tolua_rook_Properties_collect(lua_State* L) { return nodeManualCollect<rook::Properties>(L); }
int tolua_rook_AutoPolygon_collect(lua_State* L) { return nodeManualCollect<rook::AutoPolygon>(L); }
int tolua_rook_PolygonInfo_collect(lua_State* L) { return nodeManualCollect<rook::PolygonInfo>(L); }

void lua_rook_addPolygonInfoFields(lua_State* L)
{
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_module(L, "rk", 0);
    tolua_beginmodule(L, "rk");
    luaL_getmetatable(L, "rk.PolygonInfo");
    const bool known = lua_istable(L, -1);
    lua_pop(L, 1);
    if (known) {
        tolua_beginmodule(L, "PolygonInfo");
        tolua_variable(L, "rect", nodeManualPolygonRectGet, nodeManualPolygonRectSet);
        tolua_variable(L, "filename", nodeManualPolygonFilenameGet, nodeManualPolygonFilenameSet);
        tolua_endmodule(L);
    }
    tolua_endmodule(L);
    tolua_endmodule(L);
}
