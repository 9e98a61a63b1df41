// A particle-universe effect (one technique: a point emitter, a linear force, a colour map and a
// scale affector, drawn as camera-facing quads) beside the same effect written by hand in the
// same run: the particles as one array per value, with the same emission, motion, force,
// colour-map interpolation and growth, each stage a plain loop the compiler vectorises, drawn as
// the same quads on the same GL context. Three cases: 10,000 particles that live for ever (the
// quota filled in the first frame, nothing emitted or expiring after), 10,000 that come and go
// (5,000 a second living 2 s: every frame emits and expires about 83) and 1,000 that live for
// ever. All lives of an effect are equal, so the particles expire in the order they came: the
// hand-written side keeps them in a ring and drops the expired run at its front in one step.
// Two figures a case, each per particle per frame: the update alone (the technique's update
// against the hand-written loops), and the whole frame (update and draw). Both sides must end
// with the same particles (count, positions, colours, sizes) and the same quad vertices; where
// they do not, the benchmark says so on its error stream and fails. bench/instructions.sh prints
// the instructions of each side, and of the whole frame outside the GL driver.
#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/HeadlessDirector.h"
#include "bench/support/SideBySide.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/foundation/math/Quaternion.h"
#include "rook/particle3d/pu/PUParticle3D.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/particle3d/pu/renders/PUParticle3DEntityRender.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramCache.h"
#include "rook/renderer/Renderer.h"
#include "rook/scene/Camera.h"
#include "rook/scene/Scene.h"
#include "tests/support/TempDir.h"

using namespace rook;

namespace {

constexpr int kSize = 256;
constexpr float kFrame = 1.0f / 60.0f;
constexpr unsigned kSeed = 20240601;

// One case of the effect: its quota, how many particles it emits a second and how long they live.
struct Case {
    const char* name;   // in the figures' names
    const char* what;   // in the heading
    int quota;
    float emissionRate;
    float timeToLive;
};

const Case kCases[] = {
    {"10k", "10,000 particles living for ever", 10000, 1000000.0f, 1000000.0f},
    {"10k turnover", "5,000 particles a second living 2 s (about 10,000)", 12000, 5000.0f, 2.0f},
    {"1k", "1,000 particles living for ever", 1000, 1000000.0f, 1000000.0f},
};

// The effect's settings that every case shares, in the script below and on the hand-written side.
constexpr float kAngleDegrees = 180.0f;
constexpr float kVelocity = 0.5f;
constexpr float kWidth = 0.05f;
constexpr float kDepth = 50.0f;   // the technique's default: the script sets none
const Vec3 kForce(0.0f, -0.1f, 0.0f);
constexpr float kGrowth = 0.001f;
const Vec4 kColourAt0(1.0f, 0.5f, 0.2f, 1.0f);
const Vec4 kColourAt1(0.2f, 0.2f, 1.0f, 0.0f);

std::string effectOf(const Case& c)
{
    char text[1024];
    std::snprintf(text, sizeof text, R"(system bench
{
    technique swarm
    {
        visual_particle_quota %d
        default_particle_width 0.05
        default_particle_height 0.05
        emitter Point
        {
            emission_rate %g
            time_to_live %g
            angle 180
            velocity 0.5
        }
        affector LinearForce
        {
            force_vector 0 -0.1 0
        }
        affector Colour
        {
            time_colour 0 1 0.5 0.2 1
            time_colour 1 0.2 0.2 1 0
        }
        affector Scale
        {
            xyz_scale 0.001
        }
        renderer Billboard
        {
        }
    }
}
)",
                  c.quota, static_cast<double>(c.emissionRate), static_cast<double>(c.timeToLive));
    return text;
}

// The C library's generator, one state for each side, so that each side draws the numbers the
// other drew (both emit by rand()) whichever runs first.
class RandomState {
public:
    explicit RandomState(unsigned seed) { initstate(seed, _state, sizeof _state); }
    void use() { setstate(_state); }

private:
    char _state[128];
};

// ---- the effect written by hand ----

