// A particle-universe effect of 10,000 live particles (one technique: a point emitter, a linear
// force, a colour map and a scale affector, drawn as camera-facing quads) beside the same effect
// written by hand in the same run: the particles as one array per value, with the same emission,
// motion, force, colour-map interpolation and growth, each stage a plain loop the compiler
// vectorises, drawn as the same quads on the same GL context. Two figures, each per particle per
// frame: the update alone (the technique's update against the hand-written loops), and the whole
// frame (update and draw). Both sides must end with the same particles (count, positions,
// colours, sizes) and the same quad vertices; where they do not, the benchmark says so on its
// error stream and fails. bench/instructions.sh prints the instructions of each side, and of the
// whole frame outside the GL driver.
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

constexpr int kParticles = 10000;
constexpr int kSize = 256;
constexpr float kFrame = 1.0f / 60.0f;
constexpr unsigned kSeed = 20240601;

// The effect's settings, shared by the script below and the hand-written side.
constexpr float kEmissionRate = 1000000.0f;
constexpr float kTimeToLive = 1000000.0f;
constexpr float kAngleDegrees = 180.0f;
constexpr float kVelocity = 0.5f;
constexpr float kWidth = 0.05f;
constexpr float kDepth = 50.0f;   // the technique's default: the script sets none
const Vec3 kForce(0.0f, -0.1f, 0.0f);
constexpr float kGrowth = 0.001f;
const Vec4 kColourAt0(1.0f, 0.5f, 0.2f, 1.0f);
const Vec4 kColourAt1(0.2f, 0.2f, 1.0f, 0.0f);

