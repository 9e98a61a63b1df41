// The root of a node tree that the director runs. It owns the list of cameras that look at
// it and makes a default camera as its first child.
//
// So far this holds the cameras and their order; drawing, physics and navigation join later.
#pragma once

#include <string>
#include <vector>

#include "rook/scene/Node.h"

namespace rook {

class Camera;
class EventCustom;
class EventListenerCustom;
class Renderer;

class Scene : public Node {
public:
    static Scene* create();

    std::string getDescription() const override;
    // Keeps the default camera.
    void removeAllChildren() override;
    void onEnter() override;
    bool init() override;

    // The cameras in render order, re-sorted first when the order is stale.
    const std::vector<Camera*>& getCameras();
    Camera* getDefaultCamera() const { return _defaultCamera; }
    void setCameraOrderDirty() { _cameraOrderDirty = true; }

    void onProjectionChanged(EventCustom* event);

    // Draws the scene once per camera, in render order, each camera published as the
    // visiting camera while it draws.
    virtual void render(Renderer* renderer, const Mat4& eyeTransform, const Mat4* eyeProjection);
    // Advances the physics and navigation worlds (none yet).
    virtual void stepPhysicsAndNavigation(float deltaTime) {}

protected:
    Scene();
    ~Scene() override;

    std::vector<Camera*> _cameras; // not retained; cameras attach themselves when they enter
    Camera* _defaultCamera = nullptr;
    bool _cameraOrderDirty = true;
    EventListenerCustom* _event = nullptr; // "director_projection_changed", retained

    friend class Camera;
};

} // namespace rook
