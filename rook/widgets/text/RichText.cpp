/*
 * Turns a list of styled elements into rows of labels, sprites and nodes inside the widget, and
 * opens links when a piece is tapped. Elements come from the caller or from parsed markup, and
 * inserting or removing one only sets a dirty flag; adaptRenderers then calls formatText, which
 * drops the old pieces, fills _rows and has positionRows place them. With _ignoreSize set, only
 * line-break elements start a new row; otherwise text is split and pieces wrap at
 * _customSize.width. Style settings live in the _defaults map, and linked pieces carry a
 * ListenerComponent that reports taps back to openUrl.
 */
#include "rook/widgets/text/RichText.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <sstream>

#include "rook/foundation/Director.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/EventListenerTouch.h"
#include "rook/foundation/MakeAutoreleased.h"
#include "rook/foundation/StringUtils.h"
#include "rook/foundation/Touch.h"
#include "rook/platform-ios/Application.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/label/Label.h"
#include "rook/widgets/RetainGuard.h"
#include "rook/widgets/text/MyXMLVisitor.h"

namespace rook {
namespace ui {

// ---- keys ----

const std::string RichText::KEY_VERTICAL_SPACE("KEY_VERTICAL_SPACE");
const std::string RichText::KEY_WRAP_MODE("KEY_WRAP_MODE");
const std::string RichText::KEY_HORIZONTAL_ALIGNMENT("KEY_HORIZONTAL_ALIGNMENT");
const std::string RichText::KEY_FONT_COLOR_STRING("KEY_FONT_COLOR_STRING");
const std::string RichText::KEY_FONT_SIZE("KEY_FONT_SIZE");
const std::string RichText::KEY_FONT_SMALL("KEY_FONT_SMALL");
const std::string RichText::KEY_FONT_BIG("KEY_FONT_BIG");
const std::string RichText::KEY_FONT_FACE("KEY_FONT_FACE");
const std::string RichText::KEY_TEXT_BOLD("KEY_TEXT_BOLD");
const std::string RichText::KEY_TEXT_ITALIC("KEY_TEXT_ITALIC");
const std::string RichText::KEY_TEXT_LINE("KEY_TEXT_LINE");
// Values for a line entry. The entry is a single string, so it can name a strike-through or an
// underline but not both.
const std::string RichText::VALUE_TEXT_LINE_NONE("VALUE_TEXT_LINE_NONE");
const std::string RichText::VALUE_TEXT_LINE_DEL("VALUE_TEXT_LINE_DEL");
const std::string RichText::VALUE_TEXT_LINE_UNDER("VALUE_TEXT_LINE_UNDER");
const std::string RichText::KEY_TEXT_STYLE("KEY_TEXT_STYLE");
const std::string RichText::VALUE_TEXT_STYLE_NONE("VALUE_TEXT_STYLE_NONE");
const std::string RichText::VALUE_TEXT_STYLE_OUTLINE("VALUE_TEXT_STYLE_OUTLINE");
const std::string RichText::VALUE_TEXT_STYLE_SHADOW("VALUE_TEXT_STYLE_SHADOW");
const std::string RichText::VALUE_TEXT_STYLE_GLOW("VALUE_TEXT_STYLE_GLOW");
const std::string RichText::KEY_TEXT_OUTLINE_COLOR("KEY_TEXT_OUTLINE_COLOR");
const std::string RichText::KEY_TEXT_OUTLINE_SIZE("KEY_TEXT_OUTLINE_SIZE");
const std::string RichText::KEY_TEXT_SHADOW_COLOR("KEY_TEXT_SHADOW_COLOR");
const std::string RichText::KEY_TEXT_SHADOW_OFFSET_WIDTH("KEY_TEXT_SHADOW_OFFSET_WIDTH");
const std::string RichText::KEY_TEXT_SHADOW_OFFSET_HEIGHT("KEY_TEXT_SHADOW_OFFSET_HEIGHT");
const std::string RichText::KEY_TEXT_SHADOW_BLUR_RADIUS("KEY_TEXT_SHADOW_BLUR_RADIUS");
const std::string RichText::KEY_TEXT_GLOW_COLOR("KEY_TEXT_GLOW_COLOR");
const std::string RichText::KEY_URL("KEY_URL");
// The anchor entries are the ones the anchor setters write and setDefaults accepts; the KEY_TEXT_
// entries above get no default in the constructor, and setDefaults skips them.
const std::string RichText::KEY_ANCHOR_FONT_COLOR_STRING("KEY_ANCHOR_FONT_COLOR_STRING");
const std::string RichText::KEY_ANCHOR_TEXT_BOLD("KEY_ANCHOR_TEXT_BOLD");
const std::string RichText::KEY_ANCHOR_TEXT_ITALIC("KEY_ANCHOR_TEXT_ITALIC");
const std::string RichText::KEY_ANCHOR_TEXT_LINE("KEY_ANCHOR_TEXT_LINE");
const std::string RichText::KEY_ANCHOR_TEXT_STYLE("KEY_ANCHOR_TEXT_STYLE");
const std::string RichText::KEY_ANCHOR_TEXT_OUTLINE_COLOR("KEY_ANCHOR_TEXT_OUTLINE_COLOR");
const std::string RichText::KEY_ANCHOR_TEXT_OUTLINE_SIZE("KEY_ANCHOR_TEXT_OUTLINE_SIZE");
const std::string RichText::KEY_ANCHOR_TEXT_SHADOW_COLOR("KEY_ANCHOR_TEXT_SHADOW_COLOR");
const std::string RichText::KEY_ANCHOR_TEXT_SHADOW_OFFSET_WIDTH("KEY_ANCHOR_TEXT_SHADOW_OFFSET_WIDTH");
const std::string RichText::KEY_ANCHOR_TEXT_SHADOW_OFFSET_HEIGHT("KEY_ANCHOR_TEXT_SHADOW_OFFSET_HEIGHT");
const std::string RichText::KEY_ANCHOR_TEXT_SHADOW_BLUR_RADIUS("KEY_ANCHOR_TEXT_SHADOW_BLUR_RADIUS");
const std::string RichText::KEY_ANCHOR_TEXT_GLOW_COLOR("KEY_ANCHOR_TEXT_GLOW_COLOR");

const std::string ListenerComponent::COMPONENT_NAME("rook_ui_UIRichText_ListenerComponent");

namespace {

// Any other character counts as 0, so a malformed colour still yields a colour: "#g00" reads as 0,
// 0, 0.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0; // not a hexadecimal digit
}

// There is no bounds check, so at + 1 must lie inside the string; color3BWithString calls this
// only after testing the length. The pair "f8" gives 15 * 16 + 8 = 248.
uint8_t hexPair(const std::string& s, size_t at) { return uint8_t(hexDigit(s[at]) * 16 + hexDigit(s[at + 1])); }

// Single-byte whitespace of the classic locale.
bool isTrimmable(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The characters of a word: one byte long and an ASCII letter or digit.
bool isWordChar(const std::string& ch)
{
    // A character of several UTF-8 bytes is not a word character, so with word wrapping Chinese
    // text, for example, can break between any two characters.
    if (ch.size() != 1)
        return false;
    const char c = ch[0];
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A count past the end takes all the characters there are.
std::string joinChars(const std::vector<std::string>& chars, size_t count)
{
    std::string s;
    for (size_t i = 0; i < count && i < chars.size(); ++i)
        s += chars[i];
    return s;
}

// The label itself is the ruler, so the width comes from its real font and style. It is left
// showing the measured prefix, and the caller has to set the final text afterwards. A negative
// count measures the empty string.
float measure(Label* label, const std::vector<std::string>& chars, int count)
{
    label->setString(joinChars(chars, static_cast<size_t>(std::max(count, 0))));
    return label->getContentSize().width;
}

} // namespace

// ---- creation ----

RichText::RichText()
{
    // Gives the getters that read through operator[] an entry to find. The outline, shadow and
    // glow details of links get none: their getters use find and return a fallback of their own,
    // such as -1 for the outline size. Enums are stored as int, the form in which they are read
    // back.
    _defaults[KEY_VERTICAL_SPACE] = Value(0.0f);
    _defaults[KEY_WRAP_MODE] = Value(static_cast<int>(WRAP_PER_WORD));
    _defaults[KEY_HORIZONTAL_ALIGNMENT] = Value(static_cast<int>(HorizontalAlignment::LEFT));
    _defaults[KEY_FONT_COLOR_STRING] = Value("#ffffff");
    _defaults[KEY_FONT_SIZE] = Value(12.0f);
    _defaults[KEY_FONT_FACE] = Value("Verdana");
    _defaults[KEY_ANCHOR_FONT_COLOR_STRING] = Value("#0000FF");
    _defaults[KEY_ANCHOR_TEXT_BOLD] = Value(false);
    _defaults[KEY_ANCHOR_TEXT_ITALIC] = Value(false);
    _defaults[KEY_ANCHOR_TEXT_LINE] = Value(VALUE_TEXT_LINE_NONE);
    _defaults[KEY_ANCHOR_TEXT_STYLE] = Value(VALUE_TEXT_STYLE_NONE);
}

RichText::~RichText() { _richElements.clear(); }

RichText* RichText::create()
{
    return makeAutoreleased(new (std::nothrow) RichText(), [](RichText* r) { return r->init(); });
}

RichText* RichText::createWithXML(const std::string& xml, const ValueMap& defaults,
                                  const OpenUrlHandler& handleOpenUrl)
{
    return makeAutoreleased(new (std::nothrow) RichText(),
                            [&](RichText* r) { return r->initWithXML(xml, defaults, handleOpenUrl); });
}

bool RichText::init() { return Widget::init(); }

bool RichText::initWithXML(const std::string& xml, const ValueMap& defaults, const OpenUrlHandler& handleOpenUrl)
{
    if (!Widget::init())
        return false;
    // The defaults go in before the markup is assembled, because the surrounding font tag is built
    // from them. When the map names no font entries, the tag carries face Verdana, size 12 and
    // colour #ffffff.
    setDefaults(defaults);
    _handleOpenUrl = handleOpenUrl;

    // The markup needs no root element of its own: it goes inside a font tag of the defaults.
    std::ostringstream document;
    document << "<font face=\"" << getFontFace() << "\" size=\"" << getFontSize() << "\" color=\"" << getFontColor()
             << "\">" << xml << "</font>";
    // The parser takes a writable pointer, so the text needs a named string that lives through the
    // whole call; the result of str() alone would be a temporary.
    std::string buffer = document.str();

    // The visitor is declared before the parser, so it is destroyed after the object that was
    // given a pointer to it.
    MyXMLVisitor visitor(this);
    SAXParser parser;
    parser.init("UTF-8");
    parser.setDelegator(&visitor);
    // The outcome of the parse is the outcome of init, so markup that the parser rejects makes
    // init fail.
    return parser.parseIntrusive(&buffer[0], buffer.size());
}

std::string RichText::getDescription() const { return "RichText"; }

void RichText::ignoreContentAdaptWithSize(bool ignore)
{
    // Setting the same mode again costs no rebuild. A change alters how every row is built, and
    // the flag is set before the base call so that a layout started from inside that call would
    // not be skipped.
    if (_ignoreSize == ignore)
        return;
    _formatTextDirty = true;
    Widget::ignoreContentAdaptWithSize(ignore);
}

// The way into layout. Repeated calls are cheap, since formatText returns at once while nothing is
// dirty.
void RichText::adaptRenderers() { formatText(); }

// ---- content ----

void RichText::insertElement(RichElement* element, int index)
{
    // The index is passed on as it is. Nothing is laid out here, so several insertions in a row
    // cost one layout.
    _richElements.insert(index, element);
    _formatTextDirty = true;
}

void RichText::pushBackElement(RichElement* element)
{
    _richElements.pushBack(element);
    _formatTextDirty = true;
}

void RichText::removeElement(int index)
{
    _richElements.erase(index);
    _formatTextDirty = true;
}

void RichText::removeElement(RichElement* element)
{
    _richElements.eraseObject(element);
    _formatTextDirty = true;
}

void RichText::clearRichElement() { _richElements.clear(); }

// ---- defaults ----

void RichText::setVerticalSpace(float space) { _defaults[KEY_VERTICAL_SPACE] = Value(space); }

void RichText::setWrapMode(WrapMode wrapMode)
{
    // Setting the mode already in force leaves the flag alone, so no layout is redone for it.
    if (static_cast<int>(wrapMode) != _defaults[KEY_WRAP_MODE].asInt()) {
        _defaults[KEY_WRAP_MODE] = Value(static_cast<int>(wrapMode));
        _formatTextDirty = true;
    }
}

RichText::WrapMode RichText::getWrapMode() const
{
    // A const method cannot use operator[], which inserts a missing entry; find is used instead,
    // with 0 as the mode when there is no entry.
    auto it = _defaults.find(KEY_WRAP_MODE);
    return static_cast<WrapMode>(it == _defaults.end() ? 0 : it->second.asInt());
}

void RichText::setHorizontalAlignment(HorizontalAlignment alignment)
{
    if (static_cast<int>(alignment) != _defaults[KEY_HORIZONTAL_ALIGNMENT].asInt()) {
        _defaults[KEY_HORIZONTAL_ALIGNMENT] = Value(static_cast<int>(alignment));
        _formatTextDirty = true;
    }
}

RichText::HorizontalAlignment RichText::getHorizontalAlignment() const
{
    auto it = _defaults.find(KEY_HORIZONTAL_ALIGNMENT);
    return static_cast<HorizontalAlignment>(it == _defaults.end() ? 0 : it->second.asInt());
}

// Elements carry their own colour, size and face, so a new font default does not restyle those
// already in the list. initWithXML reads these three entries when it writes the outer font tag.
void RichText::setFontColor(const std::string& color) { _defaults[KEY_FONT_COLOR_STRING] = Value(color); }
std::string RichText::getFontColor() { return _defaults[KEY_FONT_COLOR_STRING].asString(); }
Color3B RichText::getFontColor3B() { return color3BWithString(getFontColor()); }
void RichText::setFontSize(float size) { _defaults[KEY_FONT_SIZE] = Value(size); }
float RichText::getFontSize() { return _defaults[KEY_FONT_SIZE].asFloat(); }
void RichText::setFontFace(const std::string& face) { _defaults[KEY_FONT_FACE] = Value(face); }
std::string RichText::getFontFace() { return _defaults[KEY_FONT_FACE].asString(); }
void RichText::setAnchorFontColor(const std::string& color) { _defaults[KEY_ANCHOR_FONT_COLOR_STRING] = Value(color); }
std::string RichText::getAnchorFontColor() { return _defaults[KEY_ANCHOR_FONT_COLOR_STRING].asString(); }
Color3B RichText::getAnchorFontColor3B() { return color3BWithString(getAnchorFontColor()); }
void RichText::setAnchorTextBold(bool enable) { _defaults[KEY_ANCHOR_TEXT_BOLD] = Value(enable); }
bool RichText::isAnchorTextBoldEnabled() { return _defaults[KEY_ANCHOR_TEXT_BOLD].asBool(); }
void RichText::setAnchorTextItalic(bool enable) { _defaults[KEY_ANCHOR_TEXT_ITALIC] = Value(enable); }
bool RichText::isAnchorTextItalicEnabled() { return _defaults[KEY_ANCHOR_TEXT_ITALIC].asBool(); }

namespace {

// Turning a line or style value on stores it; turning it off resets the entry only when it holds
// that value, so that switching one decoration off leaves another one alone.
void switchEntry(ValueMap& map, const std::string& key, const std::string& value, const std::string& none,
                 bool enable)
{
    if (enable)
        map[key] = Value(value);
    else if (map[key].asString() == value)
        map[key] = Value(none);
}

} // namespace

void RichText::setAnchorTextDel(bool enable)
{
    // Strike-through and underline share one entry, so turning this on replaces an underline.
    switchEntry(_defaults, KEY_ANCHOR_TEXT_LINE, VALUE_TEXT_LINE_DEL, VALUE_TEXT_LINE_NONE, enable);
}

bool RichText::isAnchorTextDelEnabled() { return _defaults[KEY_ANCHOR_TEXT_LINE].asString() == VALUE_TEXT_LINE_DEL; }

void RichText::setAnchorTextUnderline(bool enable)
{
    switchEntry(_defaults, KEY_ANCHOR_TEXT_LINE, VALUE_TEXT_LINE_UNDER, VALUE_TEXT_LINE_NONE, enable);
}

bool RichText::isAnchorTextUnderlineEnabled()
{
    return _defaults[KEY_ANCHOR_TEXT_LINE].asString() == VALUE_TEXT_LINE_UNDER;
}

void RichText::setAnchorTextOutline(bool enable, const Color3B& outlineColor, int outlineSize)
{
    // Outline, shadow and glow share one entry, so the last one enabled wins. The colour and size
    // below are stored even when enable is false, and the getters return them regardless of the
    // style in force.
    switchEntry(_defaults, KEY_ANCHOR_TEXT_STYLE, VALUE_TEXT_STYLE_OUTLINE, VALUE_TEXT_STYLE_NONE, enable);
    _defaults[KEY_ANCHOR_TEXT_OUTLINE_COLOR] = Value(stringWithColor3B(outlineColor));
    _defaults[KEY_ANCHOR_TEXT_OUTLINE_SIZE] = Value(outlineSize);
}

bool RichText::isAnchorTextOutlineEnabled()
{
    return _defaults[KEY_ANCHOR_TEXT_STYLE].asString() == VALUE_TEXT_STYLE_OUTLINE;
}

void RichText::setAnchorTextShadow(bool enable, const Color3B& shadowColor, const Size& offset, int blurRadius)
{
    switchEntry(_defaults, KEY_ANCHOR_TEXT_STYLE, VALUE_TEXT_STYLE_SHADOW, VALUE_TEXT_STYLE_NONE, enable);
    _defaults[KEY_ANCHOR_TEXT_SHADOW_COLOR] = Value(stringWithColor3B(shadowColor));
    _defaults[KEY_ANCHOR_TEXT_SHADOW_OFFSET_WIDTH] = Value(offset.width);
    _defaults[KEY_ANCHOR_TEXT_SHADOW_OFFSET_HEIGHT] = Value(offset.height);
    _defaults[KEY_ANCHOR_TEXT_SHADOW_BLUR_RADIUS] = Value(blurRadius);
}

bool RichText::isAnchorTextShadowEnabled()
{
    return _defaults[KEY_ANCHOR_TEXT_STYLE].asString() == VALUE_TEXT_STYLE_SHADOW;
}

void RichText::setAnchorTextGlow(bool enable, const Color3B& glowColor)
{
    switchEntry(_defaults, KEY_ANCHOR_TEXT_STYLE, VALUE_TEXT_STYLE_GLOW, VALUE_TEXT_STYLE_NONE, enable);
    _defaults[KEY_ANCHOR_TEXT_GLOW_COLOR] = Value(stringWithColor3B(glowColor));
}

bool RichText::isAnchorTextGlowEnabled()
{
    return _defaults[KEY_ANCHOR_TEXT_STYLE].asString() == VALUE_TEXT_STYLE_GLOW;
}

namespace {

// The colour under the key, or black when the key is absent.
Color3B colorEntry(const ValueMap& map, const std::string& key)
{
    auto it = map.find(key);
    return it == map.end() ? Color3B(0, 0, 0) : RichText::color3BWithString(it->second.asString());
}

} // namespace

Color3B RichText::getAnchorTextOutlineColor3B() { return colorEntry(_defaults, KEY_ANCHOR_TEXT_OUTLINE_COLOR); }

int RichText::getAnchorTextOutlineSize()
{
    auto it = _defaults.find(KEY_ANCHOR_TEXT_OUTLINE_SIZE);
    // The same -1 that RichElementText starts with when no outline size is given.
    return it == _defaults.end() ? -1 : it->second.asInt();
}

Color3B RichText::getAnchorTextShadowColor3B() { return colorEntry(_defaults, KEY_ANCHOR_TEXT_SHADOW_COLOR); }

Size RichText::getAnchorTextShadowOffset()
{
    // Each half falls back on its own: defaults that give only a width of 5 yield an offset of (5,
    // -2).
    auto w = _defaults.find(KEY_ANCHOR_TEXT_SHADOW_OFFSET_WIDTH);
    auto h = _defaults.find(KEY_ANCHOR_TEXT_SHADOW_OFFSET_HEIGHT);
    return Size(w == _defaults.end() ? 2.0f : w->second.asFloat(), h == _defaults.end() ? -2.0f : h->second.asFloat());
}

int RichText::getAnchorTextShadowBlurRadius()
{
    auto it = _defaults.find(KEY_ANCHOR_TEXT_SHADOW_BLUR_RADIUS);
    return it == _defaults.end() ? 0 : it->second.asInt();
}

Color3B RichText::getAnchorTextGlowColor3B() { return colorEntry(_defaults, KEY_ANCHOR_TEXT_GLOW_COLOR); }

void RichText::setDefaults(const ValueMap& defaults)
{
    enum class Kind { FLOAT, INT, STRING, BOOL };
    // Pairs each accepted key with the type its getter reads. The table points at the key
    // constants instead of copying them and is built once, on the first call.
    static const std::pair<const std::string*, Kind> known[] = {
        {&KEY_VERTICAL_SPACE, Kind::FLOAT},
        {&KEY_WRAP_MODE, Kind::INT},
        {&KEY_HORIZONTAL_ALIGNMENT, Kind::INT},
        {&KEY_FONT_COLOR_STRING, Kind::STRING},
        {&KEY_FONT_SIZE, Kind::FLOAT},
        {&KEY_FONT_FACE, Kind::STRING},
        {&KEY_ANCHOR_FONT_COLOR_STRING, Kind::STRING},
        {&KEY_ANCHOR_TEXT_BOLD, Kind::BOOL},
        {&KEY_ANCHOR_TEXT_ITALIC, Kind::BOOL},
        {&KEY_ANCHOR_TEXT_LINE, Kind::STRING},
        {&KEY_ANCHOR_TEXT_STYLE, Kind::STRING},
        {&KEY_ANCHOR_TEXT_OUTLINE_COLOR, Kind::STRING},
        {&KEY_ANCHOR_TEXT_OUTLINE_SIZE, Kind::INT},
        {&KEY_ANCHOR_TEXT_SHADOW_COLOR, Kind::STRING},
        {&KEY_ANCHOR_TEXT_SHADOW_OFFSET_WIDTH, Kind::FLOAT},
        {&KEY_ANCHOR_TEXT_SHADOW_OFFSET_HEIGHT, Kind::FLOAT},
        {&KEY_ANCHOR_TEXT_SHADOW_BLUR_RADIUS, Kind::INT},
        {&KEY_ANCHOR_TEXT_GLOW_COLOR, Kind::STRING},
    };
    // A key missing from the given map keeps its present value, and a key outside the table is
    // ignored. Values are converted to the table's type on the way in, so the stored entry has one
    // type whatever the caller passed.
    for (const auto& entry : known) {
        auto it = defaults.find(*entry.first);
        if (it == defaults.end())
            continue;
        Value& stored = _defaults[*entry.first];
        switch (entry.second) {
        case Kind::FLOAT:
            stored = Value(it->second.asFloat());
            break;
        case Kind::INT:
            stored = Value(it->second.asInt());
            break;
        case Kind::STRING:
            stored = Value(it->second.asString());
            break;
        case Kind::BOOL:
            stored = Value(it->second.asBool());
            break;
        }
    }
}

// ---- colours ----

Color3B RichText::color3BWithString(const std::string& color)
{
    switch (color.size()) {
    // One digit per channel. Multiplying by 17 doubles the digit: f gives 15 * 17 = 255 and 8
    // gives 136, so #f80 comes out as 255, 136, 0, the same as #ff8800.
    case 4:
        return Color3B(uint8_t(hexDigit(color[1]) * 17), uint8_t(hexDigit(color[2]) * 17),
                       uint8_t(hexDigit(color[3]) * 17));
    case 7:
    case 9: // the alpha pair is read past and dropped
        return Color3B(hexPair(color, 1), hexPair(color, 3), hexPair(color, 5));
    // Text of any other length, the empty string included, gives white instead of an error. In the
    // accepted forms the leading character is skipped without being tested.
    default:
        return Color3B(255, 255, 255);
    }
}

std::string RichText::stringWithColor3B(const Color3B& color)
{
    // Exactly enough for the # sign, six digits and the closing null; a channel of up to 255 takes
    // two digits, and smaller ones are padded with a zero.
    char text[8];
    snprintf(text, sizeof(text), "#%02x%02x%02x", color.r, color.g, color.b);
    return text;
}

std::string RichText::stringWithColor4B(const Color4B& color)
{
    char text[10];
    snprintf(text, sizeof(text), "#%02x%02x%02x%02x", color.r, color.g, color.b, color.a);
    return text;
}

// ---- links ----

void RichText::openUrl(const std::string& url)
{
    // A handler takes the link over completely. The application opens it only when no handler was
    // given, and without an application object nothing happens.
    if (_handleOpenUrl) {
        _handleOpenUrl(url);
    } else if (Application* application = Application::getInstance()) {
        application->openURL(url);
    }
}

ListenerComponent* ListenerComponent::create(Node* parent, const std::string& url,
                                             const RichText::OpenUrlHandler& handleOpenUrl)
{
    // There is no init step to run, since the constructor does the whole setup, listener included;
    // only the autorelease is left to do here.
    auto* component = new (std::nothrow) ListenerComponent(parent, url, handleOpenUrl);
    if (component)
        component->autorelease();
    return component;
}

ListenerComponent::ListenerComponent(Node* parent, const std::string& url,
                                     const RichText::OpenUrlHandler& handleOpenUrl)
    : _parent(parent), _url(url), _handleOpenUrl(handleOpenUrl)
{
    setName(COMPONENT_NAME);
    _touchListener = EventListenerTouchAllAtOnce::create();
    // The lambda keeps a raw pointer to this component, so the dispatcher must not call it after
    // the component is gone; the destructor removes the listener for that reason.
    _touchListener->onTouchesEnded = [this](const std::vector<Touch*>& touches, Event* event) {
        onTouchesEnded(touches, event);
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener, parent);
    // This reference belongs to the component. It keeps the pointer valid for the removal in the
    // destructor even if the dispatcher has let go of the listener by then.
    _touchListener->retain();
}

ListenerComponent::~ListenerComponent()
{
    Director::getInstance()->getEventDispatcher()->removeEventListener(_touchListener);
    _touchListener->release();
}

void ListenerComponent::onTouchesEnded(const std::vector<Touch*>& touches, Event*)
{
    // An opener may take the rich text off the screen and free it: the piece (and with it this
    // component) stays alive until the loop ends, and a piece that left the screen opens nothing more.
    RetainGuard keep(_parent);
    for (Touch* touch : touches) {
        if (!_parent->isRunning())
            return;
        // The test runs in the piece's own space, where its box starts at 0, 0, so it holds
        // wherever the widget sits or however it is scaled. Each touch that ended inside calls the
        // handler once.
        const Vec2 p = _parent->convertTouchToNodeSpace(touch);
        const Size& size = _parent->getContentSize();
        if (Rect(0, 0, size.width, size.height).containsPoint(p) && _handleOpenUrl)
            _handleOpenUrl(_url);
    }
}

// ---- layout ----

void RichText::formatText()
{
    if (!_formatTextDirty)
        return;
    // Labels and sprites are built anew for each layout. A custom node is not: its element's
    // reference keeps it alive while it is taken off here, and the same node is placed again
    // below.
    removeAllProtectedChildren();
    _rows.clear();
    _rowHeights.clear();

    const bool unwrapped = _ignoreSize;
    // Guarantees at least one row, so the layout functions can use _rows.back() without a check.
    startRow();
    // Elements may be removed by what a piece's creation runs; walk a retained copy.
    const Vector<RichElement*> elements = _richElements;
    for (RichElement* element : elements) {
        if (unwrapped) {
            placeUnwrapped(element);
            continue;
        }
        switch (element->getType()) {
        case RichElement::Type::TEXT:
            layoutTextElement(static_cast<RichElementText*>(element));
            break;
        case RichElement::Type::IMAGE:
            layoutImageElement(static_cast<RichElementImage*>(element));
            break;
        case RichElement::Type::CUSTOM:
            if (Node* node = static_cast<RichElementCustomNode*>(element)->getCustomNode())
                layoutNodeElement(node);
            break;
        case RichElement::Type::NEWLINE:
            startRow();
            break;
        }
    }
    positionRows();
    _formatTextDirty = false;
}

void RichText::startRow()
{
    // _rows and _rowHeights grow together, so an index means the same row in both. A height of 0
    // means none was asked for, and positionRows then uses the default font size if the row stays
    // empty.
    _rowSpaceLeft = _customSize.width;
    _rows.emplace_back();
    _rowHeights.push_back(0.0f);
}

// The exact float comparison works because startRow copies the width itself, and any width taken
// off afterwards makes the two differ.
bool RichText::rowIsEmpty() const { return _rowSpaceLeft == _customSize.width; }

Label* RichText::makeLabel(const RichElementText* element, const std::string& text)
{
    Label* label = nullptr;
    if (FileUtils::getInstance()->isFileExist(element->getFontName()))
        label = Label::createWithTTF(text, element->getFontName(), element->getFontSize(), Size::ZERO,
                                     TextHAlignment::LEFT, TextVAlignment::TOP);
    // A file that is not a usable font is drawn with the system font of that name.
    if (!label)
        label = Label::createWithSystemFont(text, element->getFontName(), element->getFontSize(), Size::ZERO,
                                            TextHAlignment::LEFT, TextVAlignment::TOP);
    // Null means that both ways of making a label failed; the callers then leave the text out.
    if (!label)
        return nullptr;
    const uint32_t flags = element->getFlags();
    if (flags & RichElementText::ITALICS_FLAG)
        label->enableItalics();
    if (flags & RichElementText::BOLD_FLAG)
        label->enableBold();
    if (flags & RichElementText::UNDERLINE_FLAG)
        label->enableUnderline();
    if (flags & RichElementText::STRIKETHROUGH_FLAG)
        label->enableStrikethrough();
    // The tap goes through openUrl and not through a copy of _handleOpenUrl, so the choice between
    // handler and application is made when the link is tapped.
    if (flags & RichElementText::URL_FLAG)
        label->addComponent(
            ListenerComponent::create(label, element->getUrl(), [this](const std::string& url) { openUrl(url); }));
    if (flags & RichElementText::OUTLINE_FLAG)
        label->enableOutline(Color4B(element->getOutlineColor(), 255), element->getOutlineSize());
    if (flags & RichElementText::SHADOW_FLAG)
        label->enableShadow(Color4B(element->getShadowColor(), 255), element->getShadowOffset(),
                            element->getShadowBlurRadius());
    if (flags & RichElementText::GLOW_FLAG)
        label->enableGlow(Color4B(element->getGlowColor(), 255));
    // Text and effect colours all get alpha 255; the element's transparency comes in once, through
    // setOpacity.
    label->setTextColor(Color4B(element->getColor(), 255));
    label->setOpacity(element->getOpacity());
    return label;
}

void RichText::layoutTextElement(const RichElementText* element)
{
    const float fontSize = element->getFontSize();
    // Lines as a stream reader splits them: no empty line after a final line feed.
    std::vector<std::string> lines;
    {
        std::istringstream in(element->getText());
        std::string line;
        while (std::getline(in, line))
            lines.push_back(line);
    }
    // Each line after the first opens its own row. With two line feeds between a and b, the lines
    // are a, an empty one and b: the empty one opens a row and goes no further, which leaves a
    // blank row one font size high.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            startRow();
            _rowHeights.back() = fontSize;
            if (lines[i].empty())
                continue;
        }
        StringUtils::StringUTF8 utf8(lines[i]);
        std::vector<std::string> chars;
        chars.reserve(utf8.length());
        for (const auto& ch : utf8.getString())
            chars.push_back(ch._char);
        // Text that is not valid UTF-8 has no characters: it is placed whole or not at all.
        std::string remaining = lines[i];
        bool firstPass = true;
        // Each pass puts what fits into the current row and carries the rest to the next. A pass
        // may place nothing in a partly filled row, but fitCharacters answers at least 1 for a
        // fresh row, so the text gets shorter and the loop ends.
        do {
            if (!firstPass) {
                startRow();
                _rowHeights.back() = fontSize;
            }
            firstPass = false;
            Label* label = makeLabel(element, remaining);
            if (!label)
                return;
            const float width = label->getContentSize().width;
            // The rest fits as a whole, so no search is needed, and the next element continues in
            // the space that remains.
            if (width > 0 && _rowSpaceLeft >= width) {
                _rowSpaceLeft -= width;
                _rows.back().pushBack(label);
                break;
            }
            const int count = static_cast<int>(chars.size());
            // Guesses the count as if all characters were equally wide, so that the search starts
            // near the answer: 100 left, a width of 200 and 20 characters give 100 / 200 * 20 =
            // 10. A label without a width is judged by the font size instead.
            float estimate = width > 0 ? _rowSpaceLeft / width * count : (fontSize > 0 ? _rowSpaceLeft / fontSize : 0);
            // The space left can be negative after a node wider than its row, hence the lower
            // bound.
            estimate = std::min(std::max(estimate, 0.0f), static_cast<float>(count));
            int n = fitCharacters(label, chars, static_cast<int>(estimate));
            // For an empty row fitCharacters can answer 1 even when there are no characters;
            // without this bound the erase below would run past the end.
            n = std::min(n, count);
            if (n >= 1) {
                // The search leaves the label with whatever it measured last, so the chosen text
                // has to be set again. With n at 0 the label is dropped and the next pass makes a
                // new one.
                label->setString(joinChars(chars, static_cast<size_t>(n)));
                _rows.back().pushBack(label);
            }
            chars.erase(chars.begin(), chars.begin() + std::max(n, 0));
            remaining = joinChars(chars, chars.size());
        } while (!chars.empty());
    }
}

// Returns how many leading characters go into the current row, correcting the estimate by
// measuring. 0 sends the text to the next row. A row that is still empty takes at least 1 even if
// that overflows, because a new row would offer no more space.
int RichText::fitCharacters(Label* label, const std::vector<std::string>& chars, int estimate)
{
    const int count = static_cast<int>(chars.size());
    const bool empty = rowIsEmpty();
    const float space = _rowSpaceLeft;
    int n = estimate;

    // Here the cut may fall between any two characters: n goes down while the text is too wide, or
    // up while one more character still fits. An exact fit ends the search.
    if (getWrapMode() != WRAP_PER_WORD) {
        float width = measure(label, chars, n);
        if (width > space) {
            while (width > space && n > 0) {
                --n;
                width = measure(label, chars, n);
            }
        } else if (width < space) {
            while (n < count) {
                width = measure(label, chars, n + 1);
                if (width <= space)
                    ++n;
                if (width >= space)
                    break;
            }
        }
        if (n < 1)
            n = empty ? 1 : 0;
        return n;
    }

    // A single word is not split. It goes whole into an empty row, past the edge if need be, or
    // whole to the next row.
    if (std::all_of(chars.begin(), chars.end(), isWordChar))
        return empty ? count : 0;
    // The end of the word after index k: the first separator after k, or the end.
    auto wordEndAfter = [&chars, count](int k) {
        // The search starts at k + 1, so the result is greater than k until the end is reached,
        // and the growing loop below advances with each call. In "hello world", 3 gives 5 and 5
        // gives 11.
        if (k + 1 >= count)
            return count;
        for (int i = k + 1; i < count; ++i)
            if (!isWordChar(chars[static_cast<size_t>(i)]))
                return i;
        return count;
    };
    int k = wordEndAfter(n);
    float width = measure(label, chars, k);
    if (width > space) {
        // Cut after the separator before the last word, one word at a time.
        while (true) {
            // Starting at k - 1 drops at least one character per pass, and the walk stops just
            // after a separator. For "hello world" with k at 11, p goes from 10 to 6, so "hello"
            // and its space stay and "world" moves on.
            int p = k - 1;
            while (p > 0 && isWordChar(chars[static_cast<size_t>(p - 1)]))
                --p;
            // No separator comes before this word, so there is nowhere left to cut.
            if (p <= 0)
                return empty ? k : 0;
            k = p;
            if (measure(label, chars, k) <= space)
                return k;
        }
    }
    if (width == space)
        return k;
    // Grow a separator and the word after it at a time.
    while (true) {
        const int k2 = wordEndAfter(k);
        const float w2 = measure(label, chars, k2);
        // The step that went too far is discarded, and the last cut that fitted stands.
        if (w2 > space)
            return k;
        if (w2 == space || k2 == count)
            return k2;
        k = k2;
    }
}

Sprite* RichText::makeImageSprite(const RichElementImage* element)
{
    return element->getTextureType() != 0 ? Sprite::createWithSpriteFrameName(element->getFilePath())
                                          : Sprite::create(element->getFilePath());
}

void RichText::sizeImageSprite(Sprite* sprite, const RichElementImage* element)
{
    // Kept in a local because setContentSize below replaces it. An image of 100 by 50 with width
    // 50 and height -1 gets an x scale of 0.5 and a content size of 50 by 50. The tests for more
    // than 0 prevent a division by zero.
    const Size natural = sprite->getContentSize();
    if (element->getWidth() != -1 && natural.width > 0)
        sprite->setScaleX(element->getWidth() / natural.width);
    if (element->getHeight() != -1 && natural.height > 0)
        sprite->setScaleY(element->getHeight() / natural.height);
    sprite->setContentSize(Size(natural.width * sprite->getScaleX(), natural.height * sprite->getScaleY()));
    // The content size stretches the image: a scale left in place would draw it larger than the
    // room it takes in the row.
    sprite->setScale(1.0f, 1.0f);
}

void RichText::layoutImageElement(const RichElementImage* element)
{
    Sprite* sprite = makeImageSprite(element);
    if (!sprite)
        return;
    // Sizing comes before placing, since layoutNodeElement takes the node's width from its content
    // size.
    sizeImageSprite(sprite, element);
    layoutNodeElement(sprite);
    sprite->addComponent(
        ListenerComponent::create(sprite, element->getUrl(), [this](const std::string& url) { openUrl(url); }));
}

void RichText::layoutNodeElement(Node* node)
{
    const float width = node->getContentSize().width;
    // The width is taken off first and the sign tells whether the node fits: with 30 left, a node
    // of 50 gives -20, so a row is started and the 50 comes off the full width instead. An exact
    // fit leaves 0 and stays in the row.
    _rowSpaceLeft -= width;
    if (_rowSpaceLeft < 0) {
        startRow();
        _rows.back().pushBack(node);
        _rowSpaceLeft -= width;
    } else {
        _rows.back().pushBack(node);
    }
}

// Used when the widget does not wrap: nothing is measured or split here, and only a line-break
// element starts a row.
void RichText::placeUnwrapped(RichElement* element)
{
    Node* node = nullptr;
    switch (element->getType()) {
    case RichElement::Type::TEXT: {
        auto* text = static_cast<RichElementText*>(element);
        // Line feeds inside the text stay in the one label. makeLabel has already applied colour
        // and opacity, so text does not go through the shared end of this function.
        if (Label* label = makeLabel(text, text->getText()))
            _rows.back().pushBack(label);
        return;
    }
    case RichElement::Type::IMAGE: {
        auto* image = static_cast<RichElementImage*>(element);
        Sprite* sprite = makeImageSprite(image);
        if (!sprite)
            return;
        if (image->getWidth() != -1 || image->getHeight() != -1) {
            sizeImageSprite(sprite, image);
            sprite->addComponent(
                ListenerComponent::create(sprite, image->getUrl(), [this](const std::string& url) { openUrl(url); }));
            sprite->setColor(image->getColor());
        }
        node = sprite;
        break;
    }
    case RichElement::Type::CUSTOM:
        node = static_cast<RichElementCustomNode*>(element)->getCustomNode();
        if (!node)
            return;
        node->setColor(element->getColor());
        break;
    case RichElement::Type::NEWLINE:
        startRow();
        return;
    }
    if (!node) // a bare element, of none of the types
        return;
    node->setOpacity(element->getOpacity());
    _rows.back().pushBack(node);
}

void RichText::positionRows()
{
    const float verticalSpace = _defaults[KEY_VERTICAL_SPACE].asFloat();
    const float fontSize = _defaults[KEY_FONT_SIZE].asFloat();

    auto place = [this](Node* node, float x, float y) {
        // With the anchor in the lower left corner, x and y are that corner, and the widths of a
        // row simply add up. As protected children, the pieces are removed by the next formatText.
        node->setAnchorPoint(Vec2::ZERO);
        node->setPosition(x, y);
        addProtectedChild(node, 1);
    };

    if (_ignoreSize) {
        float y = 0.0f;
        float totalWidth = 0.0f;
        std::vector<std::pair<size_t, float>> rowWidths;
        for (size_t i = 0; i < _rows.size(); ++i) {
            float x = 0.0f;
            float rowHeight = 0.0f;
            for (Node* node : _rows[i]) {
                place(node, x, y);
                const Size& size = node->getContentSize();
                x += size.width;
                totalWidth += size.width;
                rowHeight = std::max(rowHeight, size.height);
            }
            rowWidths.emplace_back(i, x);
            y -= rowHeight;
        }
        setContentSize(Size(totalWidth, -y));
        // Alignment needs its own loop here, because alignRow reads the content width, which is
        // set only after all rows have been placed.
        for (const auto& row : rowWidths)
            alignRow(_rows[row.first], row.second);
    } else {
        std::vector<float> heights(_rows.size());
        for (size_t i = 0; i < _rows.size(); ++i) {
            float h = 0.0f;
            for (Node* node : _rows[i])
                h = std::max(h, node->getContentSize().height);
            // A row without nodes takes the height that text layout noted for it or, as after a
            // line-break element, the default font size.
            if (_rows[i].empty())
                h = _rowHeights[i] != 0.0f ? _rowHeights[i] : fontSize;
            heights[i] = h;
        }
        float total = 0.0f;
        // Spacing goes between rows only: rows of 20 and 30 with a spacing of 5 give 20 + 5 + 30 =
        // 55.
        for (size_t i = 0; i < heights.size(); ++i)
            total += (i == 0 ? 0.0f : verticalSpace) + heights[i];
        // The width is the wrapping limit and stays as it was; the height follows from the rows.
        // The size has to be set before alignRow reads it below.
        _customSize.height = total;
        setContentSize(_customSize);
        float y = total;
        for (size_t i = 0; i < _rows.size(); ++i) {
            // y becomes the row's lower edge, counted down from the top. For rows of 20 and 30
            // with a spacing of 5 it goes from 55 to 35 and then to 0, so the last row rests on
            // the bottom edge.
            y -= (i == 0 ? 0.0f : verticalSpace) + heights[i];
            float x = 0.0f;
            for (Node* node : _rows[i]) {
                place(node, x, y);
                x += node->getContentSize().width;
            }
            alignRow(_rows[i], x);
        }
    }

    // The rows held the nodes during layout; from here on the widget keeps them as its children.
    _rows.clear();
    _rowHeights.clear();
    applyRendererSize(_ignoreSize ? getVirtualRendererSize() : _customSize);
}

void RichText::alignRow(const Vector<Node*>& row, float rowWidth)
{
    const int alignment = _defaults[KEY_HORIZONTAL_ALIGNMENT].asInt();
    // Left alignment is where the nodes already stand.
    if (alignment == 0)
        return;
    // Whitespace at the end of a row would shift centred or right-aligned text away from where it
    // seems to belong, so it is cut from the last label. The change in width, zero or negative, is
    // kept here.
    float trimmed = 0.0f;
    if (auto* label = dynamic_cast<Label*>(row.back())) {
        const std::string text = label->getString();
        size_t end = text.size();
        while (end > 0 && static_cast<unsigned char>(text[end - 1]) < 0x80 && isTrimmable(text[end - 1]))
            --end;
        if (end != text.size()) {
            const float before = label->getContentSize().width;
            label->setString(text.substr(0, end));
            trimmed = label->getContentSize().width - before;
        }
    }
    // A negative trimmed narrows the row: a content width of 200 and a row of 120 that lost 10 of
    // whitespace leave 200 - (120 - 10) = 90. Alignment 2 shifts by all of it, to the right edge,
    // and 1 by half, 45, to the centre.
    const float left = getContentSize().width - (rowWidth + trimmed);
    const float offset = alignment == 2 ? left : (alignment == 1 ? left * 0.5f : 0.0f);
    for (Node* node : row)
        node->setPosition(node->getPosition() + Vec2(offset, 0.0f));
}

} // namespace ui
} // namespace rook
