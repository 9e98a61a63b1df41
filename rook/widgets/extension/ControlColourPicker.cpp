/*
 * Lets the user pick a colour with two draggers and keeps the result as one HSV value. A touch on
 * either part moves that part's dragger, stores the hue or the saturation and brightness, and
 * fires VALUE_CHANGED; the colour picker listens, copies the numbers into _hsv, recolours itself
 * and fires its own VALUE_CHANGED. In the other direction setColor converts a colour to HSV and
 * pushes it to both parts through calls that fire nothing, so the two directions do not feed each
 * other. The sprites are children of a sheet node, so the parts hold their own references and
 * release them on destruction.
 */
#include "rook/widgets/extension/ControlColourPicker.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "rook/foundation/MakeAutoreleased.h"
#include "rook/foundation/Touch.h"
#include "rook/foundation/Truncate.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/SpriteBatchNode.h"
#include "rook/scene/SpriteFrameCache.h"

namespace rook {
namespace extension {

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kDegreesPerRadian = 57.29578f;

// Expects channels from 0 to 1, so 1.0 reaches levelToByte as 255.0; alpha is dropped.
Color3B colourOf(const RGBA& rgb)
{
    return Color3B(levelToByte(rgb.r * 255.0), levelToByte(rgb.g * 255.0), levelToByte(rgb.b * 255.0));
}

} // namespace

// ---- hue ring ----

ControlHuePicker::~ControlHuePicker()
{
    removeAllChildrenWithCleanup(true);
    RK_SAFE_RELEASE(_background);
    RK_SAFE_RELEASE(_slider);
}

// The lambda drops init's result, so missing sprites are not reported here; setHuePercentage and
// acceptSliderLocation check the pointers themselves.
ControlHuePicker* ControlHuePicker::create(Node* target, Vec2 pos)
{
    return autoreleasedAfter(new (std::nothrow) ControlHuePicker(),
                             [&](ControlHuePicker* p) { p->initWithTargetAndPos(target, pos); });
}

bool ControlHuePicker::initWithTargetAndPos(Node* target, Vec2 pos)
{
    if (!Control::init())
        return false;
    setBackground(ControlUtils::addSpriteToTarget("huePickerBackground.png", target, pos, Vec2::ZERO));
    setSlider(ControlUtils::addSpriteToTarget("colourPicker.png", target, pos, Vec2(0.5f, 0.5f)));
    if (!_background || !_slider)
        return false;
    // Hue 0 lies on the left, halfway up. This first position is on the outer edge; the next
    // setHue pulls the dragger inward onto the ring.
    _slider->setPosition(Vec2(pos.x, pos.y + _background->getBoundingBox().size.height * 0.5f));
    _startPos = pos;
    _hue = 0;
    _huePercentage = 0;
    return true;
}

void ControlHuePicker::setBackground(Sprite* sprite) { setRetained(_background, sprite); }
void ControlHuePicker::setSlider(Sprite* sprite) { setRetained(_slider, sprite); }

// Nothing is clamped or wrapped: 450 is stored as 450, though its dragger lands where 90 would.
void ControlHuePicker::setHue(float degrees)
{
    _hue = degrees;
    setHuePercentage(degrees / 360.0f);
}

// Reads _background unchecked, so callers must have tested it first.
Vec2 ControlHuePicker::ringCentre() const
{
    const Rect box = _background->getBoundingBox();
    return Vec2(_startPos.x + box.size.width * 0.5f, _startPos.y + box.size.height * 0.5f);
}

// Both numbers are stored before the sprite check, so a ring without art still remembers its hue.
// A NaN hue is kept as NaN in both fields; only the dragger's position replaces it with 0.
void ControlHuePicker::setHuePercentage(float percentage)
{
    _huePercentage = percentage;
    _hue = percentage * 360.0f;
    if (!_background || !_slider)
        return;
    const float radius = _background->getBoundingBox().size.width * 0.5f - 15.0f;
    // A grey has no hue: its dragger rests where hue 0 would put it.
    const float degrees = std::isnan(_hue) ? 0.0f : _hue;
    // Hue runs counter-clockwise from the left: 0 gives -180 degrees (left), 90 gives -90
    // (bottom), 180 gives 0 (right) and 270 gives 90 (top).
    const float angle = (degrees - 180.0f) * kRadiansPerDegree;
    _slider->setPosition(ringCentre() + Vec2(radius * std::cos(angle), radius * std::sin(angle)));
}

void ControlHuePicker::setEnabled(bool enabled)
{
    Control::setEnabled(enabled);
    if (_slider)
        _slider->setOpacity(enabled ? 255 : 128);
}

// Inverse of the angle in setHuePercentage: atan2 yields -180 to 180, and adding 180 gives a hue
// from 0 to 360. A touch straight above the centre gives 90 + 180 = 270. The hue is set before the
// event goes out because listeners read it back with getHue.
void ControlHuePicker::moveSliderTo(const Vec2& location)
{
    const Vec2 centre = ringCentre();
    setHue(std::atan2(location.y - centre.y, location.x - centre.x) * kDegreesPerRadian + 180.0f);
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

// Both limits are excluded. A location of (60, 0) has dx 70 and distance 70, so it is taken; (49,
// 0) has distance 59 and is refused, leaving hue and dragger as they were and firing nothing.
bool ControlHuePicker::acceptSliderLocation(const Vec2& location)
{
    const double dx = static_cast<double>(location.x) + 10.0;
    const double dy = location.y;
    const double distance = std::sqrt(dx * dx + dy * dy);
    if (distance <= 59.0 || distance >= 80.0 || !_background)
        return false;
    moveSliderTo(location);
    return true;
}

bool ControlHuePicker::onTouchBegan(Touch* touch, Event*)
{
    if (!isEnabled() || !isVisible())
        return false;
    return acceptSliderLocation(getTouchLocation(touch));
}

// A drag that leaves the band merely pauses: the dragger waits at its last place and follows again
// once a location falls inside the band.
void ControlHuePicker::onTouchMoved(Touch* touch, Event*)
{
    acceptSliderLocation(getTouchLocation(touch));
}

// ---- saturation and brightness square ----

ControlSaturationBrightnessPicker::~ControlSaturationBrightnessPicker()
{
    removeAllChildrenWithCleanup(true);
    for (Sprite* sprite : {_background, _overlay, _shadow, _slider})
        RK_SAFE_RELEASE(sprite);
}

ControlSaturationBrightnessPicker* ControlSaturationBrightnessPicker::create(Node* target, Vec2 pos)
{
    return autoreleasedAfter(new (std::nothrow) ControlSaturationBrightnessPicker(),
                             [&](ControlSaturationBrightnessPicker* p) { p->initWithTargetAndPos(target, pos); });
}

bool ControlSaturationBrightnessPicker::initWithTargetAndPos(Node* target, Vec2 pos)
{
    if (!Control::init())
        return false;
    setRetained(_background, ControlUtils::addSpriteToTarget("colourPickerBackground.png", target, pos, Vec2::ZERO));
    setRetained(_overlay, ControlUtils::addSpriteToTarget("colourPickerOverlay.png", target, pos, Vec2::ZERO));
    setRetained(_shadow, ControlUtils::addSpriteToTarget("colourPickerShadow.png", target, pos, Vec2::ZERO));
    setRetained(_slider, ControlUtils::addSpriteToTarget("colourPicker.png", target, pos, Vec2(0.5f, 0.5f)));
    _startPos = pos;
    _boxPos = kBoxPos;
    // The value box is half as wide as the background, cut to a whole number. A size of 0 makes
    // moveSliderTo return early, which also keeps it from dividing by zero.
    _boxSize = _background ? static_cast<int>(_background->getContentSize().width * 0.5f) : 0;
    // The overlay and the shadow are decoration, so a missing one does not fail the init.
    return _background && _slider;
}

void ControlSaturationBrightnessPicker::setEnabled(bool enabled)
{
    Control::setEnabled(enabled);
    if (_slider)
        _slider->setOpacity(enabled ? 255 : 128);
}

// Only the hue is used. Saturation and brightness are forced to 1 so that the tint does not fade
// with the current colour: hue 120 tints the square pure green, however dark the picked colour is.
void ControlSaturationBrightnessPicker::applyHueTint(HSV hsv)
{
    if (!_background)
        return;
    HSV pure;
    pure.h = hsv.h;
    pure.s = 1;
    pure.v = 1;
    _background->setColor(colourOf(ControlUtils::rgbFromHsv(pure)));
}

// Saturation grows to the left and brightness upward. With a box of 100, s 0.25 and v 0.5 land 75
// right of and 50 above the box's lower left corner, and moveSliderTo reads the same numbers back.
// No event is fired.
void ControlSaturationBrightnessPicker::placeDraggerForHSV(HSV hsv)
{
    const float box = static_cast<float>(_boxSize);
    moveSliderTo(Vec2(_startPos.x + _boxPos + box * (1.0f - static_cast<float>(hsv.s)),
                      _startPos.y + _boxPos + box * static_cast<float>(hsv.v)));
}

Vec2 ControlSaturationBrightnessPicker::squareCentre() const
{
    const Rect box = _background->getBoundingBox();
    return Vec2(_startPos.x + box.size.width * 0.5f, _startPos.y + box.size.height * 0.5f);
}

void ControlSaturationBrightnessPicker::moveSliderTo(Vec2 location)
{
    if (!_background || !_slider || _boxSize <= 0)
        return;
    const Vec2 centre = squareCentre();
    const float radius = _background->getBoundingBox().size.width * 0.5f;
    const Vec2 d = location - centre;
    // A location beyond the circle is pulled back along its own direction to the rim. Touches are
    // already filtered to the circle by acceptSliderLocation, so this serves positions that come
    // from placeDraggerForHSV.
    if (std::sqrt(d.x * d.x + d.y * d.y) > radius) {
        const float angle = std::atan2(d.y, d.x);
        location = centre + Vec2(std::cos(angle), std::sin(angle)) * radius;
    }
    _slider->setPosition(location);

    // The values come from the dragger held inside the value box.
    const float left = _startPos.x + _boxPos;
    const float bottom = _startPos.y + _boxPos;
    const float box = static_cast<float>(_boxSize);
    // The dragger may stand outside the box while its values stop at the box's edge. With a box of
    // 100 the x offset ends at 99, so saturation runs from 0.01 to 1, while brightness covers 0 to
    // 1.
    const float x = std::max(left, std::min(location.x, left + box - 1.0f));
    const float y = std::max(bottom, std::min(location.y, bottom + box));
    _saturation = 1.0f - std::fabs((left - x) / box);
    _brightness = std::fabs((bottom - y) / box);
}

// The rim itself counts as inside. The values are updated before the event because the colour
// picker's handler reads them from the sender.
bool ControlSaturationBrightnessPicker::acceptSliderLocation(const Vec2& location)
{
    if (!_background)
        return false;
    const Vec2 d = location - squareCentre();
    if (std::sqrt(d.x * d.x + d.y * d.y) > _background->getBoundingBox().size.width * 0.5f)
        return false;
    moveSliderTo(location);
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
    return true;
}

bool ControlSaturationBrightnessPicker::onTouchBegan(Touch* touch, Event*)
{
    if (!isEnabled() || !isVisible())
        return false;
    return acceptSliderLocation(getTouchLocation(touch));
}

void ControlSaturationBrightnessPicker::onTouchMoved(Touch* touch, Event*)
{
    acceptSliderLocation(getTouchLocation(touch));
}

// ---- colour picker ----

ControlColourPicker::~ControlColourPicker()
{
    // The parts must not call back into a picker that is gone.
    if (_huePicker)
        _huePicker->removeTargetForControlEvents(this, nullptr, EventType::VALUE_CHANGED);
    if (_colourPicker)
        _colourPicker->removeTargetForControlEvents(this, nullptr, EventType::VALUE_CHANGED);
    RK_SAFE_RELEASE(_background);
    RK_SAFE_RELEASE(_huePicker);
    RK_SAFE_RELEASE(_colourPicker);
}

ControlColourPicker* ControlColourPicker::create()
{
    return autoreleasedAfter(new (std::nothrow) ControlColourPicker(), [](ControlColourPicker* p) { p->init(); });
}

bool ControlColourPicker::init()
{
    if (!Control::init())
        return false;
    // The frames must be in the cache before sprites are made from their names below.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet);
    SpriteBatchNode* sheet = SpriteBatchNode::create(kSheetTexture, 29);
    if (!sheet)
        return false;
    addChild(sheet);
    _hsv = HSV();
    setBackground(ControlUtils::addSpriteToTarget("menuColourPanelBackground.png", sheet, Vec2::ZERO,
                                                  Vec2(0.5f, 0.5f)));
    if (!_background)
        return false;
    const Size size = _background->getContentSize();
    // The background is centred on its position, so half its size is taken off to reach the lower
    // left corner. A 200 by 200 panel at (0, 0) has its corner at (-100, -100), which puts the
    // ring at (-92, -92) and the square at (-72, -72).
    const Vec2 corner = _background->getPosition() - Vec2(size.width / 2, size.height / 2);

    setHuePicker(ControlHuePicker::create(sheet, corner + Vec2(8, 8)));
    setcolourPicker(ControlSaturationBrightnessPicker::create(sheet, corner + Vec2(28, 28)));
    if (!_huePicker || !_colourPicker)
        return false;

    _huePicker->addTargetForControlEvents(this, RK_CONTROL_SELECTOR(ControlColourPicker::hueSliderValueChanged),
                                          EventType::VALUE_CHANGED);
    _colourPicker->addTargetForControlEvents(
        this, RK_CONTROL_SELECTOR(ControlColourPicker::colourSliderValueChanged), EventType::VALUE_CHANGED);
    updateControlPicker();
    addChild(_huePicker);
    addChild(_colourPicker);
    setContentSize(size);
    return true;
}

void ControlColourPicker::setcolourPicker(ControlSaturationBrightnessPicker* picker)
{
    setRetained(_colourPicker, picker);
}

void ControlColourPicker::setHuePicker(ControlHuePicker* picker) { setRetained(_huePicker, picker); }
void ControlColourPicker::setBackground(Sprite* sprite) { setRetained(_background, sprite); }

// The node keeps the exact colour given, while _hsv is derived from it. Before init there are no
// parts, so only these two are set.
void ControlColourPicker::setColor(const Color3B& colour)
{
    Control::setColor(colour);
    RGBA rgb;
    rgb.r = colour.r / 255.0;
    rgb.g = colour.g / 255.0;
    rgb.b = colour.b / 255.0;
    rgb.a = 1.0;
    _hsv = ControlUtils::hsvFromRgb(rgb);
    updateControlPicker();
}

void ControlColourPicker::updateControlPicker()
{
    if (_huePicker)
        _huePicker->setHue(static_cast<float>(_hsv.h));
    if (_colourPicker) {
        _colourPicker->applyHueTint(_hsv);
        _colourPicker->placeDraggerForHSV(_hsv);
    }
}

// Calls the base setColor on purpose: this class's override would derive _hsv again from rounded
// bytes, losing the hue of a grey and moving the draggers during a drag.
void ControlColourPicker::showHSV()
{
    Control::setColor(colourOf(ControlUtils::rgbFromHsv(_hsv)));
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

void ControlColourPicker::hueSliderValueChanged(Ref* sender, EventType)
{
    _hsv.h = static_cast<ControlHuePicker*>(sender)->getHue();
    showHSV();
    // Setting the hue fires no event, so this does not re-enter the handler.
    if (_huePicker)
        _huePicker->setHue(static_cast<float>(_hsv.h));
    if (_colourPicker)
        _colourPicker->applyHueTint(_hsv);
}

// The dragger already stands where the touch put it and the hue is unchanged, so neither part
// needs updating.
void ControlColourPicker::colourSliderValueChanged(Ref* sender, EventType)
{
    auto* picker = static_cast<ControlSaturationBrightnessPicker*>(sender);
    _hsv.s = picker->getSaturation();
    _hsv.v = picker->getBrightness();
    showHSV();
}

bool ControlColourPicker::onTouchBegan(Touch*, Event*)
{
    return false;
}

// Each part tests its own enabled flag when touched, so the state has to be passed down.
void ControlColourPicker::setEnabled(bool enabled)
{
    Control::setEnabled(enabled);
    if (_huePicker)
        _huePicker->setEnabled(enabled);
    if (_colourPicker)
        _colourPicker->setEnabled(enabled);
}

} // namespace extension
} // namespace rook
