// The root of a node tree that the director runs. Besides being a node, a scene owns the list
// of cameras that look at it, makes a default camera as its first child and keeps it fitted to
// the director's projection, and draws itself once per camera each frame.
//
// A scene made with physics owns a 2D and a 3D physics world (created, stepped and drawn through
// the hooks that the physics library installs, since the engine core cannot link it). The
// director steps them once per frame before the scene is drawn.
// A scene may hold one navigation mesh (made by the navigation library, which installs the
// hooks that update and draw it).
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
class NavMesh;
class Physics3DWorld;
class PhysicsWorld;
class Renderer;

class Scene : public Node {
public:
    static Scene* create();
    static Scene* createWithSize(const Size& size);
    // A scene of the window's size with a 2D physics world and a 3D physics world (gravity
    // (0, -9.8, 0), debug drawing off); null when the 3D world cannot be made.
    static Scene* createWithPhysics();

    std::string getDescription() const override;
    // Keeps the default camera.
    void removeAllChildren() override;
    void onEnter() override;
    bool init() override;
    bool initWithSize(const Size& size);
    // Makes the 2D physics world (a scene whose 2D world cannot be made simply has none), then,
    // with a director, the 3D one; false without a director or when the 3D physics world cannot
    // be made. A program without the physics library gets a scene without worlds.
    virtual bool initWithPhysics();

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

    // Advances the scene's physics worlds.
    virtual void stepPhysicsAndNavigation(float deltaTime);

    // The 2D physics world, or null (scenes made without physics).
    PhysicsWorld* getPhysicsWorld() const { return _physicsWorld; }
    // The 3D physics world, or null (scenes made without physics).
    Physics3DWorld* getPhysics3DWorld() const { return _physics3DWorld; }
    // The camera that the 3D physics debug lines are drawn through (retained; null: the
    // default camera).
    void setPhysics3DDebugCamera(Camera* camera);
    Camera* getPhysics3DDebugCamera() const { return _physics3DDebugCamera; }

    // What a scene needs of its 3D physics world, installed by the physics library.
    struct Physics3DHooks {
        Physics3DWorld* (*createWorld)(); // a world holding one reference for the scene
        void (*releaseWorld)(Physics3DWorld* world);
        void (*stepWorld)(Physics3DWorld* world, float deltaTime);
        bool (*isDebugDrawEnabled)(Physics3DWorld* world);
        void (*debugDraw)(Physics3DWorld* world, Renderer* renderer);
    };
    static void setPhysics3DHooks(const Physics3DHooks* hooks);

    // What a scene needs of its 2D physics world, installed by the physics library.
    struct PhysicsHooks {
        PhysicsWorld* (*createWorld)(Scene* scene); // owned by the scene
        void (*deleteWorld)(PhysicsWorld* world);
        void (*stepWorld)(PhysicsWorld* world, float deltaTime); // when the world steps by itself
    };
    static void setPhysicsHooks(const PhysicsHooks* hooks);

    // The navigation mesh, updated after the physics worlds each frame (retained; null: none).
    void setNavMesh(NavMesh* navMesh);
    NavMesh* getNavMesh() const { return _navMesh; }
    // The camera that the navigation mesh's debug picture is drawn for (retained; null: the
    // default camera).
    void setNavMeshDebugCamera(Camera* camera);
    Camera* getNavMeshDebugCamera() const { return _navMeshDebugCamera; }

    // What a scene needs of its navigation mesh, installed by the navigation library.
    struct NavMeshHooks {
        Ref* (*asRef)(NavMesh* navMesh);
        void (*update)(NavMesh* navMesh, float deltaTime);
        void (*debugDraw)(NavMesh* navMesh, Renderer* renderer); // draws only when enabled
    };
    static void setNavMeshHooks(const NavMeshHooks* hooks);

    // A scene as constructed, before init: what scripts make with "new".
    Scene();

protected:
    ~Scene() override;

    std::vector<Camera*> _cameras; // not retained; cameras attach themselves when they enter
    std::vector<BaseLight*> _lights;
    Camera* _defaultCamera = nullptr;
    bool _cameraOrderDirty = true;
    EventListenerCustom* _event = nullptr; // "director_projection_changed", retained
    PhysicsWorld* _physicsWorld = nullptr;     // owned
    Physics3DWorld* _physics3DWorld = nullptr; // one reference
    Camera* _physics3DDebugCamera = nullptr;   // retained
    NavMesh* _navMesh = nullptr;               // retained
    Camera* _navMeshDebugCamera = nullptr;     // retained

private:
    // Fits the camera to one view of the eye (when given) and pushes its projection.
    void pushCameraView(Camera* camera, const Mat4* eyeTransforms, const Mat4* eyeProjections, unsigned int view);
    // The 3D physics debug lines, drawn through the debug camera once per view.
    void drawPhysics3DDebug(Renderer* renderer, const Mat4* eyeTransforms, const Mat4* eyeProjections,
                            unsigned int multiViewCount);

    friend class BaseLight;
    friend class Camera;
};

} // namespace rook
