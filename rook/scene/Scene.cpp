#include "rook/scene/Scene.h"

#include "rook/renderer/Renderer.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <new>

#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/EventListenerCustom.h"
#include "rook/scene/Camera.h"

namespace rook {

Scene::Scene()
{
    _cameraOrderDirty = true;

    _defaultCamera = Camera::create();
    addChild(_defaultCamera);

    if (_eventDispatcher) {
        _event = _eventDispatcher->addCustomEventListener("director_projection_changed",
                                                          [this](EventCustom* event) { onProjectionChanged(event); });
        RK_SAFE_RETAIN(_event);
    }

    Camera::_visitingCamera = nullptr;
}

Scene::~Scene()
{
    if (_event) {
        if (_eventDispatcher)
            _eventDispatcher->removeEventListener(_event);
        _event->release();
        _event = nullptr;
    }
}

Scene* Scene::create()
{
    auto* ret = new (std::nothrow) Scene();
    if (ret && ret->init()) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool Scene::init()
{
    return true;
}

std::string Scene::getDescription() const
{
    char buf[64];
    snprintf(buf, sizeof(buf), "<Scene | tag = %d>", _tag);
    return buf;
}

void Scene::removeAllChildren()
{
    if (_defaultCamera)
        _defaultCamera->retain();
    Node::removeAllChildren();
    if (_defaultCamera) {
        addChild(_defaultCamera);
        _defaultCamera->release();
    }
}

void Scene::onEnter()
{
    Node::onEnter();
}

const std::vector<Camera*>& Scene::getCameras()
{
    if (_cameraOrderDirty) {
        std::stable_sort(_cameras.begin(), _cameras.end(),
                         [](const Camera* a, const Camera* b) { return a->getRenderOrder() < b->getRenderOrder(); });
        _cameraOrderDirty = false;
    }
    return _cameras;
}

void Scene::onProjectionChanged(EventCustom* /*event*/)
{
    if (_defaultCamera)
        _defaultCamera->initDefault();
}

void Scene::render(Renderer* renderer, const Mat4& eyeTransform, const Mat4* /*eyeProjection*/)
{
    for (Camera* camera : getCameras()) {
        if (!camera->isVisible())
            continue;
        Camera::_visitingCamera = camera;
        camera->apply();
        visit(renderer, eyeTransform, 0);
        renderer->render();
    }
    Camera::_visitingCamera = nullptr;
}

} // namespace rook
