// The script-drawn node "rk.GLNode" and the immediate-mode drawing table "rk.DrawPrimitives".
#include <new>
#include <vector>

#include "rook/foundation/Truncate.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/Renderer.h"
#include "rook/scene/DrawPrimitives.h"
#include "rook/scene/PointArray.h"
#include "rook/scripting/lua-bindings/manual/GLNode.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"

using rook::ScriptHandlerMgr;

// Lets a Lua script draw with OpenGL as part of the scene, and gives scripts a table of immediate
// drawing calls. Drawing the node only queues a custom command; when the renderer runs it, the
// script's handler is looked up and called with the transform and the flags. The functions called
// from Lua check their arguments first, then convert them and pass them on to the node or to
// rook::DrawPrimitives. One registration function at the end publishes the class and the drawing
// table, the other adds the two rows that set and clear the draw handler.
GLNode* GLNode::create()
{
    // The nothrow form gives null instead of an exception, so a failed allocation and a failed
    // init() end in the same branch; deleting null does nothing.
    auto* node = new (std::nothrow) GLNode();
    if (!node || !node->init()) {
        delete node;
        return nullptr;
    }
    // The caller gets a reference it does not own: it must retain the node or hand it to an owner
    // to keep it beyond the autorelease pool.
    node->autorelease();
    return node;
}

void GLNode::draw(rook::Renderer* renderer, const rook::Mat4& transform, uint32_t flags)
{
    _customCommand.init(_globalZOrder);
    // The lambda runs later, when the renderer executes the command, so it copies the matrix; the
    // reference passed to draw() may be gone by then. The node itself is captured as a plain
    // pointer and has to outlive the queued command.
    _customCommand.func = [this, transform, flags]() { onDraw(transform, flags); };
    renderer->addCommand(&_customCommand);
}

// Runs from the queued command, not from draw(). It builds the two handler arguments on the Lua
// stack, a table and a number, and calls the handler between saving and restoring GL state.
void GLNode::onDraw(const rook::Mat4& transform, uint32_t flags)
{
    // Looked up at execution time, so the handler that counts is the one registered when the
    // command runs, not when it was queued. Zero means that there is none.
    const int handler = ScriptHandlerMgr::getInstance()->getScriptHandler(this, ScriptHandlerMgr::HandlerType::GL_NODE_DRAW);
    rook::LuaEngine* engine = rook::LuaEngine::peekInstance();
    if (!handler || !engine)
        return;
    rook::LuaStack* stack = engine->getLuaStack();
    lua_State* L = stack->getLuaState();
    lua_newtable(L);
    // Lua arrays start at 1, so m[0] lands at index 1 and m[15] at index 16. The number just
    // pushed is on top and the table below it, hence -2; lua_rawseti pops the number again.
    for (int i = 0; i < 16; ++i) {
        lua_pushnumber(L, transform.m[i]);
        lua_rawseti(L, -2, i + 1);
    }
    stack->pushInt(static_cast<int>(flags));
    // The handler draws behind the engine's back: its cached GL state is stale afterwards, but
    // for the active texture unit, which the cache keeps and is set back here.
    GLint activeTexture = GL_TEXTURE0;
    // Has to be read before the handler runs, since the handler may select another unit.
    // GL_TEXTURE0 stays as the value should the query write nothing.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    // The 2 counts the arguments pushed above: the matrix table first, then the flags.
    stack->executeFunctionByHandler(handler, 2);
    stack->clean();
    glActiveTexture(static_cast<GLenum>(activeTexture));
    rook::GL::invalidateStateCache();
}

