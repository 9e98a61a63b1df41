/*
 * Turns parser events for marked-up text into rich text elements. A start tag looks up its handler
 * in a table shared by all visitors; a style tag pushes an entry on _fontElements, and its end tag
 * pops it. An entry holds only what its own tag sets, and the getters find the effective style by
 * searching the stack. Text becomes an element carrying the style in force at that moment, so
 * start, text and end events must arrive in document order.
 */
#include "rook/widgets/text/MyXMLVisitor.h"

#include <unordered_map>

#include "rook/widgets/text/RichText.h"

namespace rook {
namespace ui {

namespace {

struct TagBehavior {
    bool isFontElement = false; // opens a style scope: its start pushes a style entry, its end pops it
    MyXMLVisitor::TagHandler handler;
};

std::unordered_map<std::string, TagBehavior>& tagTable()
{
    // Made on first use and shared, so a tag registered once applies to every visitor.
    static std::unordered_map<std::string, TagBehavior> table;
    return table;
}

// Copies the attributes present, as strings, under the style keys given.
ValueMap copyAttributes(const ValueMap& attributes,
                        std::initializer_list<std::pair<const char*, const std::string*>> names)
{
    // An absent attribute leaves no key, and styleFrom takes a missing key as not set. A font tag
    // with only a color thus leaves size and face to the enclosing tags.
    ValueMap style;
    for (const auto& name : names) {
        auto it = attributes.find(name.first);
        if (it != attributes.end())
            style[*name.second] = Value(it->second.asString());
    }
    return style;
}

} // namespace

void MyXMLVisitor::setTagDescription(const std::string& tag, bool isFontElement, const TagHandler& handler)
{
    // Replaces an earlier entry for the same tag. The handler must be callable, as startElement
    // runs it without a test.
    tagTable()[tag] = TagBehavior{isFontElement, handler};
}

// The stack begins with twenty default entries, below those pushed for tags. The built-in tags are
// written into the shared table on every construction, so a replacement for one of them lasts only
// until the next visitor is built.
MyXMLVisitor::MyXMLVisitor(RichText* richText) : _fontElements(20), _richText(richText)
{
    using Result = std::pair<ValueMap, RichElement*>;
    setTagDescription("font", true, [](const ValueMap& a) {
        return Result(copyAttributes(a, {{"size", &RichText::KEY_FONT_SIZE},
                                         {"color", &RichText::KEY_FONT_COLOR_STRING},
                                         {"face", &RichText::KEY_FONT_FACE}}),
                      nullptr);
    });
    auto flag = [](const std::string& key, Value value) {
        // Key and value are captured by copy because the handler runs long after flag has
        // returned.
        return [key, value](const ValueMap&) {
            ValueMap style;
            style[key] = value;
            return Result(style, nullptr);
        };
    };
    setTagDescription("b", true, flag(RichText::KEY_TEXT_BOLD, Value(true)));
    setTagDescription("i", true, flag(RichText::KEY_TEXT_ITALIC, Value(true)));
    setTagDescription("del", true, flag(RichText::KEY_TEXT_LINE, Value(RichText::VALUE_TEXT_LINE_DEL)));
    setTagDescription("u", true, flag(RichText::KEY_TEXT_LINE, Value(RichText::VALUE_TEXT_LINE_UNDER)));
    setTagDescription("small", true, flag(RichText::KEY_FONT_SMALL, Value(true)));
    setTagDescription("big", true, flag(RichText::KEY_FONT_BIG, Value(true)));
    setTagDescription("img", false, [](const ValueMap& a) {
        auto src = a.find("src");
        // Without a usable src no element is made, and startElement adds nothing for the tag.
        if (src == a.end() || src->second.asString().empty())
            return Result(ValueMap(), nullptr);
        auto type = a.find("type");
        // Any nonzero type counts as 1; a missing type counts as 0.
        const int textureType = (type != a.end() && type->second.asInt() != 0) ? 1 : 0;
        RichElementImage* image =
            RichElementImage::create(0, Color3B(255, 255, 255), 255, src->second.asString(), "", textureType);
        auto height = a.find("height");
        // A negative height is ignored, and width below is treated alike, so the image keeps the
        // size it was created with.
        if (height != a.end() && height->second.asInt() >= 0)
            image->setHeight(height->second.asInt());
        auto width = a.find("width");
        if (width != a.end() && width->second.asInt() >= 0)
            image->setWidth(width->second.asInt());
        return Result(ValueMap(), image);
    });
    setTagDescription("a", true, [](const ValueMap& a) {
        // Without href the style stays empty, but an entry is still pushed, so the end tag has its
        // own entry to pop.
        return Result(copyAttributes(a, {{"href", &RichText::KEY_URL}}), nullptr);
    });
    setTagDescription("br", false, [](const ValueMap&) {
        // The white given here is provisional: startElement sets the color in force.
        return Result(ValueMap(), RichElementNewLine::create(0, Color3B(255, 255, 255), 255));
    });
    setTagDescription("outline", true, [](const ValueMap& a) {
        ValueMap style = copyAttributes(
            a, {{"color", &RichText::KEY_TEXT_OUTLINE_COLOR}, {"size", &RichText::KEY_TEXT_OUTLINE_SIZE}});
        // Set even when the tag has no attributes, since this key is what makes styleFrom turn the
        // effect on.
        style[RichText::KEY_TEXT_STYLE] = Value(RichText::VALUE_TEXT_STYLE_OUTLINE);
        return Result(style, nullptr);
    });
    setTagDescription("shadow", true, [](const ValueMap& a) {
        ValueMap style = copyAttributes(a, {{"color", &RichText::KEY_TEXT_SHADOW_COLOR},
                                            {"offsetWidth", &RichText::KEY_TEXT_SHADOW_OFFSET_WIDTH},
                                            {"offsetHeight", &RichText::KEY_TEXT_SHADOW_OFFSET_HEIGHT},
                                            {"blurRadius", &RichText::KEY_TEXT_SHADOW_BLUR_RADIUS}});
        style[RichText::KEY_TEXT_STYLE] = Value(RichText::VALUE_TEXT_STYLE_SHADOW);
        return Result(style, nullptr);
    });
    setTagDescription("glow", true, [](const ValueMap& a) {
        ValueMap style = copyAttributes(a, {{"color", &RichText::KEY_TEXT_GLOW_COLOR}});
        style[RichText::KEY_TEXT_STYLE] = Value(RichText::VALUE_TEXT_STYLE_GLOW);
        return Result(style, nullptr);
    });
}

// ---- style queries ----

Color3B MyXMLVisitor::getColor() const
{
    // Searches from the innermost entry outwards, so the nearest tag that set a color wins. The
    // separate hasColor flag is needed because any color, white included, may be a deliberate
    // choice.
    for (auto it = _fontElements.rbegin(); it != _fontElements.rend(); ++it)
        if (it->hasColor)
            return it->color;
    return Color3B(255, 255, 255);
}

float MyXMLVisitor::getFontSize() const
{
    for (auto it = _fontElements.rbegin(); it != _fontElements.rend(); ++it)
        if (it->fontSize != -1.0f)
            return it->fontSize;
    return 12.0f;
}

std::string MyXMLVisitor::getFace() const
{
    for (auto it = _fontElements.rbegin(); it != _fontElements.rend(); ++it)
        if (!it->face.empty())
            return it->face;
    return "fonts/Marker Felt.ttf";
}

std::string MyXMLVisitor::getURL() const
{
    for (auto it = _fontElements.rbegin(); it != _fontElements.rend(); ++it)
        if (!it->url.empty())
            return it->url;
    return "";
}

bool MyXMLVisitor::getBold() const
{
    // Bold can only be switched on by a tag, so the order of the search does not matter and one
    // bold entry anywhere on the stack is enough.
    for (const Attributes& a : _fontElements)
        if (a.bold)
            return true;
    return false;
}

bool MyXMLVisitor::getItalics() const
{
    for (const Attributes& a : _fontElements)
        if (a.italics)
            return true;
    return false;
}

bool MyXMLVisitor::getUnderline() const
{
    // line is 1 for underline and 2 for strikethrough. Both getters search the whole stack, so a
    // del tag inside a u tag gives text with both lines, though one entry holds just one of them.
    for (const Attributes& a : _fontElements)
        if (a.line == 1)
            return true;
    return false;
}

bool MyXMLVisitor::getStrikethrough() const
{
    for (const Attributes& a : _fontElements)
        if (a.line == 2)
            return true;
    return false;
}

std::tuple<bool, Color3B, int> MyXMLVisitor::getOutline() const
{
    // effect is 1 for outline, 2 for shadow and 3 for glow. Each getter looks for its own number,
    // so effects from nested tags combine, and the innermost entry of a kind supplies its
    // settings.
    for (auto it = _fontElements.rbegin(); it != _fontElements.rend(); ++it)
        if (it->effect == 1)
            return std::make_tuple(true, it->outlineColor, it->outlineSize);
    // characters passes the color and size on even when the first value is false; the missing
    // outline flag is what tells the element to have none.
    return std::make_tuple(false, Color3B(255, 255, 255), -1);
}

std::tuple<bool, Color3B, Size, int> MyXMLVisitor::getShadow() const
{
    for (auto it = _fontElements.rbegin(); it != _fontElements.rend(); ++it)
        if (it->effect == 2)
            return std::make_tuple(true, it->shadowColor, it->shadowOffset, it->shadowBlurRadius);
    return std::make_tuple(false, Color3B(0, 0, 0), Size(2.0f, -2.0f), 0);
}

std::pair<bool, Color3B> MyXMLVisitor::getGlow() const
{
    for (auto it = _fontElements.rbegin(); it != _fontElements.rend(); ++it)
        if (it->effect == 3)
            return std::make_pair(true, it->glowColor);
    return std::make_pair(false, Color3B(255, 255, 255));
}

// ---- events ----

MyXMLVisitor::Attributes MyXMLVisitor::styleFrom(const ValueMap& style) const
{
    // Begins with defaults and fills in only what this tag gives. Inherited values are not copied
    // in, because the getters find them further down the stack.
    Attributes a;
    auto has = [&style](const std::string& key) { return style.find(key) != style.end(); };
    // at throws when the key is missing, so a get must follow a successful has.
    auto get = [&style](const std::string& key) -> const Value& { return style.at(key); };
    if (has(RichText::KEY_FONT_SIZE))
        a.fontSize = get(RichText::KEY_FONT_SIZE).asFloat();
    // The entry is not on the stack yet, so getFontSize gives the enclosing size: inside size 20,
    // small gives 16, and a second small within it 12.8. Big inside size 20 gives 25.
    if (has(RichText::KEY_FONT_SMALL))
        a.fontSize = getFontSize() * 0.8f;
    if (has(RichText::KEY_FONT_BIG))
        a.fontSize = getFontSize() * 1.25f;
    if (has(RichText::KEY_FONT_COLOR_STRING)) {
        a.color = RichText::color3BWithString(get(RichText::KEY_FONT_COLOR_STRING).asString());
        a.hasColor = true;
    }
    if (has(RichText::KEY_FONT_FACE))
        a.face = get(RichText::KEY_FONT_FACE).asString();
    if (has(RichText::KEY_TEXT_BOLD))
        a.bold = true;
    if (has(RichText::KEY_TEXT_ITALIC))
        a.italics = true;
    if (has(RichText::KEY_TEXT_LINE)) {
        const std::string line = get(RichText::KEY_TEXT_LINE).asString();
        if (line == RichText::VALUE_TEXT_LINE_DEL)
            a.line = 2;
        else if (line == RichText::VALUE_TEXT_LINE_UNDER)
            a.line = 1;
    }
    if (has(RichText::KEY_URL)) {
        // A link takes its look from the widget.
        a.url = get(RichText::KEY_URL).asString();
        a.color = _richText->getAnchorFontColor3B();
        a.hasColor = true;
        if (_richText->isAnchorTextBoldEnabled())
            a.bold = true;
        if (_richText->isAnchorTextItalicEnabled())
            a.italics = true;
        if (_richText->isAnchorTextUnderlineEnabled())
            a.line = 1;
        // Tested after underline, so a link with both enabled is struck through only, as line
        // holds one value.
        if (_richText->isAnchorTextDelEnabled())
            a.line = 2;
        // An entry has room for one effect, so the later test wins: with outline and glow both
        // enabled, the link's own entry glows.
        if (_richText->isAnchorTextOutlineEnabled()) {
            a.effect = 1;
            a.outlineColor = _richText->getAnchorTextOutlineColor3B();
            a.outlineSize = _richText->getAnchorTextOutlineSize();
        }
        if (_richText->isAnchorTextShadowEnabled()) {
            a.effect = 2;
            a.shadowColor = _richText->getAnchorTextShadowColor3B();
            a.shadowOffset = _richText->getAnchorTextShadowOffset();
            a.shadowBlurRadius = _richText->getAnchorTextShadowBlurRadius();
        }
        if (_richText->isAnchorTextGlowEnabled()) {
            a.effect = 3;
            a.glowColor = _richText->getAnchorTextGlowColor3B();
        }
    }
    // Comes after the link block, so an effect named in the style replaces the one taken from the
    // widget.
    if (has(RichText::KEY_TEXT_STYLE)) {
        const std::string effect = get(RichText::KEY_TEXT_STYLE).asString();
        if (effect == RichText::VALUE_TEXT_STYLE_OUTLINE) {
            a.effect = 1;
            if (has(RichText::KEY_TEXT_OUTLINE_COLOR))
                a.outlineColor = RichText::color3BWithString(get(RichText::KEY_TEXT_OUTLINE_COLOR).asString());
            if (has(RichText::KEY_TEXT_OUTLINE_SIZE))
                a.outlineSize = get(RichText::KEY_TEXT_OUTLINE_SIZE).asInt();
        } else if (effect == RichText::VALUE_TEXT_STYLE_SHADOW) {
            a.effect = 2;
            if (has(RichText::KEY_TEXT_SHADOW_COLOR))
                a.shadowColor = RichText::color3BWithString(get(RichText::KEY_TEXT_SHADOW_COLOR).asString());
            // The offset is taken only when both parts are given; one alone leaves the default
            // offset.
            if (has(RichText::KEY_TEXT_SHADOW_OFFSET_WIDTH) && has(RichText::KEY_TEXT_SHADOW_OFFSET_HEIGHT))
                a.shadowOffset = Size(get(RichText::KEY_TEXT_SHADOW_OFFSET_WIDTH).asFloat(),
                                      get(RichText::KEY_TEXT_SHADOW_OFFSET_HEIGHT).asFloat());
            if (has(RichText::KEY_TEXT_SHADOW_BLUR_RADIUS))
                a.shadowBlurRadius = get(RichText::KEY_TEXT_SHADOW_BLUR_RADIUS).asInt();
        } else if (effect == RichText::VALUE_TEXT_STYLE_GLOW) {
            a.effect = 3;
            if (has(RichText::KEY_TEXT_GLOW_COLOR))
                a.glowColor = RichText::color3BWithString(get(RichText::KEY_TEXT_GLOW_COLOR).asString());
        }
    }
    return a;
}

void MyXMLVisitor::startElement(void*, const char* name, const char** atts)
{
    auto it = tagTable().find(name);
    // An unknown tag is skipped, but text inside it still arrives and takes the surrounding style.
    if (it == tagTable().end())
        return;
    ValueMap attributes;
    // atts alternates names and values up to a null, and may itself be null. A repeated name keeps
    // its last value.
    for (const char** a = atts; a && a[0] && a[1]; a += 2)
        attributes[a[0]] = Value(a[1]);
    // A copy: a handler may not outlive a table entry replaced while it runs.
    const TagBehavior behavior = it->second;
    std::pair<ValueMap, RichElement*> result = behavior.handler(attributes);
    // Pushed before the element is handled, so an element made by a style tag already sees that
    // tag's color and link.
    if (behavior.isFontElement)
        _fontElements.push_back(styleFrom(result.first));
    if (RichElement* element = result.second) {
        if (element->equalType(RichElement::Type::NEWLINE)) {
            element->setColor(getColor());
        } else if (element->equalType(RichElement::Type::IMAGE)) {
            element->setColor(getColor());
            // Gives an image inside a link the link's URL; outside one, the URL is empty.
            static_cast<RichElementImage*>(element)->setUrl(getURL());
        }
        _richText->pushBackElement(element);
    }
}

void MyXMLVisitor::endElement(void*, const char* name)
{
    auto it = tagTable().find(name);
    // Removes the top entry without checking which tag pushed it, so tags must be properly nested
    // and a tag's isFontElement must not change between its start and its end. The empty test
    // guards pop_back, which is undefined on an empty container.
    if (it != tagTable().end() && it->second.isFontElement && !_fontElements.empty())
        _fontElements.pop_back();
}

void MyXMLVisitor::characters(void*, const char* s, size_t len)
{
    // The length is passed because s need not end in a null.
    const std::string text(s, len);
    uint32_t flags = 0;
    if (getItalics())
        flags |= RichElementText::ITALICS_FLAG;
    if (getBold())
        flags |= RichElementText::BOLD_FLAG;
    if (getUnderline())
        flags |= RichElementText::UNDERLINE_FLAG;
    if (getStrikethrough())
        flags |= RichElementText::STRIKETHROUGH_FLAG;
    const std::string url = getURL();
    // The URL flag is set only for a nonempty address, so text outside links is not marked as one.
    if (!url.empty())
        flags |= RichElementText::URL_FLAG;
    const auto outline = getOutline();
    const auto shadow = getShadow();
    const auto glow = getGlow();
    if (std::get<0>(outline))
        flags |= RichElementText::OUTLINE_FLAG;
    if (std::get<0>(shadow))
        flags |= RichElementText::SHADOW_FLAG;
    if (glow.first)
        flags |= RichElementText::GLOW_FLAG;
    // Each call adds its own element, so text delivered in several pieces becomes several elements
    // in the same style.
    _richText->pushBackElement(RichElementText::create(0, getColor(), 255, text, getFace(), getFontSize(), flags, url,
                                                       std::get<1>(outline), std::get<2>(outline),
                                                       std::get<1>(shadow), std::get<2>(shadow),
                                                       std::get<3>(shadow), glow.second));
}

} // namespace ui
} // namespace rook
