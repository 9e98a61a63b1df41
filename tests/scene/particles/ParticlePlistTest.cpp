// Particle systems loaded from property lists written by the test: every field of a gravity and
// of a radius emitter, the texture embedded as base64 of a gzip-compressed PNG or named next to
// the file, the source position as node or emitter position, the emission rate's default, and
// the files that must not load.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <functional>
#include <string>

#include "rook/platform-ios/FileUtils.h"
#include "rook/renderer/Texture2D.h"
#include "rook/scene/particles/ParticleSystemQuad.h"
#include "tests/support/PaintedImage.h"
#include "tests/scene/particles/ParticleTestKit.h"
#include "tests/support/Bytes.h"
#include "tests/support/DirectorFixture.h"
#include "tests/support/ImageEncoders.h"
#include "tests/support/TempDir.h"

using namespace rook;
using rooktest::PlistText;

namespace {

// A 4 x 6 opaque green PNG, gzip-compressed and in base64, as particle files embed textures.
std::string embeddedGreenPng()
{
    // The buffer holds 24 pixels of 4 bytes, 96 bytes in all. Width and height differ on purpose
    // of the size checks: a loader that swapped them would report 6 x 4 instead of 4 x 6.
    rooktest::Bytes pixels;
    for (int i = 0; i < 4 * 6; ++i)
        pixels.insert(pixels.end(), {0, 200, 0, 255});
    // The steps nest in this order, so a loader has to undo them backwards: base64 first, then
    // gzip, then the PNG itself.
    return rooktest::base64Of(rooktest::gzipCompress(rooktest::encodePng(pixels, 4, 6, 4)));
}

// Neighbouring fields get different values, so a loader that swaps two of them, or a value with
// its variance, fails an expectation. There is no emissionRate key, because
// GravityFileLoadsEveryField checks the default that takes its place. A number changed here must
// be changed in that test too, and the source position also in
// SourcePositionBecomesTheEmittersWhenNotCompatible.
PlistText gravityFile()
{
    PlistText p;
    p.integer("maxParticles", 37)
        .real("angle", 33)
        .real("angleVariance", 4)
        .real("duration", 2.5)
        .integer("blendFuncSource", GL_SRC_ALPHA)
        .integer("blendFuncDestination", GL_ONE)
        .real("startColorRed", 0.1)
        .real("startColorGreen", 0.2)
        .real("startColorBlue", 0.3)
        .real("startColorAlpha", 0.4)
        .real("startColorVarianceRed", 0.05)
        .real("startColorVarianceGreen", 0.06)
        .real("startColorVarianceBlue", 0.07)
        .real("startColorVarianceAlpha", 0.08)
        .real("finishColorRed", 0.5)
        .real("finishColorGreen", 0.6)
        .real("finishColorBlue", 0.7)
        .real("finishColorAlpha", 0.8)
        .real("finishColorVarianceRed", 0.01)
        .real("finishColorVarianceGreen", 0.02)
        .real("finishColorVarianceBlue", 0.03)
        .real("finishColorVarianceAlpha", 0.04)
        .real("startParticleSize", 12)
        .real("startParticleSizeVariance", 3)
        .real("finishParticleSize", 24)
        .real("finishParticleSizeVariance", 5)
        .real("sourcePositionx", 100)
        .real("sourcePositiony", 120)
        .real("sourcePositionVariancex", 7)
        .real("sourcePositionVariancey", 9)
        .real("rotationStart", 15)
        .real("rotationStartVariance", 2)
        .real("rotationEnd", 45)
        .real("rotationEndVariance", 6)
        .integer("emitterType", 0)
        .real("gravityx", -3)
        .real("gravityy", -98)
        .real("speed", 150)
        .real("speedVariance", 30)
        .real("radialAcceleration", 11)
        .real("radialAccelVariance", 1.5)
        .real("tangentialAcceleration", -12)
        .real("tangentialAccelVariance", 2.5)
        .integer("rotationIsDir", 1)
        .real("particleLifespan", 1.25)
        .real("particleLifespanVariance", 0.25)
        .string("textureFileName", "embedded-spark.png")
        .string("textureImageData", embeddedGreenPng())
        .integer("yCoordFlipped", -1)
        .string("configName", "sparks")
        .integer("positionType", 1);
    return p;
}

// Blending, yCoordFlipped and positionType are left out so that RadiusFileLoadsEveryField can
// check their defaults. The emission rate is given as 12.5, while the default of total over life
// span would be 12 / 3 = 4, so the test can tell a rate that was read from one that was computed.
PlistText radiusFile()
{
    PlistText p;
    p.integer("maxParticles", 12)
        .integer("emitterType", 1)
        .real("maxRadius", 80)
        .real("maxRadiusVariance", 8)
        .real("minRadius", 5)
        .real("minRadiusVariance", 1)
        .real("rotatePerSecond", 45)
        .real("rotatePerSecondVariance", 9)
        .real("particleLifespan", 3)
        .real("emissionRate", 12.5)
        .real("duration", -1)
        .string("textureImageData", embeddedGreenPng());
    return p;
}

// The comparison allows for float rounding, since the values pass through text on their way. A
// wrong channel does not stop the others from being checked, but failures are reported at the
// lines of this helper, not at the caller's.
void expectColor(const Color4F& got, float r, float g, float b, float a)
{
    EXPECT_FLOAT_EQ(got.r, r);
    EXPECT_FLOAT_EQ(got.g, g);
    EXPECT_FLOAT_EQ(got.b, b);
    EXPECT_FLOAT_EQ(got.a, a);
}

// GoogleTest builds a new fixture object for each test, so files written through dir by one test
// are not shared through this member with the next.
class ParticlePlistTest : public rooktest::DirectorFixture {
protected:
    rooktest::TempDir dir;
};

TEST_F(ParticlePlistTest, GravityFileLoadsEveryField)
{
    const std::string path = dir.write("fx/sparks.plist", gravityFile().text());
    ParticleSystemQuad* p = ParticleSystemQuad::create(path);
    // The fatal form leaves the test here on null, before the getters below dereference the
    // pointer.
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getResourceFile(), path);
    EXPECT_EQ(p->getConfigName(), "sparks");
    EXPECT_EQ(p->getTotalParticles(), 37);
    EXPECT_FLOAT_EQ(p->getAngle(), 33);
    EXPECT_FLOAT_EQ(p->getAngleVar(), 4);
    EXPECT_FLOAT_EQ(p->getDuration(), 2.5f);
    // The inner parentheses keep the preprocessor from taking the comma between the braces as a
    // separator of macro arguments.
    EXPECT_EQ(p->getBlendFunc(), (BlendFunc{GL_SRC_ALPHA, GL_ONE}));
    EXPECT_TRUE(p->isBlendAdditive());
    expectColor(p->getStartColor(), 0.1f, 0.2f, 0.3f, 0.4f);
    expectColor(p->getStartColorVar(), 0.05f, 0.06f, 0.07f, 0.08f);
    expectColor(p->getEndColor(), 0.5f, 0.6f, 0.7f, 0.8f);
    expectColor(p->getEndColorVar(), 0.01f, 0.02f, 0.03f, 0.04f);
    EXPECT_FLOAT_EQ(p->getStartSize(), 12);
    EXPECT_FLOAT_EQ(p->getStartSizeVar(), 3);
    EXPECT_FLOAT_EQ(p->getEndSize(), 24);
    EXPECT_FLOAT_EQ(p->getEndSizeVar(), 5);
    // The source position places the node (the default, compatible way).
    EXPECT_EQ(p->getPosition(), Vec2(100, 120));
    // The file's position goes to one place only: with the node at (100, 120) the emitter's own
    // offset stays zero, otherwise the two would add up.
    EXPECT_EQ(p->getSourcePosition(), Vec2::ZERO);
    EXPECT_EQ(p->getPosVar(), Vec2(7, 9));
    EXPECT_FLOAT_EQ(p->getStartSpin(), 15);
    EXPECT_FLOAT_EQ(p->getStartSpinVar(), 2);
    EXPECT_FLOAT_EQ(p->getEndSpin(), 45);
    EXPECT_FLOAT_EQ(p->getEndSpinVar(), 6);
    // An emitterType of 0 selects gravity; the radius file uses 1, and 7 is refused in the last
    // test.
    EXPECT_EQ(p->getEmitterMode(), ParticleSystem::Mode::GRAVITY);
    EXPECT_EQ(p->getGravity(), Vec2(-3, -98));
    EXPECT_FLOAT_EQ(p->getSpeed(), 150);
    EXPECT_FLOAT_EQ(p->getSpeedVar(), 30);
    EXPECT_FLOAT_EQ(p->getRadialAccel(), 11);
    EXPECT_FLOAT_EQ(p->getRadialAccelVar(), 1.5f);
    EXPECT_FLOAT_EQ(p->getTangentialAccel(), -12);
    EXPECT_FLOAT_EQ(p->getTangentialAccelVar(), 2.5f);
    EXPECT_TRUE(p->getRotationIsDir());
    // The life span is also the divisor of the default emission rate checked below: 37 / 1.25 =
    // 29.6 particles per second. Its variance takes no part.
    EXPECT_FLOAT_EQ(p->getLife(), 1.25f);
    EXPECT_FLOAT_EQ(p->getLifeVar(), 0.25f);
    // Without an emission rate in the file: the total over the life span.
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 37 / 1.25f);
    EXPECT_EQ(p->getYCoordFlipped(), -1);
    EXPECT_EQ(p->getPositionType(), ParticleSystem::PositionType::RELATIVE);
    // No file called embedded-spark.png is written by this test, so a 4 x 6 texture shows that the
    // embedded data was decoded.
    ASSERT_NE(p->getTexture(), nullptr);
    EXPECT_EQ(p->getTexture()->getPixelsWide(), 4);
    EXPECT_EQ(p->getTexture()->getPixelsHigh(), 6);

    // Loading the file again reuses the texture cached under its name.
    ParticleSystemQuad* again = ParticleSystemQuad::create(path);
    ASSERT_NE(again, nullptr);
    // This compares pointers: decoding the data a second time into another texture object would
    // fail even with equal pixels.
    EXPECT_EQ(again->getTexture(), p->getTexture());
}

