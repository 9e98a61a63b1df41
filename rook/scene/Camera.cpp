/*
 * Gives a scene node the matrices, frustum, render target and viewport needed to draw a scene from
 * its position. The init methods and setters only store the lens and raise dirty flags; the view,
 * view-projection and frustum are brought up to date when asked for, by comparing the node's world
 * transform with the one last seen. Code that needs current values must therefore go through the
 * getters, not the cached members. A camera joins its scene's camera list on entering and leaves
 * it on exiting, and a change of depth or render target marks that list for reordering. Drawing is
 * bracketed by apply and restore.
 */
#include "rook/scene/Camera.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "rook/3d/AABB.h"
#include "rook/3d/CameraBackgroundBrush.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Macros.h"
#include "rook/foundation/Truncate.h"
#include "rook/foundation/math/Quaternion.h"
#include "rook/foundation/math/Vec4.h"
#include "rook/renderer/RenderCommand.h"
#include "rook/scene/Scene.h"

namespace rook {

Camera* Camera::_visitingCamera = nullptr;
// Used as it stands, in pixels, when a camera has no frame buffer; a camera's own _viewport holds
// fractions of its frame buffer's size instead.
experimental::Viewport Camera::_defaultViewport;

namespace {
// Shared by all cameras, so a number is never handed out twice: if one camera holds 1 and another
// 2, the next frustum rebuilt by either gets 3.
uint64_t s_frustumVersions = 0;

// The depth a 3D render command takes: its distance in front of the camera visiting its node;
// with none visiting it keeps the depth it had.
float depthInVisitingCamera(const Mat4& modelView, float currentDepth)
{
    const Camera* camera = Camera::getVisitingCamera();
    return camera ? camera->getDepthInView(modelView) : currentDepth;
}
} // namespace

// Render commands learn their depth from the cameras, which the renderer does not know.
Camera::Camera() : _frustumVersion(++s_frustumVersions) { RenderCommand::setDepthProvider(depthInVisitingCamera); }

Camera::~Camera()
{
    // Balances the retains taken in setFrameBufferObject and setBackgroundBrush.
    RK_SAFE_RELEASE_NULL(_fbo);
    RK_SAFE_RELEASE_NULL(_clearBrush);
}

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

Camera* Camera::createPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane)
{
    auto* camera = new (std::nothrow) Camera();
    if (camera == nullptr)
        return nullptr;
    camera->initPerspective(fieldOfView, aspectRatio, nearPlane, farPlane);
    camera->autorelease();
    return camera;
}

Camera* Camera::createOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane)
{
    auto* camera = new (std::nothrow) Camera();
    if (camera == nullptr)
        return nullptr;
    camera->initOrthographic(zoomX, zoomY, nearPlane, farPlane);
    camera->autorelease();
    return camera;
}

Camera* Camera::getDefaultCamera()
{
    Scene* scene = Director::getInstance()->getRunningScene();
    return scene ? scene->getDefaultCamera() : nullptr;
}

bool Camera::initDefault()
{
    Director* director = Director::getInstance();
    const Size& size = director->getWinSize();
    switch (director->getProjection()) {
    case Director::Projection::_2D:
        // The orthographic volume starts at x 0 and y 0, so with the node at the origin, world
        // coordinates match window points from the bottom-left corner.
        initOrthographic(size.width, size.height, -1024, 1024);
        setPosition3D(Vec3(0.0f, 0.0f, 0.0f));
        setRotation3D(Vec3(0.f, 0.f, 0.f));
        break;
    case Director::Projection::_3D: {
        const float zeye = director->getZEye();
        // The far plane lies half a window height behind the z = 0 plane. With zeye 500 and a
        // height of 600 it is at 800, which leaves 300 units of depth behind that plane.
        initPerspective(60, size.width / size.height, 10, zeye + size.height / 2.0f);
        const Vec3 eye(size.width / 2, size.height / 2.0f, zeye);
        const Vec3 center(size.width / 2, size.height / 2, 0.0f);
        const Vec3 up(0.0f, 1.0f, 0.0f);
        // The position has to be set before lookAt, which computes the direction from
        // getPosition3D.
        setPosition3D(eye);
        lookAt(center, up);
        break;
    }
    default:
        break;
    }
    return true;
}

