// Cached setters for the GL state that changes most often: the current program, the texture
// bound on each unit, the active unit, the blend function, the enabled vertex attribute
// arrays and the bound vertex array object. Each setter skips the GL call when the value is
// already set. Code that changes these states with raw GL calls must call
// GL::invalidateStateCache afterwards.
#pragma once

#include <GLES2/gl2.h>

namespace rook {

class Texture2D;

namespace GL {

// Attribute bits of GL::enableVertexAttribs.
enum {
    VERTEX_ATTRIB_FLAG_NONE = 0,
    VERTEX_ATTRIB_FLAG_POSITION = 1 << 0,
    VERTEX_ATTRIB_FLAG_COLOR = 1 << 1,
    VERTEX_ATTRIB_FLAG_TEX_COORD = 1 << 2,
    VERTEX_ATTRIB_FLAG_POS_COLOR_TEX = (VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_COLOR | VERTEX_ATTRIB_FLAG_TEX_COORD),
};

// Texture units tracked by the cache (0 .. kMaxTextureUnits-1).
constexpr int kMaxTextureUnits = 16;

// What the cache believes GL holds, read by the inline setters below, which return at once when
// nothing changes and leave the rest to the out-of-line ones; nothing else touches it.
namespace detail {
extern int g_currentProgram;
extern int g_boundTextures[kMaxTextureUnits];
extern GLuint g_vao;
extern bool g_vaoLeft;
extern bool g_fixedHeld;
extern unsigned g_fixedDirty;
void useProgram(GLuint program);
void bindTextureN(GLuint textureUnit, GLuint textureId, GLuint textureType);
void bindVAO(GLuint vaoId);
void applyFixedState();
} // namespace detail

// Forgets the cached state (the active texture unit excepted: code that changes the unit
// directly sets it back) and resets the director's matrix stacks.
void invalidateStateCache();

// The engine now draws with another GL context (a new view brings a context of its own): the
// cached state is forgotten, and names made before belong to the previous context. Objects
// holding GL names compare the generation they were made under with the current one and do
// not delete a name of an earlier context: the same number may name another object here.
void contextChanged();
unsigned contextGeneration();

inline void useProgram(GLuint program)
{
    if (static_cast<int>(program) != detail::g_currentProgram) detail::useProgram(program);
}
void deleteProgram(GLuint program);

void blendFunc(GLenum sfactor, GLenum dfactor);
// Forgets the cached blend factors. For code that switches GL_BLEND itself: the pair (GL_ONE,
// GL_ZERO) stands for "blending off", which is no longer true once blending is switched on
// directly, so the next blendFunc must reach GL whatever it asks for.
void forgetBlendFunc();

inline void bindTextureN(GLuint textureUnit, GLuint textureId, GLuint textureType = GL_TEXTURE_2D)
{
    if (textureUnit < static_cast<GLuint>(kMaxTextureUnits) &&
        detail::g_boundTextures[textureUnit] == static_cast<int>(textureId))
        return;
    detail::bindTextureN(textureUnit, textureId, textureType);
}
inline void bindTexture2DN(GLuint textureUnit, GLuint textureId) { bindTextureN(textureUnit, textureId, GL_TEXTURE_2D); }
inline void bindTexture2D(GLuint textureId) { bindTexture2DN(0, textureId); }
void bindTexture2D(Texture2D* texture);
void deleteTexture(GLuint textureId);
// The name the cache believes is bound on a unit (-1 when unknown); 0 for units out of range.
int getBoundTexture(GLuint textureUnit);

// Fixed-function state as the render state blocks set it: GL_BLEND, GL_CULL_FACE and
// GL_DEPTH_TEST switched on or off, depth writes, the depth function, the culled face, the front
// face and the blend factors (glBlendFunc as it is: blendFunc above is the cached setter). Each
// call goes straight to GL, except while the state is held: the renderer holds it over a run of
// mesh draws, and then the calls only record the values, and applyFixedState, which every draw
// of the run calls first, issues those that differ from what GL was last given. A pass that puts
// the states back to their defaults after its draw and the next pass that sets them again then
// cost no GL call in between, and GL sees at each draw exactly the state the calls asked for.
void setCapability(GLenum capability, bool enabled);
void setDepthMask(bool enabled);
void setDepthFunc(GLenum func);
void setCullFace(GLenum face);
void setFrontFace(GLenum mode);
void setBlendFactors(GLenum sfactor, GLenum dfactor);
void holdFixedState();
inline void applyFixedState()
{
    if (detail::g_fixedHeld && detail::g_fixedDirty) detail::applyFixedState();
}
// Applies what is recorded and ends the hold.
void releaseFixedState();
inline bool isFixedStateHeld() { return detail::g_fixedHeld; }

inline void bindVAO(GLuint vaoId)
{
    detail::g_vaoLeft = false;
    // The name already remembered needs no call whether or not the arrays are in use.
    if (detail::g_vao != vaoId) detail::bindVAO(vaoId);
}
// Done with the bound vertex array object: unbinds it, or, while the fixed-function state is
// held, leaves it bound until a binding, the attribute arrays or the end of the hold need it
// unbound, so that the next draw binding its own object makes one call instead of two. Code
// that binds buffers or attribute pointers by hand calls bindVAO(0) first.
inline void leaveVAO()
{
    if (detail::g_fixedHeld && detail::g_vao != 0)
        detail::g_vaoLeft = true;
    else
        bindVAO(0);
}
// Unbinds an object that leaveVAO left bound, as leaveVAO outside a hold does at once: for
// drawing that uses whatever the bindings are (a pass without attribute binding).
inline void unbindLeftVAO()
{
    if (detail::g_vaoLeft) bindVAO(0);
}
void enableVertexAttribs(uint32_t flags);
// The mask of attribute arrays the cache believes enabled.
uint32_t getEnabledVertexAttribs();

} // namespace GL
} // namespace rook
