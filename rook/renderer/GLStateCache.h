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

// Forgets the cached state (the active texture unit excepted: code that changes the unit
// directly sets it back) and resets the director's matrix stacks.
void invalidateStateCache();

// The engine now draws with another GL context (a new view brings a context of its own): the
// cached state is forgotten, and names made before belong to the previous context. Objects
// holding GL names compare the generation they were made under with the current one and do
// not delete a name of an earlier context: the same number may name another object here.
void contextChanged();
unsigned contextGeneration();

void useProgram(GLuint program);
void deleteProgram(GLuint program);

void blendFunc(GLenum sfactor, GLenum dfactor);
// Forgets the cached blend factors. For code that switches GL_BLEND itself: the pair (GL_ONE,
// GL_ZERO) stands for "blending off", which is no longer true once blending is switched on
// directly, so the next blendFunc must reach GL whatever it asks for.
void forgetBlendFunc();

void bindTexture2D(GLuint textureId);
void bindTexture2D(Texture2D* texture);
void bindTexture2DN(GLuint textureUnit, GLuint textureId);
void bindTextureN(GLuint textureUnit, GLuint textureId, GLuint textureType = GL_TEXTURE_2D);
void deleteTexture(GLuint textureId);
// The name the cache believes is bound on a unit (-1 when unknown); 0 for units out of range.
int getBoundTexture(GLuint textureUnit);

void bindVAO(GLuint vaoId);
void enableVertexAttribs(uint32_t flags);
// The mask of attribute arrays the cache believes enabled.
uint32_t getEnabledVertexAttribs();

} // namespace GL
} // namespace rook
