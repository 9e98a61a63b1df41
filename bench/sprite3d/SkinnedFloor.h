// What the hand-written floors of the skinned-model benchmark share: key-frame channels as the
// model file holds them and their evaluation with a running key, a bone's local matrix, a
// floor's vertex arrays over the engine's meshes, the hand-over of the GL context between the
// engine and a floor, and the run of each figure: both sides checked to do the same work, then
// measured side by side.
//
// A figure's engine side has restart() (every model's actions from the start), frame() (the
// actions stepped and the scene drawn) and its renderer; its floor has start(engine) (made on the
// context, false when it cannot be), restart(), frame() and the number of draws of its last
// frame.
#pragma once

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/SideBySide.h"
#include "rook/3d/Bundle3DData.h"
#include "rook/3d/Mesh.h"
#include "rook/3d/MeshIndexData.h"
#include "rook/3d/MeshSkin.h"
#include "rook/3d/Sprite3D.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/foundation/math/Quaternion.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/IndexBuffer.h"
#include "rook/renderer/Renderer.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/VertexBuffer.h"

namespace skinbench {

constexpr int kSize = 256;             // pixels of the square context
constexpr float kFrame = 1.0f / 60.0f; // seconds a frame

// Internal to each benchmark file, as a floor's own helpers would be.
namespace {

// One key-frame channel of N components: times and values, as the model file holds them.
template <int N> struct Channel {
    std::vector<float> times;
    std::vector<float> values; // N per key
};

inline Channel<3> channelOf(const std::vector<rook::AnimationVec3Key>& keys)
{
    Channel<3> channel;
    for (const auto& key : keys) {
        channel.times.push_back(key.time);
        channel.values.insert(channel.values.end(), {key.value.x, key.value.y, key.value.z});
    }
    return channel;
}

inline Channel<4> channelOf(const std::vector<rook::AnimationQuatKey>& keys)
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
template <int N> inline void evaluate(const Channel<N>& channel, float c, int& key, bool slerp, float* out)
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
        rook::Quaternion q;
        rook::Quaternion::slerp(rook::Quaternion(from[0], from[1], from[2], from[3]),
                                rook::Quaternion(to[0], to[1], to[2], to[3]), f, &q);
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
inline void composeLocal(const float* t, const float* q, const float* s, rook::Mat4& m)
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

// The three palette rows of a skinning matrix: its first three rows, translation last.
inline void paletteRows(const rook::Mat4& skin, float* rows)
{
    const float* m = skin.m;
    const float r[12] = {m[0], m[4], m[8], m[12], m[1], m[5], m[9], m[13], m[2], m[6], m[10], m[14]};
    std::copy_n(r, 12, rows);
}

} // namespace

// ---- handing the context between the engine and a floor ----

// The fixed-function state the engine believes the context has; a floor puts it back when it is
// done, and the engine's caches forget what the floor bound.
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

// The vertex array entry points of the extension, looked up once.
struct VertexArrays {
    PFNGLGENVERTEXARRAYSOESPROC gen = nullptr;
    PFNGLBINDVERTEXARRAYOESPROC bind = nullptr;

    static const VertexArrays& get()
    {
        static const VertexArrays arrays = [] {
            VertexArrays a;
            a.gen = reinterpret_cast<PFNGLGENVERTEXARRAYSOESPROC>(eglGetProcAddress("glGenVertexArraysOES"));
            a.bind = reinterpret_cast<PFNGLBINDVERTEXARRAYOESPROC>(eglGetProcAddress("glBindVertexArrayOES"));
            return a;
        }();
        return arrays;
    }
};

// A floor's own vertex array over one of the engine's meshes (its buffers, in the skinned
// layout: position 3, normal 3, texture coordinate 2, blend weights 4, blend indices 4 floats)
// with the attributes of `program` that `names` lists, the mesh's diffuse texture and its index
// count; false when the program lacks one of the attributes.
struct FloorMesh {
    GLuint vao = 0;
    GLuint texture = 0;
    GLsizei count = 0;