namespace {

int glNodeCreate(lua_State* L)
{
    tolua_Error err;
    // Argument 1 is the class table and not an instance, as the script calls create on rk.GLNode
    // itself.
    if (!tolua_isusertable(L, 1, "rk.GLNode", 0, &err) || !tolua_isnoobj(L, 2, &err))
        return manual_argument_error(L, "create", &err);
    GLNode* node = GLNode::create();
    // No result is pushed on failure, so the script receives nil when it assigns the call.
    if (!node)
        return 0;
    luaconv_push_object(L, "rk.GLNode", node);
    return 1;
}

int glNodeSetShaderProgram(lua_State* L)
{
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "rk.GLNode", 0, &err) || !tolua_isusertype(L, 2, "rk.GLProgram", 0, &err) ||
        !tolua_isnoobj(L, 3, &err))
        return manual_argument_error(L, "setShaderProgram", &err);
    // The type checks above look at the Lua side; this fetches the C++ object behind argument 1,
    // under the name to be used in an error message.
    auto* node = luaconv_receiver<GLNode>(L, "rk.GLNode", "lua_rook_GLNode_setShaderProgram");
    node->setGLProgram(manual_object_as<rook::GLProgram>(L, 2));
    return 0;
}

int glNodeRegisterDrawHandler(lua_State* L)
{
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "rk.GLNode", 0, &err) || !toluafix_check_function(L, 2, &err) ||
        !tolua_isnoobj(L, 3, &err))
        return manual_argument_error(L, "registerScriptDrawHandler", &err);
    auto* node = luaconv_receiver<GLNode>(L, "rk.GLNode", "lua_rook_GLNode_registerScriptDrawHandler");
    // C++ cannot hold a Lua function directly, so it is exchanged for an integer handle. onDraw()
    // later asks for that handle with the same node and the same handler type.
    const int handler = manual_store_function(L, 2);
    manual_register_handler(node, handler, ScriptHandlerMgr::HandlerType::GL_NODE_DRAW);
    return 0;
}

int glNodeUnregisterDrawHandler(lua_State* L)
{
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "rk.GLNode", 0, &err) || !tolua_isnoobj(L, 2, &err))
        return manual_argument_error(L, "unregisterScriptDrawHandler", &err);
    auto* node = luaconv_receiver<GLNode>(L, "rk.GLNode", "lua_rook_GLNode_unregisterScriptDrawHandler");
    ScriptHandlerMgr::getInstance()->unregisterScriptHandler(node, ScriptHandlerMgr::HandlerType::GL_NODE_DRAW);
    return 0;
}

// A GL node lives by its reference count: collecting a script value never destroys it.
int glNodeCollect(lua_State*) { return 0; }

// ---- Drawing primitives ---------------------------------------------------------------------

// Checks the arguments (v point table, c colour table, t table, n number, b boolean, and the
// same in capitals for optional ones) and that nothing follows.
void primitivesCheck(lua_State* L, const char* name, const char* kinds)
{
    tolua_Error err;
    int index = 1;
    bool ok = true;
    // The letter and the argument index advance together, so after a full pass the index is one
    // past the last kind. For "vnnnbNN" that is 8, the position where the check below expects
    // nothing more.
    for (const char* k = kinds; ok && *k; ++k, ++index) {
        // Passed on as the checker's flag for an argument that may be missing: 'N' gives 1, 'n'
        // gives 0.
        const int optional = (*k >= 'A' && *k <= 'Z') ? 1 : 0;
        // Setting this bit turns an ASCII capital into its small letter ('N' 0x4E becomes 0x6E,
        // 'n'), so both forms share a case.
        switch (*k | 0x20) {
        case 'n':
            ok = tolua_isnumber(L, index, optional, &err);
            break;
        case 'b':
            ok = tolua_isboolean(L, index, optional, &err);
            break;
        // The kinds v, c and t all come here: only being a table is checked, the contents are left
        // to the reading functions.
        default:
            ok = tolua_istable(L, index, optional, &err);
            break;
        }
    }
    if (ok && !tolua_isnoobj(L, index, &err))
        ok = false;
    // Callers get no result to test and go straight on to read their arguments, so they count on
    // the error ending the Lua call.
    if (!ok)
        manual_argument_error(L, name, &err);
}

// Expects primitivesCheck() to have passed a 'v' at this index, so that the value is known to be a
// table.
rook::Vec2 primitivesPoint(lua_State* L, int index)
{
    rook::Vec2 p;
    luaconv_read_vec2(L, index, &p);
    return p;
}

