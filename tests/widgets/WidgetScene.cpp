/*
 * Puts a fresh root node on the running director for each test, and turns the tests' calls into
 * injected touches, drawn frames and painted PNG files. Nodes passed to add hang under that root
 * and are drawn once before the call returns, so a touch sent next meets a scene that has been
 * drawn.
 */
#include "tests/widgets/WidgetScene.h"

#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/EventListenerTouch.h"
#include "rook/scene/Node.h"
#include "rook/scene/Scene.h"
#include "tests/scene/InjectedTouch.h"

namespace rooktest {

void WidgetScene::SetUp()
{
    InkTest::SetUp();
    showRoot();
}

void WidgetScene::TearDown()
{
    // This listener was registered without a node, so emptying the scene would not remove it, and
    // its callback holds this fixture.
    if (behind)
        director->getEventDispatcher()->removeEventListener(behind);
    if (auto* scene = director->getRunningScene())
        scene->removeAllChildren();
    InkTest::TearDown();
}

void WidgetScene::showRoot()
{
    root = rook::Node::create();
    show(root);
}

void WidgetScene::add(rook::Node* node)
{
    root->addChild(node);
    frame();
}

void WidgetScene::touch(rook::EventTouch::EventCode code, float x, float y)
{
    injectTouch(finger, code, x, y, static_cast<float>(kViewHeight));
}

void WidgetScene::listenBehind()
{
    auto* listener = rook::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](rook::Touch*, rook::Event*) {
        // Returning false declines the touch, so only its beginning is counted.
        ++behindBegan;
        return false;
    };
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    behind = listener;
}

std::string WidgetScene::solidImage(const std::string& name, int width, int height, RGBA colour)
{
    return writePaintedPng(dir, name, width, height, [colour](int, int) { return colour; });
}

std::string WidgetScene::paintedImage(const std::string& name, int width, int height, const Painter& paint)
{
    return writePaintedPng(dir, name, width, height, paint);
}

} // namespace rooktest
