// 1,000 boxes of 10 x 10 points in a grid falling onto a floor (wide enough that the spreading
// pile stays on it: every step has its full load of contacts) for 600 steps of 1/60 s: through
// the engine (a scene with a physics world, each body bound to a sprite, stepped as the director
// steps the running scene) and, in the same run, the same world in plain Chipmunk calls (the
// same space, threads, shapes, masses, materials and steps). Rounds alternate between the two so
// that a busy machine slows them alike; prints microseconds per step for each (best and median
// round) and the engine's figure over the plain one. The two worlds must end in the same state
// (the stack is chaotic: a moment that differs in its last bit gives another pile with other
// contacts, so other work); the run says whether they did.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "chipmunk/chipmunk.h"
#include "ios/GLContext.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/physics/2d/PhysicsBody.h"
#include "rook/physics/2d/PhysicsWorld.h"
#include "rook/renderer/Texture2D.h"
#include "rook/scene/Scene.h"
#include "rook/scene/Sprite.h"

extern "C" {
#include "chipmunk/cpHastySpace.h"
}

using namespace rook;

namespace {

constexpr int kColumns = 25;
constexpr int kRows = 40;
constexpr int kSteps = 600;
constexpr int kRounds = 9;
constexpr float kSide = 10;
constexpr float kSpacing = 12;
constexpr float kStep = 1.0f / 60;

Vec2 boxPosition(int i)
{
    return Vec2(300 + kSpacing * static_cast<float>(i % kColumns),
                80 + kSpacing * static_cast<float>(i / kColumns));
}

// Wall-clock and processor time (all threads of the process) of a run of steps.
struct Clock {
    Clock() : wall(std::chrono::steady_clock::now()), cpu(cpuNow()) {}
    static double cpuNow()
    {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
    }
    std::chrono::steady_clock::time_point wall;
    double cpu;
};

struct Figure {
    double wall; // microseconds per step
    double cpu;
    double endState; // sum of the bodies' heights and angles after the last step
};

double endState(const std::vector<cpBody*>& bodies)
{
    double sum = 0;
    for (const cpBody* body : bodies)
        sum += cpBodyGetPosition(body).y + cpBodyGetAngle(body);
    return sum;
}

Figure microsecondsPerStep(const Clock& start)
{
    const auto end = std::chrono::steady_clock::now();
    return {std::chrono::duration<double, std::micro>(end - start.wall).count() / kSteps,
            (Clock::cpuNow() - start.cpu) / kSteps, 0};
}

// The engine: sprites with box bodies in a scene with physics, stepped by the scene.
Figure engineRound(Texture2D* texture)
{
    Scene* scene = Scene::createWithPhysics();
    scene->retain();
    Node* floorNode = Node::create();
    scene->addChild(floorNode);
    floorNode->setPhysicsBody(PhysicsBody::createEdgeSegment(Vec2(-2000, 50), Vec2(3000, 50)));
    for (int i = 0; i < kColumns * kRows; ++i) {
        Sprite* sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(boxPosition(i));
        scene->addChild(sprite);
        sprite->setPhysicsBody(PhysicsBody::createBox(Size(kSide, kSide)));
    }
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    scene->stepPhysicsAndNavigation(0); // the bodies join the space
    const Clock start;
    for (int step = 0; step < kSteps; ++step)
        scene->stepPhysicsAndNavigation(kStep);
    Figure figure = microsecondsPerStep(start);
    std::vector<cpBody*> bodies;
    for (PhysicsBody* body : scene->getPhysicsWorld()->getAllBodies())
        bodies.push_back(body->getCPBody());
    figure.endState = endState(bodies);
    scene->release();
    return figure;
}

// The same world in plain Chipmunk calls.
Figure plainRound()
{
    cpSpace* space = cpHastySpaceNew();
    cpHastySpaceSetThreads(space, 0);
    cpSpaceSetGravity(space, cpv(0, -98));
    std::vector<cpBody*> bodies;
    std::vector<cpShape*> shapes;
    cpBody* floor = cpSpaceAddBody(space, cpBodyNewKinematic());
    cpShape* segment = cpSpaceAddShape(space, cpSegmentShapeNew(floor, cpv(-2000, 50), cpv(3000, 50), 1));
    cpShapeSetElasticity(segment, 0.5);
    cpShapeSetFriction(segment, 0.5);
    shapes.push_back(segment);
    bodies.push_back(floor);
    const cpFloat mass = 0.1 * kSide * kSide;
    const cpFloat h = kSide / 2;
    const cpVect corners[4] = {cpv(-h, -h), cpv(-h, h), cpv(h, h), cpv(h, -h)};
    // The engine keeps masses and moments as floats.
    const cpFloat moment = static_cast<float>(cpMomentForPoly(mass, 4, corners, cpvzero, 0));
    for (int i = 0; i < kColumns * kRows; ++i) {
        cpBody* body = cpSpaceAddBody(space, cpBodyNew(mass, moment));
        const Vec2 p = boxPosition(i);
        cpBodySetPosition(body, cpv(p.x, p.y));
        cpShape* box = cpSpaceAddShape(space, cpPolyShapeNew(body, 4, corners, cpTransformIdentity, 0));
        cpShapeSetElasticity(box, 0.5);
        cpShapeSetFriction(box, 0.5);
        bodies.push_back(body);
        shapes.push_back(box);
    }
    const Clock start;
    for (int step = 0; step < kSteps; ++step)
        cpHastySpaceStep(space, kStep);
    Figure figure = microsecondsPerStep(start);
    figure.endState = endState(bodies);
    for (cpShape* shape : shapes) {
        cpSpaceRemoveShape(space, shape);
        cpShapeFree(shape);
    }
    for (cpBody* body : bodies) {
        cpSpaceRemoveBody(space, body);
        cpBodyFree(body);
    }
    cpHastySpaceFree(space);
    return figure;
}

// Best and median of each clock.
struct Summary {
    double bestWall, medianWall, bestCpu, medianCpu;
};

Summary summarise(const std::vector<Figure>& figures)
{
    std::vector<double> wall, cpu;
    for (const Figure& f : figures) {
        wall.push_back(f.wall);
        cpu.push_back(f.cpu);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall.front(), wall[wall.size() / 2], cpu.front(), cpu[cpu.size() / 2]};
}

void print(const char* name, const Summary& s)
{
    std::printf("%-28s wall: best %7.1f median %7.1f us/step   cpu: best %7.1f median %7.1f us/step\n", name,
                s.bestWall, s.medianWall, s.bestCpu, s.medianCpu);
}

} // namespace

