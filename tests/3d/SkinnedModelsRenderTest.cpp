// Skinned cubes playing their clip through animate actions, drawn on the real GL and read back:
// the matrix palettes at chosen clip times against the pose the curves give (translation and
// scale interpolated, rotation slerped, or the nearest key at low quality), and whole frames of
// several models (high and low quality, a cross-fade between two actions, a tinted translucent
// one playing backwards, part of the clip at double speed; then the same under a directional
// and an ambient light) against the frames this code drew when the test was written, kept in
// tests/fixtures/3d/skinned_models.png. ROOK_WRITE_REFERENCE=1 writes that file again instead
// of comparing (for a change that is meant to change the pixels). Last, a character of 34 bones
// cross-fading between two clips: every bone's palette rows against the blended poses of its
// chain down from the root.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "rook/3d/AmbientLight.h"
#include "rook/3d/Animate3D.h"
#include "rook/3d/Animation3D.h"
#include "rook/3d/Bone3D.h"
#include "rook/3d/DirectionLight.h"
#include "rook/3d/Mesh.h"
#include "rook/3d/MeshSkin.h"
#include "rook/3d/Skeleton3D.h"
#include "rook/3d/Sprite3D.h"
#include "rook/foundation/Director.h"
#include "rook/platform-ios/Image.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/Material.h"
#include "rook/renderer/Pass.h"
#include "rook/renderer/Technique.h"
#include "rook/scene/ActionManager.h"
#include "rook/scene/Camera.h"
#include "tests/3d/Sprite3DFixture.h"
#include "tests/support/CharacterModel.h"
#include "tests/support/ImageEncoders.h"
#include "tests/support/SourceTree.h"

using namespace rook;
using rooktest::RGBA;

namespace {

constexpr float kPi = 3.14159265358979f;

class SkinnedModelsRenderTest : public rooktest::Sprite3DFixture {
protected:
    // Steps every running action by dt, as the scheduler does once a frame.
    static void step(float dt) { Director::getInstance()->getActionManager()->update(dt); }

    Animate3D* play(Sprite3D* sprite, Animate3DQuality quality)
    {
        Animate3D* animate = Animate3D::create(Animation3D::create(skinnedPath));
        animate->setQuality(quality);
        sprite->runAction(animate);
        return animate;
    }

    Sprite3D* cube(const Vec3& position)
    {
        Sprite3D* sprite = Sprite3D::create(skinnedPath);
        sprite->setPosition3D(position);
        scene->addChild(sprite);
        return sprite;
    }
};

// The palette rows of a bone: the first three rows of world x inverse bind pose.
std::vector<float> rowsOf(const Mat4& world, const Mat4& inverseBindPose)
{
    Mat4 t;
    Mat4::multiply(world, inverseBindPose, &t);
    return {t.m[0], t.m[4], t.m[8], t.m[12], t.m[1], t.m[5], t.m[9], t.m[13], t.m[2], t.m[6], t.m[10], t.m[14]};
}

// The arm's palette rows for a translation up the y axis and a turn about z: the root stays at
// the origin, the arm's inverse bind pose takes it one unit down.
std::vector<float> armRows(float rise, float angle)
{
    Mat4 world;
    Mat4::createTranslation(0, rise, 0, &world);
    Mat4 turn;
    Mat4::createRotationZ(angle, &turn);
    world = world * turn;
    Mat4 down;
    Mat4::createTranslation(0, -1, 0, &down);
    return rowsOf(world, down);
}

void expectPalette(Sprite3D* sprite, const std::vector<float>& arm, const char* what)
{
    const std::vector<float> root = rowsOf(Mat4::IDENTITY, Mat4::IDENTITY);
    for (int m = 0; m < 2; ++m) {
        MeshSkin* skin = sprite->getMeshByIndex(m)->getSkin();
        ASSERT_NE(skin, nullptr);
        ASSERT_EQ(skin->getMatrixPaletteSize(), 6);
        const float* rows = &skin->getMatrixPalette()[0].x;
        for (int k = 0; k < 12; ++k) {
            EXPECT_NEAR(rows[k], root[static_cast<size_t>(k)], 1e-5) << what << ": mesh " << m << ", root " << k;
            EXPECT_NEAR(rows[12 + k], arm[static_cast<size_t>(k)], 1e-5) << what << ": mesh " << m << ", arm " << k;
        }
    }
}

std::string referencePath()
{
    return rooktest::sourcePath("tests/fixtures/3d/skinned_models.png");
}

} // namespace

