/*
 * Places and draws a bone's sprite in the armature's space. setSkinPose turns a pose into the
 * skin's own matrix, and updateArmatureTransform joins that matrix with the bone's and stores the
 * result as the node transform. updateTransform then computes the quad's corners from it and draw
 * submits them, so the corners must be brought up to date before drawing. The world transforms
 * start from the armature's, because the node transform already contains the bone's.
 */
#include "rook/editor-support/armature/Skin.h"

#include <new>

#include "rook/editor-support/armature/Armature.h"
#include "rook/editor-support/armature/Bone.h"
#include "rook/foundation/AffineTransform.h"
#include "rook/foundation/Director.h"
#include "rook/renderer/Renderer.h"
#include "rook/scene/SpriteFrameCache.h"

namespace rookstudio {

namespace {
constexpr float kRadiansToDegrees = 57.29578f;

template <class Init>
Skin* makeSkin(Init init)
{
    auto* skin = new (std::nothrow) Skin();
    if (skin == nullptr)
        return nullptr;
    if (!init(skin)) {
        // The skin has not been autoreleased yet, so a failed initialisation has to delete it
        // here.
        delete skin;
        return nullptr;
    }
    skin->autorelease();
    return skin;
}
} // namespace

Skin* Skin::create()
{
    return makeSkin([](Skin* skin) { return skin->init(); });
}

Skin* Skin::create(const std::string& fileName)
{
    return makeSkin([&](Skin* skin) { return skin->initWithFile(fileName); });
}

Skin* Skin::createWithSpriteFrameName(const std::string& frameName)
{
    return makeSkin([&](Skin* skin) { return skin->initWithSpriteFrameName(frameName); });
}

bool Skin::initWithSpriteFrameName(const std::string& frameName)
{
    rook::SpriteFrame* frame = rook::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    const bool done = frame != nullptr && initWithSpriteFrame(frame);
    _displayName = frameName;
    return done;
}

bool Skin::initWithFile(const std::string& fileName)
{
    const bool done = Sprite::initWithFile(fileName);
    _displayName = fileName;
    return done;
}

void Skin::setSkinPose(const BaseData* pose)
{
    _skinPose.copy(pose);
    setScaleX(pose->scaleX);
    setScaleY(pose->scaleY);
    setRotationSkewX(pose->skewX * kRadiansToDegrees);
    // Only skewY changes sign: a positive skewX turns the y axis clockwise, towards (sin, cos),
    // while a positive skewY turns the x axis counter-clockwise, towards (cos, sin).
    setRotationSkewY(pose->skewY * -kRadiansToDegrees);
    setPosition(pose->x, pose->y);
    // Captured before updateArmatureTransform overwrites the node transform with the combined one;
    // later updates combine this copy with the bone's current transform.
    _skinTransform = getNodeToParentTransform();
    updateArmatureTransform();
}

void Skin::setBone(Bone* bone)
{
    _bone = bone;
    // A null bone, or one without an armature, leaves the previous armature in place.
    if (bone != nullptr && bone->getArmature() != nullptr)
        _armature = bone->getArmature();
}

void Skin::updateArmatureTransform()
{
    const rook::Mat4 transform =
        _bone != nullptr ? rook::TransformConcat(_bone->getNodeToArmatureTransform(), _skinTransform) : _skinTransform;
    setNodeToParentTransform(transform);
    _inverseDirty = true;
}

void Skin::updateTransform()
{
    if (!_visible) {
        _quad.bl.vertices = _quad.br.vertices = _quad.tl.vertices = _quad.tr.vertices = rook::Vec3(0, 0, 0);
        return;
    }
    const rook::Mat4& t = getNodeToParentTransform();
    float x1 = _offsetPosition.x, y1 = _offsetPosition.y;
    float x2 = x1 + _rect.size.width, y2 = y1 + _rect.size.height;
    // Swapping the ends mirrors the quad: with x from 0 to 10, the bottom left corner is placed at
    // 10 and the bottom right at 0.
    if (_flippedX)
        std::swap(x1, x2);
    if (_flippedY)
        std::swap(y1, y2);
    const float* m = t.m;
    auto place = [&](float x, float y) {
        return rook::Vec3(x * m[0] + y * m[4] + m[12], x * m[1] + y * m[5] + m[13], _positionZ);
    };
    _quad.bl.vertices = place(x1, y1);
    _quad.br.vertices = place(x2, y1);
    _quad.tl.vertices = place(x1, y2);
    _quad.tr.vertices = place(x2, y2);
}

void Skin::draw(rook::Renderer* renderer, const rook::Mat4&, uint32_t flags)
{
    if (_texture == nullptr)
        return;
    const rook::Mat4& modelView = _director->getMatrix(rook::MatrixStackType::MATRIX_STACK_MODELVIEW);
    // The corners are already in the armature's space, so the model-view matrix on the stack is
    // used and the transform argument is ignored.
    _quadCommand.init(_globalZOrder, _texture, _glProgramState, _blendFunc, &_quad, 1, modelView, flags);
    renderer->addCommand(&_quadCommand);
}

rook::Mat4 Skin::getNodeToWorldTransform() const
{
    if (_armature == nullptr)
        return Sprite::getNodeToWorldTransform();
    return rook::TransformConcat(_armature->getNodeToWorldTransform(), _transform);
}

rook::Mat4 Skin::getNodeToWorldTransformAR() const
{
    rook::Mat4 displayTransform = _transform;
    const rook::Vec2 anchor = rook::PointApplyTransform(_anchorPointInPoints, displayTransform);
    // Only the translation moves to the anchor; rotation, skew and scale stay as they are.
    displayTransform.m[12] = anchor.x;
    displayTransform.m[13] = anchor.y;
    if (_armature == nullptr)
        return displayTransform;
    return rook::TransformConcat(_armature->getNodeToWorldTransform(), displayTransform);
}

} // namespace rookstudio
