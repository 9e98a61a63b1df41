#include "rook/scene/menu/MenuItemLabel.h"

#include <new>

#include "rook/foundation/Log.h"
#include "rook/scene/actions/PropertyActions.h"
#include "rook/scene/label/LabelProtocol.h"

namespace rook {

namespace {

// How long the zoom in or out takes, in seconds, and how far the selected item grows.
constexpr float kZoomDuration = 0.1f;
constexpr float kZoomFactor = 1.2f;

} // namespace

const int MenuItemLabel::ZOOM_ACTION_TAG = -1061138430;

MenuItemLabel* MenuItemLabel::create(Node* label)
{
    return create(label, MenuCallback());
}

MenuItemLabel* MenuItemLabel::create(Node* label, const MenuCallback& callback)
{
    auto* item = new (std::nothrow) MenuItemLabel();
    if (!item)
        return nullptr;
    item->initWithLabel(label, callback);
    item->autorelease();
    return item;
}

bool MenuItemLabel::initWithLabel(Node* label, const MenuCallback& callback)
{
    MenuItem::initWithCallback(callback);
    _originalScale = 1.0f;
    _colorBackup = Color3B::WHITE;
    _disabledColor = Color3B(126, 126, 126);
    setLabel(label);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void MenuItemLabel::setLabel(Node* label)
{
    if (label == _label)
        return;
    if (label && label->getParent()) {
        RKLOGWARN("MenuItemLabel::setLabel: the label already has a parent; it is not set");
        return;
    }
    if (label) {
        label->setAnchorPoint(Vec2(0, 0));
        setContentSize(label->getContentSize());
        addChild(label);
    }
    if (_label)
        removeChild(_label, true);
    _label = label;
}

void MenuItemLabel::setString(const std::string& text)
{
    auto* protocol = dynamic_cast<LabelProtocol*>(_label);
    if (!protocol) {
        RKLOGWARN("MenuItemLabel::setString: the label does not take text");
        return;
    }
    protocol->setString(text);
    setContentSize(_label->getContentSize());
}

std::string MenuItemLabel::getString() const
{
    auto* protocol = dynamic_cast<const LabelProtocol*>(_label);
    return protocol ? protocol->getString() : std::string();
}

void MenuItemLabel::zoomTo(float scale)
{
    Action* zoom = ScaleTo::create(kZoomDuration, scale);
    zoom->setTag(ZOOM_ACTION_TAG);
    runAction(zoom);
}

void MenuItemLabel::activate()
{
    if (!_enabled)
        return;
    stopAllActions();
    setScale(_originalScale);
    MenuItem::activate();
}

void MenuItemLabel::selected()
{
    if (!_enabled)
        return;
    MenuItem::selected();
    // Selected again while zooming: the scale recorded at the first selection stays the
    // resting one.
    if (Action* zoom = getActionByTag(ZOOM_ACTION_TAG))
        stopAction(zoom);
    else
        _originalScale = getScale();
    zoomTo(_originalScale * kZoomFactor);
}

void MenuItemLabel::unselected()
{
    if (!_enabled)
        return;
    MenuItem::unselected();
    stopActionByTag(ZOOM_ACTION_TAG);
    zoomTo(_originalScale);
}

void MenuItemLabel::setEnabled(bool enabled)
{
    // The item is tinted (its label, through the cascading colour, with it), label or not.
    if (_enabled != enabled) {
        if (!enabled) {
            _colorBackup = getColor();
            setColor(_disabledColor);
        } else {
            setColor(_colorBackup);
        }
    }
    MenuItem::setEnabled(enabled);
}

} // namespace rook
