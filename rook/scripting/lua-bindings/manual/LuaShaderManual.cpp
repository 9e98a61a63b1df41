// Hand-written rows of shader programs: programs made from two shader files, their GL name,
// uniforms set from numbers and from number arrays, and the uniform and attribute queries.
#include <memory>
#include <new>
#include <string>

#include "rook/foundation/Truncate.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/scripting/lua-bindings/manual/LuaCheckedNumbers.h"
#include "rook/scripting/lua-bindings/manual/LuaManualRows.h"
#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"

namespace {
// Argument 1 as a live program, else "invalid 'cobj' in function '<binding>'".
rook::GLProgram* shaderManualProgram(lua_State* L, const char* binding)
{
    // The callers use the result at once without a null test, so a receiver that fails the check
    // must end the row here and not come back as null.
    return luaconv_receiver<rook::GLProgram>(L, "rk.GLProgram", binding);
}
} // namespace

// The class itself is argument 1 and is not part of argc, so with argc 2 the vertex file sits at
// index 2 and the fragment file at index 3.
int tolua_rook_GLProgram_create(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 2)
        return manual_wrong_count(L, "%s wrong number of arguments: %d, was expecting %d\n", "rk.GLProgram:create", argc, 2);
    const std::string vertexFile = manual_string(L, 2, "");
    const std::string fragmentFile = manual_string(L, 3, "");
    // The nothrow form gives null when memory runs out, and the script then receives no value
    // instead of a C++ exception crossing Lua frames.
    auto* program = new (std::nothrow) rook::GLProgram();
    if (!program)
        return 0;
    // The pool takes over the reference made by new before any loading starts, so no later step
    // has to release the program.
    program->autorelease();
    // A program whose shaders fail to compile is handed out too; its logs say why.
    program->initWithFilenames(vertexFile, fragmentFile);
    luaconv_push_object(L, "rk.GLProgram", program);
    return 1;
}

int tolua_rook_GLProgram_getProgram(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 0)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, "rk.GLProgram:getProgram", argc, 0);
    // The GL name goes to the script as a plain number; holding it does not keep the program
    // alive.
    lua_pushnumber(L, shaderManualProgram(L, "lua_rook_GLProgram_getProgram")->getProgram());
    return 1;
}

// The argument count picks the setter: the location plus one to four numbers. With argc 4 the
// location is at index 2 and the components at 3, 4 and 5, so the 3f form runs. Nothing is
// returned, unlike the array rows below, which end in manual_self.
int tolua_rook_GLProgram_setUniformLocationF32(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc < 2 || argc > 5)
        return manual_wrong_count(L, " %s has wrong number of arguments: %d, was expecting %d\n",
                                  "rk.GLProgram:setUniformLocationF32", argc, 2);
    auto* program = shaderManualProgram(L, "lua_rook_GLProgram_setUniformLocationF32");
    // The number goes through a 64-bit integer before it is narrowed, so a value past 32 bits
    // keeps its low bits: 4294967297 becomes location 1.
    const auto location = static_cast<GLint>(rook::truncateTo<long long>(lua_tonumber(L, 2)));
    // lua_tonumber gives 0 for a value that is no number, so a wrong component is sent as 0 and
    // raises no error.
    auto f = [L](int index) { return static_cast<GLfloat>(lua_tonumber(L, index)); };
    switch (argc) {
    case 2:
        program->setUniformLocationWith1f(location, f(3));
        break;
    case 3:
        program->setUniformLocationWith2f(location, f(3), f(4));
        break;
    case 4:
        program->setUniformLocationWith3f(location, f(3), f(4), f(5));
        break;
    // Only argc 5 gets here, since the count test above has refused anything outside 2 to 5.
    default:
        program->setUniformLocationWith4f(location, f(3), f(4), f(5), f(6));
        break;
    }
    return 0;
}

namespace {
// getUniform and getVertexAttrib: a name, the description as a table or nil; a name that is no
// string gives nothing.
template <class T>
int shaderManualQuery(lua_State* L, const char* message, const char* binding,
                      T* (rook::GLProgram::*get)(const std::string&), void (*push)(lua_State*, const T&))
{
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, message, argc, 1);
    auto* program = shaderManualProgram(L, binding);
    std::string name;
    // lua_isstring also accepts numbers, so a numeric name passes this first test. Returning no
    // value here differs from the nil below, which means the name was read but the program has no
    // such entry.
    if (!lua_isstring(L, 2) || !luaconv_read_string(L, 2, &name))
        return 0;
    // The member pointer lets one body serve both queries; the matching push function turns the
    // description into the script's table.
    T* found = (program->*get)(name);
    if (found)
        push(L, *found);
    else
        lua_pushnil(L);
    return 1;
}
} // namespace

int tolua_rook_GLProgram_getUniform(lua_State* L)
{
    return shaderManualQuery<rook::Uniform>(L, "rk.GLProgram:getUniform:getUniform", "lua_rook_GLProgram_getUniform",
                                            &rook::GLProgram::getUniform, luaconv_push_uniform);
}

int tolua_rook_GLProgram_getVertexAttrib(lua_State* L)
{
    return shaderManualQuery<rook::VertexAttrib>(L, "rk.GLProgram:getVertexAttrib", "lua_rook_GLProgram_getVertexAttrib",
                                                 &rook::GLProgram::getVertexAttrib, luaconv_push_vertex_attrib);
}

