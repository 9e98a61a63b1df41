// Shader programs: every built-in program builds on Mesa's GLES 2, the programs whose output is
// exactly defined draw what they should, build failures are reported with GL's info log, and
// program states hand out texture units within the tracked range.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "rook/foundation/Director.h"
#include "rook/foundation/EventCustom.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/Log.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramCache.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/Texture2D.h"
#include "tests/renderer/RenderTestSupport.h"

using namespace rook;
using rooktest::RGBA;
using rooktest::readPixel;

namespace {

// Collects what is logged during one test. It is a global because the sink is a plain function
// pointer, with no argument through which a fixture could be passed.
std::string g_log;
void captureLog(const char* text) { g_log += text; }

class GLProgramTest : public rooktest::RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        // Cleared after the base set-up, so a test sees only messages that it caused itself.
        g_log.clear();
        setLogSink(captureLog);
    }
    void TearDown() override
    {
        setLogSink(nullptr);
        RendererTest::TearDown();
    }

    void drawRect(GLProgramState* state, float x, float y, float w, float h, Color4B color)
    {
        rooktest::drawRect(state, x, y, w, h, color);
    }

    // Uses create rather than getOrCreateWithGLProgramName, which hands the same state to each
    // caller, so uniforms set on the result do not reach other users of the program. A missing
    // program is recorded as a failure and gives null; callers must assert on the result before
    // they draw.
    GLProgramState* ownState(const char* key)
    {
        GLProgram* program = GLProgramCache::getInstance()->getGLProgram(key);
        EXPECT_NE(program, nullptr) << key;
        return program ? GLProgramState::create(program) : nullptr;
    }
};

} // namespace

TEST_F(GLProgramTest, EveryBuiltinProgramBuilds)
{
    auto* cache = GLProgramCache::getInstance();
    // Pins the number of built-in keys: adding or removing a program means changing this number
    // too.
    ASSERT_EQ(38u, GLProgramCache::getBuiltinKeys().size());
    for (const std::string& key : GLProgramCache::getBuiltinKeys()) {
        GLProgram* program = cache->getGLProgram(key);
        ASSERT_NE(program, nullptr) << key;
        EXPECT_NE(0u, program->getProgram()) << key;
        GLint linked = GL_FALSE;
        glGetProgramiv(program->getProgram(), GL_LINK_STATUS, &linked);
        EXPECT_EQ(GL_TRUE, linked) << key;
    }
    // Checked before the lookup of an unknown name, so nothing logged by that lookup can count
    // here.
    EXPECT_EQ(std::string::npos, g_log.find("could not be built")) << g_log;
    EXPECT_EQ(nullptr, cache->getGLProgram("NoSuchProgram"));
}

TEST_F(GLProgramTest, LitProgramsFollowTheLightCounts)
{
    auto* cache = GLProgramCache::getInstance();
    GLProgram* lit = cache->getGLProgram(GLProgram::SHADER_3D_POSITION_NORMAL);
    ASSERT_NE(lit, nullptr);
    EXPECT_NE(nullptr, lit->getUniform("u_PointLightSourceColor"));

    // The order is directional, point, spot: one directional light is kept, so its uniform
    // survives the rebuild, while the point and spot uniforms vanish from the linked program.
    GLProgramCache::setLightCounts(1, 0, 0);
    cache->reloadDefaultGLProgramsRelativeToLights();
    // The rebuild must happen inside the existing object, so pointers to the program that others
    // hold stay usable.
    EXPECT_EQ(lit, cache->getGLProgram(GLProgram::SHADER_3D_POSITION_NORMAL));
    EXPECT_NE(0u, lit->getProgram());
    // Uniform entries are updated in place and never removed; GL itself no longer has them.
    EXPECT_EQ(-1, lit->getUniformLocation("u_PointLightSourceColor"));
    EXPECT_EQ(-1, lit->getUniformLocation("u_SpotLightSourceColor"));
    EXPECT_NE(-1, lit->getUniformLocation("u_DirLightSourceColor"));
    // Negative counts lift the override. Left at 1, 0, 0, they would apply to the rebuild below as
    // well, and the point light uniform would still be missing.
    GLProgramCache::setLightCounts(-1, -1, -1);

    // The configuration announcing a loaded file rebuilds the lit programs with its counts.
    EventCustom loaded("config_file_loaded");
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->setEnabled(true);  // on once the director has its GL view
    // Listeners run inside this call, so the rebuilt program can be examined on the next line.
    dispatcher->dispatchEvent(&loaded);
    EXPECT_NE(-1, lit->getUniformLocation("u_PointLightSourceColor"));
}

