#include "rook/renderer/GLStateCache.h"

#include "rook/foundation/Director.h"
#include "rook/foundation/Log.h"
#include "rook/renderer/GLExtensions.h"
#include "rook/renderer/RenderState.h"
#include "rook/renderer/Texture2D.h"

namespace rook {
namespace GL {

namespace {

int s_currentProgram = -1;
int s_boundTextures[kMaxTextureUnits] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int s_blendSrc = -1;
int s_blendDst = -1;
int s_activeTexture = -1;
uint32_t s_attributeFlags = 0;
GLuint s_vao = 0;
unsigned s_contextGeneration = 0;

RenderState::StateBlock* defaultState() { return RenderState::StateBlock::_defaultState; }

} // namespace

void invalidateStateCache()
{
    Director::getInstance()->resetMatrixStack();
    s_currentProgram = -1;
    for (int& t : s_boundTextures) t = -1;
    s_blendSrc = -1;
    s_blendDst = -1;
    // The active unit is kept: code that changes it directly puts it back.
    s_attributeFlags = 0;
    s_vao = 0;
}

void contextChanged()
{
    ++s_contextGeneration;
    invalidateStateCache();
    // A new context starts on a unit of its own.
    s_activeTexture = -1;
}

unsigned contextGeneration() { return s_contextGeneration; }

void useProgram(GLuint program)
{
    if (static_cast<int>(program) != s_currentProgram) {
        s_currentProgram = static_cast<int>(program);
        glUseProgram(program);
    }
}

void deleteProgram(GLuint program)
{
    if (static_cast<int>(program) == s_currentProgram) s_currentProgram = -1;
    glDeleteProgram(program);
}

void blendFunc(GLenum sfactor, GLenum dfactor)
{
    if (static_cast<int>(sfactor) == s_blendSrc && static_cast<int>(dfactor) == s_blendDst) return;
    s_blendSrc = static_cast<int>(sfactor);
    s_blendDst = static_cast<int>(dfactor);
    RenderState::StateBlock* d = defaultState();
    if (sfactor == GL_ONE && dfactor == GL_ZERO) {
        glDisable(GL_BLEND);
        if (d) d->setBlend(false);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(sfactor, dfactor);
        if (d) {
            d->setBlend(true);
            d->setBlendSrc(sfactor);
            d->setBlendDst(dfactor);
        }
    }
}

void forgetBlendFunc()
{
    s_blendSrc = -1;
    s_blendDst = -1;
}

void bindTexture2D(GLuint textureId) { bindTexture2DN(0, textureId); }

void bindTexture2D(Texture2D* texture)
{
    if (!texture) return;
    bindTexture2DN(0, texture->getName());
    GLuint alpha = texture->getAlphaTextureName();
    if (alpha != 0) bindTexture2DN(1, alpha);
}

void bindTexture2DN(GLuint textureUnit, GLuint textureId) { bindTextureN(textureUnit, textureId, GL_TEXTURE_2D); }

void bindTextureN(GLuint textureUnit, GLuint textureId, GLuint textureType)
{
    if (textureUnit >= static_cast<GLuint>(kMaxTextureUnits)) {
        log("GL: texture unit %u is beyond the %d tracked units; not bound", textureUnit, kMaxTextureUnits);
        return;
    }
    if (s_boundTextures[textureUnit] == static_cast<int>(textureId)) return;
    s_boundTextures[textureUnit] = static_cast<int>(textureId);
    int unitEnum = static_cast<int>(GL_TEXTURE0 + textureUnit);
    if (s_activeTexture != unitEnum) {
        s_activeTexture = unitEnum;
        glActiveTexture(static_cast<GLenum>(unitEnum));
    }
    glBindTexture(textureType, textureId);
}

void deleteTexture(GLuint textureId)
{
    for (int& t : s_boundTextures) {
        if (t == static_cast<int>(textureId)) t = -1;
    }
    glDeleteTextures(1, &textureId);
}

int getBoundTexture(GLuint textureUnit)
{
    if (textureUnit >= static_cast<GLuint>(kMaxTextureUnits)) return 0;
    return s_boundTextures[textureUnit];
}

void bindVAO(GLuint vaoId)
{
    if (!useVertexArrays()) return;
    if (s_vao != vaoId) {
        s_vao = vaoId;
        extensions().bindVertexArray(vaoId);
    }
}

void enableVertexAttribs(uint32_t flags)
{
    bindVAO(0);
    for (int i = 0; i < 16; ++i) {
        uint32_t bit = 1u << i;
        bool wanted = (flags & bit) != 0;
        bool enabled = (s_attributeFlags & bit) != 0;
        if (wanted != enabled) {
            if (wanted)
                glEnableVertexAttribArray(static_cast<GLuint>(i));
            else
                glDisableVertexAttribArray(static_cast<GLuint>(i));
        }
    }
    s_attributeFlags = flags;
}

uint32_t getEnabledVertexAttribs() { return s_attributeFlags; }

} // namespace GL
} // namespace rook
