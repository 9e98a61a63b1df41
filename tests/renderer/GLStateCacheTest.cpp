// The cached GL setters: each skips the call when the value is already set, and the state they
// leave in GL is the one asked for.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include "rook/renderer/GLExtensions.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/RenderState.h"
#include "tests/renderer/RenderTestSupport.h"

using namespace rook;

namespace {

GLint getInt(GLenum name)
{
    GLint v = 0;
    glGetIntegerv(name, &v);
    return v;
}

GLint attribEnabled(GLuint index)
{
    GLint v = 0;
    glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &v);
    return v;
}

using GLStateCacheTest = rooktest::RendererTest;

} // namespace

TEST_F(GLStateCacheTest, TextureBindingIsSkippedWhenUnchanged)
{
    GLuint names[2];
    glGenTextures(2, names);
    GL::bindTexture2DN(1, names[0]);
    EXPECT_EQ(GL_TEXTURE1, getInt(GL_ACTIVE_TEXTURE));
    EXPECT_EQ(static_cast<GLint>(names[0]), getInt(GL_TEXTURE_BINDING_2D));

    // Change GL behind the cache's back: an equal request must not touch GL.
    glBindTexture(GL_TEXTURE_2D, 0);
    GL::bindTexture2DN(1, names[0]);
    EXPECT_EQ(0, getInt(GL_TEXTURE_BINDING_2D));

    GL::bindTexture2DN(1, names[1]);
    EXPECT_EQ(static_cast<GLint>(names[1]), getInt(GL_TEXTURE_BINDING_2D));

    // A deleted name bound again is a new texture: the bind is issued.
    GL::deleteTexture(names[1]);
    EXPECT_EQ(-1, GL::getBoundTexture(1));
    glGenTextures(1, &names[1]);
    GL::bindTexture2DN(1, names[1]);
    EXPECT_EQ(static_cast<GLint>(names[1]), getInt(GL_TEXTURE_BINDING_2D));
    glDeleteTextures(2, names);
}

// Invalidation keeps the active unit (code that changes it directly sets it back); only a new
// context forgets it.
TEST_F(GLStateCacheTest, TheActiveUnitSurvivesInvalidationButNotANewContext)
{
    GLuint names[3];
    glGenTextures(3, names);
    GL::bindTexture2DN(2, names[0]);
    ASSERT_EQ(GL_TEXTURE2, getInt(GL_ACTIVE_TEXTURE));

    // Behind the cache's back, unit 0 is made active: after an invalidation the cache still
    // takes unit 2 as active and binds without selecting it.
    glActiveTexture(GL_TEXTURE0);
    GL::invalidateStateCache();
    GL::bindTexture2DN(2, names[1]);
    EXPECT_EQ(GL_TEXTURE0, getInt(GL_ACTIVE_TEXTURE));
    EXPECT_EQ(static_cast<GLint>(names[1]), getInt(GL_TEXTURE_BINDING_2D));

    // A new context: the unit is selected again.
    GL::contextChanged();
    GL::bindTexture2DN(2, names[2]);
    EXPECT_EQ(GL_TEXTURE2, getInt(GL_ACTIVE_TEXTURE));
    EXPECT_EQ(static_cast<GLint>(names[2]), getInt(GL_TEXTURE_BINDING_2D));
    glActiveTexture(GL_TEXTURE0);
    GL::contextChanged();
    glDeleteTextures(3, names);
}

TEST_F(GLStateCacheTest, UnitsBeyondTheTrackedOnesAreRefused)
{
    GLuint name;
    glGenTextures(1, &name);
    GL::bindTexture2DN(16, name);
    EXPECT_NE(GL_TEXTURE16, getInt(GL_ACTIVE_TEXTURE));
    EXPECT_EQ(0, GL::getBoundTexture(16));
    glDeleteTextures(1, &name);
}

TEST_F(GLStateCacheTest, BlendFunctionOneZeroDisablesBlending)
{
    GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(GL_SRC_ALPHA, getInt(GL_BLEND_SRC_RGB));
    EXPECT_TRUE(RenderState::StateBlock::_defaultState->getBlend());
    EXPECT_EQ(static_cast<GLenum>(GL_SRC_ALPHA), RenderState::StateBlock::_defaultState->getBlendFunc().src);

    GL::blendFunc(GL_ONE, GL_ZERO);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // glBlendFunc was not called: the factors stay.
    EXPECT_EQ(GL_SRC_ALPHA, getInt(GL_BLEND_SRC_RGB));
    EXPECT_FALSE(RenderState::StateBlock::_defaultState->getBlend());
}

TEST_F(GLStateCacheTest, ProgramUseIsCachedUntilInvalidated)
{
    GLuint program = glCreateProgram();
    GL::useProgram(0);
    glUseProgram(0);
    GL::useProgram(0);  // cached: no call
    GL::invalidateStateCache();
    // After invalidation any program is set again; the active unit is still remembered.
    GL::useProgram(0);
    EXPECT_EQ(0, getInt(GL_CURRENT_PROGRAM));
    GL::deleteProgram(program);
}

TEST_F(GLStateCacheTest, EnableVertexAttribsChangesOnlyTheDifference)
{
    GL::enableVertexAttribs(7);
    EXPECT_EQ(1, attribEnabled(0));
    EXPECT_EQ(1, attribEnabled(1));
    EXPECT_EQ(1, attribEnabled(2));
    GL::enableVertexAttribs(3);
    EXPECT_EQ(1, attribEnabled(0));
    EXPECT_EQ(1, attribEnabled(1));
    EXPECT_EQ(0, attribEnabled(2));
    EXPECT_EQ(3u, GL::getEnabledVertexAttribs());
}

TEST_F(GLStateCacheTest, EnableVertexAttribsUnbindsTheVAO)
{
    if (!GL::useVertexArrays()) GTEST_SKIP() << "no vertex array objects";
    GLuint vao;
    GL::extensions().genVertexArrays(1, &vao);
    GL::bindVAO(vao);
    EXPECT_EQ(static_cast<GLint>(vao), getInt(GL_VERTEX_ARRAY_BINDING_OES));
    GL::enableVertexAttribs(1);
    EXPECT_EQ(0, getInt(GL_VERTEX_ARRAY_BINDING_OES));
    GL::extensions().deleteVertexArrays(1, &vao);
}