TEST_F(ParticlePlistTest, RadiusFileLoadsEveryField)
{
    const std::string path = dir.write("orbit.plist", radiusFile().text());
    ParticleSystemQuad* p = ParticleSystemQuad::create(path);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getEmitterMode(), ParticleSystem::Mode::RADIUS);
    // The outer radius is where particles start, the inner one where they end.
    EXPECT_FLOAT_EQ(p->getStartRadius(), 80);
    EXPECT_FLOAT_EQ(p->getStartRadiusVar(), 8);
    EXPECT_FLOAT_EQ(p->getEndRadius(), 5);
    EXPECT_FLOAT_EQ(p->getEndRadiusVar(), 1);
    EXPECT_FLOAT_EQ(p->getRotatePerSecond(), 45);
    EXPECT_FLOAT_EQ(p->getRotatePerSecondVar(), 9);
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 12.5f);
    // The file spells an endless duration as -1.
    EXPECT_FLOAT_EQ(p->getDuration(), ParticleSystem::DURATION_INFINITY);
    // The file has no key for this or for the position type, so both lines check defaults.
    EXPECT_EQ(p->getYCoordFlipped(), 1);
    EXPECT_EQ(p->getPositionType(), ParticleSystem::PositionType::FREE);
    // No blending in the file: the texture's default (a PNG with alpha is premultiplied).
    ASSERT_NE(p->getTexture(), nullptr);
    // The expected value follows what the texture reports, so the check holds whether or not
    // loading premultiplied the alpha.
    EXPECT_EQ(p->getBlendFunc(), p->getTexture()->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED
                                                                          : BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_TRUE(p->getResourceFile().find("orbit.plist") != std::string::npos);
}