bool Camera::initPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane)
{
    _fieldOfView = fieldOfView;
    _aspectRatio = aspectRatio;
    _nearPlane = nearPlane;
    _farPlane = farPlane;
    Mat4::createPerspective(_fieldOfView, _aspectRatio, _nearPlane, _farPlane, &_projection);
    _viewProjectionDirty = true;
    _frustumDirty = true;
    _type = Type::PERSPECTIVE;
    return true;
}

bool Camera::initOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane)
{
    _zoom[0] = zoomX;
    _zoom[1] = zoomY;
    _nearPlane = nearPlane;
    _farPlane = farPlane;
    Mat4::createOrthographicOffCenter(0, _zoom[0], 0, _zoom[1], _nearPlane, _farPlane, &_projection);
    _viewProjectionDirty = true;
    _frustumDirty = true;
    _type = Type::ORTHOGRAPHIC;
    return true;
}

// ---------------------------------------------------------------------------
// Matrices

const Mat4& Camera::getViewMatrix() const
{
    Mat4 viewInv(getNodeToWorldTransform());
    // A byte comparison is how a move is noticed, whichever ancestor caused it; the inversion is
    // paid for only when the transform differs. The members written here are caches, which is why
    // a const method may change them.
    if (std::memcmp(viewInv.m, _viewInv.m, sizeof(viewInv.m)) != 0) {
        _viewProjectionDirty = true;
        _frustumDirty = true;
        _viewInv = viewInv;
        _view = viewInv.getInversed();
    }
    return _view;
}

const Mat4& Camera::getViewProjectionMatrix() const
{
    // Called for its side effect: it raises _viewProjectionDirty if the camera has moved, so it
    // must come before the test below.
    getViewMatrix();
    if (_viewProjectionDirty) {
        _viewProjectionDirty = false;
        Mat4::multiply(_projection, _view, &_viewProjection);
    }
    return _viewProjection;
}

void Camera::setAdditionalProjection(const Mat4& mat)
{
    // Multiplied on the left, so mat acts on the result of the existing projection. Calls
    // accumulate until initPerspective or initOrthographic builds a new projection.
    _projection = mat * _projection;
    _viewProjectionDirty = true;
    // A new lens changes what is visible as much as a move does.
    _frustumDirty = true;
    getViewProjectionMatrix();
}

void Camera::lookAt(const Vec3& lookAtPos, const Vec3& up)
{
    Vec3 upv = up;
    upv.normalize();
    Vec3 zaxis;
    // The z axis points from the target back to the camera, because a camera looks along its
    // negative z. From (0, 0, 10) towards the origin with up (0, 1, 0), the axes come out as x (1,
    // 0, 0), y (0, 1, 0) and z (0, 0, 1), which is no rotation. The target must differ from the
    // position, and up must not be parallel to the view direction, or there is no x axis to
    // derive.
    Vec3::subtract(getPosition3D(), lookAtPos, &zaxis);
    zaxis.normalize();

    Vec3 xaxis;
    Vec3::cross(upv, zaxis, &xaxis);
    xaxis.normalize();

    Vec3 yaxis;
    Vec3::cross(zaxis, xaxis, &yaxis);
    yaxis.normalize();

    Mat4 rotation;
    // Each axis fills one column of the column-major matrix.
    rotation.m[0] = xaxis.x;
    rotation.m[1] = xaxis.y;
    rotation.m[2] = xaxis.z;
    rotation.m[3] = 0;
    rotation.m[4] = yaxis.x;
    rotation.m[5] = yaxis.y;
    rotation.m[6] = yaxis.z;
    rotation.m[7] = 0;
    rotation.m[8] = zaxis.x;
    rotation.m[9] = zaxis.y;
    rotation.m[10] = zaxis.z;
    rotation.m[11] = 0;

    Quaternion quaternion;
    Quaternion::createFromRotationMatrix(rotation, &quaternion);
    quaternion.normalize();
    setRotationQuat(quaternion);
}

// ---------------------------------------------------------------------------
// Projections between screen and world