// Entries 1..n of argument 1 as points; raises the function's argument error for an entry that
// is no table. They are kept as they are read: the count is the script's and may be any.
bool primitivesPoints(lua_State* L, const char* name, unsigned int n, std::vector<rook::Vec2>* out)
{
    out->clear();
    // No space is reserved for n in advance. With n = 1000000 and a table of 3 points, the loop
    // stops at entry 4 having stored three.
    for (unsigned int i = 0; i < n; ++i) {
        lua_rawgeti(L, 1, static_cast<int>(i + 1));
        if (!lua_istable(L, -1)) {
            tolua_Error err;
            // Filled in by hand, because no tolua check ran for this entry. The index -1 points at
            // the top of the stack.
            err.index = -1;
            err.array = 0;
            err.type = "table";
            // The entry stays on top: the detail line names its type.
            manual_argument_error(L, name, &err);
            return false;
        }
        // The slot is created first so that the reader writes straight into it; the pointer is
        // used up before the next growth can move the elements.
        out->emplace_back();
        // lua_gettop gives the entry's absolute index, which still names it if the reader pushes
        // fields on top; -1 would not.
        luaconv_read_vec2(L, lua_gettop(L), &out->back());
        // Removing the entry in each round keeps the stack from growing with n.
        lua_pop(L, 1);
    }
    return true;
}

unsigned int primitivesCount(lua_State* L, int index)
{
    // Going through a signed 64-bit value gives negative numbers a defined result: -1 becomes
    // 4294967295. The tests for n == 0 do not catch that, but the loop in primitivesPoints() ends
    // at the first entry that is no table.
    return static_cast<unsigned int>(rook::truncateTo<long long>(lua_tonumber(L, index)));
}

int primitivesDrawPoint(lua_State* L)
{
    primitivesCheck(L, "drawPoint", "v");
    rook::DrawPrimitives::drawPoint(primitivesPoint(L, 1));
    return 0;
}

int primitivesDrawPoints(lua_State* L)
{
    primitivesCheck(L, "drawPoints", "tn");
    const unsigned int n = primitivesCount(L, 2);
    std::vector<rook::Vec2> points;
    // A count of zero draws nothing and raises no error, and the table's entries are not looked
    // at.
    if (n == 0 || !primitivesPoints(L, "drawPoints", n, &points))
        return 0;
    rook::DrawPrimitives::drawPoints(points.data(), n);
    return 0;
}

int primitivesDrawLine(lua_State* L)
{
    primitivesCheck(L, "drawLine", "vv");
    rook::DrawPrimitives::drawLine(primitivesPoint(L, 1), primitivesPoint(L, 2));
    return 0;
}

int primitivesDrawRect(lua_State* L)
{
    primitivesCheck(L, "drawRect", "vv");
    rook::DrawPrimitives::drawRect(primitivesPoint(L, 1), primitivesPoint(L, 2));
    return 0;
}

int primitivesDrawSolidRect(lua_State* L)
{
    primitivesCheck(L, "drawSolidRect", "vvc");
    rook::Color4F color;
    // A colour that cannot be read skips the drawing; this function raises no error of its own for
    // it.
    if (luaconv_read_color4f(L, 3, &color))
        rook::DrawPrimitives::drawSolidRect(primitivesPoint(L, 1), primitivesPoint(L, 2), color);
    return 0;
}

int primitivesDrawPoly(lua_State* L)
{
    primitivesCheck(L, "rkDrawPoly", "tnb");
    const unsigned int n = primitivesCount(L, 2);
    std::vector<rook::Vec2> points;
    if (n == 0 || !primitivesPoints(L, "rkDrawPoly", n, &points))
        return 0;
    rook::DrawPrimitives::drawPoly(points.data(), n, lua_toboolean(L, 3) != 0);
    return 0;
}

