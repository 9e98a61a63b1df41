// Hand-written drawing rows: the point-list drawing of draw nodes, blend functions given as two
// numbers on the blendable nodes, texture parameters, the sprites of a batch node and a vertex
// attribute pointer of a program state.
#include <algorithm>
#include <string>
#include <vector>

#include "rook/foundation/Truncate.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/Texture2D.h"
#include "rook/scene/BlendProtocol.h"
#include "rook/scene/DrawNode.h"
#include "rook/scene/LayerColor.h"
#include "rook/scene/PointArray.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/SpriteBatchNode.h"
#include "rook/scripting/lua-bindings/manual/LuaManualRows.h"
#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"

// ---- Draw-node point lists -------------------------------------------------------------------

namespace {

// Entries 1..n of the point table at `index`, read with metamethods; false when one of them is
// no table. Points are collected as they are read, so a count larger than the table never
// allocates more than the table holds.
bool drawManualPointList(lua_State* L, int index, unsigned long long n, std::vector<rook::Vec2>* points)
{
    if (!lua_istable(L, index))
        return false;
    points->reserve(static_cast<size_t>(std::min<unsigned long long>(n, lua_objlen(L, index))));
    for (unsigned long long i = 1; i <= n; ++i) {
        lua_pushnumber(L, static_cast<lua_Number>(i));
        lua_gettable(L, index);
        rook::Vec2 point;
        const bool ok = lua_istable(L, -1) && luaconv_read_vec2(L, lua_gettop(L), &point);
        lua_pop(L, 1);
        if (!ok)
            return false;
        points->push_back(point);
    }
    return true;
}

// A count argument as an unsigned size: values that are no positive number give 0.
unsigned long long drawManualCount(lua_State* L, int index)
{
    const double n = lua_isnumber(L, index) ? lua_tonumber(L, index) : 0.0;
    return n >= 1.0 && n < 4294967296.0 ? static_cast<unsigned long long>(n) : 0ULL;
}

// Argument 1 as a live draw node, else "invalid 'cobj' in function '<binding>'".
rook::DrawNode* drawManualNode(lua_State* L, const char* binding)
{
    return luaconv_receiver<rook::DrawNode>(L, "rk.DrawNode", binding);
}

// The points of a spline call as an autoreleased point array; null when the table does not
// read as points.
rook::PointArray* drawManualSplinePoints(lua_State* L, int index)
{
    rook::Vec2* points = nullptr;
    int count = 0;
    if (!luaconv_read_vec2_array(L, index, &points, &count))
        return nullptr;
    rook::PointArray* array = rook::PointArray::create(static_cast<ssize_t>(count));
    if (array)
        for (int i = 0; i < count; ++i)
            array->addControlPoint(points[i]);
    delete[] points;
    return array;
}

} // namespace

int tolua_rook_DrawNode_drawPolygon(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 5)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, "rk.DrawNode:drawPolygon", argc, 5);
    const unsigned long long count = drawManualCount(L, 3);
    if (count == 0)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, "rk.DrawNode:drawPolygon", argc, 5);
    rook::DrawNode* node = drawManualNode(L, "lua_rook_DrawNode_drawPolygon");
    std::vector<rook::Vec2> points;
    rook::Color4F fill, border;
    if (!drawManualPointList(L, 2, count, &points) || !luaconv_read_color4f(L, 4, &fill))
        return 0;
    const float width = static_cast<float>(lua_tonumber(L, 5));
    if (!luaconv_read_color4f(L, 6, &border))
        return 0;
    node->drawPolygon(points.data(), static_cast<int>(points.size()), fill, width, border);
    return 0;
}

namespace {
enum class DrawManualPointRow { SolidPoly, Poly, Points };

int drawManualPointRow(lua_State* L, DrawManualPointRow kind, const char* message, const char* binding, int expected)
{
    const int argc = manual_argc(L);
    const bool sized = kind == DrawManualPointRow::Points && argc == 4;
    if (argc != expected && !sized)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, message, argc, expected);
    const unsigned long long n = drawManualCount(L, 3);
    if (n == 0)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, message, argc, expected);
    rook::DrawNode* node = drawManualNode(L, binding);
    std::vector<rook::Vec2> points;
    if (!drawManualPointList(L, 2, n, &points))
        return 0;
    const auto count = static_cast<unsigned int>(points.size());
    rook::Color4F color;
    switch (kind) {
    case DrawManualPointRow::SolidPoly:
        if (luaconv_read_color4f(L, 4, &color))
            node->drawSolidPoly(points.data(), count, color);
        break;
    case DrawManualPointRow::Poly: {
        bool closed = false;
        if (luaconv_read_bool(L, 4, &closed) && luaconv_read_color4f(L, 5, &color))
            node->drawPoly(points.data(), count, closed, color);
        break;
    }
    case DrawManualPointRow::Points:
        if (sized) {
            const auto size = static_cast<float>(lua_tonumber(L, 4));
            if (luaconv_read_color4f(L, 5, &color))
                node->drawPoints(points.data(), count, size, color);
        } else if (luaconv_read_color4f(L, 4, &color)) {
            node->drawPoints(points.data(), count, color);
        }
        break;
    }
    return 0;
}
} // namespace