Vec2 Camera::project(const Vec3& src) const
{
    Vec2 screenPos;
    const Size& viewport = Director::getInstance()->getWinSize();
    Vec4 clipPos;
    getViewProjectionMatrix().transformVector(Vec4(src.x, src.y, src.z, 1.0f), &clipPos);
    const float ndcX = clipPos.x / clipPos.w;
    const float ndcY = clipPos.y / clipPos.w;
    screenPos.x = (ndcX + 1.0f) * 0.5f * viewport.width;
    // Flips y, since screen coordinates here run down from the top: ndcY 1 gives 0 and ndcY -1
    // gives the full height. projectGL leaves out the flip and counts from the bottom.
    screenPos.y = (1.0f - (ndcY + 1.0f) * 0.5f) * viewport.height;
    return screenPos;
}

Vec2 Camera::projectGL(const Vec3& src) const
{
    Vec2 screenPos;
    const Size& viewport = Director::getInstance()->getWinSize();
    Vec4 clipPos;
    getViewProjectionMatrix().transformVector(Vec4(src.x, src.y, src.z, 1.0f), &clipPos);
    const float ndcX = clipPos.x / clipPos.w;
    const float ndcY = clipPos.y / clipPos.w;
    screenPos.x = (ndcX + 1.0f) * 0.5f * viewport.width;
    screenPos.y = (ndcY + 1.0f) * 0.5f * viewport.height;
    return screenPos;
}

Vec3 Camera::unproject(const Vec3& src) const
{
    Vec3 dst;
    unproject(Director::getInstance()->getWinSize(), &src, &dst);
    return dst;
}

Vec3 Camera::unprojectGL(const Vec3& src) const
{
    Vec3 dst;
    unprojectGL(Director::getInstance()->getWinSize(), &src, &dst);
    return dst;
}

namespace {

void unprojectScreen(const Mat4& viewProjection, const Vec4& screen, Vec3* dst)
{
    // Maps the 0..1 range of each coordinate to -1..1. The caller's z is thus a depth between the
    // clip planes, 0 giving -1 and 1 giving 1, not a world distance.
    const Vec4 ndc(screen.x * 2.0f - 1.0f, screen.y * 2.0f - 1.0f, screen.z * 2.0f - 1.0f, 1.0f);
    Vec4 s;
    viewProjection.getInversed().transformVector(ndc, &s);
    // Dividing by w undoes the perspective; a w of zero leaves the coordinates undivided.
    if (s.w != 0.0f) {
        s.x /= s.w;
        s.y /= s.w;
        s.z /= s.w;
    }
    dst->set(s.x, s.y, s.z);
}

} // namespace

void Camera::unproject(const Size& viewport, const Vec3* src, Vec3* dst) const
{
    // Measures y from the bottom: in a viewport 600 high, y 150 becomes 0.75.
    const Vec4 screen(src->x / viewport.width, (viewport.height - src->y) / viewport.height, src->z, 1.0f);
    unprojectScreen(getViewProjectionMatrix(), screen, dst);
}

void Camera::unprojectGL(const Size& viewport, const Vec3* src, Vec3* dst) const
{
    const Vec4 screen(src->x / viewport.width, src->y / viewport.height, src->z, 1.0f);
    unprojectScreen(getViewProjectionMatrix(), screen, dst);
}

bool Camera::isVisibleInFrustum(const AABB* aabb) const
{
    if (!aabb)
        return false;
    // Called to bring _frustum up to date before the test; the number itself is not needed here.
    getFrustumVersion();
    return !_frustum.isOutOfFrustum(*aabb);
}

uint64_t Camera::refreshFrustumVersion() const
{
    // Refreshes the view first, which marks the frustum stale when the camera has moved; while
    // a scene visits its nodes for this camera, the view taken when the visit began holds.
    if (!_viewHeld)
        getViewProjectionMatrix();
    // Tested even while the view is held, so a changed projection still leads to a rebuild.
    if (_frustumDirty) {
        _frustum.initFrustum(this);
        _frustumDirty = false;
        // A caller that kept the earlier number can tell by comparing that the frustum has changed
        // since.
        _frustumVersion = ++s_frustumVersions;
    }
    return _frustumVersion;
}