// The clip: the arm rises from (0, 1, 0) to (0, 1.5, 0) and turns 45 degrees about z by the
// middle (fraction 0.5 of the clip's 2 seconds), then goes back; the root stays. The first step
// of an action counts a millionth of a second.
TEST_F(SkinnedModelsRenderTest, PalettesFollowTheCurvesAtChosenTimes)
{
    Sprite3D* high = cube(Vec3(-1, 0, 0));
    Sprite3D* low = cube(Vec3(1, 0, 0));
    play(high, Animate3DQuality::High);
    play(low, Animate3DQuality::Low);

    step(0); // the actions start
    draw();
    expectPalette(high, armRows(1, 0), "at the start");
    expectPalette(low, armRows(1, 0), "at the start, low");

    // 0.4 seconds in (a fifth of the clip): 40% of the way to the middle key, the rotation
    // slerped as far (18 degrees); the nearest key is still the first one.
    step(0.4f);
    draw();
    expectPalette(high, armRows(1.2f, kPi / 4 * 0.4f), "a fifth in");
    expectPalette(low, armRows(1, 0), "a fifth in, low");

    // 0.7 seconds later (fraction 0.55): on the way back, a tenth of the way; at low quality the
    // middle key is the nearer one.
    step(0.7f);
    draw();
    expectPalette(high, armRows(1.5f - 0.05f, kPi / 4 * 0.9f), "past the middle");
    expectPalette(low, armRows(1.5f, kPi / 4), "past the middle, low");

    // The palette is the pose of the frame it is drawn in: two frames later without a draw in
    // between, the draw gives the newer pose.
    step(0.4f);
    step(0.4f);
    draw();
    expectPalette(high, armRows(1.5f - 0.5f * 0.9f, kPi / 4 * 0.1f), "near the end");
}