// The particles as one array per value, as a hand-written effect keeps them: each stage of the
// update is then a plain loop over one or a few arrays, which the compiler turns into vector
// code. All lives are equal, so particles expire in the order they were emitted: the arrays are a
// ring, the particles from `first` on in the order of their emission (past the end of the arrays
// they go on at the start), and the expired ones leave from the front.
struct HandParticles {
    std::vector<float> px, py, pz, dx, dy, dz, r, g, b, a, w, h, d, ttl, total;
    size_t first = 0;
    size_t count = 0;

    explicit HandParticles(size_t capacity)
    {
        for (std::vector<float>* v : {&px, &py, &pz, &dx, &dy, &dz, &r, &g, &b, &a, &w, &h, &d, &ttl, &total})
            v->assign(capacity, 0.0f);
    }
    size_t capacity() const { return px.size(); }
    // The lane of the i-th particle.
    size_t lane(size_t i) const
    {
        const size_t k = first + i;
        return k < capacity() ? k : k - capacity();
    }
    // run(begin, end) for the runs of lanes (one, or two where the ring wraps) that hold the
    // particles from the from-th to the to-th.
    template <class Run>
    void forRuns(size_t from, size_t to, Run run) const
    {
        if (from == to)
            return;
        size_t begin = first + from, end = first + to;
        const size_t n = capacity();
        if (begin >= n) {
            run(begin - n, end - n);
        } else if (end <= n) {
            run(begin, end);
        } else {
            run(begin, n);
            run(size_t(0), end - n);
        }
    }
};

// The stages, each over a run of n lanes, which it takes in two: the whole number of kLanes-wide
// runs in a loop the compiler turns into vector code (at -O2 it does so only where the count is
// known to be such a number), then what is left.
constexpr size_t kLanes = 8;

inline size_t wholeRuns(size_t n)
{
    return n & ~(kLanes - 1);
}

inline void addToLanes(float* __restrict v, float by, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i)
        v[i] += by;
}

void addTo(float* __restrict v, float by, size_t n)
{
    addToLanes(v, by, 0, wholeRuns(n));
    addToLanes(v, by, wholeRuns(n), n);
}

inline void moveByLanes(float* __restrict position, const float* __restrict direction, float elapsed, size_t from,
                        size_t to)
{
    for (size_t i = from; i < to; ++i)
        position[i] += direction[i] * elapsed;
}

void moveBy(float* __restrict position, const float* __restrict direction, float elapsed, size_t n)
{
    moveByLanes(position, direction, elapsed, 0, wholeRuns(n));
    moveByLanes(position, direction, elapsed, wholeRuns(n), n);
}

// Each size plus grow where that stays above 0.
inline void growByLanes(float* __restrict size, float grow, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i) {
        const float grown = size[i] + grow;
        size[i] = grown > 0.0f ? grown : size[i];
    }
}

void growBy(float* __restrict size, float grow, size_t n)
{
    growByLanes(size, grow, 0, wholeRuns(n));
    growByLanes(size, grow, wholeRuns(n), n);
}

// The colour map's line from the first colour to the last over the age fraction, the last
// colour from a fraction of 1 on.
inline void colourByAgeLanes(float* __restrict r, float* __restrict g, float* __restrict b, float* __restrict a,
                             const float* __restrict ttl, const float* __restrict total, size_t from, size_t to)
{
    const Vec4 span = kColourAt1 - kColourAt0;
    for (size_t i = from; i < to; ++i) {
        const float t = (total[i] - ttl[i]) / total[i];
        r[i] = kColourAt0.x + span.x * t;
        g[i] = kColourAt0.y + span.y * t;
        b[i] = kColourAt0.z + span.z * t;
        a[i] = kColourAt0.w + span.w * t;
        if (!(t < 1.0f)) {
            r[i] = kColourAt1.x;
            g[i] = kColourAt1.y;
            b[i] = kColourAt1.z;
            a[i] = kColourAt1.w;
        }
    }
}

void colourByAge(float* __restrict r, float* __restrict g, float* __restrict b, float* __restrict a,
                 const float* __restrict ttl, const float* __restrict total, size_t n)
{
    colourByAgeLanes(r, g, b, a, ttl, total, 0, wholeRuns(n));
    colourByAgeLanes(r, g, b, a, ttl, total, wholeRuns(n), n);
}

