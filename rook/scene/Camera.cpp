#include "rook/scene/Camera.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <new>

#include "rook/foundation/Director.h"
#include "rook/scene/Scene.h"

namespace rook {

Camera* Camera::_visitingCamera = nullptr;
experimental::Viewport Camera::_defaultViewport;

void Camera::apply()
{
    glViewport(static_cast<GLint>(_defaultViewport._left), static_cast<GLint>(_defaultViewport._bottom),
               static_cast<GLsizei>(_defaultViewport._width), static_cast<GLsizei>(_defaultViewport._height));
}

Camera::Camera() = default;

Camera::~Camera() = default;

Camera* Camera::create()
{
    auto* camera = new (std::nothrow) Camera();
    if (camera == nullptr)
        return nullptr;
    camera->initDefault();
    camera->autorelease();
    camera->setDepth(0);
    return camera;
}

Camera* Camera::getDefaultCamera()
{
    Scene* scene = Director::getInstance()->getRunningScene();
    return scene ? scene->getDefaultCamera() : nullptr;
}

bool Camera::initDefault()
{
    return true;
}

void Camera::setDepth(std::int8_t depth)
{
    if (_depth == depth)
        return;
    _depth = depth;
    if (_scene)
        _scene->setCameraOrderDirty();
}

int Camera::getRenderOrder() const
{
    return 127 * 256 + static_cast<int>(_depth);
}

void Camera::setScene(Scene* scene)
{
    if (_scene == scene)
        return;
    if (_scene) {
        auto& cameras = _scene->_cameras;
        auto it = std::find(cameras.begin(), cameras.end(), this);
        if (it != cameras.end())
            cameras.erase(it);
        _scene = nullptr;
    }
    if (scene) {
        _scene = scene;
        auto& cameras = scene->_cameras;
        if (std::find(cameras.begin(), cameras.end(), this) == cameras.end()) {
            cameras.push_back(this);
            scene->setCameraOrderDirty();
        }
    }
}

void Camera::onEnter()
{
    if (_scene == nullptr) {
        if (Scene* scene = getScene())
            setScene(scene);
    }
    Node::onEnter();
}

void Camera::onExit()
{
    setScene(nullptr);
    Node::onExit();
}

} // namespace rook