    // The draw: the vertex array (`bind`: the extension's entry point, which the floor keeps at
    // hand), the texture and the triangles.
    void draw(PFNGLBINDVERTEXARRAYOESPROC bind) const
    {
        bind(vao);
        glBindTexture(GL_TEXTURE_2D, texture);
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, nullptr);
    }

    bool make(rook::Mesh* mesh, GLuint program, std::initializer_list<const char*> names)
    {
        struct Attribute {
            const char* name;
            GLint size;
            int offset;
        };
        static const Attribute layout[] = {{"a_position", 3, 0},
                                           {"a_normal", 3, 3},
                                           {"a_texCoord", 2, 6},
                                           {"a_blendWeight", 4, 8},
                                           {"a_blendIndex", 4, 12}};
        const VertexArrays& arrays = VertexArrays::get();
        if (!arrays.gen || !arrays.bind)
            return false;
        rook::MeshIndexData* data = mesh->getMeshIndexData();
        texture = mesh->getTexture()->getName();
        count = static_cast<GLsizei>(data->getIndexBuffer()->getIndexNumber());
        arrays.gen(1, &vao);
        arrays.bind(vao);
        glBindBuffer(GL_ARRAY_BUFFER, data->getVertexBuffer()->getVBO());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, data->getIndexBuffer()->getVBO());
        bool complete = true;
        for (const char* name : names) {
            const Attribute* a =
                std::find_if(std::begin(layout), std::end(layout),
                             [name](const Attribute& l) { return std::string(l.name) == name; });
            const GLint location = glGetAttribLocation(program, name);
            if (a == std::end(layout) || location < 0) {
                complete = false;
                continue;
            }
            glEnableVertexAttribArray(static_cast<GLuint>(location));
            glVertexAttribPointer(static_cast<GLuint>(location), a->size, GL_FLOAT, GL_FALSE,
                                  16 * sizeof(float),
                                  reinterpret_cast<const void*>(static_cast<uintptr_t>(a->offset * 4)));
        }
        arrays.bind(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        return complete;
    }
};

// The fixed-function state of the engine's opaque skinned draws, which a floor sets once a frame,
// with the frame cleared.
inline void beginOpaqueSkinnedFrame()
{
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
}

inline FixedState g_engineState;

inline void handToFloor()
{
    g_engineState = FixedState::read();
}