TEST_F(GLProgramTest, PositionColourDrawsTheVertexColour)
{
    GLProgramState* state = ownState(GLProgram::SHADER_NAME_POSITION_COLOR);
    ASSERT_NE(state, nullptr);
    // With these factors the shader's output replaces the target, so the pixel read back does not
    // depend on what was there before.
    GL::blendFunc(GL_ONE, GL_ZERO);
    // Covers 8 to 24 on both axes: (16, 16) is its centre, and (40, 40) lies outside and keeps the
    // clear colour.
    drawRect(state, 8, 8, 16, 16, Color4B(10, 200, 30, 255));
    EXPECT_EQ((RGBA{10, 200, 30, 255}), readPixel(16, 16));
    EXPECT_EQ((RGBA{0, 0, 0, 255}), readPixel(40, 40));
}

TEST_F(GLProgramTest, PositionTextureColourMultipliesTextureAndColour)
{
    Texture2D* texture = rooktest::makeSolidTexture(Color4B(255, 128, 64, 255));
    GLProgramState* state = ownState(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    ASSERT_NE(state, nullptr);
    GL::blendFunc(GL_ONE, GL_ZERO);
    // drawRect is given no texture, so the one to sample has to be bound beforehand.
    GL::bindTexture2D(texture->getName());
    drawRect(state, 0, 0, 32, 32, Color4B(255, 255, 128, 255));
    // 128 × 128/255 ≈ 64.25 and 64 × 128/255 ≈ 32.1; one step of tolerance for rounding.
    EXPECT_TRUE(rooktest::near(RGBA{255, 128, 32, 255}, readPixel(16, 16), 1)) << readPixel(16, 16);
    texture->release();
}

TEST_F(GLProgramTest, GreyScaleUsesTheLuminanceWeights)
{
    Texture2D* texture = rooktest::makeSolidTexture(Color4B(200, 100, 50, 255));
    GLProgramState* state = ownState(GLProgram::SHADER_NAME_POSITION_GRAYSCALE);
    ASSERT_NE(state, nullptr);
    GL::blendFunc(GL_ONE, GL_ZERO);
    GL::bindTexture2D(texture->getName());
    drawRect(state, 0, 0, 32, 32, Color4B(255, 255, 255, 255));
    // 0.2126·200 + 0.7152·100 + 0.0722·50 = 117.3; mediump and rounding allow one step.
    const uint8_t grey = 117;
    EXPECT_TRUE(rooktest::near(RGBA{grey, grey, grey, 255}, readPixel(16, 16), 1)) << readPixel(16, 16);
    texture->release();
}

TEST_F(GLProgramTest, AlphaTestDiscardsAtOrBelowTheThreshold)
{
    Texture2D* faint = rooktest::makeSolidTexture(Color4B(255, 255, 255, 76));   // 0.3
    Texture2D* solid = rooktest::makeSolidTexture(Color4B(255, 255, 255, 204));  // 0.8
    GLProgramState* state = ownState(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST);
    ASSERT_NE(state, nullptr);
    // "RK_" uniforms are not user uniforms of a state: users set the threshold on the program.
    GLProgram* program = state->getGLProgram();
    // GL sets uniforms on the program in use, so this must come before the next line. The value is
    // stored in the program itself, not in the state, and so holds for each state that uses this
    // program until it is set again.
    program->use();
    program->setUniformLocationWith1f(program->getUniformLocationForName(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE), 0.5f);
    GL::blendFunc(GL_ONE, GL_ZERO);

    GL::bindTexture2D(faint->getName());
    drawRect(state, 0, 0, 32, 64, Color4B(255, 255, 255, 255));
    GL::bindTexture2D(solid->getName());
    drawRect(state, 32, 0, 32, 64, Color4B(255, 255, 255, 255));

    // The faint rectangle would have written white with alpha 76, as blending replaces the target;
    // black shows that its fragments were discarded.
    EXPECT_EQ((RGBA{0, 0, 0, 255}), readPixel(16, 32));
    EXPECT_TRUE(rooktest::near(RGBA{255, 255, 255, 204}, readPixel(48, 32), 1)) << readPixel(48, 32);
    faint->release();
    solid->release();
}

TEST_F(GLProgramTest, CompileFailureIsReportedWithTheInfoLog)
{
    GLProgram* program = GLProgram::createWithByteArrays("void main() { gl_Position = undefinedThing; }",
                                                         "void main() { gl_FragColor = vec4(1.0); }");
    // A failed build gives no object at all, so callers of createWithByteArrays need only test for
    // null.
    EXPECT_EQ(nullptr, program);
    EXPECT_NE(std::string::npos, g_log.find("vertex shader")) << g_log;
    EXPECT_NE(std::string::npos, g_log.find("undefinedThing")) << g_log;
}

TEST_F(GLProgramTest, LinkFailureIsReportedAndNotCached)
{
    // The fragment stage reads a varying that the vertex stage does not write.
    const char* vert = "attribute vec4 a_position; void main() { gl_Position = a_position; }";
    const char* frag = "varying vec4 v_missing; void main() { gl_FragColor = v_missing; }";
    GLProgram* program = GLProgram::createWithByteArrays(vert, frag);
    EXPECT_EQ(nullptr, program);
    EXPECT_NE(std::string::npos, g_log.find("link")) << g_log;

    // Built directly, the failed link leaves program name 0.
    GLProgram direct;
    // This succeeds because each shader compiles on its own; the missing varying comes to light
    // only when the two are linked.
    ASSERT_TRUE(direct.initWithByteArrays(vert, frag));
    EXPECT_FALSE(direct.link());
    EXPECT_EQ(0u, direct.getProgram());
}

TEST_F(GLProgramTest, DefinesExpandToDefineLines)
{
    EXPECT_EQ("", GLProgram::expandDefines(""));
    // The result opens with one newline and each define ends with another. Semicolons separate the
    // entries, and a space parts a name from its value.
    EXPECT_EQ("\n#define USE_FOG\n#define MAX_BONES 4\n", GLProgram::expandDefines("USE_FOG;MAX_BONES 4"));
    EXPECT_EQ(GLProgram::expandDefines("A;B"), GLProgram::expandDefines("A;B;"));
    // Empty entries are dropped, but the opening newline stays; only an empty input gives an empty
    // string.
    EXPECT_EQ("\n", GLProgram::expandDefines(";;;"));
    // An equals sign is not treated as a separator: the entry is copied as it stands, so a value
    // has to be written after a space, as in "MAX_BONES 4".
    EXPECT_EQ("\n#define A=1\n", GLProgram::expandDefines("A=1"));

    // VALUE is declared nowhere in the source, so the vertex shader compiles only if the define
    // reaches it.
    GLProgram* program = GLProgram::createWithByteArrays(
        "attribute vec4 a_position; void main() { gl_Position = a_position * float(VALUE); }",
        "void main() { gl_FragColor = vec4(1.0); }", "VALUE 2");
    EXPECT_NE(nullptr, program) << g_log;
}

TEST_F(GLProgramTest, AttributesAndUserUniformsAreDiscovered)
{
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST);
    ASSERT_NE(program, nullptr);
    ASSERT_NE(nullptr, program->getVertexAttrib("a_texCoord"));
    // Texture coordinates must sit at attribute location 2, not at whichever one the linker would
    // choose.
    EXPECT_EQ(2u, program->getVertexAttrib("a_texCoord")->index);
    // Names beginning with "RK_" are not listed as user uniforms, the built-ins included.
    EXPECT_EQ(nullptr, program->getUniform("RK_alpha_value"));
    EXPECT_EQ(nullptr, program->getUniform("RK_MVPMatrix"));
    EXPECT_EQ(nullptr, program->getUniform("RK_Texture0"));
    // Built-in uniforms are looked up by a constant rather than by name, and are found here
    // although the user list leaves them out.
    EXPECT_NE(-1, program->getBuiltinUniformLocation(GLProgram::UNIFORM_MVP_MATRIX));

    GLProgram* length = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR);
    ASSERT_NE(length, nullptr);
    // This program spells the attribute with a small c, and GLSL names are case-sensitive, so
    // "a_texCoord" would be a different attribute.
    EXPECT_NE(nullptr, length->getVertexAttrib("a_texcoord"));
}

