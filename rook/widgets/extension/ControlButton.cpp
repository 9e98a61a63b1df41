/*
 * Draws a button whose title, title colour, label and background can differ by state, and turns
 * touches into control events. The setters fill one table per property, keyed by the state's
 * number; needsLayout takes the entries for the current state, falling back to NORMAL, makes them
 * the current label and background, sizes the button around them and shows them. The nodes of all
 * states stay attached as children, and just the current pair is visible. The touch handlers
 * change the pushed and highlighted flags, and setHighlighted in turn changes the state, lays out
 * again and runs the zoom.
 */
#include "rook/widgets/extension/ControlButton.h"

#include <new>

#include "rook/foundation/MakeAutoreleased.h"
#include "rook/foundation/Touch.h"
#include "rook/scene/actions/PropertyActions.h"
#include "rook/scene/label/Label.h"
#include "rook/scene/label/LabelProtocol.h"
#include "rook/widgets/Scale9Sprite.h"
#include "rook/widgets/extension/ControlUtils.h"

namespace rook {
namespace extension {

namespace {

Label* systemLabel(const std::string& text, const std::string& font, float size)
{
    return Label::createWithSystemFont(text, font, size, Size::ZERO, TextHAlignment::LEFT, TextVAlignment::TOP);
}

} // namespace

ControlButton::ControlButton()
{
    _titleDispatchTable.max_load_factor(1.0f);
    _titleColorDispatchTable.max_load_factor(1.0f);
    _titleLabelDispatchTable.max_load_factor(1.0f);
    _backgroundSpriteDispatchTable.max_load_factor(1.0f);
}

ControlButton::~ControlButton()
{
    // The label and background in use are retained twice, once as the current ones and once by
    // their table, so both references are given back.
    RK_SAFE_RELEASE(_titleLabel);
    RK_SAFE_RELEASE(_backgroundSprite);
    for (auto& entry : _titleLabelDispatchTable)
        entry.second->release();
    for (auto& entry : _backgroundSpriteDispatchTable)
        entry.second->release();
}

ControlButton* ControlButton::create()
{
    return makeAutoreleased(new (std::nothrow) ControlButton(), [](ControlButton* b) { return b->init(); });
}

ControlButton* ControlButton::create(Node* label, ui::Scale9Sprite* backgroundSprite)
{
    return create(label, backgroundSprite, true);
}

ControlButton* ControlButton::create(Node* label, ui::Scale9Sprite* backgroundSprite, bool adjustBackGroundSize)
{
    return autoreleasedAfter(new (std::nothrow) ControlButton(), [&](ControlButton* b) {
        b->initWithLabelAndBackgroundSprite(label, backgroundSprite, adjustBackGroundSize);
    });
}

ControlButton* ControlButton::create(const std::string& title, const std::string& fontName, float fontSize)
{
    return autoreleasedAfter(new (std::nothrow) ControlButton(), [&](ControlButton* b) {
        b->initWithTitleAndFontNameAndFontSize(title, fontName, fontSize);
    });
}

ControlButton* ControlButton::create(ui::Scale9Sprite* backgroundSprite)
{
    return autoreleasedAfter(new (std::nothrow) ControlButton(),
                             [&](ControlButton* b) { b->initWithBackgroundSprite(backgroundSprite); });
}

bool ControlButton::init()
{
    return initWithLabelAndBackgroundSprite(systemLabel("", "Helvetica", 12), ui::Scale9Sprite::create(), true);
}

bool ControlButton::initWithTitleAndFontNameAndFontSize(const std::string& title, const std::string& fontName,
                                                        float fontSize)
{
    return initWithLabelAndBackgroundSprite(systemLabel(title, fontName, fontSize), ui::Scale9Sprite::create(),
                                            true);
}

bool ControlButton::initWithBackgroundSprite(ui::Scale9Sprite* sprite)
{
    // Adjusting is off here, so the background keeps its own preferred size and does not shrink to
    // the empty title.
    return initWithLabelAndBackgroundSprite(systemLabel("", "Arial", 30), sprite, false);
}

bool ControlButton::initWithLabelAndBackgroundSprite(Node* label, ui::Scale9Sprite* backgroundSprite,
                                                     bool adjustBackGroundSize)
{
    if (!Control::init())
        return false;
    _isPushed = false;
    // Until this is set, needsLayout returns at once. Control::init above already calls the
    // virtual flag setters, which would otherwise lay out a button that has no label or
    // background.
    _parentInited = true;
    setPreferredSize(Size::ZERO);
    // This has to come after setPreferredSize, because a zero size switches adjusting on and would
    // override the caller's choice.
    _doesAdjustBackgroundImage = adjustBackGroundSize;
    needsLayout();
    _zoomOnTouchDown = true;
    _scaleRatio = 1.1f;

    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setTitleLabel(label);
    setBackgroundSprite(backgroundSprite);

    // The tables are still empty and the label has not been added yet, so white does not reach it
    // and its own colour can be read below as the NORMAL title colour.
    setColor(Color3B(255, 255, 255));
    setOpacity(255);
    setOpacityModifyRGB(true);

    // Any node may serve as label. One without LabelProtocol, or a null one, gives an empty title,
    // and so no title entry for NORMAL.
    auto* text = dynamic_cast<LabelProtocol*>(label);
    setTitleForState(text ? text->getString() : std::string(), State::NORMAL);
    setTitleColorForState(label ? label->getColor() : Color3B(255, 255, 255), State::NORMAL);
    setTitleLabelForState(label, State::NORMAL);
    setBackgroundSpriteForState(backgroundSprite, State::NORMAL);

    setLabelAnchorPoint(Vec2(0.5f, 0.5f));
    needsLayout();
    return true;
}

// ---- colour and opacity reach every state's label and background ----

void ControlButton::forEachStateNode(const std::function<void(Node*)>& apply)
{
    // Hidden states are included, so a later switch of state shows nodes that already have the
    // right values. The setters never store a null node, so the entries can be used unchecked.
    for (auto& entry : _backgroundSpriteDispatchTable)
        apply(entry.second);
    for (auto& entry : _titleLabelDispatchTable)
        apply(entry.second);
}

void ControlButton::setOpacity(uint8_t opacity)
{
    Control::setOpacity(opacity);
    forEachStateNode([opacity](Node* node) { node->setOpacity(opacity); });
}

void ControlButton::updateDisplayedOpacity(uint8_t parentOpacity)
{
    Control::updateDisplayedOpacity(parentOpacity);
    forEachStateNode([parentOpacity](Node* node) { node->updateDisplayedOpacity(parentOpacity); });
}

void ControlButton::setColor(const Color3B& color)
{
    Control::setColor(color);
    // For the label in use this holds until the next needsLayout, which gives it the title colour
    // of the state again.
    forEachStateNode([&color](Node* node) { node->setColor(color); });
}

void ControlButton::updateDisplayedColor(const Color3B& parentColor)
{
    Control::updateDisplayedColor(parentColor);
    forEachStateNode([&parentColor](Node* node) { node->updateDisplayedColor(parentColor); });
}

// ---- flags ----

void ControlButton::setEnabled(bool enabled)
{
    Control::setEnabled(enabled);
    needsLayout();
}

void ControlButton::setSelected(bool selected)
{
    Control::setSelected(selected);
    needsLayout();
}

void ControlButton::setHighlighted(bool highlighted)
{
    // The state must change before the base call, which ends in needsLayout and would otherwise
    // lay out the old state.
    _state = highlighted ? State::HIGHLIGHTED : State::NORMAL;
    Control::setHighlighted(highlighted);
    // A zoom still running from the last change would pull the scale towards another value than
    // the new one.
    if (getActionByTag(kZoomActionTag))
        stopActionByTag(kZoomActionTag);
    needsLayout();
    if (_zoomOnTouchDown) {
        // The zoom goes to an absolute scale: 1.1 by default while highlighted, and back to 1,
        // whatever scale the button had before. A disabled or selected button is not enlarged.
        const float scale = (isHighlighted() && isEnabled() && !isSelected()) ? _scaleRatio : 1.0f;
        Action* zoom = ScaleTo::create(0.05f, scale);
        zoom->setTag(kZoomActionTag);
        runAction(zoom);
    }
}

// ---- per-state tables ----

template <class T>
T* ControlButton::lookUp(const std::unordered_map<int, T*>& table, State state)
{
    // The state's own entry wins, then NORMAL's, then null. With entries for NORMAL (1) and
    // HIGHLIGHTED (2), asking for DISABLED (4) gives the one under 1.
    auto it = table.find(static_cast<int>(state));
    if (it != table.end() && it->second)
        return it->second;
    it = table.find(static_cast<int>(State::NORMAL));
    return it != table.end() ? it->second : nullptr;
}

void ControlButton::layoutIfCurrent(State state)
{
    // A change for another state is just stored and shows once that state is laid out. This goes
    // for NORMAL too: while the button is HIGHLIGHTED and borrows NORMAL's title, a new NORMAL
    // title appears with the next layout.
    if (state == getState())
        needsLayout();
}

std::string ControlButton::getTitleForState(State state) const
{
    auto it = _titleDispatchTable.find(static_cast<int>(state));
    if (it != _titleDispatchTable.end())
        return it->second;
    it = _titleDispatchTable.find(static_cast<int>(State::NORMAL));
    return it != _titleDispatchTable.end() ? it->second : std::string();
}

void ControlButton::setTitleForState(const std::string& title, State state)
{
    // An empty title means no entry, so the state goes back to using NORMAL's title.
    _titleDispatchTable.erase(static_cast<int>(state));
    if (!title.empty())
        _titleDispatchTable[static_cast<int>(state)] = title;
    layoutIfCurrent(state);
}

Color3B ControlButton::getTitleColorForState(State state) const
{
    auto it = _titleColorDispatchTable.find(static_cast<int>(state));
    if (it != _titleColorDispatchTable.end())
        return it->second;
    it = _titleColorDispatchTable.find(static_cast<int>(State::NORMAL));
    return it != _titleColorDispatchTable.end() ? it->second : Color3B(255, 255, 255);
}

void ControlButton::setTitleColorForState(const Color3B& color, State state)
{
    // Unlike a title, a colour has no empty value: once set, a state keeps its own and no longer
    // follows NORMAL.
    _titleColorDispatchTable[static_cast<int>(state)] = color;
    layoutIfCurrent(state);
}

Node* ControlButton::getTitleLabelForState(State state) const
{
    return lookUp(_titleLabelDispatchTable, state);
}

void ControlButton::setTitleLabelForState(Node* label, State state)
{
    RK_SAFE_RETAIN(label); // the new label may be the one it replaces
    auto it = _titleLabelDispatchTable.find(static_cast<int>(state));
    if (it != _titleLabelDispatchTable.end()) {
        // The table's reference keeps the old label alive while it is detached. If it is also the
        // current label, _titleLabel has a reference of its own until a layout replaces it.
        Node* previous = it->second;
        _titleLabelDispatchTable.erase(it);
        removeChild(previous, true);
        previous->release();
    }
    // A null label just clears the entry, and the state falls back to NORMAL's label.
    if (label) {
        _titleLabelDispatchTable[static_cast<int>(state)] = label;
        // A new label stays hidden until needsLayout picks it, or the labels of several states
        // would show at once.
        label->setVisible(false);
        label->setAnchorPoint(Vec2(0.5f, 0.5f));
        addChild(label, 1);
    }
    layoutIfCurrent(state);
}

void ControlButton::setTitleTTFForState(const std::string& fontName, State state)
{
    // The label is built anew at size 12, so a size set earlier is lost: set the font first, then
    // the size. Its text may come from NORMAL's title.
    setTitleLabelForState(systemLabel(getTitleForState(state), fontName, 12), state);
}

std::string ControlButton::getTitleTTFForState(State state) const
{
    auto* label = dynamic_cast<Label*>(getTitleLabelForState(state));
    return label ? label->getSystemFontName() : std::string();
}

void ControlButton::setTitleTTFSizeForState(float size, State state)
{
    // The label is changed in place and may be NORMAL's if the state has none of its own, in which
    // case the states sharing it change too. No layout is run here, so the button's size follows
    // with the next one.
    if (auto* label = dynamic_cast<Label*>(getTitleLabelForState(state)))
        label->setSystemFontSize(size);
}

float ControlButton::getTitleTTFSizeForState(State state) const
{
    auto* label = dynamic_cast<Label*>(getTitleLabelForState(state));
    return label ? label->getSystemFontSize() : 0.0f;
}

void ControlButton::setTitleBMFontForState(const std::string& fntFile, State state)
{
    // As with the system font, a new label replaces the state's old one, starting with the title
    // that applies to the state.
    setTitleLabelForState(Label::createWithBMFont(fntFile, getTitleForState(state), TextHAlignment::LEFT, 0,
                                                  Vec2::ZERO),
                          state);
}

std::string ControlButton::getTitleBMFontForState(State state) const
{
    auto* label = dynamic_cast<Label*>(getTitleLabelForState(state));
    return label ? label->getBMFontFilePath() : std::string();
}

ui::Scale9Sprite* ControlButton::getBackgroundSpriteForState(State state) const
{
    return lookUp(_backgroundSpriteDispatchTable, state);
}

void ControlButton::setBackgroundSpriteForState(ui::Scale9Sprite* sprite, State state)
{
    const Size preferred = _preferredSize;
    RK_SAFE_RETAIN(sprite);
    auto it = _backgroundSpriteDispatchTable.find(static_cast<int>(state));
    if (it != _backgroundSpriteDispatchTable.end()) {
        ui::Scale9Sprite* previous = it->second;
        _backgroundSpriteDispatchTable.erase(it);
        removeChild(previous, true);
        previous->release();
    }
    if (sprite) {
        _backgroundSpriteDispatchTable[static_cast<int>(state)] = sprite;
        sprite->setVisible(false);
        sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
        addChild(sprite);
        // Without a preferred size the sprite keeps its own. With 100x40 it is set to 101x41 and
        // then to 100x40.
        if (!preferred.equals(Size::ZERO)) {
            // A size change in between makes the sprite lay itself out again.
            sprite->setPreferredSize(Size(preferred.width + 1, preferred.height + 1));
            sprite->setPreferredSize(preferred);
        }
    }
    layoutIfCurrent(state);
}

void ControlButton::setBackgroundSpriteFrameForState(SpriteFrame* spriteFrame, State state)
{
    setBackgroundSpriteForState(ui::Scale9Sprite::createWithSpriteFrame(spriteFrame), state);
}

// ---- other settings ----

void ControlButton::setTitleLabel(Node* label)
{
    // Retaining comes first because needsLayout often passes in the label that is already current;
    // releasing it first could destroy it.
    RK_SAFE_RETAIN(label);
    RK_SAFE_RELEASE(_titleLabel);
    _titleLabel = label;
}

void ControlButton::setBackgroundSprite(ui::Scale9Sprite* sprite)
{
    RK_SAFE_RETAIN(sprite);
    RK_SAFE_RELEASE(_backgroundSprite);
    _backgroundSprite = sprite;
}

void ControlButton::setPreferredSize(const Size& size)
{
    // Zero in both directions means that the background follows the title. A size such as 120x0
    // counts as fixed, and needsLayout fills in the missing side.
    if (size.width == 0 && size.height == 0) {
        _doesAdjustBackgroundImage = true;
    } else {
        _doesAdjustBackgroundImage = false;
        for (auto& entry : _backgroundSpriteDispatchTable)
            entry.second->setPreferredSize(size);
    }
    _preferredSize = size;
    needsLayout();
}

void ControlButton::setAdjustBackgroundImage(bool adjust)
{
    _doesAdjustBackgroundImage = adjust;
    needsLayout();
}

void ControlButton::setMargins(int marginH, int marginV)
{
    // Margins count only while the background adjusts to the title; with a fixed size they are
    // stored without effect.
    _marginV = marginV;
    _marginH = marginH;
    needsLayout();
}

void ControlButton::setLabelAnchorPoint(const Vec2& point)
{
    _labelAnchorPoint = point;
    if (_titleLabel)
        _titleLabel->setAnchorPoint(point);
}

// ---- layout ----

void ControlButton::needsLayout()
{
    if (!_parentInited)
        return;
    // The outgoing label and background are hidden before the lookup below, since they remain
    // children and would show behind those of the new state.
    if (_titleLabel)
        _titleLabel->setVisible(false);
    if (_backgroundSprite)
        _backgroundSprite->setVisible(false);
    setLabelAnchorPoint(_labelAnchorPoint);

    const State state = getState();
    _currentTitle = getTitleForState(state);
    _currentTitleColor = getTitleColorForState(state);
    setTitleLabel(getTitleLabelForState(state));

    const Vec2 centre(_contentSize.width / 2, _contentSize.height / 2);
    if (_titleLabel) {
        // An empty title leaves the label's text alone, so a label that was handed over with its
        // own text and no title entry keeps it.
        if (auto* text = dynamic_cast<LabelProtocol*>(_titleLabel); text && !_currentTitle.empty())
            text->setString(_currentTitle);
        // The colour table decides here, which is why setTitleColorForState is the lasting way to
        // colour a title.
        _titleLabel->setColor(_currentTitleColor);
        // Label and background are put on one common point so that the union of their boxes below
        // comes out no larger than needed. The old content size will do for this, as only the size
        // of the union is used.
        _titleLabel->setPosition(centre);
    }
    setBackgroundSprite(getBackgroundSpriteForState(state));
    if (_backgroundSprite)
        _backgroundSprite->setPosition(centre);

    const Size titleSize = _titleLabel ? _titleLabel->getBoundingBox().size : Size::ZERO;
    if (_backgroundSprite) {
        if (_doesAdjustBackgroundImage) {
            // The margin is added on both sides: a title of 80x24 with margins 12 and 6 gives a
            // background of 104x36.
            _backgroundSprite->setContentSize(
                Size(titleSize.width + 2.0f * _marginH, titleSize.height + 2.0f * _marginV));
        } else {
            Size size = _backgroundSprite->getPreferredSize();
            // A side the sprite leaves at zero is taken from the title: a preferred 120x0 with a
            // title of 80x24 becomes 120x24.
            if (size.width <= 0)
                size.width = titleSize.width;
            if (size.height <= 0)
                size.height = titleSize.height;
            _backgroundSprite->setContentSize(size);
        }
    }

    // The boxes are measured only now, after the background has its final size. A title larger
    // than the background enlarges the button, so it still counts for touches.
    const Rect titleBox = _titleLabel ? _titleLabel->getBoundingBox() : Rect::ZERO;
    const Rect backgroundBox = _backgroundSprite ? _backgroundSprite->getBoundingBox() : Rect::ZERO;
    setContentSize(ControlUtils::rectUnion(titleBox, backgroundBox).size);

    // The content size has just changed, so the centre is worked out again; the earlier one
    // belonged to the previous size.
    const Vec2 newCentre(_contentSize.width / 2, _contentSize.height / 2);
    if (_titleLabel) {
        _titleLabel->setPosition(newCentre);
        _titleLabel->setVisible(true);
    }
    if (_backgroundSprite) {
        _backgroundSprite->setPosition(newCentre);
        _backgroundSprite->setVisible(true);
    }
}

// ---- touches ----

bool ControlButton::onTouchBegan(Touch* touch, Event*)
{
    // A hidden ancestor is enough to refuse the touch, though the button itself may be marked
    // visible. A selected button does accept it.
    if (!isTouchInside(touch) || !isEnabled() || !isVisible() || !hasVisibleParents())
        return false;
    // Flags and look are updated before the event goes out, so that a handler finds the button
    // already pushed and highlighted.
    _isPushed = true;
    setHighlighted(true);
    sendActionsForControlEvents(EventType::TOUCH_DOWN);
    return true;
}

void ControlButton::onTouchMoved(Touch* touch, Event*)
{
    // A button that was disabled or selected during the touch loses its highlight without any drag
    // event.
    if (!isEnabled() || !isPushed() || isSelected()) {
        if (isHighlighted())
            setHighlighted(false);
        return;
    }
    // The highlighted flag remembers whether the last position was inside. Moving out, further out
    // and back in sends DRAG_EXIT, DRAG_OUTSIDE and DRAG_ENTER in turn; a move that stays inside
    // sends DRAG_INSIDE.
    const bool inside = isTouchInside(touch);
    if (inside && !isHighlighted()) {
        setHighlighted(true);
        sendActionsForControlEvents(EventType::DRAG_ENTER);
    } else if (inside) {
        sendActionsForControlEvents(EventType::DRAG_INSIDE);
    } else if (isHighlighted()) {
        setHighlighted(false);
        sendActionsForControlEvents(EventType::DRAG_EXIT);
    } else {
        sendActionsForControlEvents(EventType::DRAG_OUTSIDE);
    }
}

void ControlButton::onTouchEnded(Touch* touch, Event*)
{
    _isPushed = false;
    setHighlighted(false);
    // The touch is tested after the highlight is gone, so against the box laid out for NORMAL.
    // Sending comes last because a handler may let go of the button, and it is kept alive only
    // during the send.
    sendActionsForControlEvents(isTouchInside(touch) ? EventType::TOUCH_UP_INSIDE : EventType::TOUCH_UP_OUTSIDE);
}

void ControlButton::onTouchCancelled(Touch*, Event*)
{
    // A cancelled touch resets the same flags as a lifted one but sends neither of the touch-up
    // events, so an action bound to TOUCH_UP_INSIDE does not run.
    _isPushed = false;
    setHighlighted(false);
    sendActionsForControlEvents(EventType::TOUCH_CANCEL);
}

} // namespace extension
} // namespace rook
