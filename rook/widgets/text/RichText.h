// rook::ui::RichText: a widget that shows a sequence of styled pieces (RichElement): text runs
// with their own font, size, colour, decorations and effects, images, the user's own nodes and
// forced line breaks. The pieces become child nodes lazily, before the next draw: one label per
// run of text on one row, one sprite per image, the user's node for a custom piece, arranged in
// rows.
//
// With ignore size off the widget keeps the width it was given, wraps text by word or by
// character (measuring candidate labels) and takes its height from the rows; with ignore size on
// (the default) nothing wraps and the widget takes the size of what it laid out. Text runs and
// images can carry a URL: touching such a piece calls the URL opener.
//
// A dictionary of defaults holds the font, colours, wrap mode, alignment, vertical spacing and
// the look of links; the markup reader (RichTextMarkup.cpp, MyXMLVisitor) reads it for the root
// style and for links.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "rook/foundation/Value.h"
#include "rook/foundation/Vector.h"
#include "rook/scene/Component.h"
#include "rook/widgets/Widget.h"
#include "rook/widgets/text/RichElement.h"

namespace rook {
class EventListenerTouchAllAtOnce;
class Label;
class Sprite;
class Touch;
class Event;
} // namespace rook

namespace rook {
namespace ui {

class RichText : public Widget {
public:
    // Scripts may set any int (fixed underlying type: every int is a value of it).
    enum WrapMode : int { WRAP_PER_WORD = 0, WRAP_PER_CHAR = 1 };
    enum class HorizontalAlignment { LEFT = 0, CENTER = 1, RIGHT = 2 };
    using OpenUrlHandler = std::function<void(const std::string& url)>;

    // Keys of the defaults dictionary (their text is their own name) and the values of the line
    // and style keys.
    static const std::string KEY_VERTICAL_SPACE;
    static const std::string KEY_WRAP_MODE;
    static const std::string KEY_HORIZONTAL_ALIGNMENT;
    static const std::string KEY_FONT_COLOR_STRING;
    static const std::string KEY_FONT_SIZE;
    static const std::string KEY_FONT_SMALL;
    static const std::string KEY_FONT_BIG;
    static const std::string KEY_FONT_FACE;
    static const std::string KEY_TEXT_BOLD;
    static const std::string KEY_TEXT_ITALIC;
    static const std::string KEY_TEXT_LINE;
    static const std::string VALUE_TEXT_LINE_NONE;
    static const std::string VALUE_TEXT_LINE_DEL;
    static const std::string VALUE_TEXT_LINE_UNDER;
    static const std::string KEY_TEXT_STYLE;
    static const std::string VALUE_TEXT_STYLE_NONE;
    static const std::string VALUE_TEXT_STYLE_OUTLINE;
    static const std::string VALUE_TEXT_STYLE_SHADOW;
    static const std::string VALUE_TEXT_STYLE_GLOW;
    static const std::string KEY_TEXT_OUTLINE_COLOR;
    static const std::string KEY_TEXT_OUTLINE_SIZE;
    static const std::string KEY_TEXT_SHADOW_COLOR;
    static const std::string KEY_TEXT_SHADOW_OFFSET_WIDTH;
    static const std::string KEY_TEXT_SHADOW_OFFSET_HEIGHT;
    static const std::string KEY_TEXT_SHADOW_BLUR_RADIUS;
    static const std::string KEY_TEXT_GLOW_COLOR;
    static const std::string KEY_URL;
    static const std::string KEY_ANCHOR_FONT_COLOR_STRING;
    static const std::string KEY_ANCHOR_TEXT_BOLD;
    static const std::string KEY_ANCHOR_TEXT_ITALIC;
    static const std::string KEY_ANCHOR_TEXT_LINE;
    static const std::string KEY_ANCHOR_TEXT_STYLE;
    static const std::string KEY_ANCHOR_TEXT_OUTLINE_COLOR;
    static const std::string KEY_ANCHOR_TEXT_OUTLINE_SIZE;
    static const std::string KEY_ANCHOR_TEXT_SHADOW_COLOR;
    static const std::string KEY_ANCHOR_TEXT_SHADOW_OFFSET_WIDTH;
    static const std::string KEY_ANCHOR_TEXT_SHADOW_OFFSET_HEIGHT;
    static const std::string KEY_ANCHOR_TEXT_SHADOW_BLUR_RADIUS;
    static const std::string KEY_ANCHOR_TEXT_GLOW_COLOR;

    // Public for the scripts' "new", which constructs without running init.
    RichText();
    static RichText* create();
    // A widget filled from markup (see MyXMLVisitor); null when the markup does not parse.
    static RichText* createWithXML(const std::string& xml, const ValueMap& defaults = ValueMap(),
                                   const OpenUrlHandler& handleOpenUrl = nullptr);
    // Appends the elements of the markup to those already held; false when the markup does not
    // parse (the elements read before the error stay).
    bool initWithXML(const std::string& xml, const ValueMap& defaults = ValueMap(),
                     const OpenUrlHandler& handleOpenUrl = nullptr);

