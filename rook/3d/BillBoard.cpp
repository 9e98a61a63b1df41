/*
 * Draws a sprite turned to whichever camera is visiting. Each visit first lets the node update its
 * model-view matrix, then rebuilds that matrix from the camera's axes, keeping the sprite's scale
 * and anchor position. The result goes on the director's matrix stack for the children and into
 * the draw command, so the turn has to be done before either is used.
 */
#include "rook/3d/BillBoard.h"

#include <new>

#include "rook/foundation/Director.h"
#include "rook/renderer/Renderer.h"
#include "rook/scene/Camera.h"

namespace rook {

namespace {

// Shared by the create functions: init returns false on failure, and the half-made billboard is
// then released and null returned.
template <typename Init>
BillBoard* make(BillBoard::Mode mode, Init init)
{
    auto* billboard = new (std::nothrow) BillBoard();
    if (billboard && init(billboard)) {
        billboard->setMode(mode);
        billboard->autorelease();
        return billboard;
    }
    if (billboard)
        billboard->release();
    return nullptr;
}

} // namespace

BillBoard::BillBoard() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

BillBoard* BillBoard::create(Mode mode)
{
    return make(mode, [](BillBoard* b) { return b->init(); });
}

BillBoard* BillBoard::create(const std::string& filename, Mode mode)
{
    return make(mode, [&filename](BillBoard* b) { return b->initWithFile(filename); });
}

BillBoard* BillBoard::create(const std::string& filename, const Rect& rect, Mode mode)
{
    return make(mode, [&filename, &rect](BillBoard* b) { return b->initWithFile(filename, rect); });
}

BillBoard* BillBoard::createWithTexture(Texture2D* texture, Mode mode)
{
    return make(mode, [texture](BillBoard* b) { return b->initWithTexture(texture); });
}

void BillBoard::setMode(Mode mode)
{
    _mode = mode;
    _modeDirty = true;
}

void BillBoard::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible)
        return;
    // A billboard this camera doesn't draw is still visited when it has children, as they may be
    // visible to it.
    if (!isVisitableByVisitingCamera() && _children.empty())
        return;
    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    calculateBillboardTransform();
    // The matrix depends on the camera as well as on the node, so it is reported as changed on
    // every visit, even when nothing in the scene graph moved.
    flags |= FLAGS_RENDER_AS_3D | FLAGS_TRANSFORM_DIRTY;
    _director->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    _director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, _modelViewTransform);
    visitChildrenAndDraw(renderer, flags);
    _director->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
}

void BillBoard::calculateBillboardTransform()
{
    const Camera* camera = Camera::getVisitingCamera();
    const Mat4 cameraWorld = camera ? camera->getNodeToWorldTransform() : Mat4::IDENTITY;
    Mat4 local = _modelViewTransform;
    // Moves the origin to the anchor point, so the sprite turns about its anchor; the opposite
    // translation at the end puts the corner back.
    local.translate(_anchorPointInPoints.x, _anchorPointInPoints.y, 0);

    Vec3 direction;
    switch (_mode) {
    case Mode::FaceCameraPoint:
        // From the camera to the anchor, so billboards in different places turn by different
        // amounts. FaceViewPlane gives them all one direction.
        direction.set(local.m[12] - cameraWorld.m[12], local.m[13] - cameraWorld.m[13], local.m[14] - cameraWorld.m[14]);
        break;
    case Mode::FaceViewPlane:
        cameraWorld.transformVector(Vec3(0, 0, -1), &direction);
        break;
    }
    _modeDirty = false;
    // A billboard at the camera's own position has no direction to normalise, so the camera's z
    // axis stands in.
    if (direction.length() < 2e-37f)
        direction.set(cameraWorld.m[8], cameraWorld.m[9], cameraWorld.m[10]);
    direction.normalize();

    Vec3 up;
    cameraWorld.transformVector(Vec3(0, 1, 0), &up);
    Vec3 x;
    // With an unrotated camera at the origin and the anchor at (0, 0, -10), direction is (0, 0,
    // -1) and up (0, 1, 0), giving x (1, 0, 0) and y (0, 1, 0): no turn.
    Vec3::cross(direction, up, &x);
    x.normalize();
    Vec3 y;
    Vec3::cross(x, direction, &y);
    y.normalize();

    // Column lengths are the scale along each axis; they are taken from the old matrix because the
    // new axes have unit length.
    const float kx = Vec3(local.m[0], local.m[1], local.m[2]).length();
    const float ky = Vec3(local.m[4], local.m[5], local.m[6]).length();
    const float kz = Vec3(local.m[8], local.m[9], local.m[10]).length();
    Mat4 billboard;
    // Stored column by column. The z column is the negated direction, which points the sprite's
    // front back at the camera.
    const float columns[12] = {x.x * kx, x.y * kx, x.z * kx, 0, y.x * ky, y.y * ky, y.z * ky, 0,
                               -direction.x * kz, -direction.y * kz, -direction.z * kz, 0};
    std::copy(columns, columns + 12, billboard.m);
    billboard.m[12] = local.m[12];
    billboard.m[13] = local.m[13];
    billboard.m[14] = local.m[14];
    billboard.m[15] = 1;
    billboard.translate(-_anchorPointInPoints.x, -_anchorPointInPoints.y, 0);
    _modelViewTransform = billboard;
    _mvTransform = billboard;
    _camWorldMat = cameraWorld;
}

void BillBoard::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    _trianglesCommand.init(0, _texture, getGLProgramState(), _blendFunc, getTriangles(), transform,
                           flags | FLAGS_RENDER_AS_3D);
    _trianglesCommand.setTransparent(true);
    _trianglesCommand.set3D(true);
    renderer->addCommand(&_trianglesCommand);
}

} // namespace rook
