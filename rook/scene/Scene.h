// The root of a node tree that the director runs. Besides being a node, a scene owns the list
// of cameras that look at it, makes a default camera as its first child and keeps it fitted to
// the director's projection, and draws itself once per camera each frame.
//
// The physics and navigation worlds join later; their hooks are here and empty.
#pragma once

#include <string>
#include <vector>

#include "rook/foundation/math/Mat4.h"
#include "rook/scene/Node.h"

namespace rook {

class BaseLight;
class Camera;
class EventCustom;
class EventListenerCustom;
class Renderer;

class Scene : public Node {
public:
    static Scene* create();
    static Scene* createWithSize(const Size& size);

    std::string getDescription() const override;
    // Keeps the default camera.
    void removeAllChildren() override;
    void onEnter() override;
    bool init() override;
    bool initWithSize(const Size& size);

    // Renders the scene once per visible camera, in camera order.
    virtual void render(Renderer* renderer, const Mat4& eyeTransform, const Mat4* eyeProjection = nullptr);
    virtual void render(Renderer* renderer, const Mat4* eyeTransforms, const Mat4* eyeProjections,
                        unsigned int multiViewCount);

    // The cameras in render order, re-sorted first when the order is stale.
    const std::vector<Camera*>& getCameras();
    Camera* getDefaultCamera() const { return _defaultCamera; }
    void setCameraOrderDirty() { _cameraOrderDirty = true; }

    // The lights inside the running tree, in the order they entered (not retained: lights list
    // and unlist themselves as they enter and leave).
    const std::vector<BaseLight*>& getLights() const { return _lights; }

    // Re-fits the default camera when the director's projection changed.
    void onProjectionChanged(EventCustom* event);

    // Advances the scene's physics and navigation worlds (none yet).
    virtual void stepPhysicsAndNavigation(float deltaTime);

    // A scene as constructed, before init: what scripts make with "new".
    Scene();

protected:
    ~Scene() override;

    std::vector<Camera*> _cameras; // not retained; cameras attach themselves when they enter
    std::vector<BaseLight*> _lights;
    Camera* _defaultCamera = nullptr;
    bool _cameraOrderDirty = true;
    EventListenerCustom* _event = nullptr; // "director_projection_changed", retained

    friend class BaseLight;
    friend class Camera;
};

} // namespace rook