// Takes the frame from every life.
inline void ageLanes(float* __restrict ttl, float elapsed, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i)
        ttl[i] -= elapsed;
}

void age(float* __restrict ttl, float elapsed, size_t n)
{
    ageLanes(ttl, elapsed, 0, wholeRuns(n));
    ageLanes(ttl, elapsed, wholeRuns(n), n);
}

// v turned by a rotation, as the point emitter turns its directions.
Vec3 turned(const Quaternion& rotation, const Vec3& v)
{
    Mat4 m;
    Mat4::createRotation(rotation, &m);
    Vec3 out;
    m.transformVector(v, &out);
    return out;
}

float randomUnit()
{
    return static_cast<float>(std::rand()) / 2147483648.0f;
}

struct HandEffect {
    const Case& settings;
    HandParticles particles;
    std::vector<PUVertexInfo> vertices;
    float remainder = 0.0f;
    GLuint program = 0, vertexBuffer = 0, indexBuffer = 0;
    GLint projection = -1, tint = -1, positionAt = -1, uvAt = -1, colourAt = -1;

    explicit HandEffect(const Case& c) : settings(c), particles(static_cast<size_t>(c.quota))
    {
        const auto quota = static_cast<size_t>(c.quota);
        vertices.resize(4 * quota);
        GLProgram* shader = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_3D_PARTICLE_COLOR);
        program = shader->getProgram();
        projection = glGetUniformLocation(program, "RK_PMatrix");
        tint = glGetUniformLocation(program, "u_color");
        positionAt = glGetAttribLocation(program, "a_position");
        uvAt = glGetAttribLocation(program, "a_texCoord");
        colourAt = glGetAttribLocation(program, "a_color");
        glGenBuffers(1, &vertexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(PUVertexInfo)), nullptr,
                     GL_DYNAMIC_DRAW);
        // The quads never change their corners' order: the indices are written once.
        std::vector<uint16_t> indices(6 * quota);
        for (size_t i = 0; i < quota; ++i) {
            const uint16_t pattern[6] = {0, 1, 3, 0, 3, 2};
            for (int k = 0; k < 6; ++k)
                indices[6 * i + k] = static_cast<uint16_t>(4 * i + pattern[k]);
        }
        glGenBuffers(1, &indexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)),
                     indices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    ~HandEffect()
    {
        glDeleteBuffers(1, &vertexBuffer);
        glDeleteBuffers(1, &indexBuffer);
    }

    // The point emitter: a direction within the cone about +y (the spread's angle, then its
    // turn about the axis), at the emission speed; a burst spread evenly along the paths over
    // the frame. Each new particle takes the lane after the last.
    void emit(float elapsed)
    {
        remainder = std::max(0.0f, remainder + settings.emissionRate * elapsed);
        const float count = std::min(std::trunc(remainder), 65535.0f);
        const auto requested = static_cast<unsigned>(count);
        remainder -= count;
        if (requested == 0)
            return;
        const float timeInc = elapsed / static_cast<float>(requested);
        float timePoint = 0.0f;
        const Vec3 axis(0.0f, 1.0f, 0.0f);
        Vec3 side;
        Vec3::cross(axis, Vec3(1.0f, 0.0f, 0.0f), &side);
        side.normalize();
        HandParticles& p = particles;
        for (unsigned i = 0; i < requested && p.count < p.capacity(); ++i) {
            const float angle = kAngleDegrees * 0.017453292f * randomUnit();
            const auto spin = static_cast<float>(static_cast<double>(randomUnit()) * M_PI * 2.0);
            const Vec3 up = turned(Quaternion(axis, spin), side);
            const Vec3 direction = turned(Quaternion(up, angle), axis) * kVelocity;
            const Vec3 position = direction * timePoint;
            const size_t k = p.lane(p.count++);
            p.px[k] = position.x, p.py[k] = position.y, p.pz[k] = position.z;
            p.dx[k] = direction.x, p.dy[k] = direction.y, p.dz[k] = direction.z;
            p.r[k] = kColourAt0.x, p.g[k] = kColourAt0.y, p.b[k] = kColourAt0.z, p.a[k] = kColourAt0.w;
            p.w[k] = p.h[k] = kWidth;
            p.d[k] = kDepth;
            p.ttl[k] = p.total[k] = settings.timeToLive;
            timePoint += timeInc;
        }
    }

    // One frame: the particles whose life is shorter than the frame leave (the run at the front
    // of the ring), then the others' force, colour, growth and motion (particles emitted in this
    // frame do not move), and the frame is taken from their lives.
    void __attribute__((noinline)) update(float elapsed, size_t emitted)
    {
        HandParticles& p = particles;
        size_t expired = 0;
        while (expired < p.count && p.ttl[p.lane(expired)] < elapsed)
            ++expired;
        if (expired > 0) {
            p.first = p.lane(expired);
            p.count -= expired;
            emitted = std::min(emitted, p.count);
        }
        const Vec3 pull = kForce * elapsed;
        const float grow = kGrowth * elapsed;
        p.forRuns(0, p.count, [&](size_t begin, size_t end) {
            const size_t n = end - begin;
            addTo(p.dx.data() + begin, pull.x, n);
            addTo(p.dy.data() + begin, pull.y, n);
            addTo(p.dz.data() + begin, pull.z, n);
            colourByAge(p.r.data() + begin, p.g.data() + begin, p.b.data() + begin, p.a.data() + begin,
                        p.ttl.data() + begin, p.total.data() + begin, n);
            growBy(p.w.data() + begin, grow, n);
            growBy(p.h.data() + begin, grow, n);
            growBy(p.d.data() + begin, grow, n);
        });
        p.forRuns(0, p.count - emitted, [&](size_t begin, size_t end) {
            const size_t n = end - begin;
            moveBy(p.px.data() + begin, p.dx.data() + begin, elapsed, n);
            moveBy(p.py.data() + begin, p.dy.data() + begin, elapsed, n);
            moveBy(p.pz.data() + begin, p.dz.data() + begin, elapsed, n);
        });
        p.forRuns(0, p.count, [&](size_t begin, size_t end) { age(p.ttl.data() + begin, elapsed, end - begin); });
    }

    void frame(float elapsed)
    {
        const size_t before = particles.count;
        emit(elapsed);
        update(elapsed, particles.count - before);
    }

    // Camera-facing quads of every particle, uploaded and drawn.
    void __attribute__((noinline)) draw(const Camera* camera)
    {
        const Mat4& eye = camera->getNodeToWorldTransform();
        const Vec3 right(eye.m[0], eye.m[1], eye.m[2]);
        const Vec3 up(eye.m[4], eye.m[5], eye.m[6]);
        PUVertexInfo* v = vertices.data();
        const HandParticles& p = particles;
        p.forRuns(0, p.count, [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i) {
                const Vec3 position(p.px[i], p.py[i], p.pz[i]);
                const Vec3 hw = right * (p.w[i] * 0.5f);
                const Vec3 hh = up * (p.h[i] * 0.5f);
                v[0].position = position - hw - hh;
                v[1].position = position + hw - hh;
                v[2].position = position - hw + hh;
                v[3].position = position + hw + hh;
                v[0].uv = Vec2(0.0f, 0.0f);
                v[1].uv = Vec2(1.0f, 0.0f);
                v[2].uv = Vec2(0.0f, 1.0f);
                v[3].uv = Vec2(1.0f, 1.0f);
                v[0].color = v[1].color = v[2].color = v[3].color = Vec4(p.r[i], p.g[i], p.b[i], p.a[i]);
                v += 4;
            }
        });
        const auto count = static_cast<GLsizei>(particles.count);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(program);
        glUniformMatrix4fv(projection, 1, GL_FALSE, camera->getViewProjectionMatrix().m);
        glUniform4f(tint, 1.0f, 1.0f, 1.0f, 1.0f);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(4 * count * sizeof(PUVertexInfo)), vertices.data());
        const auto stride = static_cast<GLsizei>(sizeof(PUVertexInfo));
        glVertexAttribPointer(positionAt, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(PUVertexInfo, position)));
        glVertexAttribPointer(uvAt, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PUVertexInfo, uv)));
        glVertexAttribPointer(colourAt, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(PUVertexInfo, color)));
        glEnableVertexAttribArray(positionAt);
        glEnableVertexAttribArray(uvAt);
        glEnableVertexAttribArray(colourAt);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        glDrawElements(GL_TRIANGLES, 6 * count, GL_UNSIGNED_SHORT, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
};