TEST_F(GLProgramTest, ProgramStatesAreSharedPerProgramAndSwappedForAlphaTextures)
{
    GLProgramState* a = GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    GLProgramState* b = GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    EXPECT_NE(nullptr, a);
    // Both calls must return one shared object, so a uniform set through one pointer is seen
    // through the other.
    EXPECT_EQ(a, b);
    EXPECT_EQ(nullptr, GLProgramState::getOrCreateWithGLProgramName("NoSuchProgram"));

    Texture2D* color = rooktest::makeSolidTexture(Color4B(255, 255, 255, 255));
    Texture2D* alpha = rooktest::makeSolidTexture(Color4B(255, 255, 255, 255));
    color->setAlphaTexture(alpha);
    // The same name as above, but with a texture that carries a separate alpha texture: the lookup
    // must then choose the ETC1AS variant of the program.
    GLProgramState* swapped = GLProgramState::getOrCreateWithGLProgramName(
        GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, color);
    EXPECT_EQ(GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_ETC1AS_POSITION_TEXTURE_COLOR_NO_MVP),
              swapped->getGLProgram());
    color->release();
    alpha->release();
}

TEST_F(GLProgramTest, TextureUniformsGetUnitsFromFourAndNeverBeyondFifteen)
{
    // Thirteen samplers: units 4 to 15 are twelve, the thirteenth must be refused.
    std::string frag;
    for (int i = 0; i < 13; ++i) frag += "uniform sampler2D u_tex" + std::to_string(i) + ";\n";
    frag += "void main() { vec4 c = vec4(0.0);\n";
    // Each sampler has to be used, as the linker may drop unused uniforms and the state would then
    // not find them.
    for (int i = 0; i < 13; ++i) frag += "c += texture2D(u_tex" + std::to_string(i) + ", vec2(0.5));\n";
    frag += "gl_FragColor = c; }\n";
    GLProgram* program =
        GLProgram::createWithByteArrays("attribute vec4 a_position; void main() { gl_Position = a_position; }",
                                        frag.c_str());
    // GLES 2 guarantees only eight texture units to a fragment shader, so linking thirteen
    // samplers depends on the implementation offering more.
    ASSERT_NE(program, nullptr) << g_log;
    GLProgramState* state = GLProgramState::create(program);
    Texture2D* t1 = rooktest::makeSolidTexture(Color4B(255, 0, 0, 255));
    Texture2D* t2 = rooktest::makeSolidTexture(Color4B(0, 255, 0, 255));

    state->setUniformTexture("u_tex0", t1);
    // Units belong to uniforms, not to textures: the same texture on a second uniform takes a
    // second unit.
    state->setUniformTexture("u_tex1", t1);
    EXPECT_EQ(4, state->getTextureUnit("u_tex0"));
    EXPECT_EQ(5, state->getTextureUnit("u_tex1"));
    const unsigned int before = t1->getReferenceCount();
    // Replacing the texture keeps the unit and gives back the reference to the old one, hence the
    // count of t1 falls by one.
    state->setUniformTexture("u_tex0", t2);
    EXPECT_EQ(4, state->getTextureUnit("u_tex0"));
    EXPECT_EQ(before - 1, t1->getReferenceCount());

    // Units are handed out in the order of first use, so uniform i gets unit 4 + i, and u_tex11
    // takes the last one, 15.
    for (int i = 2; i < 12; ++i) state->setUniformTexture("u_tex" + std::to_string(i), t1);
    EXPECT_EQ(15, state->getTextureUnit("u_tex11"));
    // Emptied so that the name found below can only come from the refusal.
    g_log.clear();
    state->setUniformTexture("u_tex12", t1);
    EXPECT_EQ(-1, state->getTextureUnit("u_tex12"));
    EXPECT_NE(std::string::npos, g_log.find("u_tex12")) << g_log;
    state->apply(Mat4::IDENTITY);  // must not write outside the tracked units
    EXPECT_EQ(static_cast<int>(t1->getName()), GL::getBoundTexture(15));

    // A clone holds its own reference to every texture and no node.
    const unsigned int t2Refs = t2->getReferenceCount();
    GLProgramState* copy = state->clone();
    // Only u_tex0 holds t2, so the clone adds exactly one reference; t1, which sits on eleven
    // uniforms, would not give such a plain count.
    EXPECT_EQ(t2Refs + 1, t2->getReferenceCount());
    EXPECT_EQ(nullptr, copy->getNodeBinding());
    EXPECT_EQ(4, copy->getTextureUnit("u_tex0"));
    t1->release();
    t2->release();
}