inline void handToEngine()
{
    VertexArrays::get().bind(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    g_engineState.put();
    rook::GL::invalidateStateCache();
}

// ---- comparing the work ----

inline std::vector<unsigned char> readBack()
{
    std::vector<unsigned char> pixels(static_cast<size_t>(kSize) * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Whether the driver draws pixels (llvmpipe bins triangles but draws none under LP_NO_RAST).
inline bool drawsPixels()
{
    const char* noRaster = std::getenv("LP_NO_RAST");
    return !noRaster || !*noRaster || std::string(noRaster) == "0";
}

// Whether two frames agree: no channel of a pixel more than `tolerance` apart, and the engine's
// frame not blank. Prints the counts when they do not.
inline bool samePixels(const std::vector<unsigned char>& engine, const std::vector<unsigned char>& floor,
                       int tolerance)
{
    size_t differing = 0, inked = 0;
    for (size_t p = 0; p < engine.size(); p += 4) {
        bool differs = false;
        for (size_t k = 0; k < 4; ++k)
            differs = differs || std::abs(engine[p + k] - floor[p + k]) > tolerance;
        differing += differs ? 1 : 0;
        inked += (engine[p] | engine[p + 1] | engine[p + 2]) ? 1 : 0;
    }
    if (differing == 0 && inked > 0)
        return true;
    std::printf("  pixels: %zu of %d differ, %zu drawn by the engine\n", differing, kSize * kSize, inked);
    return false;
}

// The largest difference between the palette of every mesh of every sprite and the floor's for
// that model (`floorPalette(i)`: the `rows` rows of model i, four floats each), or -1, printed,
// when a mesh lacks a skin of that many rows.
template <class FloorPalette>
float paletteDifference(const std::vector<rook::Sprite3D*>& sprites, int rows, FloorPalette floorPalette)
{
    float worst = 0;
    for (size_t i = 0; i < sprites.size(); ++i) {
        for (ptrdiff_t m = 0; m < sprites[i]->getMeshCount(); ++m) {
            rook::MeshSkin* skin = sprites[i]->getMeshByIndex(static_cast<int>(m))->getSkin();
            if (!skin || skin->getMatrixPaletteSize() != rows) {
                std::printf("  model %zu mesh %td: no skin of %d rows\n", i, m, rows);
                return -1;
            }
            const float* engine = &skin->getMatrixPalette()->x;
            const float* floor = floorPalette(i);
            for (int k = 0; k < 4 * rows; ++k)
                worst = std::max(worst, std::fabs(engine[k] - floor[k]));
        }
    }
    return worst;
}

// Plays `frames` frames on both sides from the start of the clips and compares the palettes, the
// draw calls and (when the driver draws them) the pixels; false, with the differences printed,
// when they disagree. `paletteDifference` answers the largest difference of any palette value
// between the engine's skins and the floor's, or a negative number (its fault printed) when a
// model has no palette of the size the floor makes (the function above).
template <class Engine, class Floor, class PaletteDifference>
bool sameWork(Engine& engine, Floor& floor, int frames, PaletteDifference paletteDifference)
{
    engine.restart();
    for (int f = 0; f < frames; ++f)
        engine.frame();
    const uint64_t engineDraws = engine.renderer->getDrawnBatches();
    const std::vector<unsigned char> enginePixels = readBack();

    handToFloor();
    floor.restart();
    for (int f = 0; f < frames; ++f)
        floor.frame();
    const std::vector<unsigned char> floorPixels = readBack();
    handToEngine();

    const float worst = paletteDifference();
    if (worst < 0)
        return false;
    bool same = true;
    if (worst > 1e-5f) {
        std::printf("  palettes differ by up to %g\n", static_cast<double>(worst));
        same = false;
    }
    if (engineDraws != static_cast<uint64_t>(floor.draws)) {
        std::printf("  draw calls differ: engine %llu, floor %d\n",
                    static_cast<unsigned long long>(engineDraws), floor.draws);
        same = false;
    }
    if (drawsPixels() && !samePixels(enginePixels, floorPixels, 1))
        same = false;
    return same;
}

// One figure: the floor made, both sides checked over the same 40 frames (also the warm-up of
// both: the driver's shader variants, the engine's first-use allocations), then rounds of 100
// frames (20, one round, under valgrind) on each side, printed per model and frame with their
// ratio; 0, or 1 with the reason printed.
template <class Engine, class Floor, class PaletteDifference>
int compareAndMeasure(const std::string& figure, int models, Engine& engine, Floor& floor,
                      PaletteDifference paletteDifference)
{
    // The floor's set-up binds its own objects; the engine's state is put back after it.
    handToFloor();
    if (!floor.start(engine)) {
        std::printf("  the floor could not be set up\n");
        return 1;
    }
    handToEngine();
    if (!sameWork(engine, floor, 40, paletteDifference)) {
        std::printf("  the engine and the floor did not do the same work\n");
        return 1;
    }

    const int frames = bench::underValgrind() ? 20 : 100;
    const long operations = static_cast<long>(models) * frames;
    const bench::SideBySideResult result = bench::sideBySide(
        figure, "floor", operations, 5,
        [&] {
            for (int f = 0; f < frames; ++f)
                engine.frame();
            glFinish();
        },
        [&] {
            for (int f = 0; f < frames; ++f)
                floor.frame();
            glFinish();
        },
        [&] {
            handToEngine();
            engine.restart();
        },
        [&] {
            handToFloor();
            floor.restart();
        });
    handToEngine();
    bench::printSideBySide(figure + " (per model-frame)", "floor", result, 3.0);
    std::printf("  draw calls per frame: %llu\n",
                static_cast<unsigned long long>(engine.renderer->getDrawnBatches()));
    return 0;
}

// The benchmark's second figure: characters drawn lit under two lights, on the director
// bench::startHeadlessDirector made, whose scene holds nothing else; 0 when it ran.
int runCharacters();

} // namespace skinbench
