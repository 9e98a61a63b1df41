/*
 * Draws one dot per page and a marker that stands in for the current page's dot. setPageCount
 * grows or shrinks _dots and then lays them out; markPage hides the chosen dot and moves _marker
 * to its position, and uncoverDot undoes the hiding. Adding or removing a dot drops the current
 * mark, so markPage has to be called again after the count changes. The look settings are kept in
 * fields as well as applied, so dots added later match the earlier ones.
 */
#include "rook/widgets/containers/PageViewIndicator.h"

#include <new>

#include "rook/foundation/MakeAutoreleased.h"
#include "rook/foundation/Utils.h"
#include "rook/scene/Sprite.h"

namespace rook {
namespace ui {

namespace {

// 32 x 32 grey-and-alpha PNG: a white anti-aliased filled circle on a transparent ground.
const char* const kCircleImage =
    "iVBORw0KGgoAAAANSUhEUgAAACAAAAAgCAQAAADZc7J/AAAAwklEQVR42q2VzRGEIAxGKYFjCuJoIRwogYMdUB4FWAQHD59hdnbccQWR5HFx"
    "ND7lJ4mBaQzCgoCVR+ArasXdvxqRcSXzXXoWWCQUtCj81PYEDhue2DiqIfDYMcLOkTcCjzf4q8ANfv38C/crsANz/18LewoSZkhfAXU2rkep56IK"
    "ImaJH0GeFuQqIEggw4kiYTGcaxKC4XSVsCoIxFMQL6J4G8UHSeEoi5NJnM4KBUVc0hSKqkJZV2gsCq1Nobm+bu8HZcHsd9VWCuUAAAAASUVORK5C"
    "YII=";
const char* const kCircleKey = "/__circleImage";

} // namespace

PageViewIndicator* PageViewIndicator::create()
{
    return makeAutoreleased(new (std::nothrow) PageViewIndicator(), [](PageViewIndicator* i) { return i->init(); });
}

PageViewIndicator::~PageViewIndicator()
{
    for (Sprite* dot : _dots)
        dot->release();
    _dots.clear();
}

bool PageViewIndicator::init()
{
    _marker = utils::createSpriteFromBase64Cached(kCircleImage, kCircleKey);
    if (!_marker)
        return false;
    // No pages exist yet; setPageCount shows the marker once there is a dot.
    _marker->setVisible(false);
    addProtectedChild(_marker, 1);
    return true;
}

void PageViewIndicator::setAxis(int direction)
{
    _direction = direction;
    layoutDots();
}

void PageViewIndicator::setPageCount(ssize_t count)
{
    while (static_cast<ssize_t>(_dots.size()) < count)
        addDot();
    // A negative count ends with no dots: the empty check stops the loop before removeDot would
    // read the front of an empty vector.
    while (static_cast<ssize_t>(_dots.size()) > count && !_dots.empty())
        removeDot();
    layoutDots();
    _marker->setVisible(!_dots.empty());
}

void PageViewIndicator::markPage(ssize_t index)
{
    if (index < 0 || index >= static_cast<ssize_t>(_dots.size()))
        return;
    Sprite* dot = _dots[index];
    if (dot == _coveredDot)
        return;
    // The previous dot must be shown again before _coveredDot is overwritten, or it would stay
    // hidden.
    uncoverDot();
    _coveredDot = dot;
    _coveredDot->setVisible(false);
    _marker->setPosition(_coveredDot->getPosition());
}

void PageViewIndicator::uncoverDot()
{
    if (_coveredDot)
        _coveredDot->setVisible(true);
    _coveredDot = nullptr;
}

void PageViewIndicator::addDot()
{
    uncoverDot();
    Sprite* dot = nullptr;
    if (_useDefaultImage)
        dot = utils::createSpriteFromBase64(kCircleImage);
    else if (_dotsImageType == 1)
        dot = Sprite::createWithSpriteFrameName(_dotsImageFile);
    else
        dot = Sprite::create(_dotsImageFile);
    if (!dot)
        dot = Sprite::create(); // an unreadable image still counts its page
    dot->setColor(_dotsColor);
    dot->setScale(_dotsScale);
    dot->setOpacity(_dotsOpacity);
    addProtectedChild(dot, 0);
    // _dots holds plain pointers, so each dot needs a reference of its own, given back in
    // removeDot or the destructor.
    dot->retain();
    _dots.push_back(dot);
}

void PageViewIndicator::removeDot()
{
    // _coveredDot may be the dot that goes, so it is cleared first; otherwise it could point at a
    // released sprite.
    uncoverDot();
    Sprite* dot = _dots.front();
    removeProtectedChild(dot, true);
    _dots.erase(_dots.begin());
    dot->release();
}

void PageViewIndicator::layoutDots()
{
    if (_dots.empty())
        return;
    const Size& size = _dots.front()->getContentSize();
    const float length = _direction == 2 ? size.width : size.height;
    const float n = static_cast<float>(_dots.size());
    // Centres the run on the origin. Three dots of length 32 with spacing 23 take 142, so start is
    // 16 - 71 = -55 and the centres fall at -55, 0 and 55. A column negates these, which puts the
    // first dot on top.
    const float start = length / 2.0f - (length * n + _dotSpacing * (n - 1.0f)) / 2.0f;
    for (size_t i = 0; i < _dots.size(); ++i) {
        const float along = start + static_cast<float>(i) * (length + _dotSpacing);
        if (_direction == 2)
            _dots[i]->setPosition(Vec2(along, size.height / 2.0f));
        else
            _dots[i]->setPosition(Vec2(size.width / 2.0f, -along));
    }
}

void PageViewIndicator::setDotSpacing(float spacing)
{
    if (_dotSpacing == spacing)
        return;
    _dotSpacing = spacing;
    layoutDots();
}

void PageViewIndicator::setDotsColor(const Color3B& color)
{
    _dotsColor = color;
    for (Sprite* dot : _dots)
        dot->setColor(color);
}

void PageViewIndicator::setDotsOpacity(uint8_t opacity)
{
    _dotsOpacity = opacity;
    for (Sprite* dot : _dots)
        dot->setOpacity(opacity);
}

void PageViewIndicator::setDotsScale(float scale)
{
    if (_dotsScale == scale)
        return;
    _dotsScale = scale;
    _marker->setScale(scale);
    for (Sprite* dot : _dots)
        dot->setScale(scale);
    layoutDots();
}

void PageViewIndicator::setDotsTexture(const std::string& file, int type)
{
    // From here on addDot stops using the built-in image, so dots added later follow the new
    // setting too.
    _useDefaultImage = false;
    _dotsImageFile = file;
    _dotsImageType = type;
    auto apply = [&](Sprite* sprite) {
        if (type == 1)
            sprite->setSpriteFrame(file);
        else if (type == 0)
            sprite->setTexture(file);
    };
    apply(_marker);
    for (Sprite* dot : _dots)
        apply(dot);
    layoutDots();
}

} // namespace ui
} // namespace rook
