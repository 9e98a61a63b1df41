// 100 skinned test cubes in a 10 x 10 grid seen by a perspective camera on the headless GL
// context, each playing the cube's "wave" clip through its own animate action at high quality
// (translations and scales interpolated linearly, rotations slerped). Each frame the actions
// step and the scene is drawn: two meshes a cube, 200 draw calls a frame.
//
// Beside it, in the same run and on the same context, a floor written by hand does the same
// work: per cube its own clock, the same curves evaluated at the same clip time (key found with
// a running index, as time only grows), the same bone matrices and matrix palette, then the same
// 200 draws with the same shader (its own program object from the same sources), vertex and
// index buffers, textures, uniform values and fixed-function state, making only the GL calls
// the work needs: state and program once a frame, the matrix and the palette once a cube, a
// vertex array, a texture and the draw per mesh.
//
// Before anything is measured both sides play the same frames from the start of the clip and
// must agree: every cube's palette (the engine's skins against the floor's matrices), the draw
// calls of the frame and the pixels read back. Prints the time per cube per frame of each and
// their ratio; bench/instructions.sh prints the instructions of each side, split into the
// program's own and the GL driver's.
#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/HeadlessDirector.h"
#include "bench/support/SideBySide.h"
#include "rook/3d/Animate3D.h"
#include "rook/3d/Animation3D.h"
#include "rook/3d/Mesh.h"
#include "rook/3d/MeshIndexData.h"
#include "rook/3d/MeshSkin.h"
#include "rook/3d/Sprite3D.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Director.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/IndexBuffer.h"
#include "rook/renderer/Renderer.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/VertexBuffer.h"
#include "rook/renderer/shaders/BuiltinShaders.h"
#include "rook/scene/ActionManager.h"
#include "rook/scene/Camera.h"
#include "rook/scene/Scene.h"
#include "tests/support/Bundle3DFiles.h"
#include "tests/support/TempDir.h"

using namespace rook;

namespace {

constexpr int kSide = 10;
constexpr int kModels = kSide * kSide;
constexpr int kMeshes = 2; // per cube: the parts "top" and "rest"
constexpr int kSize = 256;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kBones = 2;              // "root", then its child "arm"
constexpr int kPaletteRows = 3 * kBones;

Vec3 gridPosition(int i) { return Vec3((i % kSide - 4.5f) * 1.6f, (i / kSide - 4.5f) * 1.6f, 0); }

// ---- the engine's side ----

struct Crowd {
    bool start()
    {
        if (!bench::startHeadlessDirector(kSize, context, renderer, scene))
            return false;
        Camera* camera = scene->getDefaultCamera();
        camera->initPerspective(60, 1, 0.1f, 100);
        camera->setPosition3D(Vec3(0, 0, 14));
        camera->lookAt(Vec3(0, 0, 0), Vec3(0, 1, 0));
        path = rooktest::writeCubeFiles(dir, "").skinned;
        for (int i = 0; i < kModels; ++i) {
            Sprite3D* sprite = Sprite3D::create(path);
            if (!sprite || sprite->getMeshCount() != kMeshes)
                return false;
            sprite->setPosition3D(gridPosition(i));
            scene->addChild(sprite);
            sprites.push_back(sprite);
        }
        clip = Animation3D::create(path);
        return clip != nullptr;
    }

    // Every cube starts the clip again from its beginning.
    void restart()
    {
        for (Sprite3D* sprite : sprites) {
            sprite->stopAllActions();
            Animate3D* animate = Animate3D::create(clip);
            animate->setQuality(Animate3DQuality::High);
            sprite->runAction(animate);
        }
        AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    }

    void frame()
    {
        Director* director = Director::getInstance();
        director->getActionManager()->update(kFrame);
        renderer->clearDrawStats();
        renderer->clear();
        scene->render(renderer, Mat4::IDENTITY, nullptr);
    }