// ---- the engine's effect ----

struct Stage {
    Stage()
    {
        if (bench::startHeadlessDirector(kSize, context, renderer, scene))
            scene->retain();
    }

    std::unique_ptr<ios::GLContext> context;
    Renderer* renderer = nullptr;
    Scene* scene = nullptr;
};

bool near(float a, float b)
{
    return std::fabs(a - b) <= 1e-5f * std::max(1.0f, std::max(std::fabs(a), std::fabs(b)));
}

bool near(const Vec3& a, const Vec3& b)
{
    return near(a.x, b.x) && near(a.y, b.y) && near(a.z, b.z);
}

bool near(const Vec4& a, const Vec4& b)
{
    return near(a.x, b.x) && near(a.y, b.y) && near(a.z, b.z) && near(a.w, b.w);
}

// Empty when both sides hold the same particles (in order) and, when vertices are given, drew
// the same quads; else what differs first.
std::string difference(PUParticleSystem3D* technique, const HandEffect& hand, const std::vector<PUVertexInfo>* drawn)
{
    const auto& active = technique->getParticlePool().activeList();
    const HandParticles& h = hand.particles;
    if (active.size() != h.count)
        return "particle counts " + std::to_string(active.size()) + " and " + std::to_string(h.count);
    size_t n = 0;
    for (Particle3D* record : active) {
        const auto* p = static_cast<const PUParticle3D*>(record);
        const size_t i = h.lane(n);
        if (!near(p->position, Vec3(h.px[i], h.py[i], h.pz[i])) || !near(p->direction, Vec3(h.dx[i], h.dy[i], h.dz[i])))
            return "the motion of particle " + std::to_string(n);
        if (!near(p->color, Vec4(h.r[i], h.g[i], h.b[i], h.a[i])))
            return "the colour of particle " + std::to_string(n);
        if (!near(Vec3(p->width, p->height, p->depth), Vec3(h.w[i], h.h[i], h.d[i])))
            return "the size of particle " + std::to_string(n);
        ++n;
    }
    if (drawn) {
        if (drawn->size() < 4 * h.count)
            return "vertex counts " + std::to_string(drawn->size());
        for (size_t k = 0; k < 4 * h.count; ++k) {
            const PUVertexInfo& a = (*drawn)[k];
            const PUVertexInfo& b = hand.vertices[k];
            if (!near(a.position, b.position) || !near(a.color, b.color) || !near(a.uv.x, b.uv.x) ||
                !near(a.uv.y, b.uv.y))
                return "vertex " + std::to_string(k);
        }
    }
    return "";
}

