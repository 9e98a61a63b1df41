#include "rook/foundation/Director.h"

#include <new>

#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/Macros.h"
#include "rook/scene/Scene.h"

namespace rook {

Director* Director::s_sharedDirector = nullptr;

Director* Director::getInstance()
{
    if (!s_sharedDirector) {
        s_sharedDirector = new (std::nothrow) Director();
        s_sharedDirector->init();
    }
    return s_sharedDirector;
}

Director::Director() { resetMatrixStack(); }

Director::~Director()
{
    RK_SAFE_RELEASE(_runningScene);
    for (auto* scene : _scenesStack)
        scene->release();
    _scenesStack.clear();
    RK_SAFE_RELEASE(_eventDispatcher);
    s_sharedDirector = nullptr;
}

bool Director::init()
{
    _scenesStack.reserve(15);
    // Created disabled: dispatching starts once the GL view is set.
    _eventDispatcher = new (std::nothrow) EventDispatcher();
    return true;
}

void Director::setEventDispatcher(EventDispatcher* dispatcher)
{
    if (dispatcher == _eventDispatcher)
        return;
    RK_SAFE_RETAIN(dispatcher);
    RK_SAFE_RELEASE(_eventDispatcher);
    _eventDispatcher = dispatcher;
}

void Director::runWithScene(Scene* scene)
{
    pushScene(scene);
}

void Director::pushScene(Scene* scene)
{
    if (scene == nullptr)
        return;
    _sendCleanupToScene = false;
    scene->retain();
    _scenesStack.push_back(scene);
    _nextScene = scene;
}

void Director::setNextScene()
{
    if (_nextScene == nullptr)
        return;
    if (_runningScene) {
        _runningScene->onExitTransitionDidStart();
        _runningScene->onExit();
        if (_sendCleanupToScene)
            _runningScene->cleanup();
        _runningScene->release();
    }
    _runningScene = _nextScene;
    _runningScene->retain();
    _nextScene = nullptr;

    _runningScene->onEnter();
    _runningScene->onEnterTransitionDidFinish();
}

Vec2 Director::convertToGL(const Vec2& point) const
{
    return point;
}

void Director::resetMatrixStack()
{
    _modelViewMatrixStack.assign(1, Mat4::IDENTITY);
    _textureMatrixStack.assign(1, Mat4::IDENTITY);
    initProjectionMatrixStack(1);
}

void Director::initProjectionMatrixStack(size_t stackCount)
{
    _projectionMatrixStackList.assign(stackCount, std::vector<Mat4>(1, Mat4::IDENTITY));
}

void Director::pushMatrix(MatrixStackType type)
{
    switch (type) {
    case MatrixStackType::MATRIX_STACK_MODELVIEW:
        _modelViewMatrixStack.push_back(_modelViewMatrixStack.back());
        break;
    case MatrixStackType::MATRIX_STACK_PROJECTION:
        pushProjectionMatrix(0);
        break;
    case MatrixStackType::MATRIX_STACK_TEXTURE:
        _textureMatrixStack.push_back(_textureMatrixStack.back());
        break;
    }
}

void Director::pushProjectionMatrix(size_t index)
{
    if (index >= _projectionMatrixStackList.size()) return;
    auto& stack = _projectionMatrixStackList[index];
    stack.push_back(stack.back());
}

void Director::popMatrix(MatrixStackType type)
{
    switch (type) {
    case MatrixStackType::MATRIX_STACK_MODELVIEW:
        if (_modelViewMatrixStack.size() > 1) _modelViewMatrixStack.pop_back();
        break;
    case MatrixStackType::MATRIX_STACK_PROJECTION:
        popProjectionMatrix(0);
        break;
    case MatrixStackType::MATRIX_STACK_TEXTURE:
        if (_textureMatrixStack.size() > 1) _textureMatrixStack.pop_back();
        break;
    }
}

void Director::popProjectionMatrix(size_t index)
{
    if (index >= _projectionMatrixStackList.size()) return;
    auto& stack = _projectionMatrixStackList[index];
    if (stack.size() > 1) stack.pop_back();
}

void Director::loadIdentityMatrix(MatrixStackType type) { loadMatrix(type, Mat4::IDENTITY); }

void Director::loadProjectionIdentityMatrix(size_t index) { loadProjectionMatrix(Mat4::IDENTITY, index); }

void Director::loadMatrix(MatrixStackType type, const Mat4& mat)
{
    switch (type) {
    case MatrixStackType::MATRIX_STACK_MODELVIEW:
        _modelViewMatrixStack.back() = mat;
        break;
    case MatrixStackType::MATRIX_STACK_PROJECTION:
        loadProjectionMatrix(mat, 0);
        break;
    case MatrixStackType::MATRIX_STACK_TEXTURE:
        _textureMatrixStack.back() = mat;
        break;
    }
}

void Director::loadProjectionMatrix(const Mat4& mat, size_t index)
{
    if (index >= _projectionMatrixStackList.size()) return;
    _projectionMatrixStackList[index].back() = mat;
}

void Director::multiplyMatrix(MatrixStackType type, const Mat4& mat)
{
    switch (type) {
    case MatrixStackType::MATRIX_STACK_MODELVIEW:
        _modelViewMatrixStack.back() = _modelViewMatrixStack.back() * mat;
        break;
    case MatrixStackType::MATRIX_STACK_PROJECTION:
        multiplyProjectionMatrix(mat, 0);
        break;
    case MatrixStackType::MATRIX_STACK_TEXTURE:
        _textureMatrixStack.back() = _textureMatrixStack.back() * mat;
        break;
    }
}

void Director::multiplyProjectionMatrix(const Mat4& mat, size_t index)
{
    if (index >= _projectionMatrixStackList.size()) return;
    _projectionMatrixStackList[index].back() = _projectionMatrixStackList[index].back() * mat;
}

const Mat4& Director::getMatrix(MatrixStackType type) const
{
    switch (type) {
    case MatrixStackType::MATRIX_STACK_PROJECTION:
        return _projectionMatrixStackList[0].back();
    case MatrixStackType::MATRIX_STACK_TEXTURE:
        return _textureMatrixStack.back();
    case MatrixStackType::MATRIX_STACK_MODELVIEW:
    default:
        return _modelViewMatrixStack.back();
    }
}

const Mat4& Director::getProjectionMatrix(size_t index) const
{
    if (index >= _projectionMatrixStackList.size()) return _projectionMatrixStackList[0].back();
    return _projectionMatrixStackList[index].back();
}

} // namespace rook