// ---- Uniform arrays ----------------------------------------------------------------------------

namespace {
// (location, values, count): count elements of `Width` numbers each, read from the values table
// (non-number entries read 0, numbers as the engine converts them), handed to the program's setter
// of the same name. The count may ask for no more elements than the table holds.
template <class T, int Width, class Set>
int shaderManualUniformArray(lua_State* L, const char* row, const char* arrayName, Set set)
{
    // Both texts are built from the row's name: the first for count errors, the second for parse,
    // allocation and receiver errors.
    const std::string message = std::string("rk.GLProgram:") + row;
    const std::string binding = std::string("lua_rook_GLProgram_") + row;
    const int argc = manual_argc(L);
    if (argc != 3)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, message.c_str(), argc, 3);
    int location = 0;
    double asked = 0;
    if (!luaconv_read_int32(L, 2, &location) || !luaconv_read_number(L, 4, &asked))
        return luaL_error(L, "Parse params error in the %s", binding.c_str());
    // Whole elements only: a table of 10 numbers with Width 4 gives 2, and the last two entries
    // are never read. Anything but a table gives 0.
    const size_t given = lua_istable(L, 3) ? lua_objlen(L, 3) / Width : 0;
    const auto count = static_cast<unsigned int>(luaconv_check_count(L, asked, given, message.c_str()));
    const size_t n = static_cast<size_t>(count) * Width;
    // At least one slot is allocated, so a count of 0 still hands the setter a valid address.
    std::unique_ptr<T[]> values(new (std::nothrow) T[n > 0 ? n : 1]);
    if (!values)
        return luaL_error(L, "Allocate %s in the %s failed!", arrayName, binding.c_str());
    const bool table = lua_istable(L, 3);
    // Lua arrays start at 1, hence i + 1. The raw read runs no metamethods, and the pop in each
    // round keeps the stack level however long the table is.
    for (size_t i = 0; i < n; ++i) {
        double v = 0;
        if (table) {
            lua_pushnumber(L, static_cast<lua_Number>(i + 1));
            lua_rawget(L, 3);
            v = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : 0.0;
            lua_pop(L, 1);
        }
        // Chosen at compile time: floats are cast directly, while the integer rows go through
        // truncateTo.
        if constexpr (std::is_floating_point_v<T>)
            values[i] = static_cast<T>(v);
        else
            values[i] = rook::truncateTo<T>(v);
    }
    set(shaderManualProgram(L, binding.c_str()), location, values.get(), count);
    return manual_self(L);
}
} // namespace

// The row name is used three times, as the function's suffix, as the text in errors and as the
// GLProgram method called, so it must match the setter's name exactly.
#define RK_SHADER_ARRAY_ROW(row, T, width, arrayName)                                                     \
    int tolua_rook_GLProgram_##row(lua_State* L)                                                           \
    {                                                                                                      \
        return shaderManualUniformArray<T, width>(                                                         \
            L, #row, arrayName, [](rook::GLProgram* p, GLint location, T* values, unsigned int count) { \
                p->row(location, values, count);                                                          \
            });                                                                                            \
    }

// The width is the number of cells in one element: 4, 9 and 16 for the square matrices. A table of
// 32 numbers passed to the 4x4 row holds two matrices, so its count may be at most 2.
RK_SHADER_ARRAY_ROW(setUniformLocationWithMatrix2fv, GLfloat, 4, "matrixArry")
RK_SHADER_ARRAY_ROW(setUniformLocationWithMatrix3fv, GLfloat, 9, "matrixArry")
RK_SHADER_ARRAY_ROW(setUniformLocationWithMatrix4fv, GLfloat, 16, "matrixArry")
RK_SHADER_ARRAY_ROW(setUniformLocationWith2iv, GLint, 2, "intArray")
RK_SHADER_ARRAY_ROW(setUniformLocationWith3iv, GLint, 3, "intArray")
RK_SHADER_ARRAY_ROW(setUniformLocationWith4iv, GLint, 4, "intArray")
#undef RK_SHADER_ARRAY_ROW

// ---- Rows of the generated classes that these rows rely on (set only where missing) ------------

int tolua_rook_GLProgram_link(lua_State* L)
{
    // The script gets the result of linking as a boolean, so this row cannot be chained as use and
    // updateUniforms can.
    lua_pushboolean(L, shaderManualProgram(L, "lua_rook_GLProgram_link")->link());
    return 1;
}

int tolua_rook_GLProgram_use(lua_State* L)
{
    shaderManualProgram(L, "lua_rook_GLProgram_use")->use();
    return manual_self(L);
}

int tolua_rook_GLProgram_updateUniforms(lua_State* L)
{
    shaderManualProgram(L, "lua_rook_GLProgram_updateUniforms")->updateUniforms();
    return manual_self(L);
}

// The program is argument 2, after the class. When it is missing or of another type, create is not
// called and a null object is pushed in its place.
int tolua_rook_GLProgramState_create(lua_State* L)
{
    auto* program = manual_object_as<rook::GLProgram>(L, 2);
    luaconv_push_object(L, "rk.GLProgramState", program ? rook::GLProgramState::create(program) : nullptr);
    return 1;
}
