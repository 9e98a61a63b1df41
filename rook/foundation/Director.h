// The engine's process-wide director.
//
// So far this holds what the renderer needs of it: the matrix stacks (model-view, projection,
// texture) with the projection stacks per view, the frame counter and animation interval that
// shader time values derive from, and the renderer it owns; and what the event system and the
// scene graph need: the event dispatcher, the scene stack with the switch to the next scene,
// and the conversion of view points. The frame loop, GL view and the other services join it
// later.
#pragma once

#include <cstddef>
#include <vector>

#include "rook/foundation/Ref.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/foundation/math/Vec2.h"

namespace rook {

class EventDispatcher;
class Renderer;
class Scene;

enum class MatrixStackType {
    MATRIX_STACK_MODELVIEW = 0,
    MATRIX_STACK_PROJECTION = 1,
    MATRIX_STACK_TEXTURE = 2,
};

class Director : public Ref {
public:
    static Director* getInstance();

    unsigned int getTotalFrames() const { return _totalFrames; }
    float getAnimationInterval() const { return _animationInterval; }
    Renderer* getRenderer() const { return _renderer; }

    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    void setEventDispatcher(EventDispatcher* dispatcher);

    Scene* getRunningScene() const { return _runningScene; }

    // Puts the scene on the stack; it becomes the running scene at the next switch.
    void runWithScene(Scene* scene);
    void pushScene(Scene* scene);
    // The switch to the pending next scene: the old scene exits (and is cleaned up when it was
    // replaced), the new one enters.
    void setNextScene();

    // View point (origin top left, y downwards) to world point. Until the projection and the
    // GL view are in place this is the identity.
    Vec2 convertToGL(const Vec2& point) const;

    void pushMatrix(MatrixStackType type);
    void pushProjectionMatrix(size_t index);
    void popMatrix(MatrixStackType type);
    void popProjectionMatrix(size_t index);
    void loadIdentityMatrix(MatrixStackType type);
    void loadProjectionIdentityMatrix(size_t index);
    void loadMatrix(MatrixStackType type, const Mat4& mat);
    void loadProjectionMatrix(const Mat4& mat, size_t index);
    void multiplyMatrix(MatrixStackType type, const Mat4& mat);
    void multiplyProjectionMatrix(const Mat4& mat, size_t index);
    const Mat4& getMatrix(MatrixStackType type) const;
    const Mat4& getProjectionMatrix(size_t index) const;
    size_t getProjectionMatrixStackSize() const { return _projectionMatrixStackList.size(); }
    void initProjectionMatrixStack(size_t stackCount);
    void resetMatrixStack();

protected:
    Director();
    ~Director() override;
    bool init();

    unsigned int _totalFrames = 0;
    float _animationInterval = 1.0f / 60;
    Renderer* _renderer = nullptr;
    std::vector<Mat4> _modelViewMatrixStack;
    std::vector<std::vector<Mat4>> _projectionMatrixStackList;
    std::vector<Mat4> _textureMatrixStack;

    EventDispatcher* _eventDispatcher = nullptr; // retained
    Scene* _runningScene = nullptr;              // retained
    Scene* _nextScene = nullptr;                 // held by the stack
    bool _sendCleanupToScene = false;
    std::vector<Scene*> _scenesStack;            // retained

    static Director* s_sharedDirector;
};

} // namespace rook