    // ---- content ----
    void insertElement(RichElement* element, int index);
    void pushBackElement(RichElement* element);
    void removeElement(int index);
    void removeElement(RichElement* element);
    // Drops every element; the rows already built stay until something marks the layout dirty.
    void clearRichElement();
    const Vector<RichElement*>& getElements() const { return _richElements; }
    // Rebuilds the rows when the layout is dirty.
    void formatText();

    // ---- defaults ----
    void setVerticalSpace(float space);
    void setWrapMode(WrapMode wrapMode);
    WrapMode getWrapMode() const;
    void setHorizontalAlignment(HorizontalAlignment alignment);
    HorizontalAlignment getHorizontalAlignment() const;
    void setFontColor(const std::string& color);
    std::string getFontColor();
    Color3B getFontColor3B();
    void setFontSize(float size);
    float getFontSize();
    void setFontFace(const std::string& face);
    std::string getFontFace();
    void setAnchorFontColor(const std::string& color);
    std::string getAnchorFontColor();
    Color3B getAnchorFontColor3B();
    void setAnchorTextBold(bool enable);
    bool isAnchorTextBoldEnabled();
    void setAnchorTextItalic(bool enable);
    bool isAnchorTextItalicEnabled();
    void setAnchorTextDel(bool enable);
    bool isAnchorTextDelEnabled();
    void setAnchorTextUnderline(bool enable);
    bool isAnchorTextUnderlineEnabled();
    void setAnchorTextOutline(bool enable, const Color3B& outlineColor = Color3B(255, 255, 255),
                              int outlineSize = -1);
    bool isAnchorTextOutlineEnabled();
    Color3B getAnchorTextOutlineColor3B();
    int getAnchorTextOutlineSize();
    void setAnchorTextShadow(bool enable, const Color3B& shadowColor = Color3B(0, 0, 0),
                             const Size& offset = Size(2.0f, -2.0f), int blurRadius = 0);
    bool isAnchorTextShadowEnabled();
    Color3B getAnchorTextShadowColor3B();
    Size getAnchorTextShadowOffset();
    int getAnchorTextShadowBlurRadius();
    void setAnchorTextGlow(bool enable, const Color3B& glowColor = Color3B(255, 255, 255));
    bool isAnchorTextGlowEnabled();
    Color3B getAnchorTextGlowColor3B();
    // Replaces the known entries present in `defaults`, each converted to its stored type; other
    // keys are ignored. Does not mark the layout dirty.
    void setDefaults(const ValueMap& defaults);
    // A copy of the stored defaults.
    ValueMap getDefaults() const { return _defaults; }

    // "#rrggbb" (3 or 4 digit pairs, or 3 single digits, after any first character); any other
    // length reads as white. stringWithColor3B writes "#rrggbb", stringWithColor4B "#rrggbbaa".
    static Color3B color3BWithString(const std::string& color);
    static std::string stringWithColor3B(const Color3B& color);
    static std::string stringWithColor4B(const Color4B& color);

    // Calls the URL opener, or asks the application to open the URL when there is none.
    void openUrl(const std::string& url);
    void setOpenUrlHandler(const OpenUrlHandler& handler) { _handleOpenUrl = handler; }

    std::string getDescription() const override;
    void ignoreContentAdaptWithSize(bool ignore) override;

protected:
    ~RichText() override;
    bool init() override;

    void createRenderers() override {}
    void adaptRenderers() override;

    void startRow();
    Label* makeLabel(const RichElementText* element, const std::string& text);
    void layoutTextElement(const RichElementText* element);
    void layoutImageElement(const RichElementImage* element);
    // The image's sprite (file or sprite frame), null when it does not load; sized to the
    // element's width and height through its content size, at scale 1.
    static Sprite* makeImageSprite(const RichElementImage* element);
    static void sizeImageSprite(Sprite* sprite, const RichElementImage* element);
    void layoutNodeElement(Node* node);
    void placeUnwrapped(RichElement* element);
    void positionRows();
    void alignRow(const Vector<Node*>& row, float rowWidth);
    // How many of the remaining characters of a line fit the row, by the wrap mode.
    int fitCharacters(Label* label, const std::vector<std::string>& chars, int estimate);
    bool rowIsEmpty() const;

    Vector<RichElement*> _richElements;
    bool _formatTextDirty = true;
    std::vector<Vector<Node*>> _rows;
    std::vector<float> _rowHeights;
    float _rowSpaceLeft = 0.0f;
    ValueMap _defaults;
    OpenUrlHandler _handleOpenUrl;
};

// Makes one laid-out piece (a label or a sprite) clickable: a touch that ends inside the piece
// calls the callback with the URL.
class ListenerComponent : public Component {
public:
    static const std::string COMPONENT_NAME; // "rook_ui_UIRichText_ListenerComponent"

    static ListenerComponent* create(Node* parent, const std::string& url,
                                     const RichText::OpenUrlHandler& handleOpenUrl);

    const std::string& getUrl() const { return _url; }

protected:
    ListenerComponent(Node* parent, const std::string& url, const RichText::OpenUrlHandler& handleOpenUrl);
    ~ListenerComponent() override;
    void onTouchesEnded(const std::vector<Touch*>& touches, Event* event);

    Node* _parent; // not retained
    std::string _url;
    RichText::OpenUrlHandler _handleOpenUrl;
    EventListenerTouchAllAtOnce* _touchListener = nullptr;
};

} // namespace ui
} // namespace rook
