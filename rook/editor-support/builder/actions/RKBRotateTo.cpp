#include "rook/editor-support/builder/actions/RKBRotateTo.h"

#include "rook/scene/Node.h"
#include "rook/scene/actions/ActionCreate.h"

namespace rookbuilder {

bool RKBRotateAction::initWithDuration(float duration, float angle)
{
    _destinationAngle = angle;
    return ActionInterval::initWithDuration(duration);
}

void RKBRotateAction::startWithTarget(rook::Node* target)
{
    ActionInterval::startWithTarget(target);
    _startAngle = angleOf(target);
    _angleDelta = _destinationAngle - _startAngle;
}

void RKBRotateAction::update(float time)
{
    if (_target)
        setAngleOf(_target, _startAngle + _angleDelta * time);
}

RKBRotateTo* RKBRotateTo::create(float duration, float angle)
{
    return rook::createAutoreleased<RKBRotateTo>(
        [&](RKBRotateTo* a) { return a->initWithDuration(duration, angle); });
}
float RKBRotateTo::angleOf(const rook::Node* node) const
{
    return node->getRotation();
}
void RKBRotateTo::setAngleOf(rook::Node* node, float angle) const
{
    node->setRotation(angle);
}

RKBRotateXTo* RKBRotateXTo::create(float duration, float angle)
{
    return rook::createAutoreleased<RKBRotateXTo>(
        [&](RKBRotateXTo* a) { return a->initWithDuration(duration, angle); });
}
float RKBRotateXTo::angleOf(const rook::Node* node) const
{
    return node->getRotationSkewX();
}
void RKBRotateXTo::setAngleOf(rook::Node* node, float angle) const
{
    node->setRotationSkewX(angle);
}

RKBRotateYTo* RKBRotateYTo::create(float duration, float angle)
{
    return rook::createAutoreleased<RKBRotateYTo>(
        [&](RKBRotateYTo* a) { return a->initWithDuration(duration, angle); });
}
float RKBRotateYTo::angleOf(const rook::Node* node) const
{
    return node->getRotationSkewY();
}
void RKBRotateYTo::setAngleOf(rook::Node* node, float angle) const
{
    node->setRotationSkewY(angle);
}

} // namespace rookbuilder