int main()
{
    std::unique_ptr<ios::GLContext> context = ios::GLContext::createHeadless(64, 64);
    if (!context) {
        std::printf("bench_physics: no headless GL context\n");
        return 1;
    }
    std::vector<unsigned char> texels(static_cast<size_t>(kSide * kSide * 4), 255);
    auto* texture = new Texture2D();
    texture->initWithData(texels.data(), static_cast<ssize_t>(texels.size()),
                          Texture2D::PixelFormat::RGBA8888, static_cast<int>(kSide), static_cast<int>(kSide),
                          Size(kSide, kSide));

    std::vector<Figure> engine, plain;
    for (int round = 0; round < kRounds; ++round) {
        plain.push_back(plainRound());
        engine.push_back(engineRound(texture));
    }
    const Summary e = summarise(engine), p = summarise(plain);
    std::printf("%d boxes falling onto a floor, %d steps of 1/60 s, %d rounds\n", kColumns * kRows, kSteps,
                kRounds);
    print("plain Chipmunk", p);
    print("engine (bodies on sprites)", e);
    std::printf("engine / plain: wall best %.3f median %.3f, cpu best %.3f median %.3f\n",
                e.bestWall / p.bestWall, e.medianWall / p.medianWall, e.bestCpu / p.bestCpu,
                e.medianCpu / p.medianCpu);
    const bool same = engine.front().endState == plain.front().endState;
    std::printf("end states: %s (engine %.6f, plain %.6f)\n", same ? "the same" : "DIFFERENT",
                engine.front().endState, plain.front().endState);
    texture->release();
    return 0;
}