TEST_F(SkinnedModelsRenderTest, FramesOfSeveralAnimatedModelsStayAsTheyWere)
{
    camera->setPosition3D(Vec3(0, 0, 6));
    Animate3D::setTransitionTime(0.1f);

    // High and low quality, the second turned about y.
    play(cube(Vec3(-1.6f, 1.2f, 0)), Animate3DQuality::High);
    Sprite3D* turned = cube(Vec3(1.6f, 1.2f, 0));
    turned->setRotation3D(Vec3(0, 35, 0));
    play(turned, Animate3DQuality::Low);
    // Two actions cross-fading: the second starts later (below).
    Sprite3D* fading = cube(Vec3(-1.6f, -1.5f, 0));
    play(fading, Animate3DQuality::High);
    // Tinted and translucent, playing backwards.
    Sprite3D* tinted = cube(Vec3(1.6f, -1.5f, 0));
    tinted->setColor(Color3B(255, 200, 120));
    tinted->setOpacity(180);
    play(tinted, Animate3DQuality::High)->setSpeed(-1);
    // Part of the clip (from 0.5 s, 1 s long) at double speed, smaller and tipped forward.
    Sprite3D* part = cube(Vec3(0, 0, 0.5f));
    part->setScale(0.8f);
    part->setRotation3D(Vec3(20, 0, 0));
    Animate3D* partial = Animate3D::create(Animation3D::create(skinnedPath), 0.5f, 1.0f);
    partial->setQuality(Animate3DQuality::High);
    partial->setSpeed(2);
    part->runAction(partial);

    std::vector<RGBA> frames;
    const float dt = 1.0f / 30;
    for (int f = 0; f < 12; ++f) {
        if (f == 9) {
            Animate3D* second = Animate3D::create(Animation3D::create(skinnedPath), 0.2f, 1.0f);
            second->setQuality(Animate3DQuality::High);
            fading->runAction(second);
        }
        step(dt);
        draw();
    }
    std::vector<RGBA> unlit = rooktest::readPixels(0, 0, kWidth, kHeight);

    // Lit: the skinned lit programs take over.
    DirectionLight* sun = DirectionLight::create(Vec3(0.3f, -0.5f, -1), Color3B(255, 240, 220));
    sun->setIntensity(0.8f);
    scene->addChild(sun);
    scene->addChild(AmbientLight::create(Color3B(60, 60, 70)));
    for (int f = 0; f < 6; ++f) {
        step(dt);
        draw();
    }
    std::vector<RGBA> lit = rooktest::readPixels(0, 0, kWidth, kHeight);

    // The two frames one above the other, top row first, as the image file holds them (colour
    // only: the frame's alpha is what blending left there).
    rooktest::Bytes pixels;
    for (const std::vector<RGBA>* frame : {&lit, &unlit}) {
        for (int y = kHeight - 1; y >= 0; --y) {
            for (int x = 0; x < kWidth; ++x) {
                const RGBA& c = (*frame)[static_cast<size_t>(y * kWidth + x)];
                pixels.insert(pixels.end(), {c.r, c.g, c.b});
            }
        }
    }
    const char* write = std::getenv("ROOK_WRITE_REFERENCE");
    if (write && std::string(write) == "1") {
        const rooktest::Bytes png = rooktest::encodePng(pixels, kWidth, 2 * kHeight, 3);
        std::ofstream(referencePath(), std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                              static_cast<std::streamsize>(png.size()));
        GTEST_SKIP() << "wrote " << referencePath();
    }

    std::vector<unsigned char> reference;
    int width = 0, height = 0;
    {
        Image* image = new Image();
        if (image->initWithImageFile(referencePath())) {
            width = image->getWidth();
            height = image->getHeight();
            reference.assign(image->getData(), image->getData() + image->getDataLen());
        }
        image->release();
    }
    ASSERT_EQ(width, kWidth) << referencePath();
    ASSERT_EQ(height, 2 * kHeight);
    ASSERT_EQ(reference.size(), pixels.size());
    // Rounding of the last bit of a vertex may move a pixel at an edge; nothing else may change.
    int inked = 0, moved = 0, worst = 0;
    for (size_t p = 0; p < pixels.size(); p += 3) {
        int difference = 0;
        for (size_t k = 0; k < 3; ++k)
            difference = std::max(difference, std::abs(int(pixels[p + k]) - int(reference[p + k])));
        worst = std::max(worst, difference);
        moved += difference > 2 ? 1 : 0;
        inked += (pixels[p] | pixels[p + 1] | pixels[p + 2]) ? 1 : 0;
    }
    EXPECT_GT(inked, kWidth * kHeight / 4) << "the models cover a good part of the frames";
    EXPECT_LE(moved, 4) << "pixels that differ by more than 2 (largest difference " << worst << ")";
}

