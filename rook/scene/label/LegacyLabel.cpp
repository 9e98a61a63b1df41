/*
 * Owns the inner label that does the drawing, forwards text and blending to it, and copies its
 * size back whenever the size is asked for or the node is visited.
 */
#include "rook/scene/label/LegacyLabel.h"

#include "rook/foundation/Macros.h"
#include "rook/scene/label/Label.h"

namespace rook {

LegacyLabel::LegacyLabel()
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    _label = Label::create();
    if (_label) {
        // This reference is separate from the one held as a child, so _label stays valid until the
        // destructor releases it, even if the child is removed.
        _label->retain();
        _label->setAnchorPoint(Vec2::ZERO);
        addChild(_label);
    }
}

LegacyLabel::~LegacyLabel() { RK_SAFE_RELEASE(_label); }

void LegacyLabel::setString(const std::string& text)
{
    if (_label)
        _label->setString(text);
}

const std::string& LegacyLabel::getString() const
{
    static const std::string kNone;
    return _label ? _label->getString() : kNone;
}

void LegacyLabel::setBlendFunc(const BlendFunc& blendFunc)
{
    if (_label)
        _label->setBlendFunc(blendFunc);
}

const BlendFunc& LegacyLabel::getBlendFunc() const
{
    static const BlendFunc kDefault = BlendFunc::ALPHA_PREMULTIPLIED;
    return _label ? _label->getBlendFunc() : kDefault;
}

const Size& LegacyLabel::getContentSize() const
{
    if (_label) {
        const Size& size = _label->getContentSize();
        // The size is pulled on demand and stored only when it differs, which avoids needless
        // Node::setContentSize() calls.
        if (!size.equals(_contentSize))
            const_cast<LegacyLabel*>(this)->Node::setContentSize(size);
    }
    return _contentSize;
}

void LegacyLabel::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // Called for its side effect: the node's size is current before Node::visit() runs.
    getContentSize();
    Node::visit(renderer, parentTransform, parentFlags);
}

} // namespace rook
