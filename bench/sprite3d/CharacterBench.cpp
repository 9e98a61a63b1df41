// The characters: 36 figures of 34 bones (tests/support/CharacterModel.h: 476 vertices of up to
// four weights, two meshes over one skin) in a 6 x 6 grid, each turned its own way, seen from
// above and in front by a perspective camera and lit by a directional and a point light through
// the lit skinning program. Each figure runs two animate actions as a game cross-fades: "walk",
// then "run" started over it, so that walk fades out while run fades in (the transition time is
// set to 2 seconds, so that every measured frame blends the two). Each frame both actions step,
// every bone takes both clips' values and blends them by the fade's weights, and the scene is
// drawn: 72 draw calls a frame.
//
// The floor does the same by hand: per figure one clock and the fade's weight (the first frame
// of a fade counts no fade, as the actions count it), per bone the two clips' curves at their
// clip times with running keys, the weighted blend (translation and scale linearly, the rotation
// by the normalised weighted sum on the first clip's side of the sphere), the bone's local and
// world matrices, and the palette; then, with its own program object made from the lit skinning
// program's sources and the engine's buffers and textures, once a frame the fixed-function state,
// the program, the projection and the lights, once a figure its matrix, normal matrix and
// palette, and per mesh a vertex array, a texture and the draw. The uniforms that never change
// (colour, sampler, the unused spot light, the ambient colour) are set when it is made.
#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/sprite3d/SkinnedFloor.h"
#include "bench/support/SideBySide.h"
#include "rook/3d/Animate3D.h"
#include "rook/3d/Animation3D.h"
#include "rook/3d/DirectionLight.h"
#include "rook/3d/Mesh.h"
#include "rook/3d/MeshIndexData.h"
#include "rook/3d/MeshSkin.h"
#include "rook/3d/PointLight.h"
#include "rook/3d/Skeleton3D.h"
#include "rook/3d/Sprite3D.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Director.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramCache.h"
#include "rook/renderer/IndexBuffer.h"
#include "rook/renderer/Renderer.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/VertexBuffer.h"
#include "rook/renderer/shaders/BuiltinShaders.h"
#include "rook/scene/ActionManager.h"
#include "rook/scene/Camera.h"
#include "rook/scene/Scene.h"
#include "tests/support/CharacterModel.h"
#include "tests/support/TempDir.h"

using namespace rook;

namespace skinbench {

namespace {

constexpr int kSide = 6;
constexpr int kModels = kSide * kSide;
constexpr int kMeshes = 2; // "head" and "body"
constexpr int kBones = 34;
constexpr int kPaletteRows = 3 * kBones;
constexpr float kFade = 2.0f; // seconds the cross-fade lasts
constexpr int kClips = 2;     // "walk" fading out, "run" fading in

Vec3 gridPosition(int i)
{
    return Vec3((i % kSide - 2.5f) * 1.1f, 0, (i / kSide - 2.5f) * 1.1f);
}
float gridTurn(int i)
{
    return static_cast<float>((i * 67) % 360);
}

// ---- the engine's side ----

struct Characters {
    bool start()
    {
        Director* director = Director::getInstance();
        renderer = director->getRenderer();
        scene = director->getRunningScene();
        Camera* camera = scene->getDefaultCamera();
        camera->initPerspective(45, 1, 0.1f, 100);
        camera->setPosition3D(Vec3(0, 4.2f, 10.0f));
        camera->lookAt(Vec3(0, 0.5f, 0), Vec3(0, 1, 0));
        sun = DirectionLight::create(Vec3(-0.4f, -1.0f, -0.6f), Color3B(255, 240, 220));
        lamp = PointLight::create(Vec3(1.5f, 2.0f, 3.0f), Color3B(120, 160, 255), 8.0f);
        scene->addChild(sun);
        scene->addChild(lamp);
        path = rooktest::writeCharacterFiles(dir);
        for (int i = 0; i < kModels; ++i) {
            Sprite3D* sprite = Sprite3D::create(path);
            if (!sprite || sprite->getMeshCount() != kMeshes || !sprite->getSkeleton() ||
                sprite->getSkeleton()->getBoneCount() != kBones)
                return false;
            sprite->setPosition3D(gridPosition(i));
            sprite->setRotation3D(Vec3(0, gridTurn(i), 0));
            scene->addChild(sprite);
            sprites.push_back(sprite);
        }
        clips[0] = Animation3D::create(path, "walk");
        clips[1] = Animation3D::create(path, "run");
        return clips[0] && clips[1];
    }