    std::unique_ptr<ios::GLContext> context;
    Renderer* renderer = nullptr;
    Scene* scene = nullptr;
    rooktest::TempDir dir;
    std::string path;
    Animation3D* clip = nullptr;
    std::vector<Sprite3D*> sprites;
};

// ---- the floor ----

// One key-frame channel of N components: times and values, as the model file holds them.
template <int N>
struct Channel {
    std::vector<float> times;
    std::vector<float> values; // N per key
};

// A bone's channels and its inverse bind pose.
struct BoneTrack {
    Channel<3> translation;
    Channel<4> rotation;
    Channel<3> scale;
    Mat4 inverseBindPose;
};

template <int N>
Channel<N> channelOf(const std::vector<AnimationVec3Key>& keys)
{
    Channel<N> channel;
    for (const auto& key : keys) {
        channel.times.push_back(key.time);
        channel.values.insert(channel.values.end(), {key.value.x, key.value.y, key.value.z});
    }
    return channel;
}

Channel<4> rotationChannelOf(const std::vector<AnimationQuatKey>& keys)
{
    Channel<4> channel;
    for (const auto& key : keys) {
        channel.times.push_back(key.time);
        channel.values.insert(channel.values.end(), {key.value.x, key.value.y, key.value.z, key.value.w});
    }
    return channel;
}

// The value of a channel at time c; `key` is the running index of the last key at or before
// the time, moved on as the time grows. Outside the keys the nearest end key holds.
template <int N>
inline void evaluate(const Channel<N>& channel, float c, int& key, bool slerp, float* out)
{
    const float* times = channel.times.data();
    const int last = static_cast<int>(channel.times.size()) - 1;
    if (c <= times[0] || last == 0) {
        std::copy_n(channel.values.data(), N, out);
        return;
    }
    if (c >= times[last]) {
        std::copy_n(channel.values.data() + last * N, N, out);
        return;
    }
    while (key + 1 < last && c >= times[key + 1])
        ++key;
    const float f = (c - times[key]) / (times[key + 1] - times[key]);
    const float* from = channel.values.data() + key * N;
    const float* to = from + N;
    if (slerp) {
        Quaternion q;
        Quaternion::slerp(Quaternion(from[0], from[1], from[2], from[3]), Quaternion(to[0], to[1], to[2], to[3]), f,
                          &q);
        out[0] = q.x;
        out[1] = q.y;
        out[2] = q.z;
        out[3] = q.w;
        return;
    }
    for (int k = 0; k < N; ++k)
        out[k] = from[k] + f * (to[k] - from[k]);
}

// translation x rotation x scale, written out.
inline void composeLocal(const float* t, const float* q, const float* s, Mat4& m)
{
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    const float x2 = x + x, y2 = y + y, z2 = z + z;
    const float xx = x * x2, yy = y * y2, zz = z * z2, xy = x * y2, xz = x * z2, yz = y * z2;
    const float wx = w * x2, wy = w * y2, wz = w * z2;
    m.m[0] = (1.0f - yy - zz) * s[0];
    m.m[1] = (xy + wz) * s[0];
    m.m[2] = (xz - wy) * s[0];
    m.m[3] = 0;
    m.m[4] = (xy - wz) * s[1];
    m.m[5] = (1.0f - xx - zz) * s[1];
    m.m[6] = (yz + wx) * s[1];
    m.m[7] = 0;
    m.m[8] = (xz + wy) * s[2];
    m.m[9] = (yz - wx) * s[2];
    m.m[10] = (1.0f - xx - yy) * s[2];
    m.m[11] = 0;
    m.m[12] = t[0];
    m.m[13] = t[1];
    m.m[14] = t[2];
    m.m[15] = 1;
}

struct FloorModel {
    Mat4 world;                   // the cube's node-to-world matrix
    float elapsed = 0;            // seconds, as the action counts them
    bool started = false;
    int keys[kBones][3] = {};     // running key per bone and channel
    Vec4 palette[kPaletteRows];   // three rows per bone
};

struct Floor {
    bool start(const Crowd& crowd)
    {
        // The same shader: its own program made from the engine's sources.
        program = GLProgram::createWithByteArrays(shaders::skinPosition3D_vert, shaders::textureUColor3D_frag);
        if (!program)
            return false;
        program->retain();
        const GLuint name = program->getProgram();
        uMVP = glGetUniformLocation(name, "RK_MVPMatrix");
        uColor = glGetUniformLocation(name, "u_color");
        uPalette = glGetUniformLocation(name, "u_matrixPalette");
        const GLint uTexture = glGetUniformLocation(name, "RK_Texture0");
        if (uMVP < 0 || uColor < 0 || uPalette < 0 || uTexture < 0)
            return false;
        glUseProgram(name);
        glUniform1i(uTexture, 0);
        glUniform4f(uColor, 1, 1, 1, 1);
        glUseProgram(0);

        genVertexArrays = reinterpret_cast<PFNGLGENVERTEXARRAYSOESPROC>(eglGetProcAddress("glGenVertexArraysOES"));
        bindVertexArray = reinterpret_cast<PFNGLBINDVERTEXARRAYOESPROC>(eglGetProcAddress("glBindVertexArrayOES"));
        if (!genVertexArrays || !bindVertexArray)
            return false;

        // The engine's buffers and textures of the first cube (every cube shares them).
        Sprite3D* first = crowd.sprites.front();
        for (int m = 0; m < kMeshes; ++m) {
            Mesh* mesh = first->getMeshByIndex(m);
            MeshIndexData* data = mesh->getMeshIndexData();
            textures[m] = mesh->getTexture()->getName();
            counts[m] = static_cast<GLsizei>(data->getIndexBuffer()->getIndexNumber());
            genVertexArrays(1, &vaos[m]);
            bindVertexArray(vaos[m]);
            glBindBuffer(GL_ARRAY_BUFFER, data->getVertexBuffer()->getVBO());
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, data->getIndexBuffer()->getVBO());
            // position 3, normal 3, texture coordinate 2, blend weights 4, blend indices 4
            const GLsizei stride = 16 * sizeof(float);
            struct Attribute {
                const char* name;
                GLint size;
                int offset;
            };
            for (const Attribute& a : {Attribute{"a_position", 3, 0}, Attribute{"a_texCoord", 2, 6},
                                       Attribute{"a_blendWeight", 4, 8}, Attribute{"a_blendIndex", 4, 12}}) {
                const GLint location = glGetAttribLocation(name, a.name);
                if (location < 0)
                    return false;
                glEnableVertexAttribArray(static_cast<GLuint>(location));
                glVertexAttribPointer(static_cast<GLuint>(location), a.size, GL_FLOAT, GL_FALSE, stride,
                                      reinterpret_cast<const void*>(static_cast<uintptr_t>(a.offset * 4)));
            }
            bindVertexArray(0);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        }