TEST_F(ParticlePlistTest, TextureNamedBesideTheFileIsFoundThere)
{
    // The image lies in fx, but the property list names it as plain dot.png, so the loader has to
    // search the directory of the list. With no embedded data there is nothing to fall back on.
    rooktest::writePaintedPng(dir, "fx/dot.png", 8, 8, [](int, int) { return rooktest::RGBA{255, 0, 0, 255}; });
    PlistText named;
    named.integer("maxParticles", 5).real("particleLifespan", 1).string("textureFileName", "dot.png");
    const std::string path = dir.write("fx/named.plist", named.text());
    ParticleSystemQuad* system = ParticleSystemQuad::create(path);
    ASSERT_NE(system, nullptr);
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_EQ(system->getTexture()->getPixelsWide(), 8);
    EXPECT_NE(system->getTexture()->getPath().find("fx/dot.png"), std::string::npos);
}

TEST_F(ParticlePlistTest, SourcePositionBecomesTheEmittersWhenNotCompatible)
{
    const std::string path = dir.write("sparks.plist", gravityFile().text());
    ParticleSystemQuad* p = ParticleSystemQuad::createWithTotalParticles(1);
    ASSERT_NE(p, nullptr);
    // The flag has to be set before initWithDictionary, which is where the source position is
    // handed to either the node or the emitter.
    p->setSourcePositionCompatible(false);
    ASSERT_TRUE(p->initWithDictionary(FileUtils::getInstance()->getValueMapFromFile(path)));
    EXPECT_EQ(p->getSourcePosition(), Vec2(100, 120));
    EXPECT_EQ(p->getPosition(), Vec2::ZERO);
    // The system was filled from a dictionary, not from a path, so it has no resource file to
    // name.
    EXPECT_EQ(p->getResourceFile(), "");
}