TEST_F(GLProgramTest, ATextureGivenToAnyUniformIsLetGoWhenTheUniformTakesAnotherValue)
{
    // A texture set on a uniform that is not a sampler is held as on a sampler: given back when
    // the uniform takes a number, and held once more by a clone.
    GLProgram* program = GLProgram::createWithByteArrays(
        "attribute vec4 a_position; void main() { gl_Position = a_position; }",
        "uniform sampler2D u_tex; uniform vec4 u_tint;\n"
        "void main() { gl_FragColor = texture2D(u_tex, vec2(0.5)) * u_tint; }\n");
    ASSERT_NE(program, nullptr) << g_log;
    GLProgramState* state = GLProgramState::create(program);
    Texture2D* texture = rooktest::makeSolidTexture(Color4B(255, 0, 0, 255));
    // Taken once, before the loop: each pass has to bring the count back to this value, or the
    // next one starts wrong.
    const unsigned int refs = texture->getReferenceCount();
    for (const char* name : {"u_tex", "u_tint"}) {
        state->setUniformTexture(name, texture);
        EXPECT_EQ(refs + 1, texture->getReferenceCount()) << name;
        // Setting the texture it already holds must not add a second reference.
        state->setUniformTexture(name, texture);
        EXPECT_EQ(refs + 1, texture->getReferenceCount()) << name << ", set again";
        GLProgramState* copy = state->clone();
        EXPECT_EQ(refs + 2, texture->getReferenceCount()) << name << ", cloned";
        // The state and its clone hold one reference each, so both must take a number before the
        // count drops from refs + 2 to refs.
        state->setUniformVec4(name, Vec4(1, 1, 1, 1));
        copy->setUniformVec4(name, Vec4(1, 1, 1, 1));
        EXPECT_EQ(refs, texture->getReferenceCount()) << name << ", a number";
    }
    texture->release();
}
