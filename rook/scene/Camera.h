// A node that defines how a scene is seen: a projection (perspective or orthographic), a view
// derived from the camera node's own world transform, a depth that orders cameras, and a
// camera flag that selects which nodes it draws (a node is drawn, and receives touches, through
// the cameras whose flag shares a bit with its camera mask). While a scene is drawn, or while
// touch and mouse listeners are called, the camera concerned is the visiting camera.
#pragma once

#include <cstdint>

#include "rook/3d/Frustum.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/foundation/math/Vec2.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/renderer/FrameBuffer.h"
#include "rook/scene/Node.h"

namespace rook {

class AABB;
class CameraBackgroundBrush;
class Scene;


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
    enum class Type {
        PERSPECTIVE = 1,
        ORTHOGRAPHIC = 2,
    };

    // A new camera fitted to the director's projection, at depth 0.
    static Camera* create();
    // Field of view in degrees; the depth stays -1.
    static Camera* createPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane);
    static Camera* createOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane);

    // The camera being visited, null outside a render pass or touch walk.
    static const Camera* getVisitingCamera() { return _visitingCamera; }
    // The default camera of the director's running scene, or null.
    static Camera* getDefaultCamera();

    // Fits the camera to the director's projection (2D: orthographic over the window; 3D:
    // perspective from the eye distance); a custom projection changes nothing.
    bool initDefault();
    bool initPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane);
    bool initOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane);

    Type getType() const { return _type; }
    unsigned int getCameraFlag() const { return _cameraFlag; }
    void setCameraFlag(unsigned int flag) { _cameraFlag = flag; }

    // Turns the camera, from where it stands, to look at target.
    virtual void lookAt(const Vec3& target, const Vec3& up = Vec3(0, 1, 0));

    const Mat4& getProjectionMatrix() const { return _projection; }
    const Mat4& getViewMatrix() const;
    const Mat4& getViewProjectionMatrix() const;
    // projection = additional x projection.
    void setAdditionalProjection(const Mat4& mat);

    // World point to screen point (origin top left / bottom left for the GL form).
    Vec2 project(const Vec3& src) const;
    Vec2 projectGL(const Vec3& src) const;
    // Screen point with depth (-1 near plane, 1 far plane) to world point.
    Vec3 unproject(const Vec3& src) const;
    Vec3 unprojectGL(const Vec3& src) const;
    void unproject(const Size& viewport, const Vec3* src, Vec3* dst) const;
    void unprojectGL(const Size& viewport, const Vec3* src, Vec3* dst) const;

    // Whether any part of the box may be seen: false only when it lies wholly outside the
    // view volume (rebuilt from the view-projection whenever the camera moved or changed lens).
    bool isVisibleInFrustum(const AABB* aabb) const;
    // A number that changes whenever the volume isVisibleInFrustum tests against is made again
    // (refreshed as it refreshes it), and never given twice, not even by another camera: a box
    // found in or out of view stays so while this and the box stay the same.
    // Inline while a scene's visit holds the view and the volume is up to date.
    uint64_t getFrustumVersion() const
    {
        return _viewHeld && !_frustumDirty ? _frustumVersion : refreshFrustumVersion();
    }

    // Distance along the view direction of the translation of transform. Inline while a scene's
    // visit holds the view (every 3D command asks it), which is the inverse of the camera's
    // node-to-world transform taken when the visit began.
    float getDepthInView(const Mat4& transform) const
    {
        return _viewHeld ? depthIn(_view, transform) : depthInFreshView(transform);
    }

    // Order among cameras; changing it marks the scene's camera order stale.
    void setDepth(std::int8_t depth);
    std::int8_t getDepth() const { return _depth; }
    // (frame buffer identifier, or 127 for the screen) x 256 + depth: cameras drawing into
    // frame buffers come before the screen's, lower depths first.
    int getRenderOrder() const;

    // Draws into fb instead of the screen (retained; null for the screen).
    void setFrameBufferObject(experimental::FrameBuffer* fb);
    experimental::FrameBuffer* getFrameBufferObject() const { return _fbo; }
    // Fractions of the frame buffer's size; used with a frame buffer only.
    void setViewport(const experimental::Viewport& vp) { _viewport = vp; }
    const experimental::Viewport& getViewport() const { return _viewport; }

    float getFarPlane() const { return _farPlane; }
    float getNearPlane() const { return _nearPlane; }
    bool isViewProjectionUpdated() const { return _viewProjectionUpdated; }

    // The viewport of cameras that draw to the screen (set by the GL view, in pixels).
    static void setDefaultViewport(const experimental::Viewport& vp) { _defaultViewport = vp; }
    static const experimental::Viewport& getDefaultViewport() { return _defaultViewport; }

    // Before a render pass: marks whether the camera moved and makes its viewport current
    // (the default one, each value truncated), keeping the one it replaces.
    void apply();
    void applyFrameBufferObject();
    void applyViewport();
    // After the pass: the screen and the replaced viewport again.
    void restore();
    void restoreFrameBufferObject();
    void restoreViewport();
    // Draws the background before the pass (nothing without a brush).
    void clearBackground();
    // The brush that paints the background before each pass (retained; null paints nothing).
    void setBackgroundBrush(CameraBackgroundBrush* clearBrush);
    CameraBackgroundBrush* getBackgroundBrush() const { return _clearBrush; }
    // False without a brush, else whether the brush can draw.
    bool isBrushValid();

    // Moves the camera into the scene's camera list (out of its previous scene's).
    void setScene(Scene* scene);

    void onEnter() override;
    void onExit() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    // Only constructs; create or an init makes the camera usable.
    Camera();

protected:
    ~Camera() override;
    // getFrustumVersion the long way: the view refreshed (unless held), the volume made again
    // when it is stale.
    uint64_t refreshFrustumVersion() const;
    // getDepthInView the long way: the view made from the node-to-world transform as it is now.
    float depthInFreshView(const Mat4& transform) const;
    static float depthIn(const Mat4& view, const Mat4& transform)
    {
        return -(view.m[2] * transform.m[12] + view.m[6] * transform.m[13] + view.m[10] * transform.m[14] +
                 view.m[14]);
    }

    Scene* _scene = nullptr; // not retained
    Mat4 _projection;
    mutable Mat4 _view;
    mutable Mat4 _viewInv;
    mutable Mat4 _viewProjection;
    Vec3 _up;
    Type _type = Type::PERSPECTIVE;
    float _fieldOfView = 0.0f;
    float _zoom[2] = {0.0f, 0.0f};
    float _aspectRatio = 0.0f;
    float _nearPlane = 0.0f;
    float _farPlane = 0.0f;
    mutable bool _viewProjectionDirty = true;
    bool _viewProjectionUpdated = false;
    unsigned int _cameraFlag = 1;
    mutable Frustum _frustum;
    mutable bool _frustumDirty = true;
    mutable uint64_t _frustumVersion;
    // Set by the scene while it visits its nodes for this camera: the view they are drawn with
    // was taken when the visit began, and culling uses that view without asking again.
    bool _viewHeld = false;
    std::int8_t _depth = -1;

    int _oldViewport[4] = {0, 0, 0, 0};
    experimental::Viewport _viewport;
    experimental::FrameBuffer* _fbo = nullptr; // retained
    CameraBackgroundBrush* _clearBrush = nullptr; // retained

    static Camera* _visitingCamera;
    static experimental::Viewport _defaultViewport;

    friend class EventDispatcher;
    friend class Scene;
};

} // namespace rook
