/*
 * Puts a scene with a physics world on the director, fills it with nodes and sprites that carry
 * bodies, and runs it in frames of fixed length. SetUp has to succeed first, because the helpers
 * add to its scene. The free functions read a body straight from Chipmunk, so tests can compare
 * the library's state with what the engine reports.
 */
#include "tests/physics/PhysicsTestKit.h"

#include <vector>

#include "chipmunk/chipmunk.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Director.h"
#include "rook/physics/2d/PhysicsBody.h"
#include "rook/physics/2d/PhysicsWorld.h"
#include "rook/renderer/Texture2D.h"
#include "rook/scene/Scene.h"
#include "rook/scene/Sprite.h"

using namespace rook;

namespace rooktest {

void PhysicsSceneTest::SetUp()
{
    DirectorFixture::SetUp();
    scene = Scene::createWithPhysics();
    ASSERT_NE(scene, nullptr);
    world = scene->getPhysicsWorld();
    ASSERT_NE(world, nullptr);
    director->setClearColor(Color4F(0, 0, 0, 1));
    director->runWithScene(scene);
    // One frame runs before the test body, so tests begin with the scene already running.
    frame();
}


Node* PhysicsSceneTest::addBodyNode(PhysicsBody* body, const Vec2& position, const Size& size)
{
    Node* node = Node::create();
    node->setContentSize(size);
    // With the anchor in the middle, the position is the node's centre and not its corner.
    node->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    node->setPosition(position);
    node->setPhysicsBody(body);
    scene->addChild(node);
    return node;
}

Sprite* PhysicsSceneTest::addBodySprite(PhysicsBody* body, const Vec2& position, const Size& size,
                                        const RGBA& colour)
{
    const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    std::vector<RGBA> texels(static_cast<size_t>(w * h), colour);
    auto* texture = new Texture2D();
    texture->initWithData(texels.data(), static_cast<ssize_t>(texels.size() * 4),
                          Texture2D::PixelFormat::RGBA8888, w, h, size);
    texture->setAliasTexParameters();
    // The release is put off until the pool drains, so the texture is still alive when the sprite
    // is made from it.
    texture->autorelease();
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setPosition(position);
    // A null body gives a plain sprite.
    if (body)
        sprite->setPhysicsBody(body);
    scene->addChild(sprite);
    return sprite;
}

void PhysicsSceneTest::frames(int count)
{
    // frames(60) simulates one second; a count of zero or less does nothing.
    for (int i = 0; i < count; ++i)
        frame(1.0 / 60.0);
}

Vec2 libraryPosition(const PhysicsBody* body)
{
    const cpVect p = cpBodyGetPosition(body->getCPBody());
    return Vec2(static_cast<float>(p.x), static_cast<float>(p.y));
}

Vec2 libraryVelocity(const PhysicsBody* body)
{
    const cpVect v = cpBodyGetVelocity(body->getCPBody());
    return Vec2(static_cast<float>(v.x), static_cast<float>(v.y));
}

double libraryAngle(const PhysicsBody* body)
{
    return cpBodyGetAngle(body->getCPBody());
}

double libraryMoment(const PhysicsBody* body)
{
    return cpBodyGetMoment(body->getCPBody());
}

double libraryMass(const PhysicsBody* body)
{
    return cpBodyGetMass(body->getCPBody());
}

bool libraryKinematic(const PhysicsBody* body)
{
    // A static body gives false here, just as a dynamic one does.
    return cpBodyGetType(body->getCPBody()) == CP_BODY_TYPE_KINEMATIC;
}

} // namespace rooktest