int tolua_rook_DrawNode_drawSolidPoly(lua_State* L)
{
    return drawManualPointRow(L, DrawManualPointRow::SolidPoly, "rk.DrawNode:drawSolidPoly",
                              "lua_rook_DrawNode_drawSolidPoly", 3);
}

int tolua_rook_DrawNode_drawPoly(lua_State* L)
{
    return drawManualPointRow(L, DrawManualPointRow::Poly, "rk.DrawNode:drawPoly", "lua_rook_DrawNode_drawPoly", 4);
}

int tolua_rook_DrawNode_drawPoints(lua_State* L)
{
    return drawManualPointRow(L, DrawManualPointRow::Points, "rk.DrawNode:drawPoints", "lua_rook_DrawNode_drawPoints",
                              3);
}

int tolua_rook_DrawNode_drawCardinalSpline(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 4)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, "rk.DrawNode:drawCardinalSpline", argc, 4);
    rook::DrawNode* node = drawManualNode(L, "lua_rook_DrawNode_drawCardinalSpline");
    rook::PointArray* points = drawManualSplinePoints(L, 2);
    double tension = 0;
    unsigned int segments = 0;
    rook::Color4F color;
    if (!points || !luaconv_read_number(L, 3, &tension) || !luaconv_read_uint32(L, 4, &segments) ||
        !luaconv_read_color4f(L, 5, &color))
        return 0;
    node->drawCardinalSpline(points, static_cast<float>(tension), segments, color);
    return 0;
}

int tolua_rook_DrawNode_drawCatmullRom(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 3)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, "rk.DrawNode:drawCatmullRom", argc, 3);
    rook::DrawNode* node = drawManualNode(L, "lua_rook_DrawNode_drawCatmullRom");
    rook::PointArray* points = drawManualSplinePoints(L, 2);
    unsigned int segments = 0;
    rook::Color4F color;
    if (!points || !luaconv_read_uint32(L, 3, &segments) || !luaconv_read_color4f(L, 4, &color))
        return 0;
    node->drawCatmullRom(points, segments, color);
    return 0;
}

// ---- Blend functions ---------------------------------------------------------------------------

namespace {
// The blend function of any of the blendable classes (the draw node has its own, not virtual).
void drawManualSetBlend(rook::Ref* object, const rook::BlendFunc& blend)
{
    if (auto* drawNode = dynamic_cast<rook::DrawNode*>(object))
        drawNode->setBlendFunc(blend);
    else if (auto* blendable = dynamic_cast<rook::BlendProtocol*>(object))
        blendable->setBlendFunc(blend);
}

// The class of a blend row (upvalue 2: the address of its script type name, a static string)
// and the row's binding name (upvalue 3: "lua_rook_<Class>_setBlendFunc").
const char* drawManualBlendType(lua_State* L)
{
    return static_cast<const char*>(lua_touserdata(L, lua_upvalueindex(2)));
}

const char* drawManualBlendBinding(lua_State* L) { return lua_tostring(L, lua_upvalueindex(3)); }

// Argument 1 as a live object of the row's class, else "invalid 'cobj' in function
// 'lua_rook_<Class>_setBlendFunc'".
rook::Ref* drawManualBlendSelf(lua_State* L)
{
    return luaconv_receiver<rook::Ref>(L, drawManualBlendType(L), drawManualBlendBinding(L));
}

// The one-table form, for a class whose generated row of that name is not there.
int drawManualSetBlendTable(lua_State* L)
{
    const char* type = drawManualBlendType(L);
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, (std::string(type) + ":setBlendFunc").c_str(), argc, 1);
    rook::Ref* object = drawManualBlendSelf(L);
    rook::BlendFunc blend;
    if (!luaconv_read_blend_func(L, 2, &blend))
        return luaconv_invalid_arguments(L, drawManualBlendBinding(L));
    drawManualSetBlend(object, blend);
    return manual_self(L);
}

// Two numbers set the blend function and return nothing; any other count goes to the class's
// generated row (upvalue 1).
int drawManualBlendRow(lua_State* L)
{
    if (manual_argc(L) != 2) {
        if (!lua_isfunction(L, lua_upvalueindex(1)))
            return drawManualSetBlendTable(L);
        lua_pushvalue(L, lua_upvalueindex(1));
        lua_insert(L, 1);
        lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
        return lua_gettop(L);
    }
    rook::Ref* object = drawManualBlendSelf(L);
    int source = 0, destination = 0;
    if (!luaconv_read_int32(L, 2, &source) || !luaconv_read_int32(L, 3, &destination))
        return 0;
    drawManualSetBlend(object, rook::BlendFunc{static_cast<GLenum>(source), static_cast<GLenum>(destination)});
    return 0;
}
} // namespace