    // Every figure starts walking and, at once, running over it.
    void restart()
    {
        for (Sprite3D* sprite : sprites) {
            sprite->stopAllActions();
            for (Animation3D* clip : clips) {
                Animate3D* animate = Animate3D::create(clip);
                animate->setQuality(Animate3DQuality::High);
                sprite->runAction(animate);
            }
        }
        AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    }

    void frame()
    {
        Director::getInstance()->getActionManager()->update(kFrame);
        renderer->clearDrawStats();
        renderer->clear();
        scene->render(renderer, Mat4::IDENTITY, nullptr);
    }

    Renderer* renderer = nullptr;
    Scene* scene = nullptr;
    DirectionLight* sun = nullptr;
    PointLight* lamp = nullptr;
    rooktest::TempDir dir;
    std::string path;
    Animation3D* clips[kClips] = {};
    std::vector<Sprite3D*> sprites;
};

// ---- the floor ----

// A bone's channels in one clip.
struct ClipTrack {
    Channel<3> translation;
    Channel<4> rotation;
    Channel<3> scale;
};

struct BoneTrack {
    ClipTrack clips[kClips];
    Mat4 inverseBindPose;
    int parent = -1; // an earlier bone
};

struct FloorFigure {
    Mat4 world;        // the figure's node-to-world matrix
    float normal[9];   // its inverse transpose (the upper 3 x 3)
    float elapsed = 0; // seconds, as the actions count them
    bool started = false;
    float fade = 0; // seconds of the cross-fade counted
    int keys[kClips][kBones][3] = {};
    Mat4 bones[kBones]; // world matrices of the bones
    float palette[kPaletteRows * 4];
};

// The inverse transpose of the upper 3 x 3 of m: columns c1 x c2, c2 x c0, c0 x c1 over the
// determinant.
void normalMatrix(const Mat4& m, float* out)
{
    const Vec3 c0(m.m[0], m.m[1], m.m[2]), c1(m.m[4], m.m[5], m.m[6]), c2(m.m[8], m.m[9], m.m[10]);
    Vec3 a, b, c;
    Vec3::cross(c1, c2, &a);
    Vec3::cross(c2, c0, &b);
    Vec3::cross(c0, c1, &c);
    const float inverse = 1.0f / c0.dot(a);
    const float n[9] = {a.x * inverse, a.y * inverse, a.z * inverse, b.x * inverse, b.y * inverse,
                        b.z * inverse, c.x * inverse, c.y * inverse, c.z * inverse};
    std::copy_n(n, 9, out);
}

struct Floor {
    // While the context lives (the engine's side, made before, goes after).
    ~Floor()
    {
        if (program)
            program->release();
    }