// The skinned cube under lights that come, change and go between frames: the lit skinned
// programs take texture x (ambient + N.L x light colour) with the palette moving the normals
// too, and the unlit ones come back when no light shines.
TEST_F(SkinnedModelsRenderTest, LightsChangingBetweenFramesReachTheSkinnedPrograms)
{
    Sprite3D* sprite = cube(Vec3(0, 0, 0));
    auto channel = [](float value) { return static_cast<uint8_t>(std::lround(std::min(1.0f, value) * 255.0f)); };
    auto expectFront = [](const RGBA& wanted, const char* what) {
        const RGBA front = rooktest::readPixel(32, 32);
        EXPECT_TRUE(rooktest::near(front, wanted, 2)) << what << ": " << front;
    };
    draw();
    expectFront(RGBA{255, 0, 0, 255}, "unlit");

    DirectionLight* sun = DirectionLight::create(Vec3(0, 0, -1), Color3B::WHITE);
    sun->setIntensity(0.5f);
    scene->addChild(sun);
    AmbientLight* ambient = AmbientLight::create(Color3B(64, 64, 64));
    scene->addChild(ambient);
    const float base = 64 / 255.0f;
    draw();
    expectFront(RGBA{channel(base + 0.5f), 0, 0, 255}, "lit");

    sun->setIntensity(1.0f);
    draw();
    expectFront(RGBA{255, 0, 0, 255}, "a brighter sun");
    sun->setColor(Color3B(128, 0, 0));
    draw();
    expectFront(RGBA{channel(base + 128 / 255.0f), 0, 0, 255}, "a red sun");

    // The arm raised by half a unit while lit: the upper half moves up, its normals stay.
    Bone3D* arm = sprite->getSkeleton()->getBoneByName("arm");
    const float up[3] = {0, 1.5f, 0};
    const float still[4] = {0, 0, 0, 1};
    const float one[3] = {1, 1, 1};
    arm->setAnimationPose(up, still, one, this, 1.0f);
    draw();
    EXPECT_TRUE(rooktest::near(rooktest::readPixel(32, 50), RGBA{channel(base + 128 / 255.0f), 0, 0, 255}, 2))
        << "the lifted face, lit: " << rooktest::readPixel(32, 50);

    sun->setEnabled(false);
    draw();
    expectFront(RGBA{channel(base), 0, 0, 255}, "the sun switched off: the ambient light alone");
    ambient->removeFromParent();
    sun->removeFromParent();
    draw();
    expectFront(RGBA{255, 0, 0, 255}, "no light: unlit again");
}

// A material whose first pass has no shader of its own, used by a mesh (no node's program state
// stands in for it): that pass has no program and draws nothing, and the mesh gives its colour
// to the pass that has one, which draws the model.
TEST_F(SkinnedModelsRenderTest, PassWithoutAProgramDrawsNothing)
{
    const std::string vert = dir.write("skin.vert", "attribute vec4 a_position;\n"
                                                    "void main() { gl_Position = RK_MVPMatrix * a_position; }\n");
    const std::string frag = dir.write("skin.frag", "uniform vec4 u_color;\nvoid main() { gl_FragColor = u_color; }\n");
    Material* material = Material::createWithFilename(dir.write(
        "bare.material", "material bare\n{\n    technique only\n    {\n"
                         "        pass\n        {\n            renderState\n            {\n"
                         "                depthTest = true\n            }\n        }\n"
                         "        pass\n        {\n            renderState\n            {\n"
                         "                depthFunc = LEQUAL\n            }\n"
                         "            shader\n            {\n                vertexShader = " + vert +
                         "\n                fragmentShader = " + frag + "\n            }\n        }\n    }\n}\n"));
    ASSERT_NE(material, nullptr);
    ASSERT_EQ(material->getTechnique()->getPassByIndex(0)->getGLProgramState(), nullptr);
    Sprite3D* sprite = cube(Vec3(0, 0, 0));
    sprite->setMaterial(material);
    sprite->setColor(Color3B(0, 255, 0));
    draw();
    EXPECT_EQ(rooktest::readPixel(32, 32), (RGBA{0, 255, 0, 255})) << "the second pass's colour";
}