// False, with a note on the error stream, when the two sides differ.
bool same(const std::string& when, const std::string& difference)
{
    if (difference.empty())
        return true;
    std::fprintf(stderr, "particle3d: %s the two sides differ: %s\n", when.c_str(), difference.c_str());
    return false;
}

// The case's effect on both sides: the first frame, then (where particles come and go) as many
// updates as the longest life takes and a whole frame, so that each frame measured emits and
// expires; then the update alone and the whole frame, each side by side. False when the sides differ or the
// effect did not start as it should.
bool runCase(const Case& c, Stage& stage, rooktest::TempDir& dir, int frames)
{
    Camera* camera = stage.scene->getDefaultCamera();
    PUParticleSystem3D* system = PUParticleSystem3D::create(dir.write("scripts/bench-" + std::to_string(c.quota) + "-" +
                                                                          std::to_string(int(c.timeToLive)) + ".pu",
                                                                      effectOf(c)));
    auto* technique = system ? dynamic_cast<PUParticleSystem3D*>(system->getChildren().at(0)) : nullptr;
    auto* render = technique ? dynamic_cast<PUParticle3DEntityRender*>(technique->getRender()) : nullptr;
    if (!render) {
        std::printf("particle3d: the effect script made no technique with a quad render\n");
        return false;
    }
    stage.scene->addChild(system);

    RandomState ourRandom(kSeed), handRandom(kSeed);
    const auto engineFrame = [&] {
        technique->update(kFrame);
        stage.renderer->clearDrawStats();
        stage.scene->render(stage.renderer, Mat4::IDENTITY, nullptr);
        glFlush();
    };
    HandEffect hand(c);
    const auto handFrame = [&] {
        hand.frame(kFrame);
        hand.draw(camera);
        glFlush();
    };

    ourRandom.use();
    system->startParticleSystem();
    engineFrame();
    handRandom.use();
    handFrame();
    const bool lasting = c.timeToLive * c.emissionRate > 100.0f * c.quota;
    if (lasting && technique->getAliveParticleCount() != c.quota) {
        std::printf("particle3d: the technique did not fill its quota\n");
        return false;
    }
    bool agree = same("after the first frame", difference(technique, hand, &render->getVertices()));
    if (!lasting) {
        const int warmUp = static_cast<int>(std::ceil(c.timeToLive / kFrame)) + 5;
        ourRandom.use();
        for (int f = 0; f < warmUp; ++f)
            technique->update(kFrame);
        handRandom.use();
        for (int f = 0; f < warmUp; ++f)
            hand.frame(kFrame);
        // And one whole frame each, so that what the draws keep from frame to frame has grown
        // to the particles of a frame before anything is measured.
        ourRandom.use();
        engineFrame();
        handRandom.use();
        handFrame();
        agree = same("after the first lives", difference(technique, hand, &render->getVertices())) && agree;
    }
    const int alive = technique->getAliveParticleCount();
    if (!lasting && (alive >= c.quota || alive < c.quota / 2)) {
        std::printf("particle3d: %d particles alive, not what the turnover should keep\n", alive);
        return false;
    }

    std::printf("particle3d: %s (%d alive), a linear force, a colour map and a scale affector, drawn as quads; "
                "%d frames\n",
                c.what, alive, frames);
    const long operations = static_cast<long>(alive) * frames;
    const auto useOurs = [&] { ourRandom.use(); };
    const auto useHand = [&] { handRandom.use(); };
    const std::string updateName = std::string("update ") + c.name;
    const bench::SideBySideResult update = bench::sideBySide(
        updateName, "by-hand", operations, 3,
        [&] {
            for (int f = 0; f < frames; ++f)
                technique->update(kFrame);
        },
        [&] {
            for (int f = 0; f < frames; ++f)
                hand.frame(kFrame);
        },
        useOurs, useHand);
    bench::printSideBySide(updateName + " (per particle-frame)", "by-hand", update, 3.0);
    agree = same("after the updates", difference(technique, hand, nullptr)) && agree;

    const std::string frameName = std::string("frame ") + c.name;
    const bench::SideBySideResult frame = bench::sideBySide(
        frameName, "by-hand", operations, 3,
        [&] {
            for (int f = 0; f < frames; ++f)
                engineFrame();
        },
        [&] {
            for (int f = 0; f < frames; ++f)
                handFrame();
        },
        useOurs, useHand);
    bench::printSideBySide(frameName + " (per particle-frame)", "by-hand", frame, 1.5);
    agree = same("after the frames", difference(technique, hand, &render->getVertices())) && agree;

    system->removeFromParent();
    return agree;
}

} // namespace

int main()
{
    // Under callgrind the driver works on the calling thread, inside the calls into it, so that
    // what it does is counted as the driver's (bench/instructions.sh).
    if (bench::underValgrind())
        setenv("LP_NUM_THREADS", "0", 1);
    const int frames = bench::underValgrind() ? 30 : 600;
    Stage stage;
    if (!stage.context) {
        std::printf("particle3d: no headless GL context\n");
        return 1;
    }
    Camera* camera = stage.scene->getDefaultCamera();
    camera->initPerspective(60, 1, 0.1f, 100);
    camera->setPosition3D(Vec3(0, 0, 5));

    rooktest::TempDir dir;
    bool agree = true;
    for (const Case& c : kCases)
        agree = runCase(c, stage, dir, frames) && agree;
    return agree ? 0 : 1;
}