    bool start(const Characters& characters)
    {
        // The same program: its own object made from the engine's sources with the same light
        // counts.
        const std::string defines = GLProgramCache::getShaderMacrosForLight();
        const std::string vertex = defines + shaders::skinPositionNormal3D_vert;
        const std::string fragment = defines + shaders::colorNormalTexture3D_frag;
        program = GLProgram::createWithByteArrays(vertex.c_str(), fragment.c_str());
        if (!program)
            return false;
        program->retain();
        const GLuint name = program->getProgram();
        const auto location = [name](const char* uniform) { return glGetUniformLocation(name, uniform); };
        uP = location("RK_PMatrix");
        uMV = location("RK_MVMatrix");
        uNormal = location("RK_NormalMatrix");
        uPalette = location("u_matrixPalette");
        uDirColor = location("u_DirLightSourceColor");
        uDirDirection = location("u_DirLightSourceDirection");
        uPointColor = location("u_PointLightSourceColor");
        uPointPosition = location("u_PointLightSourcePosition");
        uPointRangeInverse = location("u_PointLightSourceRangeInverse");
        for (GLint u : {uP, uMV, uNormal, uPalette, uDirColor, uDirDirection, uPointColor, uPointPosition,
                        uPointRangeInverse}) {
            if (u < 0)
                return false;
        }
        glUseProgram(name);
        glUniform1i(location("RK_Texture0"), 0);
        glUniform4f(location("u_color"), 1, 1, 1, 1);
        glUniform3f(location("u_AmbientLightSourceColor"), 0, 0, 0);
        // No spot light: nothing shines, as the engine leaves the slot.
        glUniform3f(location("u_SpotLightSourceColor"), 0, 0, 0);
        glUniform3f(location("u_SpotLightSourcePosition"), 0, 0, 0);
        glUniform3f(location("u_SpotLightSourceDirection"), 0, 0, 0);
        glUniform1f(location("u_SpotLightSourceInnerAngleCos"), 1);
        glUniform1f(location("u_SpotLightSourceOuterAngleCos"), 0);
        glUniform1f(location("u_SpotLightSourceRangeInverse"), 0);
        glUseProgram(0);

        // The two lights as the scene places them.
        const auto colorOf = [](const BaseLight* light, float* out) {
            const Color3B& c = light->getDisplayedColor();
            const float intensity = light->getIntensity();
            out[0] = c.r / 255.0f * intensity;
            out[1] = c.g / 255.0f * intensity;
            out[2] = c.b / 255.0f * intensity;
        };
        colorOf(characters.sun, sunColor);
        Vec3 direction = characters.sun->getDirectionInWorld();
        direction.normalize();
        sunDirection[0] = direction.x;
        sunDirection[1] = direction.y;
        sunDirection[2] = direction.z;
        colorOf(characters.lamp, lampColor);
        const Mat4 lampWorld = characters.lamp->getNodeToWorldTransform();
        std::copy_n(lampWorld.m + 12, 3, lampPosition);
        lampRangeInverse = 1.0f / characters.lamp->getRange();

        // The engine's buffers and textures of the first figure (every figure shares them).
        bindVertexArray = VertexArrays::get().bind;
        Sprite3D* first = characters.sprites.front();
        for (int m = 0; m < kMeshes; ++m) {
            if (!meshes[m].make(first->getMeshByIndex(m), name,
                                {"a_position", "a_normal", "a_texCoord", "a_blendWeight", "a_blendIndex"}))
                return false;
        }

        // The clips' curves and the skin's poses, from the model the file was written from.
        const rooktest::BundleModel model = rooktest::characterModel();
        const std::vector<rooktest::CharacterBone>& skeleton = rooktest::characterBones();
        const std::vector<rooktest::BundleBone>& skin = model.nodes.at(1).parts.at(0).bones;
        if (skeleton.size() != static_cast<size_t>(kBones) || skin.size() != skeleton.size())
            return false;
        for (int c = 0; c < kClips; ++c) {
            const rook::BundleAnimationData& clip = model.animations.at(static_cast<size_t>(c)).data;
            durations[c] = clip.duration;
            for (int b = 0; b < kBones; ++b) {
                const std::string& bone = skeleton[static_cast<size_t>(b)].name;
                ClipTrack& track = bones[b].clips[c];
                track.translation = channelOf(clip.translationKeys.at(bone));
                track.rotation = channelOf(clip.rotationKeys.at(bone));
                track.scale = channelOf(clip.scaleKeys.at(bone));
            }
        }
        for (int b = 0; b < kBones; ++b) {
            bones[b].parent = skeleton[static_cast<size_t>(b)].parent;
            bones[b].inverseBindPose = skin[static_cast<size_t>(b)].inverseBindPose;
        }
        viewProjection = characters.scene->getDefaultCamera()->getViewProjectionMatrix();
        figures.resize(kModels);
        for (int i = 0; i < kModels; ++i) {
            FloorFigure& figure = figures[static_cast<size_t>(i)];
            figure.world = characters.sprites[static_cast<size_t>(i)]->getNodeToWorldTransform();
            normalMatrix(figure.world, figure.normal);
        }
        return true;
    }

    void restart()
    {
        for (FloorFigure& figure : figures) {
            figure.elapsed = 0;
            figure.started = false;
            figure.fade = 0;
            std::fill(&figure.keys[0][0][0], &figure.keys[0][0][0] + kClips * kBones * 3, 0);
        }
    }

