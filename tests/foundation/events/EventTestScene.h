// A running scene with the director's dispatcher switched on, and a log of listener calls.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/EventCustom.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/EventListenerCustom.h"
#include "rook/scene/Camera.h"
#include "rook/scene/Node.h"
#include "rook/scene/Scene.h"
#include "tests/support/EngineReset.h"

namespace rook_test {

class EventSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        director = rook::Director::getInstance();
        dispatcher = director->getEventDispatcher();
        dispatcher->setEnabled(true);
        scene = rook::Scene::create();
        director->runWithScene(scene);
        director->setNextScene();
    }

    // The director outlives a test when several run in one process: leave no listener that
    // points back into this fixture, and no running scene.
    void TearDown() override
    {
        dispatcher->removeAllEventListeners();
        rooktest::resetEngine();
    }

    // A node added under parent (the scene when null) with the given local z order.
    rook::Node* addNode(const std::string& name, rook::Node* parent = nullptr, int localZ = 0)
    {
        rook::Node* node = rook::Node::create();
        node->setName(name);
        (parent ? parent : scene)->addChild(node, localZ);
        return node;
    }

    // A custom listener on "test" that logs its name.
    rook::EventListenerCustom* logger(const std::string& name, const std::string& id = "test")
    {
        return rook::EventListenerCustom::create(id, [this, name](rook::EventCustom*) { calls.push_back(name); });
    }

    rook::EventListenerCustom* addSceneGraph(const std::string& name, rook::Node* node)
    {
        auto* l = logger(name);
        dispatcher->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }

    rook::EventListenerCustom* addFixed(const std::string& name, int priority)
    {
        auto* l = logger(name);
        dispatcher->addEventListenerWithFixedPriority(l, priority);
        return l;
    }

    std::vector<std::string> send(const std::string& id = "test")
    {
        calls.clear();
        dispatcher->dispatchCustomEvent(id);
        return calls;
    }

    rook::Director* director = nullptr;
    rook::EventDispatcher* dispatcher = nullptr;
    rook::Scene* scene = nullptr;
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

} // namespace rook_test