        // The clip's curves and the skin's poses, from the model the file was written from.
        const rooktest::BundleModel model = rooktest::skinnedCubeModel();
        const BundleAnimationData& clip = model.animations.at(0).data;
        duration = clip.duration;
        const char* names[kBones] = {"root", "arm"};
        for (int b = 0; b < kBones; ++b) {
            bones[b].translation = channelOf<3>(clip.translationKeys.at(names[b]));
            bones[b].rotation = rotationChannelOf(clip.rotationKeys.at(names[b]));
            bones[b].scale = channelOf<3>(clip.scaleKeys.at(names[b]));
            bones[b].inverseBindPose = model.skin.inverseBindPoses.at(static_cast<size_t>(b));
        }
        viewProjection = crowd.scene->getDefaultCamera()->getViewProjectionMatrix();
        models.resize(kModels);
        for (int i = 0; i < kModels; ++i)
            models[static_cast<size_t>(i)].world = crowd.sprites[static_cast<size_t>(i)]->getNodeToWorldTransform();
        return true;
    }

    void restart()
    {
        for (FloorModel& model : models) {
            model.elapsed = 0;
            model.started = false;
            std::fill(&model.keys[0][0], &model.keys[0][0] + kBones * 3, 0);
        }
    }

    // The pose of one cube at this frame: clock, curves, bone matrices, palette.
    void animate(FloorModel& model)
    {
        // The action's clock: the first frame counts a tiny moment, then whole frames.
        if (!model.started) {
            model.started = true;
            model.elapsed = 1e-6f;
        } else {
            model.elapsed += kFrame;
        }
        const float c = std::max(0.0f, std::min(1.0f, model.elapsed / duration));
        Mat4 world[kBones];
        for (int b = 0; b < kBones; ++b) {
            float t[3], q[4], s[3];
            evaluate(bones[b].translation, c, model.keys[b][0], false, t);
            evaluate(bones[b].rotation, c, model.keys[b][1], true, q);
            evaluate(bones[b].scale, c, model.keys[b][2], false, s);
            Mat4 local;
            composeLocal(t, q, s, local);
            if (b == 0)
                world[b] = local;
            else
                Mat4::multiply(world[0], local, &world[b]);
            Mat4 skin;
            Mat4::multiply(world[b], bones[b].inverseBindPose, &skin);
            Vec4* rows = &model.palette[3 * b];
            rows[0].set(skin.m[0], skin.m[4], skin.m[8], skin.m[12]);
            rows[1].set(skin.m[1], skin.m[5], skin.m[9], skin.m[13]);
            rows[2].set(skin.m[2], skin.m[6], skin.m[10], skin.m[14]);
        }
    }