    // The pose of one figure at this frame: clock, fade, both clips' curves, the blend, bone
    // matrices, palette.
    void animate(FloorFigure& figure)
    {
        // The actions' clock: the first frame counts a tiny moment, then whole frames; the fade
        // counts from the second.
        if (!figure.started) {
            figure.started = true;
            figure.elapsed = 1e-6f;
        } else {
            figure.elapsed += kFrame;
            figure.fade += kFrame;
        }
        const float running = std::min(1.0f, figure.fade / kFade);
        const float walking = 1.0f - running;
        float c[kClips];
        for (int k = 0; k < kClips; ++k)
            c[k] = std::max(0.0f, std::min(1.0f, figure.elapsed / durations[k]));
        for (int b = 0; b < kBones; ++b) {
            const BoneTrack& bone = bones[b];
            float t[3], q[4], s[3];
            evaluate(bone.clips[0].translation, c[0], figure.keys[0][b][0], false, t);
            evaluate(bone.clips[0].rotation, c[0], figure.keys[0][b][1], true, q);
            evaluate(bone.clips[0].scale, c[0], figure.keys[0][b][2], false, s);
            if (running > 0) {
                float t1[3], q1[4], s1[3];
                evaluate(bone.clips[1].translation, c[1], figure.keys[1][b][0], false, t1);
                evaluate(bone.clips[1].rotation, c[1], figure.keys[1][b][1], true, q1);
                evaluate(bone.clips[1].scale, c[1], figure.keys[1][b][2], false, s1);
                for (int k = 0; k < 3; ++k) {
                    t[k] = t[k] * walking + t1[k] * running;
                    s[k] = s[k] * walking + s1[k] * running;
                }
                const float side =
                    q[0] * q1[0] + q[1] * q1[1] + q[2] * q1[2] + q[3] * q1[3] < 0 ? -running : running;
                float length2 = 0;
                for (int k = 0; k < 4; ++k) {
                    q[k] = q[k] * walking + q1[k] * side;
                    length2 += q[k] * q[k];
                }
                const float inverse = 1.0f / std::sqrt(length2);
                for (int k = 0; k < 4; ++k)
                    q[k] *= inverse;
            }
            Mat4 local;
            composeLocal(t, q, s, local);
            if (bone.parent < 0)
                figure.bones[b] = local;
            else
                Mat4::multiply(figure.bones[bone.parent], local, &figure.bones[b]);
            Mat4 skin;
            Mat4::multiply(figure.bones[b], bone.inverseBindPose, &skin);
            paletteRows(skin, &figure.palette[12 * b]);
        }
    }

    void frame()
    {
        beginOpaqueSkinnedFrame();
        glUseProgram(program->getProgram());
        glUniformMatrix4fv(uP, 1, GL_FALSE, viewProjection.m);
        glUniform3fv(uDirColor, 1, sunColor);
        glUniform3fv(uDirDirection, 1, sunDirection);
        glUniform3fv(uPointColor, 1, lampColor);
        glUniform3fv(uPointPosition, 1, lampPosition);
        glUniform1f(uPointRangeInverse, lampRangeInverse);
        draws = 0;
        for (FloorFigure& figure : figures) {
            animate(figure);
            glUniformMatrix4fv(uMV, 1, GL_FALSE, figure.world.m);
            glUniformMatrix3fv(uNormal, 1, GL_FALSE, figure.normal);
            glUniform4fv(uPalette, kPaletteRows, figure.palette);
            for (const FloorMesh& mesh : meshes) {
                mesh.draw(bindVertexArray);
                ++draws;
            }
        }
    }

    GLProgram* program = nullptr;
    GLint uP = -1, uMV = -1, uNormal = -1, uPalette = -1;
    GLint uDirColor = -1, uDirDirection = -1, uPointColor = -1, uPointPosition = -1, uPointRangeInverse = -1;
    float sunColor[3] = {}, sunDirection[3] = {}, lampColor[3] = {}, lampPosition[3] = {};
    float lampRangeInverse = 0;
    PFNGLBINDVERTEXARRAYOESPROC bindVertexArray = nullptr;
    FloorMesh meshes[kMeshes];
    BoneTrack bones[kBones];
    float durations[kClips] = {1, 1};
    Mat4 viewProjection;
    std::vector<FloorFigure> figures;
    int draws = 0;
};

} // namespace

int runCharacters()
{
    std::printf("characters: %d figures of %d bones and %d meshes cross-fading between two clips, lit by a "
                "directional and a point light\n",
                kModels, kBones, kMeshes);
    Animate3D::setTransitionTime(kFade);
    Characters characters;
    if (!characters.start()) {
        std::printf("  the characters could not be made\n");
        return 1;
    }
    Floor floor;
    const int failed =
        compareAndMeasure("character " + std::to_string(kModels), kModels, characters, floor, [&] {
            return paletteDifference(characters.sprites, kPaletteRows,
                                     [&](size_t i) { return floor.figures[i].palette; });
        });
    Animate3D::setTransitionTime(0.1f);
    return failed;
}

} // namespace skinbench