const char* const kEffect = R"(system bench
{
    technique swarm
    {
        visual_particle_quota 10000
        default_particle_width 0.05
        default_particle_height 0.05
        emitter Point
        {
            emission_rate 1000000
            time_to_live 1000000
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
)";

// ---- the effect written by hand ----

// The particles as one array per value, as a hand-written effect keeps them: each stage of the
// update is then a plain loop over one or a few arrays, which the compiler turns into vector
// code. The arrays hold a whole number of kLanes-wide runs; the values past the last particle
// are never read back, and their lives are endless so that they never count as expired.
constexpr size_t kLanes = 8;

struct HandParticles {
    std::vector<float> px, py, pz, dx, dy, dz, r, g, b, a, w, h, d, ttl, total;
    size_t count = 0;

    std::vector<float>* arrays[15] = {&px, &py, &pz, &dx, &dy, &dz, &r, &g, &b, &a, &w, &h, &d, &ttl, &total};

    explicit HandParticles(size_t capacity)
    {
        const size_t padded = (capacity + kLanes - 1) & ~(kLanes - 1);
        for (std::vector<float>* v : arrays)
            v->assign(padded, 0.0f);
        std::fill(ttl.begin(), ttl.end(), INFINITY);
        std::fill(total.begin(), total.end(), 1.0f);
    }
    // The end of the lanes that hold particles: a whole number of runs.
    size_t end() const { return (count + kLanes - 1) & ~(kLanes - 1); }
    size_t capacity() const { return px.size(); }
};

// The stages, each over the first `end` lanes.
void addTo(float* __restrict v, float by, size_t end)
{
    for (size_t i = 0; i < end; ++i)
        v[i] += by;
}

void moveBy(float* __restrict position, const float* __restrict direction, float elapsed, size_t end)
{
    for (size_t i = 0; i < end; ++i)
        position[i] += direction[i] * elapsed;
}

// Each size plus grow where that stays above 0.
void growBy(float* __restrict size, float grow, size_t end)
{
    for (size_t i = 0; i < end; ++i) {
        const float grown = size[i] + grow;
        size[i] = grown > 0.0f ? grown : size[i];
    }
}

// The colour map's line from the first colour to the last over the age fraction, the last
// colour from a fraction of 1 on.
void colourByAge(float* __restrict r, float* __restrict g, float* __restrict b, float* __restrict a,
                 const float* __restrict ttl, const float* __restrict total, size_t end)
{
    const Vec4 span = kColourAt1 - kColourAt0;
    for (size_t i = 0; i < end; ++i) {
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

// Takes the frame from every life; whether any particle had less than the frame left.
bool age(float* __restrict ttl, float elapsed, size_t end)
{
    int expired = 0;
    for (size_t i = 0; i < end; ++i) {
        expired |= ttl[i] < elapsed;
        ttl[i] -= elapsed;
    }
    return expired != 0;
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
    HandParticles particles{kParticles};
    std::vector<PUVertexInfo> vertices;
    float remainder = 0.0f;
    GLuint program = 0, vertexBuffer = 0, indexBuffer = 0;
    GLint projection = -1, tint = -1, positionAt = -1, uvAt = -1, colourAt = -1;

    HandEffect()
    {
        vertices.resize(4 * kParticles);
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
        std::vector<uint16_t> indices(6 * kParticles);
        for (int i = 0; i < kParticles; ++i) {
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
    // the frame.
    void emit(float elapsed)
    {
        remainder = std::max(0.0f, remainder + kEmissionRate * elapsed);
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
        for (unsigned i = 0; i < requested && p.count < size_t(kParticles); ++i) {
            const float angle = kAngleDegrees * 0.017453292f * randomUnit();
            const auto spin = static_cast<float>(static_cast<double>(randomUnit()) * M_PI * 2.0);
            const Vec3 up = turned(Quaternion(axis, spin), side);
            const Vec3 direction = turned(Quaternion(up, angle), axis) * kVelocity;
            const Vec3 position = direction * timePoint;
            const size_t k = p.count++;
            p.px[k] = position.x, p.py[k] = position.y, p.pz[k] = position.z;
            p.dx[k] = direction.x, p.dy[k] = direction.y, p.dz[k] = direction.z;
            p.r[k] = kColourAt0.x, p.g[k] = kColourAt0.y, p.b[k] = kColourAt0.z, p.a[k] = kColourAt0.w;
            p.w[k] = p.h[k] = kWidth;
            p.d[k] = kDepth;
            p.ttl[k] = p.total[k] = kTimeToLive;
            timePoint += timeInc;
        }
    }

    // One frame's motion, force, colour and growth; particles emitted in this frame do not move.
    // Expired particles are dropped, the order of the others kept. Every stage runs over all
    // lanes: what it does to a particle that expired is dropped with it.
    void __attribute__((noinline)) update(float elapsed, size_t emitted)
    {
        HandParticles& p = particles;
        const size_t end = p.end();
        const Vec3 pull = kForce * elapsed;
        addTo(p.dx.data(), pull.x, end);
        addTo(p.dy.data(), pull.y, end);
        addTo(p.dz.data(), pull.z, end);
        colourByAge(p.r.data(), p.g.data(), p.b.data(), p.a.data(), p.ttl.data(), p.total.data(), end);
        const float grow = kGrowth * elapsed;
        growBy(p.w.data(), grow, end);
        growBy(p.h.data(), grow, end);
        growBy(p.d.data(), grow, end);
        const size_t moved = p.count - emitted;
        const size_t whole = moved & ~(kLanes - 1);
        moveBy(p.px.data(), p.dx.data(), elapsed, whole);
        moveBy(p.py.data(), p.dy.data(), elapsed, whole);
        moveBy(p.pz.data(), p.dz.data(), elapsed, whole);
        for (size_t i = whole; i < moved; ++i) {
            p.px[i] += p.dx[i] * elapsed;
            p.py[i] += p.dy[i] * elapsed;
            p.pz[i] += p.dz[i] * elapsed;
        }
        if (age(p.ttl.data(), elapsed, end))
            dropExpired(elapsed);
    }

    // The particles whose life the frame took below 0 leave; the lanes they free get endless lives.
    void dropExpired(float elapsed)
    {
        HandParticles& p = particles;
        size_t live = 0;
        for (size_t i = 0; i < p.count; ++i) {
            if (p.ttl[i] < 0.0f)
                continue;
            if (live != i)
                for (std::vector<float>* v : p.arrays)
                    (*v)[live] = (*v)[i];
            ++live;
        }
        for (size_t i = live; i < p.count; ++i)
            p.ttl[i] = INFINITY;
        p.count = live;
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
        for (size_t i = 0; i < p.count; ++i) {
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
    size_t i = 0;
    for (Particle3D* record : active) {
        const auto* p = static_cast<const PUParticle3D*>(record);
        if (!near(p->position, Vec3(h.px[i], h.py[i], h.pz[i])) || !near(p->direction, Vec3(h.dx[i], h.dy[i], h.dz[i])))
            return "the motion of particle " + std::to_string(i);
        if (!near(p->color, Vec4(h.r[i], h.g[i], h.b[i], h.a[i])))
            return "the colour of particle " + std::to_string(i);
        if (!near(Vec3(p->width, p->height, p->depth), Vec3(h.w[i], h.h[i], h.d[i])))
            return "the size of particle " + std::to_string(i);
        ++i;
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
    PUParticleSystem3D* system = PUParticleSystem3D::create(dir.write("scripts/bench.pu", kEffect));
    auto* technique = system ? dynamic_cast<PUParticleSystem3D*>(system->getChildren().at(0)) : nullptr;
    auto* render = technique ? dynamic_cast<PUParticle3DEntityRender*>(technique->getRender()) : nullptr;
    if (!render) {
        std::printf("particle3d: the effect script made no technique with a quad render\n");
        return 1;
    }
    stage.scene->addChild(system);

    const auto engineFrame = [&] {
        technique->update(kFrame);
        stage.renderer->clearDrawStats();
        stage.scene->render(stage.renderer, Mat4::IDENTITY, nullptr);
        glFlush();
    };
    HandEffect hand;
    const auto handFrame = [&] {
        hand.frame(kFrame);
        hand.draw(camera);
        glFlush();
    };

    // The first frame of each side emits the whole quota.
    std::srand(kSeed);
    system->startParticleSystem();
    engineFrame();
    std::srand(kSeed);
    handFrame();
    if (technique->getAliveParticleCount() != kParticles) {
        std::printf("particle3d: the technique did not fill its quota\n");
        return 1;
    }
    bool agree = same("after the first frame", difference(technique, hand, &render->getVertices()));

    std::printf("particle3d: %d particles, a linear force, a colour map and a scale affector, drawn as quads; "
                "%d frames\n",
                kParticles, frames);
    const long operations = static_cast<long>(kParticles) * frames;
    const bench::SideBySideResult update = bench::sideBySide(
        "update", "by-hand", operations, 3,
        [&] {
            for (int f = 0; f < frames; ++f)
                technique->update(kFrame);
        },
        [&] {
            for (int f = 0; f < frames; ++f)
                hand.frame(kFrame);
        });
    bench::printSideBySide("update (per particle-frame)", "by-hand", update, 3.0);
    agree = same("after the updates", difference(technique, hand, nullptr)) && agree;

    const bench::SideBySideResult frame = bench::sideBySide(
        "frame", "by-hand", operations, 3,
        [&] {
            for (int f = 0; f < frames; ++f)
                engineFrame();
        },
        [&] {
            for (int f = 0; f < frames; ++f)
                handFrame();
        });
    bench::printSideBySide("frame (per particle-frame)", "by-hand", frame, 1.5);
    agree = same("after the frames", difference(technique, hand, &render->getVertices())) && agree;

    system->removeFromParent();
    return agree ? 0 : 1;
}