    void frame()
    {
        // The state of the engine's opaque skinned draws, set once a frame.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glActiveTexture(GL_TEXTURE0);
        glUseProgram(program->getProgram());
        draws = 0;
        for (FloorModel& model : models) {
            animate(model);
            Mat4 mvp;
            Mat4::multiply(viewProjection, model.world, &mvp);
            glUniformMatrix4fv(uMVP, 1, GL_FALSE, mvp.m);
            glUniform4fv(uPalette, kPaletteRows, &model.palette[0].x);
            for (int m = 0; m < kMeshes; ++m) {
                bindVertexArray(vaos[m]);
                glBindTexture(GL_TEXTURE_2D, textures[m]);
                glDrawElements(GL_TRIANGLES, counts[m], GL_UNSIGNED_SHORT, nullptr);
                ++draws;
            }
        }
    }

    GLProgram* program = nullptr;
    GLint uMVP = -1, uColor = -1, uPalette = -1;
    PFNGLGENVERTEXARRAYSOESPROC genVertexArrays = nullptr;
    PFNGLBINDVERTEXARRAYOESPROC bindVertexArray = nullptr;
    GLuint vaos[kMeshes] = {};
    GLuint textures[kMeshes] = {};
    GLsizei counts[kMeshes] = {};
    BoneTrack bones[kBones];
    float duration = 1;
    Mat4 viewProjection;
    std::vector<FloorModel> models;
    int draws = 0;
};

// ---- handing the context between the two ----

// The fixed-function state the engine believes the context has; the floor puts it back when it
// is done, and the engine's caches forget what the floor bound.
struct FixedState {
    GLboolean blend, cull, depthTest, depthMask;
    GLint blendSrc, blendDst, depthFunc, activeTexture;

    static FixedState read()
    {
        FixedState s{};
        s.blend = glIsEnabled(GL_BLEND);
        s.cull = glIsEnabled(GL_CULL_FACE);
        s.depthTest = glIsEnabled(GL_DEPTH_TEST);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthMask);
        glGetIntegerv(GL_BLEND_SRC_RGB, &s.blendSrc);
        glGetIntegerv(GL_BLEND_DST_RGB, &s.blendDst);
        glGetIntegerv(GL_DEPTH_FUNC, &s.depthFunc);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &s.activeTexture);
        return s;
    }

    void put() const
    {
        auto set = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
        set(GL_BLEND, blend);
        set(GL_CULL_FACE, cull);
        set(GL_DEPTH_TEST, depthTest);
        glDepthMask(depthMask);
        glBlendFunc(static_cast<GLenum>(blendSrc), static_cast<GLenum>(blendDst));
        glDepthFunc(static_cast<GLenum>(depthFunc));
        glActiveTexture(static_cast<GLenum>(activeTexture));
    }
};

FixedState g_engineState;
PFNGLBINDVERTEXARRAYOESPROC g_bindVertexArray = nullptr;

void handToFloor() { g_engineState = FixedState::read(); }

void handToEngine()
{
    g_bindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    g_engineState.put();
    GL::invalidateStateCache();
}