void lua_rook_setBlendFuncRow(lua_State* L, const char* type)
{
    luaL_getmetatable(L, type);
    if (lua_istable(L, -1)) {
        lua_pushstring(L, "setBlendFunc");
        lua_pushstring(L, "setBlendFunc");
        lua_rawget(L, -3);
        lua_pushlightuserdata(L, const_cast<char*>(type));
        lua_pushfstring(L, "lua_rook_%s_setBlendFunc", type + 3);
        lua_pushcclosure(L, drawManualBlendRow, 3);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

// ---- Textures, batch nodes and program states --------------------------------------------------

int tolua_rook_Texture2D_setTexParameters(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 4)
        return luaL_error(L, "'setTexParameters' function of Texture2D wrong number of arguments: %d, was expecting %d\n",
                          argc, 4);
    auto enumAt = [L](int index) {
        return static_cast<GLuint>(rook::truncateTo<long long>(lua_tonumber(L, index)));
    };
    auto* texture = luaconv_receiver<rook::Texture2D>(L, "rk.Texture2D", "lua_rook_Texture2D_setTexParameters");
    const rook::Texture2D::TexParameters params{enumAt(2), enumAt(3), enumAt(4), enumAt(5)};
    texture->setTexParameters(params);
    return 0;
}

int tolua_rook_SpriteBatchNode_getDescendants(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 0)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, "rk.SpriteBatchNode:getDescendants", argc, 0);
    auto* batch = luaconv_receiver<rook::SpriteBatchNode>(L, "rk.SpriteBatchNode",
                                                          "lua_rook_SpriteBatchNode_getDescendants");
    lua_newtable(L);
    // A copy: pushing a sprite runs no script, but the list belongs to the batch node.
    const std::vector<rook::Sprite*> descendants = batch->getDescendants();
    int index = 1;
    for (rook::Sprite* sprite : descendants) {
        if (!sprite)
            continue;
        luaconv_push_object(L, "rk.Sprite", sprite);
        lua_rawseti(L, -2, index++);
        // The caller's reference: the sprite lives on until the script releases it.
        sprite->retain();
    }
    return 1;
}

int tolua_rook_GLProgramState_setVertexAttribPointer(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 6)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, "rk.GLProgramState:setVertexAttribPointer", argc, 6);
    auto* state = luaconv_receiver<rook::GLProgramState>(L, "rk.GLProgramState",
                                                         "lua_rook_GLProgramState_setVertexAttribPointer");
    std::string name;
    int size = 0, stride = 0;
    unsigned int type = 0;
    bool normalized = false;
    long long offset = 0;
    if (!luaconv_read_string(L, 2, &name) || !luaconv_read_int32(L, 3, &size) || !luaconv_read_uint32(L, 4, &type) ||
        !luaconv_read_bool(L, 5, &normalized) || !luaconv_read_int32(L, 6, &stride) ||
        !luaconv_read_long(L, 7, &offset))
        return 0;
    state->setVertexAttribPointer(name, size, type, normalized ? GL_TRUE : GL_FALSE, stride,
                                  reinterpret_cast<GLvoid*>(static_cast<intptr_t>(offset)));
    return manual_self(L);
}

// ---- Rows of the generated classes that these rows rely on (set only where missing) ------------

int tolua_rook_DrawNode_create(lua_State* L)
{
    const float lineWidth = static_cast<float>(manual_number(L, 2, 2.0));
    luaconv_push_object(L, "rk.DrawNode", rook::DrawNode::create(lineWidth));
    return 1;
}

int tolua_rook_DrawNode_clear(lua_State* L)
{
    drawManualNode(L, "lua_rook_DrawNode_clear")->clear();
    return manual_self(L);
}

int tolua_rook_LayerColor_create(lua_State* L)
{
    rook::Color4B color;
    rook::LayerColor* layer = nullptr;
    if (manual_argc(L) >= 1 && luaconv_read_color4b(L, 2, &color)) {
        layer = manual_argc(L) >= 3 ? rook::LayerColor::create(color, static_cast<float>(manual_number(L, 3, 0)),
                                                               static_cast<float>(manual_number(L, 4, 0)))
                                    : rook::LayerColor::create(color);
    } else {
        layer = rook::LayerColor::create();
    }
    luaconv_push_object(L, "rk.LayerColor", layer);
    return 1;
}

int tolua_rook_SpriteBatchNode_create(lua_State* L)
{
    const std::string file = manual_string(L, 2, "");
    luaconv_push_object(L, "rk.SpriteBatchNode", rook::SpriteBatchNode::create(file));
    return 1;
}

int tolua_rook_Texture2D_getName(lua_State* L)
{
    lua_pushnumber(L, luaconv_receiver<rook::Texture2D>(L, "rk.Texture2D", "lua_rook_Texture2D_getName")->getName());
    return 1;
}
