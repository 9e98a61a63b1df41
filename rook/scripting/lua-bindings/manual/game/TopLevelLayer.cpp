/*
 * Makes one shared layer on demand and hands its scene node to the director as the notification
 * node; the static pointer owns the layer's first reference until destroyInstance gives it up.
 */
#include "rook/scripting/lua-bindings/manual/game/TopLevelLayer.h"

#include <new>

#include "rook/foundation/Director.h"
#include "rook/scene/Scene.h"

namespace rook {

TopLevelLayer* TopLevelLayer::s_instance = nullptr;

TopLevelLayer* TopLevelLayer::getInstance()
{
    if (!s_instance) {
        s_instance = new (std::nothrow) TopLevelLayer();
        if (s_instance)
            s_instance->init();
    }
    return s_instance;
}

void TopLevelLayer::destroyInstance()
{
    if (s_instance) {
        TopLevelLayer* layer = s_instance;
        // Cleared before the release, so a destructor that runs here finds no shared pointer to
        // the dying layer.
        s_instance = nullptr;
        layer->release();
    }
}

TopLevelLayer::~TopLevelLayer()
{
    if (s_instance == this)
        s_instance = nullptr;
    RK_SAFE_RELEASE(_topLevelNode);
}

bool TopLevelLayer::init()
{
    Scene* node = Scene::create();
    if (!node)
        return false;
    node->setAnchorPoint(Vec2(0, 0));
    node->setIgnoreAnchorPointForPosition(false);
    node->setLocalZOrder(10000);
    node->setGlobalZOrder(10000.0f);
    node->retain();
    // The old node goes only after the new one is made and retained, so a failed create leaves it
    // in place.
    RK_SAFE_RELEASE(_topLevelNode);
    _topLevelNode = node;
    Director::getInstance()->setNotificationNode(node);
    // Entered here unless the director already did so.
    if (!node->isRunning()) {
        node->onEnter();
        node->onEnterTransitionDidFinish();
    }
    return true;
}

void TopLevelLayer::onRookExit() { RK_SAFE_RELEASE_NULL(_topLevelNode); }

} // namespace rook
