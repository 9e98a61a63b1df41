/*
 * Checks the engine's configuration store in three states: before a GL probe, after one, and after
 * a reset. The probe, gatherGPUInfo, fills both the typed getters and the "gl." keys, and the
 * tests compare these with what the live driver reports. The tests share one Configuration
 * instance within a process, so each ends with destroyInstance to hand the next one the unprobed
 * state. The first test needs no GL context; the other two take theirs from the fixture.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <string>

#include "rook/foundation/Configuration.h"
#include "tests/support/HeadlessGL.h"

using rook::Configuration;
using rook::Value;

TEST(Configuration, BeforeProbingOnlyTheEngineFactsExist)
{
    Configuration* conf = Configuration::getInstance();
    EXPECT_FALSE(conf->checkForGLExtension("GL_OES_vertex_array_object"));
    const Value fallback("none");
    // Comparing addresses shows that the caller's own fallback object came back by reference, not
    // merely an equal value.
    EXPECT_EQ(&conf->getValue("gl.vendor", fallback), &fallback);
    EXPECT_EQ(&conf->getValue("rook.fps", fallback), &fallback);
    EXPECT_EQ(conf->getValue("rook.version").asString(), "rook-3.17.2");
    const std::string info = conf->getInfo();
    for (const char* key : {"rook.version", "rook.compiled_with_profiler", "rook.compiled_with_gl_state_cache",
                            "rook.build_type"})
        EXPECT_NE(info.find(key), std::string::npos) << key;
    // The key rook.compiled_with_gl_state_cache does not trip this search, since "gl" is followed
    // there by an underscore, not a dot.
    EXPECT_EQ(info.find("gl."), std::string::npos);
    EXPECT_TRUE(conf->supportsMapBuffer());
    Configuration::destroyInstance();
}

// An empty fixture under its own name, because googletest does not let TEST and TEST_F share a
// suite name.
class ConfigurationGL : public rooktest::HeadlessGLTest {};

TEST_F(ConfigurationGL, ProbeRecordsTheRealDriverFacts)
{
    Configuration* conf = Configuration::getInstance();
    conf->gatherGPUInfo();
    EXPECT_EQ(conf->getValue("gl.vendor").asString(), reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
    EXPECT_EQ(conf->getValue("gl.renderer").asString(), reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(conf->getValue("gl.version").asString().rfind("OpenGL ES", 0), 0u);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    EXPECT_EQ(conf->getMaxTextureSize(), maxSize);
    EXPECT_EQ(conf->getValue("gl.max_texture_size").asInt(), maxSize);
    EXPECT_GT(conf->getMaxTextureUnits(), 0);
    EXPECT_GE(conf->getValue("gl.max_samples_allowed").asInt(), 0);
    EXPECT_TRUE(conf->supportsNPOT());

    const std::string extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // The expected flags come from the driver's own extension string, so the test holds whether or
    // not an extension is present.
    auto has = [&](const char* name) { return extensions.find(name) != std::string::npos; };
    EXPECT_EQ(conf->supportsVertexArrayObject(), has("GL_OES_vertex_array_object"));
    EXPECT_EQ(conf->getValue("gl.supports_vertex_array_object").asBool(), has("GL_OES_vertex_array_object"));
    EXPECT_EQ(conf->getValue("gl.supports_discard_framebuffer").asBool(), has("GL_EXT_discard_framebuffer"));
    EXPECT_EQ(conf->getValue("gl.supports_OES_packed_depth_stencil").asBool(), has("GL_OES_packed_depth_stencil"));
    // ETC1 and S3TC are decoded in software whatever the driver says; the keys keep the probe.
    EXPECT_FALSE(conf->supportsETC1());
    EXPECT_FALSE(conf->supportsS3TC());
    EXPECT_EQ(conf->getValue("gl.supports_ETC1").asBool(), has("GL_OES_compressed_ETC1_RGB8_texture"));
    EXPECT_EQ(conf->getValue("gl.supports_S3TC").asBool(), has("GL_EXT_texture_compression_s3tc"));
    // Plain substring test.
    EXPECT_TRUE(conf->checkForGLExtension("GL_OES"));
    EXPECT_FALSE(conf->checkForGLExtension("GL_NO_SUCH_extension"));
    EXPECT_NE(conf->getInfo().find("gl.renderer"), std::string::npos);
    Configuration::destroyInstance();
}

// In place: the instance stays (a loading thread may be reading its flags) and is as first made,
// to be probed again.
TEST_F(ConfigurationGL, DestroyInstanceRestoresTheFirstStateInPlace)
{
    Configuration* conf = Configuration::getInstance();
    conf->gatherGPUInfo();
    // A key set by hand, not by the probe, to show that the reset drops such values too.
    conf->setValue("rook.fps", Value(30));
    // Fatal checks that the probe changed the state; otherwise the zero and false expectations
    // after the reset would prove nothing.
    ASSERT_TRUE(conf->supportsNPOT());
    ASSERT_GT(conf->getMaxTextureSize(), 0);
    Configuration::destroyInstance();

    EXPECT_EQ(Configuration::getInstance(), conf);
    EXPECT_FALSE(conf->supportsNPOT());
    EXPECT_FALSE(conf->supportsVertexArrayObject());
    EXPECT_FALSE(conf->supportsElementIndexUint());
    EXPECT_FALSE(conf->checkForGLExtension("GL_OES"));
    EXPECT_EQ(conf->getMaxTextureSize(), 0);
    EXPECT_EQ(conf->getMaxTextureUnits(), 0);
    EXPECT_EQ(conf->getMaxDirLightInShader(), 1);
    EXPECT_EQ(conf->getAnimate3DQuality(), 1);
    const Value fallback("none");
    EXPECT_EQ(&conf->getValue("gl.vendor", fallback), &fallback);
    EXPECT_EQ(&conf->getValue("rook.fps", fallback), &fallback);
    EXPECT_EQ(conf->getValue("rook.version").asString(), "rook-3.17.2");

    // The probe must work a second time: if it ran only once per instance, the texture size would
    // stay 0 here.
    conf->gatherGPUInfo();
    EXPECT_TRUE(conf->supportsNPOT());
    EXPECT_GT(conf->getMaxTextureSize(), 0);
    Configuration::destroyInstance();
}
