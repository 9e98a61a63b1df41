// What the 2D physics tests share: a running scene with a physics world on the headless
// director, nodes that carry bodies, and the library's view of a body.
#pragma once

#include "rook/foundation/Geometry.h"
#include "rook/foundation/math/Vec2.h"
#include "tests/support/DirectorFixture.h"

typedef struct cpBody cpBody;

namespace rook {
class Node;
class PhysicsBody;
class PhysicsWorld;
class Scene;
class Sprite;
} // namespace rook

namespace rooktest {

class PhysicsSceneTest : public DirectorFixture {
  protected:
    void SetUp() override;

  public: // tests' tables of cases reach the fixture through a pointer
    // A node of the given content size at `position` in the scene, carrying `body`.
    rook::Node* addBodyNode(rook::PhysicsBody* body, const rook::Vec2& position,
                            const rook::Size& size = rook::Size(20, 20));
    // A solid sprite of `size` in `colour` at `position` in the scene, carrying `body`.
    rook::Sprite* addBodySprite(rook::PhysicsBody* body, const rook::Vec2& position, const rook::Size& size,
                                const RGBA& colour);
    // Frames of 1/60 s.
    void frames(int count);

    rook::Scene* scene = nullptr;
    rook::PhysicsWorld* world = nullptr;
};

// The library's position, velocity, angle and moment of a body.
rook::Vec2 libraryPosition(const rook::PhysicsBody* body);
rook::Vec2 libraryVelocity(const rook::PhysicsBody* body);
double libraryAngle(const rook::PhysicsBody* body);
double libraryMoment(const rook::PhysicsBody* body);
double libraryMass(const rook::PhysicsBody* body);
bool libraryKinematic(const rook::PhysicsBody* body);

} // namespace rooktest