int primitivesDrawSolidPoly(lua_State* L)
{
    primitivesCheck(L, "drawSolidPoly", "tnc");
    const unsigned int n = primitivesCount(L, 2);
    std::vector<rook::Vec2> points;
    rook::Color4F color;
    // The order matters for errors: a zero count returns before a bad point can be reported, and
    // the points are read before the colour.
    if (n == 0 || !primitivesPoints(L, "drawSolidPoly", n, &points) || !luaconv_read_color4f(L, 3, &color))
        return 0;
    rook::DrawPrimitives::drawSolidPoly(points.data(), n, color);
    return 0;
}

int primitivesDrawCircle(lua_State* L)
{
    primitivesCheck(L, "drawCircle", "vnnnbNN");
    // Both scales may be left out and are then 1, which leaves the circle unscaled.
    const float sx = static_cast<float>(manual_number(L, 6, 1));
    const float sy = static_cast<float>(manual_number(L, 7, 1));
    rook::DrawPrimitives::drawCircle(primitivesPoint(L, 1), static_cast<float>(lua_tonumber(L, 2)),
                                     static_cast<float>(lua_tonumber(L, 3)), primitivesCount(L, 4),
                                     lua_toboolean(L, 5) != 0, sx, sy);
    return 0;
}

int primitivesDrawSolidCircle(lua_State* L)
{
    primitivesCheck(L, "drawSolidCircle", "vnnnNN");
    // There is no boolean argument as in drawCircle, so the scales sit one place earlier, at 5 and
    // 6.
    const float sx = static_cast<float>(manual_number(L, 5, 1));
    const float sy = static_cast<float>(manual_number(L, 6, 1));
    rook::DrawPrimitives::drawSolidCircle(primitivesPoint(L, 1), static_cast<float>(lua_tonumber(L, 2)),
                                          static_cast<float>(lua_tonumber(L, 3)), primitivesCount(L, 4), sx, sy);
    return 0;
}

int primitivesDrawQuadBezier(lua_State* L)
{
    primitivesCheck(L, "drawQuadBezier", "vvvn");
    // Unlike the polygon calls, the count here does not describe a table: the points are separate
    // arguments and the number is handed on as it is, zero included.
    rook::DrawPrimitives::drawQuadBezier(primitivesPoint(L, 1), primitivesPoint(L, 2), primitivesPoint(L, 3),
                                         primitivesCount(L, 4));
    return 0;
}

int primitivesDrawCubicBezier(lua_State* L)
{
    primitivesCheck(L, "drawCubicBezier", "vvvvn");
    rook::DrawPrimitives::drawCubicBezier(primitivesPoint(L, 1), primitivesPoint(L, 2), primitivesPoint(L, 3),
                                          primitivesPoint(L, 4), primitivesCount(L, 5));
    return 0;
}

// Gives null when the table cannot be read or holds no point; the spline functions then draw
// nothing. The temporary C array belongs to this function and is deleted on both ways out.
rook::PointArray* primitivesPointArray(lua_State* L)
{
    rook::Vec2* points = nullptr;
    int count = 0;
    if (!luaconv_read_vec2_array(L, 1, &points, &count) || count < 1) {
        delete[] points;
        return nullptr;
    }
    rook::PointArray* array = rook::PointArray::create(count);
    // The loop condition also tests the array, so a failed creation skips the copying and still
    // reaches the delete below.
    for (int i = 0; array && i < count; ++i)
        array->addControlPoint(points[i]);
    delete[] points;
    return array;
}

int primitivesDrawCatmullRom(lua_State* L)
{
    primitivesCheck(L, "drawCatmullRom", "tn");
    // The number of points comes from the table itself; argument 2 is a separate count for the
    // drawing call.
    if (rook::PointArray* array = primitivesPointArray(L))
        rook::DrawPrimitives::drawCatmullRom(array, primitivesCount(L, 2));
    return 0;
}

int primitivesDrawCardinalSpline(lua_State* L)
{
    primitivesCheck(L, "drawCardinalSpline", "tnn");
    if (rook::PointArray* array = primitivesPointArray(L))
        rook::DrawPrimitives::drawCardinalSpline(array, static_cast<float>(lua_tonumber(L, 2)), primitivesCount(L, 3));
    return 0;
}