float Camera::depthInFreshView(const Mat4& transform) const
{
    // Inverts the current world transform on every call, leaving the cached view and its dirty
    // flags untouched.
    const Mat4 camWorldMat = getNodeToWorldTransform();
    return depthIn(camWorldMat.getInversed(), transform);
}

// ---------------------------------------------------------------------------
// Order and scene membership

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
    // The target outweighs the depth: a depth spans -128..127, so the 256 numbers of one target
    // never overlap those of the next. Frame buffer 2 with depth -1 gives 511, while a camera
    // without a frame buffer and with depth 0 gives 32512.
    const int target = _fbo ? static_cast<int>(_fbo->getFID()) : 127;
    return target * 256 + static_cast<int>(_depth);
}

void Camera::setFrameBufferObject(experimental::FrameBuffer* fb)
{
    // Retaining before releasing keeps the object alive when the same frame buffer is set again
    // and this camera holds its last reference.
    RK_SAFE_RETAIN(fb);
    RK_SAFE_RELEASE(_fbo);
    _fbo = fb;
    if (_scene)
        _scene->setCameraOrderDirty();
}

void Camera::setScene(Scene* scene)
{
    if (_scene == scene)
        return;
    if (_scene) {
        auto& cameras = _scene->_cameras;
        auto it = std::find(cameras.begin(), cameras.end(), this);
        // Erasing keeps the remaining cameras in order, so the old scene is not marked for
        // sorting.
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

void Camera::apply()
{
    _viewProjectionUpdated = _transformUpdated;
    applyFrameBufferObject();
    applyViewport();
}

void Camera::applyFrameBufferObject()
{
    if (_fbo)
        _fbo->applyFBO();
}

void Camera::applyViewport()
{
    // There is room for one saved viewport, so each apply needs its restore before the next apply
    // on this camera.
    glGetIntegerv(GL_VIEWPORT, _oldViewport);
    if (_fbo == nullptr) {
        glViewport(truncateToInt(_defaultViewport._left), truncateToInt(_defaultViewport._bottom),
                   truncateToInt(_defaultViewport._width), truncateToInt(_defaultViewport._height));
    } else {
        const float w = static_cast<float>(_fbo->getWidth());
        const float h = static_cast<float>(_fbo->getHeight());
        // Scales the fractions by the frame buffer's size: a _width of 0.5 on a 512 pixel wide
        // buffer gives 256.
        glViewport(truncateToInt(_viewport._left * w), truncateToInt(_viewport._bottom * h),
                   truncateToInt(_viewport._width * w), truncateToInt(_viewport._height * h));
    }
}

void Camera::restore()
{
    restoreFrameBufferObject();
    restoreViewport();
}

void Camera::restoreFrameBufferObject()
{
    if (_fbo)
        _fbo->restoreFBO();
}

void Camera::restoreViewport()
{
    glViewport(_oldViewport[0], _oldViewport[1], _oldViewport[2], _oldViewport[3]);
}

void Camera::setBackgroundBrush(CameraBackgroundBrush* clearBrush)
{
    RK_SAFE_RETAIN(clearBrush);
    RK_SAFE_RELEASE(_clearBrush);
    _clearBrush = clearBrush;
}

bool Camera::isBrushValid() { return _clearBrush != nullptr && _clearBrush->isValid(); }

void Camera::clearBackground()
{
    // Without a brush nothing is cleared, and the camera draws over what the target already holds.
    if (_clearBrush)
        _clearBrush->drawBackground(this);
}

void Camera::onEnter()
{
    // A camera already given a scene through setScene keeps it.
    if (_scene == nullptr) {
        if (Scene* scene = getScene())
            setScene(scene);
    }
    Node::onEnter();
}

void Camera::onExit()
{
    // Takes the camera off the scene's list and clears _scene, which lets the next onEnter
    // register it again, possibly with another scene.
    setScene(nullptr);
    Node::onExit();
}

void Camera::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // Copied before Node::visit runs, so it records whether the transform had changed on entry to
    // the visit.
    _viewProjectionUpdated = _transformUpdated;
    Node::visit(renderer, parentTransform, parentFlags);
}

} // namespace rook
