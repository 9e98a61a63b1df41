// The script table "gl": OpenGL ES 2 entry points called directly by scripts (inside a GL
// node's draw handler, with the engine's context current). Numbers become GL parameters,
// data tables are packed into arrays of the element type the entry point takes, and every
// array handed to GL is checked to cover what GL reads or writes from it.
//
// Sections: argument checks and conversions; number-only entry points; queries; data uploads;
// registration.
#include <GLES2/gl2.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "rook/foundation/Truncate.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"

// Fills the script table "gl" from two constant tables of rows. Rows that take only numbers and
// return nothing share one C function, which finds its row through a closure upvalue; the others
// have a function of their own. A row checks its arguments first, then converts them and, where a
// script table supplies the data, packs it into a temporary array after comparing its announced
// size with what GL will read. Bad arguments and short arrays raise a script error, while errors
// recorded by GL stay pending until the script asks for them. GL objects are plain numbers here,
// so creating and deleting them is up to the script.
int lua_rook_registerGLNodeClass(lua_State* L);

namespace {

// ---- Argument checks and conversions ------------------------------------------------------------

// Checks the arguments against `kinds` (n number, s string, t table, b boolean, o optional table)
// and that nothing follows them; raises "#ferror in function '<glName>'." otherwise.
void glCheck(lua_State* L, const char* glName, const char* kinds)
{
    tolua_Error err;
    // The functions are called with a dot, as gl.clear(mask), so the first script argument is at
    // index 1. Called with a colon, the table itself would take that place and the check would
    // fail.
    int index = 1;
    bool ok = true;
    for (const char* k = kinds; ok && *k; ++k, ++index) {
        // The first failing check ends the loop and leaves the position and the expected type in
        // err, which the message is built from.
        switch (*k) {
        case 'n':
            ok = tolua_isnumber(L, index, 0, &err);
            break;
        case 's':
            ok = tolua_isstring(L, index, 0, &err);
            break;
        case 't':
            ok = tolua_istable(L, index, 0, &err);
            break;
        case 'o':
            ok = tolua_istable(L, index, 1, &err);
            break;
        default:
            ok = tolua_isboolean(L, index, 0, &err);
            break;
        }
    }
    // Here index is one past the last kind, so an empty kinds string means that no argument at all
    // is accepted. The test is skipped after an earlier failure, which keeps the first error in
    // err.
    if (ok && !tolua_isnoobj(L, index, &err))
        ok = false;
    if (!ok)
        manual_argument_error(L, glName, &err);
}

// GL's whole numbers: the low 32 bits of the number truncated to 64 bits (-1 is all ones).
GLuint glU(lua_State* L, int i) { return static_cast<GLuint>(rook::truncateTo<long long>(lua_tonumber(L, i))); }
// The same bits read as signed: a script that passes 4294967295 gets -1, just as if it had passed
// -1.
GLint glI(lua_State* L, int i) { return static_cast<GLint>(rook::truncateTo<long long>(lua_tonumber(L, i))); }
GLfloat glF(lua_State* L, int i) { return static_cast<GLfloat>(lua_tonumber(L, i)); }
// Only the low byte counts, as in a conversion to GL's 8-bit boolean: 256 gives false, 257 and -1
// give true.
GLboolean glB(lua_State* L, int i) { return (glI(L, i) & 0xff) != 0 ? GL_TRUE : GL_FALSE; }

// A string argument (nil gives no string: the call is refused rather than handing GL null).
const char* glString(lua_State* L, int i, const char* glName)
{
    // The string check lets nil through, hence the test below. The text belongs to Lua and stays
    // valid while the argument is on the stack, which covers the GL call it is used in.
    const char* text = lua_tostring(L, i);
    if (!text)
        luaL_error(L, "#ferror in function '%s': argument #%d is nil; 'string' expected.", glName, i);
    return text;
}

// Entries 1..n of the table at `index`, converted (absent or non-number entries read 0).
template <class T>
std::vector<T> glPack(lua_State* L, int index, int n)
{
    // A count of zero or less gives an empty vector, whose data() may be null.
    std::vector<T> out(static_cast<size_t>(n > 0 ? n : 0));
    for (int i = 0; i < n; ++i) {
        lua_rawgeti(L, index, i + 1);
        // Strings that read as numbers are converted too, so "5" packs as 5. Whole-number types go
        // through 64 bits and keep the low bits: for GLubyte, 2.9 packs as 2, 300 as 44 and -1 as
        // 255.
        const double v = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : 0.0;
        lua_pop(L, 1);
        if constexpr (std::is_floating_point_v<T>)
            out[static_cast<size_t>(i)] = static_cast<T>(v);
        else
            out[static_cast<size_t>(i)] = static_cast<T>(static_cast<long long>(v));
    }
    return out;
}

// Refuses a request whose array (`given` elements) is smaller than what GL touches.
void glCover(lua_State* L, const char* name, long long given, long long needed)
{
    // Both amounts must be in the same unit, which the caller picks: bytes for compressed images,
    // array elements elsewhere. Extra values are accepted. Callers run this before they build
    // their vector, because a Lua error may leave by a long jump that skips C++ destructors.
    if (given >= needed)
        return;
    // The script runtime's formatter knows no 64-bit integers: the text is made here.
    char text[160];
    // For uniform3fv with a count of 2 and 5 values, this reads "gl.uniform3fv: 5 values given
    // where GL touches 6".
    std::snprintf(text, sizeof text, "gl.%s: %lld values given where GL touches %lld", name, given, needed);
    // Passing the text through "%s" keeps a percent sign in it from being taken as a format
    // directive.
    luaL_error(L, "%s", text);
}

// Bytes of a width x height pixel rectangle in GL's layout for (format, type), rows aligned as
// the pack or unpack alignment says; -1 for a combination GL does not take.
long long glImageBytes(GLsizei width, GLsizei height, GLenum format, GLenum type, GLenum alignmentName)
{
    if (width < 0 || height < 0)
        return -1;
    // Components per pixel; they set the pixel size only for the byte and float types below.
    int components = 0;
    switch (format) {
    case GL_ALPHA:
    case GL_LUMINANCE:
        components = 1;
        break;
    case GL_LUMINANCE_ALPHA:
        components = 2;
        break;
    case GL_RGB:
        components = 3;
        break;
    case GL_RGBA:
        components = 4;
        break;
    default:
        return -1;
    }
    long long pixel = 0;
    switch (type) {
    case GL_UNSIGNED_BYTE:
        pixel = components;
        break;
    // The packed types hold a whole pixel in 16 bits, whatever the format. Whether format and type
    // go together is not tested here; GL itself rejects a mismatch such as GL_ALPHA with 5_6_5.
    case GL_UNSIGNED_SHORT_5_6_5:
    case GL_UNSIGNED_SHORT_4_4_4_4:
    case GL_UNSIGNED_SHORT_5_5_5_1:
        pixel = 2;
        break;
    case GL_FLOAT:
        pixel = 4LL * components;
        break;
    default:
        return -1;
    }
    // An empty rectangle has to leave before the formula: with height 0 and 5 GL_RGB byte pixels
    // per row it would give 16 * -1 + 15 = -1, the value that stands for a refused combination.
    if (width == 0 || height == 0)
        return 0;
    // 4 is GL's initial alignment and remains in place if the query writes nothing.
    GLint alignment = 4;
    glGetIntegerv(alignmentName, &alignment);
    const long long row = pixel * width;
    // Rounds the row up to the alignment. GL_RGB bytes with width 5 and alignment 4 make a row of
    // 15 and a stride of 16. The last row carries no padding, so a height of 2 needs 16 + 15 = 31
    // bytes. The 64-bit arithmetic matters: 40000 x 40000 GL_RGBA bytes come to 6.4 billion.
    const long long stride = (row + alignment - 1) / alignment * alignment;
    return stride * (height - 1) + row;
}

// ---- Number-only entry points -------------------------------------------------------------------

struct GlNumberRow {
    // The key under which scripts find the function in the table "gl".
    const char* name;
    // Used only in the text of argument errors.
    const char* glName;
    // How many numbers the script must pass, no more and no fewer. It has to stay within 0..8, the
    // length of the kinds string in glNumberRow.
    int count;
    // Reads the arguments by stack position without checking them, so it must not read beyond
    // count. The lambdas capture nothing, which is what lets them convert to this plain pointer.
    void (*call)(lua_State* L);
};

// The address of each row is handed to Lua, so this table must live as long as any script state
// that uses it. To add an entry point, make count agree with the highest argument index its lambda
// reads. Deleting rows pass the address of one local name as an array of length 1. The
// glEnableVertexAttribs row goes through rook::GL; the others call GL directly.
const GlNumberRow kGlNumberRows[] = {
    {"finish", "glFinish", 0, [](lua_State*) { glFinish(); }},
    {"flush", "glFlush", 0, [](lua_State*) { glFlush(); }},
    {"releaseShaderCompiler", "glReleaseShaderCompiler", 0, [](lua_State*) { glReleaseShaderCompiler(); }},
    {"activeTexture", "glActiveTexture", 1, [](lua_State* L) { glActiveTexture(glU(L, 1)); }},
    {"blendEquation", "glBlendEquation", 1, [](lua_State* L) { glBlendEquation(glU(L, 1)); }},
    {"clear", "glClear", 1, [](lua_State* L) { glClear(glU(L, 1)); }},
    {"clearDepthf", "glClearDepthf", 1, [](lua_State* L) { glClearDepthf(glF(L, 1)); }},
    {"clearStencil", "glClearStencil", 1, [](lua_State* L) { glClearStencil(glI(L, 1)); }},
    {"_compileShader", "glCompileShader", 1, [](lua_State* L) { glCompileShader(glU(L, 1)); }},
    {"cullFace", "glCullFace", 1, [](lua_State* L) { glCullFace(glU(L, 1)); }},
    {"_deleteBuffer", "glDeleteBuffers", 1, [](lua_State* L) { GLuint n = glU(L, 1); glDeleteBuffers(1, &n); }},
    {"_deleteFramebuffer", "glDeleteFramebuffers", 1,
     [](lua_State* L) { GLuint n = glU(L, 1); glDeleteFramebuffers(1, &n); }},
    {"_deleteProgram", "glDeleteProgram", 1, [](lua_State* L) { glDeleteProgram(glU(L, 1)); }},
    {"_deleteRenderbuffer", "glDeleteRenderbuffers", 1,
     [](lua_State* L) { GLuint n = glU(L, 1); glDeleteRenderbuffers(1, &n); }},
    {"_deleteShader", "glDeleteShader", 1, [](lua_State* L) { glDeleteShader(glU(L, 1)); }},
    {"_deleteTexture", "glDeleteTextures", 1, [](lua_State* L) { GLuint n = glU(L, 1); glDeleteTextures(1, &n); }},
    {"depthFunc", "glDepthFunc", 1, [](lua_State* L) { glDepthFunc(glU(L, 1)); }},
    {"depthMask", "glDepthMask", 1, [](lua_State* L) { glDepthMask(glB(L, 1)); }},
    {"disable", "glDisable", 1, [](lua_State* L) { glDisable(glU(L, 1)); }},
    {"disableVertexAttribArray", "glDisableVertexAttribArray", 1,
     [](lua_State* L) { glDisableVertexAttribArray(glU(L, 1)); }},
    {"enable", "glEnable", 1, [](lua_State* L) { glEnable(glU(L, 1)); }},
    {"enableVertexAttribArray", "glEnableVertexAttribArray", 1,
     [](lua_State* L) { glEnableVertexAttribArray(glU(L, 1)); }},
    {"frontFace", "glFrontFace", 1, [](lua_State* L) { glFrontFace(glU(L, 1)); }},
    {"generateMipmap", "glGenerateMipmap", 1, [](lua_State* L) { glGenerateMipmap(glU(L, 1)); }},
    {"lineWidth", "glLineWidth", 1, [](lua_State* L) { glLineWidth(glF(L, 1)); }},
    {"_linkProgram", "glLinkProgram", 1, [](lua_State* L) { glLinkProgram(glU(L, 1)); }},
    {"stencilMask", "glStencilMask", 1, [](lua_State* L) { glStencilMask(glU(L, 1)); }},
    {"_useProgram", "glUseProgram", 1, [](lua_State* L) { glUseProgram(glU(L, 1)); }},
    {"_validateProgram", "glValidateProgram", 1, [](lua_State* L) { glValidateProgram(glU(L, 1)); }},
    {"glEnableVertexAttribs", "glEnableVertexAttribs", 1,
     [](lua_State* L) { rook::GL::enableVertexAttribs(static_cast<uint32_t>(glI(L, 1))); }},
    {"_attachShader", "glAttachShader", 2, [](lua_State* L) { glAttachShader(glU(L, 1), glU(L, 2)); }},
    {"_bindBuffer", "glBindBuffer", 2, [](lua_State* L) { glBindBuffer(glU(L, 1), glU(L, 2)); }},
    {"_bindFramebuffer", "glBindFramebuffer", 2, [](lua_State* L) { glBindFramebuffer(glU(L, 1), glU(L, 2)); }},
    {"_bindRenderbuffer", "glBindRenderbuffer", 2, [](lua_State* L) { glBindRenderbuffer(glU(L, 1), glU(L, 2)); }},
    {"_bindTexture", "glBindTexture", 2, [](lua_State* L) { glBindTexture(glU(L, 1), glU(L, 2)); }},
    {"blendEquationSeparate", "glBlendEquationSeparate", 2,
     [](lua_State* L) { glBlendEquationSeparate(glU(L, 1), glU(L, 2)); }},
    {"blendFunc", "glBlendFunc", 2, [](lua_State* L) { glBlendFunc(glU(L, 1), glU(L, 2)); }},
    {"depthRangef", "glDepthRangef", 2, [](lua_State* L) { glDepthRangef(glF(L, 1), glF(L, 2)); }},
    {"detachShader", "glDetachShader", 2, [](lua_State* L) { glDetachShader(glU(L, 1), glU(L, 2)); }},
    {"hint", "glHint", 2, [](lua_State* L) { glHint(glU(L, 1), glU(L, 2)); }},
    {"pixelStorei", "glPixelStorei", 2, [](lua_State* L) { glPixelStorei(glU(L, 1), glI(L, 2)); }},
    {"polygonOffset", "glPolygonOffset", 2, [](lua_State* L) { glPolygonOffset(glF(L, 1), glF(L, 2)); }},
    {"sampleCoverage", "glSampleCoverage", 2, [](lua_State* L) { glSampleCoverage(glF(L, 1), glB(L, 2)); }},
    {"stencilMaskSeparate", "glStencilMaskSeparate", 2,
     [](lua_State* L) { glStencilMaskSeparate(glU(L, 1), glU(L, 2)); }},
    {"uniform1f", "glUniform1f", 2, [](lua_State* L) { glUniform1f(glI(L, 1), glF(L, 2)); }},
    {"uniform1i", "glUniform1i", 2, [](lua_State* L) { glUniform1i(glI(L, 1), glI(L, 2)); }},
    {"vertexAttrib1f", "glVertexAttrib1f", 2, [](lua_State* L) { glVertexAttrib1f(glU(L, 1), glF(L, 2)); }},
    {"drawArrays", "glDrawArrays", 3, [](lua_State* L) { glDrawArrays(glU(L, 1), glI(L, 2), glI(L, 3)); }},
    {"stencilFunc", "glStencilFunc", 3, [](lua_State* L) { glStencilFunc(glU(L, 1), glI(L, 2), glU(L, 3)); }},
    {"stencilOp", "glStencilOp", 3, [](lua_State* L) { glStencilOp(glU(L, 1), glU(L, 2), glU(L, 3)); }},
    {"texParameterf", "glTexParameterf", 3, [](lua_State* L) { glTexParameterf(glU(L, 1), glU(L, 2), glF(L, 3)); }},
    {"texParameteri", "glTexParameteri", 3, [](lua_State* L) { glTexParameteri(glU(L, 1), glU(L, 2), glI(L, 3)); }},
    {"uniform2f", "glUniform2f", 3, [](lua_State* L) { glUniform2f(glI(L, 1), glF(L, 2), glF(L, 3)); }},
    {"uniform2i", "glUniform2i", 3, [](lua_State* L) { glUniform2i(glI(L, 1), glI(L, 2), glI(L, 3)); }},
    {"vertexAttrib2f", "glVertexAttrib2f", 3, [](lua_State* L) { glVertexAttrib2f(glU(L, 1), glF(L, 2), glF(L, 3)); }},
    {"blendColor", "glBlendColor", 4,
     [](lua_State* L) { glBlendColor(glF(L, 1), glF(L, 2), glF(L, 3), glF(L, 4)); }},
    {"blendFuncSeparate", "glBlendFuncSeparate", 4,
     [](lua_State* L) { glBlendFuncSeparate(glU(L, 1), glU(L, 2), glU(L, 3), glU(L, 4)); }},
    {"clearColor", "glClearColor", 4, [](lua_State* L) { glClearColor(glF(L, 1), glF(L, 2), glF(L, 3), glF(L, 4)); }},
    {"colorMask", "glColorMask", 4, [](lua_State* L) { glColorMask(glB(L, 1), glB(L, 2), glB(L, 3), glB(L, 4)); }},
    {"framebufferRenderbuffer", "glFramebufferRenderbuffer", 4,
     [](lua_State* L) { glFramebufferRenderbuffer(glU(L, 1), glU(L, 2), glU(L, 3), glU(L, 4)); }},
    {"renderbufferStorage", "glRenderbufferStorage", 4,
     [](lua_State* L) { glRenderbufferStorage(glU(L, 1), glU(L, 2), glI(L, 3), glI(L, 4)); }},
    {"scissor", "glScissor", 4, [](lua_State* L) { glScissor(glI(L, 1), glI(L, 2), glI(L, 3), glI(L, 4)); }},
    {"stencilFuncSeparate", "glStencilFuncSeparate", 4,
     [](lua_State* L) { glStencilFuncSeparate(glU(L, 1), glU(L, 2), glI(L, 3), glU(L, 4)); }},
    {"stencilOpSeparate", "glStencilOpSeparate", 4,
     [](lua_State* L) { glStencilOpSeparate(glU(L, 1), glU(L, 2), glU(L, 3), glU(L, 4)); }},
    {"uniform3f", "glUniform3f", 4, [](lua_State* L) { glUniform3f(glI(L, 1), glF(L, 2), glF(L, 3), glF(L, 4)); }},
    {"uniform3i", "glUniform3i", 4, [](lua_State* L) { glUniform3i(glI(L, 1), glI(L, 2), glI(L, 3), glI(L, 4)); }},
    {"vertexAttrib3f", "glVertexAttrib3f", 4,
     [](lua_State* L) { glVertexAttrib3f(glU(L, 1), glF(L, 2), glF(L, 3), glF(L, 4)); }},
    {"viewport", "glViewport", 4, [](lua_State* L) { glViewport(glI(L, 1), glI(L, 2), glI(L, 3), glI(L, 4)); }},
    {"framebufferTexture2D", "glFramebufferTexture2D", 5,
     [](lua_State* L) { glFramebufferTexture2D(glU(L, 1), glU(L, 2), glU(L, 3), glU(L, 4), glI(L, 5)); }},
    {"uniform4f", "glUniform4f", 5,
     [](lua_State* L) { glUniform4f(glI(L, 1), glF(L, 2), glF(L, 3), glF(L, 4), glF(L, 5)); }},
    {"uniform4i", "glUniform4i", 5,
     [](lua_State* L) { glUniform4i(glI(L, 1), glI(L, 2), glI(L, 3), glI(L, 4), glI(L, 5)); }},
    {"vertexAttrib4f", "glVertexAttrib4f", 5,
     [](lua_State* L) { glVertexAttrib4f(glU(L, 1), glF(L, 2), glF(L, 3), glF(L, 4), glF(L, 5)); }},
    {"copyTexImage2D", "glCopyTexImage2D", 8,
     [](lua_State* L) {
         // Order: target, level, internal format, x, y, width, height, border. The pixels come
         // from the current framebuffer, so there is no script array to measure.
         glCopyTexImage2D(glU(L, 1), glI(L, 2), glU(L, 3), glI(L, 4), glI(L, 5), glI(L, 6), glI(L, 7), glI(L, 8));
     }},
    {"copyTexSubImage2D", "glCopyTexSubImage2D", 8,
     [](lua_State* L) {
         // Order: target, level, the offset inside the texture (two numbers), the corner in the
         // framebuffer (two numbers), width, height.
         glCopyTexSubImage2D(glU(L, 1), glI(L, 2), glI(L, 3), glI(L, 4), glI(L, 5), glI(L, 6), glI(L, 7), glI(L, 8));
     }},
};

// The one C function behind all of kGlNumberRows; the closure's upvalue tells it which row was
// called.
int glNumberRow(lua_State* L)
{
    static const char kNumbers[] = "nnnnnnnn";
    const auto* row = static_cast<const GlNumberRow*>(lua_touserdata(L, lua_upvalueindex(1)));
    // Uses the tail of the string as the kinds: a count of 3 starts at offset 5 and leaves "nnn",
    // a count of 0 starts at the terminator and allows no arguments.
    glCheck(L, row->glName, kNumbers + (8 - row->count));
    row->call(L);
    return 0;
}

// ---- Queries ------------------------------------------------------------------------------------

int glGetSupportedExtensions(lua_State* L)
{
    glCheck(L, "glGetSupportedExtensions", "");
    // GL returns null when the query fails, for instance with no current context; the loop then
    // walks an empty text and the script gets an empty table.
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    lua_newtable(L);
    int index = 1;
    std::string name;
    // The loop has no end condition because the terminator must be handled as a separator first:
    // that is what stores the last name. "a b,,c" gives the entries a, b and c at 1, 2 and 3.
    for (const char* c = extensions ? extensions : ""; ; ++c) {
        if (*c == ' ' || *c == ',' || *c == '\0') {
            // Consecutive separators give no empty names.
            if (!name.empty()) {
                lua_pushstring(L, name.c_str());
                lua_rawseti(L, -2, index++);
                name.clear();
            }
            if (*c == '\0')
                break;
        } else {
            name += *c;
        }
    }
    return 1;
}

int glCreateProgramRow(lua_State* L)
{
    glCheck(L, "glCreateProgram", "");
    // GL reports failure as 0, which is passed on as the number 0 rather than nil. Since 0 is true
    // in Lua, a script has to compare the result with 0.
    lua_pushnumber(L, glCreateProgram());
    return 1;
}

int glCreateShaderRow(lua_State* L)
{
    glCheck(L, "glCreateShader", "n");
    // An unknown shader type also yields 0 and leaves an error for getError.
    lua_pushnumber(L, glCreateShader(glU(L, 1)));
    return 1;
}

// Common body of the four rows that generate a single object name. Gen is a template argument, so
// it is fixed at compile time and each row stays a plain lua_CFunction.
template <void (*Gen)(GLsizei, GLuint*)>
int glGenRow(lua_State* L, const char* glName, const char* kinds)
{
    glCheck(L, glName, kinds);
    // Stays 0, which GL never hands out as a new name, if the call generates nothing.
    GLuint name = 0;
    Gen(1, &name);
    lua_pushnumber(L, name);
    return 1;
}

// These wrappers have exactly the signature that glGenRow's template parameter asks for.
void glGenBuffersCall(GLsizei n, GLuint* out) { glGenBuffers(n, out); }
void glGenTexturesCall(GLsizei n, GLuint* out) { glGenTextures(n, out); }
void glGenFramebuffersCall(GLsizei n, GLuint* out) { glGenFramebuffers(n, out); }
void glGenRenderbuffersCall(GLsizei n, GLuint* out) { glGenRenderbuffers(n, out); }

int glCreateBufferRow(lua_State* L) { return glGenRow<glGenBuffersCall>(L, "glGenBuffers", ""); }
int glCreateTextureRow(lua_State* L) { return glGenRow<glGenTexturesCall>(L, "glGenTextures", ""); }
int glCreateFramebufferRow(lua_State* L) { return glGenRow<glGenFramebuffersCall>(L, "glGenFramebuffers", "n"); }
int glCreateRenderbufferRow(lua_State* L) { return glGenRow<glGenRenderbuffersCall>(L, "glGenRenderbuffers", "n"); }

int glCheckFramebufferStatusRow(lua_State* L)
{
    glCheck(L, "glCheckFramebufferStatus", "n");
    lua_pushnumber(L, glCheckFramebufferStatus(glU(L, 1)));
    return 1;
}

int glGetErrorRow(lua_State* L)
{
    glCheck(L, "glGetError", "");
    // GL returns a recorded error and clears it. No other row reads the error state, so a value
    // seen here may come from any earlier GL call, not just the last one.
    lua_pushnumber(L, glGetError());
    return 1;
}

int glGetAttribLocationRow(lua_State* L)
{
    glCheck(L, "glGetAttribLocation", "ns");
    // -1 when the linked program has no active attribute of that name.
    lua_pushnumber(L, glGetAttribLocation(glU(L, 1), glString(L, 2, "glGetAttribLocation")));
    return 1;
}

int glGetUniformLocationRow(lua_State* L)
{
    glCheck(L, "glGetUniformLocation", "ns");
    // -1 when there is no such active uniform. GL silently ignores uniform uploads to location -1,
    // so a misspelt name shows up only here.
    lua_pushnumber(L, glGetUniformLocation(glU(L, 1), glString(L, 2, "glGetUniformLocation")));
    return 1;
}

int glBindAttribLocationRow(lua_State* L)
{
    glCheck(L, "glBindAttribLocation", "nns");
    // The binding takes effect at the next link of the program; a program that is already linked
    // keeps its locations.
    glBindAttribLocation(glU(L, 1), glU(L, 2), glString(L, 3, "glBindAttribLocation"));
    return 0;
}

int glShaderSourceRow(lua_State* L)
{
    glCheck(L, "glShaderSource", "ns");
    const char* source = glString(L, 2, "glShaderSource");
    // With no length array, GL reads the source up to its first zero byte. It copies the text
    // during the call, so the Lua string may be collected afterwards.
    glShaderSource(glU(L, 1), 1, &source, nullptr);
    return 0;
}

int glGetProgramParameterRow(lua_State* L)
{
    glCheck(L, "glGetProgramiv", "nn");
    // Remains 0 if GL refuses the program or the parameter name, so a 0 can be a real answer or a
    // failure; getError tells them apart.
    GLint value = 0;
    glGetProgramiv(glU(L, 1), glU(L, 2), &value);
    lua_pushnumber(L, value);
    return 1;
}

int glGetShaderParameterRow(lua_State* L)
{
    glCheck(L, "glGetShaderiv", "nn");
    GLint value = 0;
    glGetShaderiv(glU(L, 1), glU(L, 2), &value);
    lua_pushnumber(L, value);
    return 1;
}

int glGetTexParameterRow(lua_State* L)
{
    glCheck(L, "glGetTexParameterfv", "nn");
    // The float query also serves the enum parameters: a filter set to GL_LINEAR comes back as the
    // number 9729.
    GLfloat value = 0;
    glGetTexParameterfv(glU(L, 1), glU(L, 2), &value);
    lua_pushnumber(L, value);
    return 1;
}

template <GLboolean (*Is)(GLuint)>
int glIsRow(lua_State* L, const char* glName)
{
    glCheck(L, glName, "n");
    // The script gets a real boolean, because the number 0 would count as true in a Lua condition.
    lua_pushboolean(L, Is(glU(L, 1)) != GL_FALSE);
    return 1;
}
// Takes a capability such as GL_BLEND, while its neighbours take object names; both are unsigned
// ints in GL, so one template fits.
GLboolean glIsEnabledCall(GLuint cap) { return glIsEnabled(cap); }
// For a buffer, as for a framebuffer, renderbuffer or texture, GL answers false until the
// generated name has been bound for the first time.
GLboolean glIsBufferCall(GLuint n) { return glIsBuffer(n); }
GLboolean glIsFramebufferCall(GLuint n) { return glIsFramebuffer(n); }
GLboolean glIsProgramCall(GLuint n) { return glIsProgram(n); }
GLboolean glIsRenderbufferCall(GLuint n) { return glIsRenderbuffer(n); }
GLboolean glIsShaderCall(GLuint n) { return glIsShader(n); }
GLboolean glIsTextureCall(GLuint n) { return glIsTexture(n); }
int glIsBufferRow(lua_State* L) { return glIsRow<glIsBufferCall>(L, "glIsBuffer"); }
int glIsEnabledRow(lua_State* L) { return glIsRow<glIsEnabledCall>(L, "glIsEnabled"); }
int glIsFramebufferRow(lua_State* L) { return glIsRow<glIsFramebufferCall>(L, "glIsFramebuffer"); }
int glIsProgramRow(lua_State* L) { return glIsRow<glIsProgramCall>(L, "glIsProgram"); }
int glIsRenderbufferRow(lua_State* L) { return glIsRow<glIsRenderbufferCall>(L, "glIsRenderbuffer"); }
int glIsShaderRow(lua_State* L) { return glIsRow<glIsShaderCall>(L, "glIsShader"); }
int glIsTextureRow(lua_State* L) { return glIsRow<glIsTextureCall>(L, "glIsTexture"); }

// Shared by the attribute and uniform rows, which take the same arguments (program, index) and
// return the same three values: size, type and name.
int glGetActive(lua_State* L, bool attribute)
{
    glCheck(L, attribute ? "glGetActiveAttrib" : "glGetActiveUniform", "nn");
    const GLuint program = glU(L, 1);
    GLint length = 0;
    // The longest name among the program's active variables, terminator included; it is 0 when the
    // program has none.
    glGetProgramiv(program, attribute ? GL_ACTIVE_ATTRIBUTE_MAX_LENGTH : GL_ACTIVE_UNIFORM_MAX_LENGTH, &length);
    std::vector<char> name(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    // These defaults survive when there is nothing to query or GL rejects the index. The script
    // then receives -1, 4294967295 (the unsigned form of -1) and an empty name.
    GLint size = -1;
    GLenum type = static_cast<GLenum>(-1);
    if (length > 0) {
        if (attribute)
            glGetActiveAttrib(program, glU(L, 2), length, nullptr, &size, &type, name.data());
        else
            glGetActiveUniform(program, glU(L, 2), length, nullptr, &size, &type, name.data());
    }
    lua_pushnumber(L, size);
    lua_pushnumber(L, type);
    lua_pushstring(L, name.data());
    return 3;
}
int glGetActiveAttribRow(lua_State* L) { return glGetActive(L, true); }
int glGetActiveUniformRow(lua_State* L) { return glGetActive(L, false); }

int glGetAttachedShadersRow(lua_State* L)
{
    glCheck(L, "glGetAttachedShaders", "n");
    GLint count = 0;
    glGetProgramiv(glU(L, 1), GL_ATTACHED_SHADERS, &count);
    std::vector<GLuint> shaders(static_cast<size_t>(count > 0 ? count : 0), 0);
    // Skipped for an empty list, where the vector may have no storage to point at.
    if (count > 0)
        glGetAttachedShaders(glU(L, 1), count, nullptr, shaders.data());
    lua_newtable(L);
    for (size_t i = 0; i < shaders.size(); ++i) {
        lua_pushnumber(L, shaders[i]);
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

// The value of which picks the text: 0 for a program's log, 1 for a shader's log, 2 for a shader's
// source. The length query and the read below must branch the same way.
int glGetLog(lua_State* L, const char* glName, int which)
{
    glCheck(L, glName, "n");
    const GLuint object = glU(L, 1);
    GLint length = 0;
    if (which == 0)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else if (which == 1)
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_SHADER_SOURCE_LENGTH, &length);
    // GL's length already counts the terminator, so a log of "abc" reports 4 and gets 5 bytes
    // here. The extra zero leaves a valid empty string when the length is 0 or nothing is written.
    std::vector<char> text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    if (length > 0) {
        if (which == 0)
            glGetProgramInfoLog(object, length, nullptr, text.data());
        else if (which == 1)
            glGetShaderInfoLog(object, length, nullptr, text.data());
        else
            glGetShaderSource(object, length, nullptr, text.data());
    }
    lua_pushstring(L, text.data());
    return 1;
}
int glGetProgramInfoLogRow(lua_State* L) { return glGetLog(L, "glGetProgramInfoLog", 0); }
int glGetShaderInfoLogRow(lua_State* L) { return glGetLog(L, "glGetShaderInfoLog", 1); }
int glGetShaderSourceRow(lua_State* L) { return glGetLog(L, "glGetShaderSource", 2); }

// The type of the active uniform at a location (found by name), or -1.
GLenum glUniformTypeAt(GLuint program, GLint location)
{
    // GL cannot be asked for a type by location, so each active uniform is listed and its name
    // turned back into a location until one matches. That means two GL queries per uniform, which
    // makes this costly for use in every frame.
    GLint count = 0, length = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &length);
    std::vector<char> name(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    for (GLint i = 0; i < count && length > 0; ++i) {
        GLint size = 0;
        GLenum type = 0;
        // An array uniform is listed once, under one name, so it is matched at the location of its
        // first element.
        glGetActiveUniform(program, static_cast<GLuint>(i), length, nullptr, &size, &type, name.data());
        if (glGetUniformLocation(program, name.data()) == location)
            return type;
    }
    // Equal to none of the type constants, so glGetUniformRow falls into its default case.
    return static_cast<GLenum>(-1);
}

int glGetUniformRow(lua_State* L)
{
    glCheck(L, "glGetUniformfv", "nn");
    const GLuint program = glU(L, 1);
    const GLint location = glI(L, 2);
    const GLenum type = glUniformTypeAt(program, location);
    // After the switch exactly one of the two is above zero. It selects the float or integer query
    // and tells how many values to copy out.
    int floats = 0, ints = 0;
    switch (type) {
    case GL_FLOAT: floats = 1; break;
    case GL_FLOAT_VEC2: floats = 2; break;
    case GL_FLOAT_VEC3: floats = 3; break;
    case GL_FLOAT_VEC4:
    case GL_FLOAT_MAT2: floats = 4; break;
    case GL_FLOAT_MAT3: floats = 9; break;
    case GL_FLOAT_MAT4: floats = 16; break;
    case GL_INT: ints = 1; break;
    case GL_INT_VEC2: ints = 2; break;
    case GL_INT_VEC3: ints = 3; break;
    case GL_INT_VEC4: ints = 4; break;
    default: {
        // Booleans, samplers, or no uniform there: the location (argument #2) names no number.
        tolua_Error err{};
        err.index = 2;
        err.type = "location of a number uniform";
        return manual_argument_error(L, "glGetUniformfv", &err);
    }
    }
    lua_newtable(L);
    if (floats) {
        // GL writes as many values as the uniform's type has and is given no limit, so the array
        // must fit the largest type accepted above, a 4x4 matrix.
        GLfloat values[16] = {};
        glGetUniformfv(program, location, values);
        for (int i = 0; i < floats; ++i) {
            lua_pushnumber(L, values[i]);
            lua_rawseti(L, -2, i + 1);
        }
    } else {
        // Four is enough here, since GL_INT_VEC4 is the widest integer type let through.
        GLint values[4] = {};
        glGetUniformiv(program, location, values);
        for (int i = 0; i < ints; ++i) {
            lua_pushnumber(L, values[i]);
            lua_rawseti(L, -2, i + 1);
        }
    }
    return 1;
}

// ---- Data uploads and reads ----------------------------------------------------------------------

int glBufferDataRow(lua_State* L)
{
    glCheck(L, "glBufferData", "nntn");
    // The arguments are target, number of values, table, usage. A negative number of values makes
    // the call do nothing, without an error.
    const int n = glI(L, 2);
    if (n < 0)
        return 0;
    // n decides the size, not the table's length: with n = 4 and a table of 3 numbers, the fourth
    // float is 0.
    std::vector<GLfloat> data = glPack<GLfloat>(L, 3, n);
    // The values are stored as 4-byte floats for every target. GL copies them before it returns,
    // so the vector can go out of scope.
    glBufferData(glU(L, 1), static_cast<GLsizeiptr>(4LL * n), data.data(), glU(L, 4));
    return 0;
}

int glBufferSubDataRow(lua_State* L)
{
    glCheck(L, "glBufferSubData", "nnnt");
    const int n = glI(L, 3);
    if (n < 0)
        return 0;
    std::vector<GLfloat> data = glPack<GLfloat>(L, 4, n);
    // The script's offset counts floats, not bytes: an offset of 3 starts writing at byte 12.
    // Whether the range fits inside the buffer is left to GL to judge.
    glBufferSubData(glU(L, 1), static_cast<GLintptr>(4LL * glI(L, 2)), static_cast<GLsizeiptr>(4LL * n), data.data());
    return 0;
}

int glCompressedTexImage2DRow(lua_State* L)
{
    glCheck(L, "glCompressedTexImage2D", "nnnnnnnnt");
    const int n = glI(L, 8);
    const GLsizei imageSize = glI(L, 7);
    if (n < 0 || imageSize < 0)
        return 0;
    // imageSize is in bytes while n counts 4-byte values, so an image of 32 bytes needs n of at
    // least 8.
    glCover(L, "compressedTexImage2D", 4LL * n, imageSize);
    std::vector<GLfloat> data = glPack<GLfloat>(L, 9, n);
    // GL reads the bytes of the packed floats as they lie in memory, so the script's numbers must
    // be floats whose bit patterns spell out the compressed data.
    glCompressedTexImage2D(glU(L, 1), glI(L, 2), glU(L, 3), glI(L, 4), glI(L, 5), glI(L, 6), imageSize, data.data());
    return 0;
}

int glCompressedTexSubImage2DRow(lua_State* L)
{
    glCheck(L, "glCompressedTexSubImage2D", "nnnnnnnnnt");
    const int n = glI(L, 9);
    const GLsizei imageSize = glI(L, 8);
    if (n < 0 || imageSize < 0)
        return 0;
    // Same units as in glCompressedTexImage2DRow. The positions differ by one because this call
    // takes two offsets and no border.
    glCover(L, "compressedTexSubImage2D", 4LL * n, imageSize);
    std::vector<GLfloat> data = glPack<GLfloat>(L, 10, n);
    glCompressedTexSubImage2D(glU(L, 1), glI(L, 2), glI(L, 3), glI(L, 4), glI(L, 5), glI(L, 6), glU(L, 7), imageSize,
                              data.data());
    return 0;
}

int glTexImage2DRow(lua_State* L)
{
    glCheck(L, "glTexImage2D", "nnnnnnnnnt");
    const int n = glI(L, 9);
    if (n < 0)
        return 0;
    // Each table entry is one byte, whatever the pixel type, so a 2 x 2 image of 5_6_5 pixels
    // needs 8 entries. Row padding counts as well: GL_RGB with width 5 and alignment 4 has its
    // second row start at entry 17.
    const long long needed = glImageBytes(glI(L, 4), glI(L, 5), glU(L, 7), glU(L, 8), GL_UNPACK_ALIGNMENT);
    // A combination that glImageBytes refuses needs nothing here and goes on to GL, which records
    // the error.
    glCover(L, "_texImage2D", n, needed < 0 ? 0 : needed);
    std::vector<GLubyte> data = glPack<GLubyte>(L, 10, n);
    // n = 0 gets past the check only when nothing is needed, and GL is then given null.
    glTexImage2D(glU(L, 1), glI(L, 2), glI(L, 3), glI(L, 4), glI(L, 5), glI(L, 6), glU(L, 7), glU(L, 8),
                 n > 0 ? data.data() : nullptr);
    return 0;
}

int glTexSubImage2DRow(lua_State* L)
{
    glCheck(L, "glTexSubImage2D", "nnnnnnnnn");
    const int n = glI(L, 9);
    if (n < 0)
        return 0;
    const long long needed = glImageBytes(glI(L, 5), glI(L, 6), glU(L, 7), glU(L, 8), GL_UNPACK_ALIGNMENT);
    glCover(L, "_texSubImage2D", n, needed < 0 ? 0 : needed);
    std::vector<GLubyte> data(static_cast<size_t>(n) + 1, 0);
    glTexSubImage2D(glU(L, 1), glI(L, 2), glI(L, 3), glI(L, 4), glI(L, 5), glI(L, 6), glU(L, 7), glU(L, 8), data.data());
    lua_newtable(L);
    for (int i = 0; i < n; ++i) {
        lua_pushnumber(L, data[static_cast<size_t>(i)]);
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

int glReadPixelsRow(lua_State* L)
{
    glCheck(L, "glReadPixels", "nnnnnnn");
    const int n = glI(L, 7);
    if (n < 0)
        return 0;
    // Reading back follows the pack alignment, which is a separate setting from the unpack
    // alignment used for uploads.
    const long long needed = glImageBytes(glI(L, 3), glI(L, 4), glU(L, 5), glU(L, 6), GL_PACK_ALIGNMENT);
    glCover(L, "readPixels", n, needed < 0 ? 0 : needed);
    // The spare element gives the vector storage even when n is 0.
    std::vector<GLubyte> data(static_cast<size_t>(n) + 1, 0);
    // With no known size there is no telling how much GL would write, so the read is skipped and
    // the script gets n zeros.
    if (needed >= 0)
        glReadPixels(glI(L, 1), glI(L, 2), glI(L, 3), glI(L, 4), glU(L, 5), glU(L, 6), data.data());
    // The table holds all n bytes, with zeros after those GL wrote, so n may be larger than the
    // image needs.
    lua_newtable(L);
    for (int i = 0; i < n; ++i) {
        lua_pushnumber(L, data[static_cast<size_t>(i)]);
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

int glDrawElementsRow(lua_State* L)
{
    glCheck(L, "glDrawElements", "nnnno");
    const GLenum mode = glU(L, 1);
    const GLsizei count = glI(L, 2);
    const GLenum type = glU(L, 3);
    const int n = glI(L, 4);
    // Any other index type ends the call quietly, before the binding or the table is looked at.
    if (type != GL_UNSIGNED_INT && type != GL_UNSIGNED_SHORT && type != GL_UNSIGNED_BYTE)
        return 0;
    if (n == 0) {
        // Offset 0 into the bound element array buffer; without one GL would read the indices
        // at address 0.
        GLint elementBuffer = 0;
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
        if (elementBuffer == 0)
            return luaL_error(L, "gl.drawElements: no index table and no element array buffer bound");
        // A null pointer means byte 0 of the bound buffer, so a draw without a table starts at the
        // first index.
        glDrawElements(mode, count, type, nullptr);
        return 0;
    }
    if (n < 0)
        return 0;
    // The table is optional for glCheck because of the n = 0 form, so its presence has to be
    // tested here before glPack reads from it.
    if (!lua_istable(L, 5))
        return luaL_error(L, "gl.drawElements: %d indices announced and no index table", n);
    // n may exceed count, and only the first count indices are drawn. A negative count passes this
    // check and is rejected by GL.
    glCover(L, "drawElements", n, count);
    // The element width must match type, since GL steps through the array by that width. Indices
    // are cut to it: 300 sent as GL_UNSIGNED_BYTE becomes 44.
    if (type == GL_UNSIGNED_INT) {
        std::vector<GLuint> indices = glPack<GLuint>(L, 5, n);
        glDrawElements(mode, count, type, indices.data());
    } else if (type == GL_UNSIGNED_SHORT) {
        std::vector<GLushort> indices = glPack<GLushort>(L, 5, n);
        glDrawElements(mode, count, type, indices.data());
    } else {
        std::vector<GLubyte> indices = glPack<GLubyte>(L, 5, n);
        glDrawElements(mode, count, type, indices.data());
    }
    return 0;
}

// uniform{1..4}{f,i}v: location, count, n, values.
template <class T, int Components>
int glUniformVector(lua_State* L, const char* glName, const char* row)
{
    glCheck(L, glName, "nnnt");
    const GLint location = glI(L, 1);
    const GLsizei count = glI(L, 2);
    const int n = glI(L, 3);
    if (n < 0 || count < 0)
        return 0;
    // count is the number of vectors and n the number of single values: uniform3fv with a count of
    // 2 needs n of at least 6. The product is taken in 64 bits so that a large count cannot wrap
    // and slip past the check.
    glCover(L, row, n, static_cast<long long>(count) * Components);
    std::vector<T> values = glPack<T>(L, 4, n);
    // The choice is made at compile time. A plain if would also compile the branches for the other
    // type, where the pointer types do not match.
    if constexpr (std::is_same_v<T, GLfloat>) {
        if constexpr (Components == 1)
            glUniform1fv(location, count, values.data());
        else if constexpr (Components == 2)
            glUniform2fv(location, count, values.data());
        else if constexpr (Components == 3)
            glUniform3fv(location, count, values.data());
        else
            glUniform4fv(location, count, values.data());
    } else {
        if constexpr (Components == 1)
            glUniform1iv(location, count, values.data());
        else if constexpr (Components == 2)
            glUniform2iv(location, count, values.data());
        else if constexpr (Components == 3)
            glUniform3iv(location, count, values.data());
        else
            glUniform4iv(location, count, values.data());
    }
    return 0;
}

template <int Size>
int glUniformMatrix(lua_State* L, const char* glName, const char* row)
{
    // The transpose flag is a boolean for 4x4 matrices and a number for the smaller ones:
    // uniformMatrix4fv(loc, false, 16, t) but uniformMatrix2fv(loc, 0, 4, t). Scripts depend on
    // this difference.
    glCheck(L, glName, Size == 4 ? "nbnt" : "nnnt");
    const GLint location = glI(L, 1);
    const GLboolean transpose = Size == 4 ? (lua_toboolean(L, 2) ? GL_TRUE : GL_FALSE) : glB(L, 2);
    const int n = glI(L, 3);
    if (n < 0)
        return 0;
    // One matrix per call: 4, 9 or 16 values, matching the fixed count of 1 passed below.
    glCover(L, row, n, Size * Size);
    std::vector<GLfloat> values = glPack<GLfloat>(L, 4, n);
    if constexpr (Size == 2)
        glUniformMatrix2fv(location, 1, transpose, values.data());
    else if constexpr (Size == 3)
        glUniformMatrix3fv(location, 1, transpose, values.data());
    else
        glUniformMatrix4fv(location, 1, transpose, values.data());
    return 0;
}

template <int Components>
int glVertexAttribVector(lua_State* L, const char* glName, const char* row)
{
    glCheck(L, glName, "nnt");
    const int n = glI(L, 2);
    if (n < 0)
        return 0;
    // Exactly one vector is read. It becomes the attribute's constant value, which GL uses while
    // the vertex array for that attribute is disabled.
    glCover(L, row, n, Components);
    std::vector<GLfloat> values = glPack<GLfloat>(L, 3, n);
    if constexpr (Components == 1)
        glVertexAttrib1fv(glU(L, 1), values.data());
    else if constexpr (Components == 2)
        glVertexAttrib2fv(glU(L, 1), values.data());
    else if constexpr (Components == 3)
        glVertexAttrib3fv(glU(L, 1), values.data());
    else
        glVertexAttrib4fv(glU(L, 1), values.data());
    return 0;
}

int glVertexAttribPointerRow(lua_State* L)
{
    glCheck(L, "glVertexAttribPointer", "nnnbnn");
    // The offset counts into the bound array buffer; without one GL would take it for an
    // address in memory and read from there when drawing.
    GLint arrayBuffer = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    if (arrayBuffer == 0)
        return luaL_error(L, "gl.vertexAttribPointer: no array buffer bound");
    // Unlike the offset of bufferSubData, this one is in bytes, as is the stride in argument 5:
    // the fourth float of a buffer is at 12, not 3. GL's signature wants it disguised as a
    // pointer.
    const auto offset = static_cast<intptr_t>(rook::truncateTo<long long>(lua_tonumber(L, 6)));
    glVertexAttribPointer(glU(L, 1), glI(L, 2), glU(L, 3), lua_toboolean(L, 4) ? GL_TRUE : GL_FALSE, glI(L, 5),
                          reinterpret_cast<const void*>(offset));
    return 0;
}

// A row with its own C function, for entry points that return values or take strings, booleans or
// tables.
struct GlRow {
    const char* name;
    lua_CFunction function;
};

// Wraps a template call in a captureless lambda. The lambda's parameter must be called L because
// the argument text uses that name, and the argument needs its own parentheses: the comma in
// <GLfloat, 1> would otherwise split it into two macro arguments.
#define RK_GL_ROW(name, fn) {name, [](lua_State* L) { return fn; }}
// The function names passed to the vector and matrix templates appear only in error messages; the
// first column is the key scripts use.
const GlRow kGlRows[] = {
    {"getSupportedExtensions", glGetSupportedExtensions},
    {"bufferData", glBufferDataRow},
    {"bufferSubData", glBufferSubDataRow},
    {"checkFramebufferStatus", glCheckFramebufferStatusRow},
    {"compressedTexImage2D", glCompressedTexImage2DRow},
    {"compressedTexSubImage2D", glCompressedTexSubImage2DRow},
    {"_createProgram", glCreateProgramRow},
    {"_createShader", glCreateShaderRow},
    {"drawElements", glDrawElementsRow},
    {"_createBuffer", glCreateBufferRow},
    {"_createFramebuffer", glCreateFramebufferRow},
    {"_createRenderbuffer", glCreateRenderbufferRow},
    {"_createTexture", glCreateTextureRow},
    {"_getActiveAttrib", glGetActiveAttribRow},
    {"_getActiveUniform", glGetActiveUniformRow},
    {"_getAttachedShaders", glGetAttachedShadersRow},
    {"_getAttribLocation", glGetAttribLocationRow},
    {"getError", glGetErrorRow},
    {"_getProgramInfoLog", glGetProgramInfoLogRow},
    {"_getProgramParameter", glGetProgramParameterRow},
    {"_getShaderInfoLog", glGetShaderInfoLogRow},
    {"_getShaderSource", glGetShaderSourceRow},
    {"_getShaderParameter", glGetShaderParameterRow},
    {"getTexParameter", glGetTexParameterRow},
    {"_getUniformLocation", glGetUniformLocationRow},
    {"_getUniform", glGetUniformRow},
    {"isBuffer", glIsBufferRow},
    {"isEnabled", glIsEnabledRow},
    {"isFramebuffer", glIsFramebufferRow},
    {"isProgram", glIsProgramRow},
    {"isRenderbuffer", glIsRenderbufferRow},
    {"isShader", glIsShaderRow},
    {"isTexture", glIsTextureRow},
    {"readPixels", glReadPixelsRow},
    {"_bindAttribLocation", glBindAttribLocationRow},
    {"_shaderSource", glShaderSourceRow},
    {"_texImage2D", glTexImage2DRow},
    {"_texSubImage2D", glTexSubImage2DRow},
    RK_GL_ROW("uniform1fv", (glUniformVector<GLfloat, 1>(L, "glUniform1fv", "uniform1fv"))),
    RK_GL_ROW("uniform1iv", (glUniformVector<GLint, 1>(L, "glUniform1iv", "uniform1iv"))),
    RK_GL_ROW("uniform2fv", (glUniformVector<GLfloat, 2>(L, "glUniform2fv", "uniform2fv"))),
    RK_GL_ROW("uniform2iv", (glUniformVector<GLint, 2>(L, "glUniform2iv", "uniform2iv"))),
    RK_GL_ROW("uniform3fv", (glUniformVector<GLfloat, 3>(L, "glUniform3fv", "uniform3fv"))),
    RK_GL_ROW("uniform3iv", (glUniformVector<GLint, 3>(L, "glUniform3iv", "uniform3iv"))),
    RK_GL_ROW("uniform4fv", (glUniformVector<GLfloat, 4>(L, "glUniform4fv", "uniform4fv"))),
    RK_GL_ROW("uniform4iv", (glUniformVector<GLint, 4>(L, "glUniform4iv", "uniform4iv"))),
    RK_GL_ROW("uniformMatrix2fv", (glUniformMatrix<2>(L, "glUniformMatrix2fv", "uniformMatrix2fv"))),
    RK_GL_ROW("uniformMatrix3fv", (glUniformMatrix<3>(L, "glUniformMatrix3fv", "uniformMatrix3fv"))),
    RK_GL_ROW("uniformMatrix4fv", (glUniformMatrix<4>(L, "glUniformMatrix4fv", "uniformMatrix4fv"))),
    RK_GL_ROW("vertexAttrib1fv", (glVertexAttribVector<1>(L, "glVertexAttrib1fv", "vertexAttrib1fv"))),
    RK_GL_ROW("vertexAttrib2fv", (glVertexAttribVector<2>(L, "glVertexAttrib2fv", "vertexAttrib2fv"))),
    RK_GL_ROW("vertexAttrib3fv", (glVertexAttribVector<3>(L, "glVertexAttrib3fv", "vertexAttrib3fv"))),
    RK_GL_ROW("vertexAttrib4fv", (glVertexAttribVector<4>(L, "glVertexAttrib4fv", "vertexAttrib4fv"))),
    {"vertexAttribPointer", glVertexAttribPointerRow},
};
#undef RK_GL_ROW

} // namespace

int lua_rook_openOpenGLModule(lua_State* L)
{
    // Without a state nothing is registered and the result is 0 instead of 1.
    if (!L)
        return 0;
    tolua_open(L);
    lua_rook_registerGLNodeClass(L);
    // A null name stands for the global table, so "gl" is created as a global.
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_module(L, "gl", 0);
    tolua_beginmodule(L, "gl");
    for (const GlNumberRow& row : kGlNumberRows) {
        lua_pushstring(L, row.name);
        // Lua keeps only the address, and glNumberRow reads it back as a const row. The cast is
        // there because Lua takes a non-const void pointer.
        lua_pushlightuserdata(L, const_cast<GlNumberRow*>(&row));
        lua_pushcclosure(L, glNumberRow, 1);
        // With the name and the closure on top, the "gl" table is at -3. The call pops both, so
        // each turn leaves the stack as it found it, and the tolua calls below rely on that table
        // being on top.
        lua_rawset(L, -3);
    }
    for (const GlRow& row : kGlRows)
        tolua_function(L, row.name, row.function);
    // Two ends for the two begins, the inner "gl" table first and then the global one.
    tolua_endmodule(L);
    tolua_endmodule(L);
    return 1;
}