TEST_F(ParticlePlistTest, FilesThatCannotMakeASystemGiveNull)
{
    struct Case {
        const char* name;
        std::function<void(PlistText&)> build;
    };
    // The lambdas below capture this string by reference, so it is declared ahead of the table and
    // outlives it.
    const std::string green = embeddedGreenPng();
    // The cases about the count or the emitter type carry a good embedded texture, and the cases
    // about the texture carry a good count of 5, so each entry points at the fault it is named
    // for.
    const Case cases[] = {
        {"no particle count", [&](PlistText& p) { p.string("textureImageData", green); }},
        {"particle count 0", [&](PlistText& p) { p.integer("maxParticles", 0).string("textureImageData", green); }},
        {"particle count beyond the limit",
         [&](PlistText& p) { p.integer("maxParticles", 1 << 20).string("textureImageData", green); }},
        {"unknown emitter type",
         [&](PlistText& p) { p.integer("maxParticles", 5).integer("emitterType", 7).string("textureImageData", green); }},
        {"texture neither on disk nor embedded",
         [&](PlistText& p) { p.integer("maxParticles", 5).string("textureFileName", "missing.png"); }},
        {"embedded data that is no image",
         [&](PlistText& p) {
             // This is well-formed base64, so decoding succeeds and the four bytes must be turned
             // down as an image.
             p.integer("maxParticles", 5).string("textureImageData", rooktest::base64Of({'n', 'o', 'p', 'e'}));
         }},
        {"embedded gzip that does not inflate",
         [&](PlistText& p) {
             rooktest::Bytes broken = rooktest::gzipCompress(rooktest::Bytes(64, 7));
             // Half of the stream keeps the leading gzip signature but loses the checksum and
             // length at its end, so the data looks like gzip and fails only while inflating.
             broken.resize(broken.size() / 2);
             p.integer("maxParticles", 5).string("textureImageData", rooktest::base64Of(broken));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new list for each case keeps keys of the previous one from leaking in.
        PlistText p;
        c.build(p);
        // The address difference gives the index in the table, so the files are bad-0.plist to
        // bad-6.plist. It works only because c is a reference into the array; a copy would have an
        // unrelated address.
        const std::string path = dir.write(std::string("bad-") + std::to_string(&c - cases) + ".plist", p.text());
        EXPECT_EQ(ParticleSystemQuad::create(path), nullptr);
    }
    EXPECT_EQ(ParticleSystemQuad::create(dir.path() + "absent.plist"), nullptr);
    // The factory of the base class has to refuse a file that is not there as well.
    EXPECT_EQ(ParticleSystem::create(dir.path() + "absent.plist"), nullptr);
}

} // namespace
