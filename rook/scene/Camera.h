// A node that defines how a scene is seen. A node is seen by (and receives touches through)
// the cameras whose flag shares a bit with its camera mask; cameras are ordered by their
// render order. While a scene is drawn, or while touch and mouse listeners are called, the
// camera concerned is published as the visiting camera.
//
// So far this holds the flag, the depth and ordering, and the scene membership; projection,
// view, viewport, frame buffer and background join it later.
#pragma once

#include <cstdint>

#include "rook/renderer/FrameBuffer.h"
#include "rook/scene/Node.h"

namespace rook {

enum class CameraFlag : unsigned short {
    DEFAULT = 1,
    USER1 = 1 << 1,
    USER2 = 1 << 2,
    USER3 = 1 << 3,
    USER4 = 1 << 4,
    USER5 = 1 << 5,
    USER6 = 1 << 6,
    USER7 = 1 << 7,
    USER8 = 1 << 8,
};

class Camera : public Node {
public:
    // A new camera at depth 0.
    static Camera* create();

    // The camera being visited, null outside a render pass or touch walk.
    static const Camera* getVisitingCamera() { return _visitingCamera; }
    // The default camera of the director's running scene, or null.
    static Camera* getDefaultCamera();

    bool initDefault();

    // The viewport of cameras that draw to the screen (set by the GL view, in pixels).
    static void setDefaultViewport(const experimental::Viewport& vp) { _defaultViewport = vp; }
    static const experimental::Viewport& getDefaultViewport() { return _defaultViewport; }
    // Makes the camera's viewport current: the default one, each value truncated.
    void apply();

    unsigned int getCameraFlag() const { return _cameraFlag; }
    void setCameraFlag(unsigned int flag) { _cameraFlag = flag; }

    // Order among cameras; changing it marks the scene's camera order stale.
    void setDepth(std::int8_t depth);
    std::int8_t getDepth() const { return _depth; }
    // 127 x 256 + depth for a camera drawing to the screen.
    int getRenderOrder() const;

    // Moves the camera into the scene's camera list (out of its previous scene's).
    void setScene(Scene* scene);

    void onEnter() override;
    void onExit() override;

protected:
    Camera();
    ~Camera() override;

    Scene* _scene = nullptr; // not retained
    unsigned int _cameraFlag = 1;
    std::int8_t _depth = -1;

    static Camera* _visitingCamera;
    static experimental::Viewport _defaultViewport;

    friend class EventDispatcher;
    friend class Scene;
};

} // namespace rook