// The character (tests/support/CharacterModel.h) walking, then running over it with a fade of
// one second: half a second later both clips stand on a key (15 of the walk's 60, 15 of the
// run's 72) and weigh a half each. Every bone's local pose is then the halfway blend of the two
// keys (translation and scale averaged, the rotation the normalised sum), its world matrix its
// parent's times that, and both meshes (one skin) carry world x inverse bind pose for each of
// the 34 bones, in the tree the file describes.
TEST_F(SkinnedModelsRenderTest, ACharacterCrossFadingBlendsEveryBoneDownItsTree)
{
    const std::string path = rooktest::writeCharacterFiles(dir);
    Sprite3D* figure = Sprite3D::create(path);
    ASSERT_NE(figure, nullptr);
    scene->addChild(figure);
    const std::vector<rooktest::CharacterBone>& bones = rooktest::characterBones();
    Skeleton3D* skeleton = figure->getSkeleton();
    ASSERT_NE(skeleton, nullptr);
    ASSERT_EQ(skeleton->getBoneCount(), static_cast<ptrdiff_t>(bones.size()));
    for (const rooktest::CharacterBone& bone : bones) {
        Bone3D* found = skeleton->getBoneByName(bone.name);
        ASSERT_NE(found, nullptr) << bone.name;
        Bone3D* parent = found->getParentBone();
        EXPECT_EQ(parent ? parent->getName() : std::string(),
                  bone.parent < 0 ? std::string() : bones[static_cast<size_t>(bone.parent)].name)
            << bone.name;
    }

    Animate3D::setTransitionTime(1.0f);
    for (const char* clip : {"walk", "run"}) {
        Animate3D* animate = Animate3D::create(Animation3D::create(path, clip));
        ASSERT_NE(animate, nullptr) << clip;
        animate->setQuality(Animate3DQuality::High);
        figure->runAction(animate);
    }
    step(0); // both start; the fade counts from the next step
    step(0.5f);
    draw();
    Animate3D::setTransitionTime(0.1f);

    const rooktest::BundleModel model = rooktest::characterModel();
    const BundleAnimationData& walk = model.animations.at(0).data;
    const BundleAnimationData& run = model.animations.at(1).data;
    const std::vector<rooktest::BundleBone>& skin = model.nodes.at(1).parts.at(0).bones;
    std::vector<Mat4> world(bones.size());
    std::vector<float> expected;
    for (size_t b = 0; b < bones.size(); ++b) {
        const std::string& name = bones[b].name;
        const Vec3 translation =
            (walk.translationKeys.at(name).at(15).value + run.translationKeys.at(name).at(15).value) * 0.5f;
        const Vec3 scale =
            (walk.scaleKeys.at(name).at(15).value + run.scaleKeys.at(name).at(15).value) * 0.5f;
        const Quaternion& a = walk.rotationKeys.at(name).at(15).value;
        const Quaternion& c = run.rotationKeys.at(name).at(15).value;
        Quaternion rotation(a.x + c.x, a.y + c.y, a.z + c.z, a.w + c.w);
        rotation.normalize();
        Mat4 local;
        Mat4::createTranslation(translation, &local);
        local.rotate(rotation);
        local.scale(scale.x, scale.y, scale.z);
        world[b] = bones[b].parent < 0 ? local : world[static_cast<size_t>(bones[b].parent)] * local;
        const std::vector<float> rows = rowsOf(world[b], skin.at(b).inverseBindPose);
        expected.insert(expected.end(), rows.begin(), rows.end());
    }
    for (int m = 0; m < 2; ++m) {
        MeshSkin* meshSkin = figure->getMeshByIndex(m)->getSkin();
        ASSERT_NE(meshSkin, nullptr);
        ASSERT_EQ(meshSkin->getMatrixPaletteSize(), static_cast<ptrdiff_t>(3 * bones.size()));
        const float* rows = &meshSkin->getMatrixPalette()[0].x;
        // The clip times lie a millionth of a second past the keys.
        for (size_t k = 0; k < expected.size(); ++k)
            ASSERT_NEAR(rows[k], expected[k], 1e-4)
                << "mesh " << m << ", bone " << bones[k / 12].name << ", value " << k % 12;
    }
}