std::vector<unsigned char> readBack()
{
    std::vector<unsigned char> pixels(static_cast<size_t>(kSize) * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Whether the driver draws pixels (llvmpipe bins triangles but draws none under LP_NO_RAST).
bool drawsPixels()
{
    const char* noRaster = std::getenv("LP_NO_RAST");
    return !noRaster || !*noRaster || std::string(noRaster) == "0";
}

// Plays `frames` frames on both sides from the start of the clip and compares palettes, draw
// calls and (when the driver draws them) pixels; false, with the differences printed, when they
// disagree.
bool sameWork(Crowd& crowd, Floor& floor, int frames)
{
    crowd.restart();
    for (int f = 0; f < frames; ++f)
        crowd.frame();
    const uint64_t engineDraws = crowd.renderer->getDrawnBatches();
    const std::vector<unsigned char> enginePixels = readBack();

    handToFloor();
    floor.restart();
    for (int f = 0; f < frames; ++f)
        floor.frame();
    const std::vector<unsigned char> floorPixels = readBack();
    handToEngine();

    bool same = true;
    float worst = 0;
    for (int i = 0; i < kModels; ++i) {
        for (int m = 0; m < kMeshes; ++m) {
            MeshSkin* skin = crowd.sprites[static_cast<size_t>(i)]->getMeshByIndex(m)->getSkin();
            if (!skin || skin->getMatrixPaletteSize() != kPaletteRows) {
                std::printf("  cube %d mesh %d: no skin of %d rows\n", i, m, kPaletteRows);
                return false;
            }
            const Vec4* rows = skin->getMatrixPalette();
            for (int r = 0; r < kPaletteRows; ++r) {
                const Vec4& a = rows[r];
                const Vec4& b = floor.models[static_cast<size_t>(i)].palette[r];
                worst = std::max({worst, std::fabs(a.x - b.x), std::fabs(a.y - b.y), std::fabs(a.z - b.z),
                                  std::fabs(a.w - b.w)});
            }
        }
    }
    if (worst > 1e-5f) {
        std::printf("  palettes differ by up to %g\n", static_cast<double>(worst));
        same = false;
    }
    if (engineDraws != static_cast<uint64_t>(floor.draws)) {
        std::printf("  draw calls differ: engine %llu, floor %d\n", static_cast<unsigned long long>(engineDraws),
                    floor.draws);
        same = false;
    }
    if (!drawsPixels())
        return same;
    size_t differing = 0, inked = 0;
    for (size_t p = 0; p < enginePixels.size(); p += 4) {
        bool differs = false;
        for (size_t k = 0; k < 4; ++k)
            differs = differs || std::abs(enginePixels[p + k] - floorPixels[p + k]) > 1;
        differing += differs ? 1 : 0;
        inked += (enginePixels[p] | enginePixels[p + 1] | enginePixels[p + 2]) ? 1 : 0;
    }
    if (differing > 0 || inked == 0) {
        std::printf("  pixels: %zu of %d differ, %zu drawn by the engine\n", differing, kSize * kSize, inked);
        same = false;
    }
    return same;
}

} // namespace

int main()
{
    std::printf("skinned models: %d animated cubes of %d meshes, %d x %d pixels\n", kModels, kMeshes, kSize, kSize);
    // Under valgrind the driver bins the triangles but draws no pixels: pixel work, the same for
    // both sides, is then in no count, and the plain run compares the pixels.
    if (bench::underValgrind())
        setenv("LP_NO_RAST", "1", 0);
    if (!drawsPixels())
        std::printf("  no pixels drawn (LP_NO_RAST): palettes and draw calls compared, pixels not\n");
    Crowd crowd;
    if (!crowd.start()) {
        std::printf("  no headless GL context or model\n");
        return 1;
    }
    Floor floor;
    if (!floor.start(crowd)) {
        std::printf("  the floor could not be set up\n");
        return 1;
    }
    g_bindVertexArray = floor.bindVertexArray;
    handToEngine();

    // The same frames on both sides, checked; also the warm-up of both (the driver's shader
    // variants, the engine's first-use allocations).
    if (!sameWork(crowd, floor, 40)) {
        std::printf("  the engine and the floor did not do the same work\n");
        return 1;
    }

    const int frames = bench::underValgrind() ? 20 : 100;
    const long operations = static_cast<long>(kModels) * frames;
    const std::string figure = "skinned " + std::to_string(kModels);
    const bench::SideBySideResult result = bench::sideBySide(
        figure, "floor", operations, 5,
        [&] {
            for (int f = 0; f < frames; ++f)
                crowd.frame();
            glFinish();
        },
        [&] {
            for (int f = 0; f < frames; ++f)
                floor.frame();
            glFinish();
        },
        [&] {
            handToEngine();
            crowd.restart();
        },
        [&] {
            handToFloor();
            floor.restart();
        });
    handToEngine();
    bench::printSideBySide(figure + " (per model-frame)", "floor", result, 2.0);
    std::printf("  draw calls per frame: %llu\n", static_cast<unsigned long long>(crowd.renderer->getDrawnBatches()));
    return 0;
}