int primitivesDrawColor4B(lua_State* L)
{
    primitivesCheck(L, "drawColor4B", "nnnn");
    // Brings each channel down to a byte without clamping: 300 ends as 44, not as 255.
    auto byte = [L](int i) { return rook::truncateToLowBits<GLubyte>(lua_tonumber(L, i)); };
    rook::DrawPrimitives::drawColor4B(byte(1), byte(2), byte(3), byte(4));
    return 0;
}

int primitivesDrawColor4F(lua_State* L)
{
    primitivesCheck(L, "drawColor4F", "nnnn");
    // The channels are passed on as they come, with no limit to the range 0 to 1.
    rook::DrawPrimitives::drawColor4F(static_cast<float>(lua_tonumber(L, 1)), static_cast<float>(lua_tonumber(L, 2)),
                                      static_cast<float>(lua_tonumber(L, 3)), static_cast<float>(lua_tonumber(L, 4)));
    return 0;
}

int primitivesSetPointSize(lua_State* L)
{
    primitivesCheck(L, "setPointSize", "n");
    rook::DrawPrimitives::setPointSize(static_cast<float>(lua_tonumber(L, 1)));
    return 0;
}

} // namespace

int lua_rook_registerGLNodeClass(lua_State* L)
{
    tolua_usertype(L, "rk.GLNode");
    tolua_module(L, nullptr, 0);
    // A null name opens the global table. Every tolua_beginmodule needs its tolua_endmodule, here
    // four of each; a missing one would put the entries that follow into the wrong table.
    tolua_beginmodule(L, nullptr);
    tolua_module(L, "rk", 0);
    tolua_beginmodule(L, "rk");
    // Names rk.Node as the base, so that scripts can use a GL node where a node is expected, and
    // passes the collector that does nothing.
    tolua_cclass(L, "GLNode", "rk.GLNode", "rk.Node", glNodeCollect);
    tolua_beginmodule(L, "GLNode");
    tolua_function(L, "create", glNodeCreate);
    tolua_function(L, "setShaderProgram", glNodeSetShaderProgram);
    tolua_endmodule(L);
    // The GLNode module is closed by now, so this table becomes its neighbour inside rk and not a
    // member of the class.
    tolua_module(L, "DrawPrimitives", 0);
    tolua_beginmodule(L, "DrawPrimitives");
    static const luaL_Reg primitives[] = {
        {"drawPoint", primitivesDrawPoint},
        {"drawPoints", primitivesDrawPoints},
        {"drawLine", primitivesDrawLine},
        {"drawRect", primitivesDrawRect},
        {"drawSolidRect", primitivesDrawSolidRect},
        {"drawPoly", primitivesDrawPoly},
        {"drawSolidPoly", primitivesDrawSolidPoly},
        {"drawCircle", primitivesDrawCircle},
        {"drawSolidCircle", primitivesDrawSolidCircle},
        {"drawQuadBezier", primitivesDrawQuadBezier},
        {"drawCubicBezier", primitivesDrawCubicBezier},
        {"drawCatmullRom", primitivesDrawCatmullRom},
        {"drawCardinalSpline", primitivesDrawCardinalSpline},
        {"drawColor4B", primitivesDrawColor4B},
        {"drawColor4F", primitivesDrawColor4F},
        {"setPointSize", primitivesSetPointSize},
        {nullptr, nullptr},
    };
    // Stops at the entry with the null name, so that entry must stay last; new functions go before
    // it.
    for (const luaL_Reg* f = primitives; f->name; ++f)
        tolua_function(L, f->name, f->func);
    tolua_endmodule(L);
    tolua_endmodule(L);
    tolua_endmodule(L);
    return 1;
}

int lua_rook_addGLNodeScriptHandlers(lua_State* L)
{
    if (!L)
        return 0;
    // These rows go in by type name, so no module has to be open as in the registration above.
    manual_set_row(L, "rk.GLNode", "registerScriptDrawHandler", glNodeRegisterDrawHandler);
    manual_set_row(L, "rk.GLNode", "unregisterScriptDrawHandler", glNodeUnregisterDrawHandler);
    return 1;
}
