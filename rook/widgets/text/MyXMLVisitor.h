// The reader of rich text markup: HTML-like tags (font, b, i, del, u, small, big, img, a, br,
// outline, shadow, glow) walked with the SAX parser. A stack of style entries follows the open
// style tags; each run of character data becomes one text element in the style of the stack,
// and the img and br tags become image and line-break elements. Unknown tags and attributes are
// ignored, so their text takes the enclosing style.
//
// The tag table is shared by every reader and filled again by each reader's constructor; engine
// thread only.
#pragma once

#include <functional>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

#include "rook/foundation/Value.h"
#include "rook/platform-ios/SAXParser.h"
#include "rook/widgets/text/RichElement.h"

namespace rook {
namespace ui {

class RichText;

class MyXMLVisitor : public SAXDelegator {
public:
    // Turns a tag's attributes into style keys and/or an element (autoreleased, or null).
    using TagHandler = std::function<std::pair<ValueMap, RichElement*>(const ValueMap& attributes)>;

    // The widget outlives the reader and is not retained.
    explicit MyXMLVisitor(RichText* richText);
    ~MyXMLVisitor() override = default;

    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void characters(void* ctx, const char* s, size_t len) override;

    // What the open tags say, innermost first, with the value for nothing set.
    Color3B getColor() const;             // white
    float getFontSize() const;            // 12
    std::string getFace() const;          // "fonts/Marker Felt.ttf"
    std::string getURL() const;           // empty
    bool getBold() const;
    bool getItalics() const;
    bool getUnderline() const;
    bool getStrikethrough() const;
    std::tuple<bool, Color3B, int> getOutline() const;               // (false, white, -1)
    std::tuple<bool, Color3B, Size, int> getShadow() const;          // (false, black, (2, -2), 0)
    std::pair<bool, Color3B> getGlow() const;                        // (false, white)

private:
    // One open style tag; every field starts not set.
    struct Attributes {
        std::string face;
        std::string url;
        float fontSize = -1.0f;
        Color3B color{0, 0, 0};
        bool hasColor = false;
        bool bold = false;
        bool italics = false;
        int line = 0;   // 0 none, 1 underline, 2 strikethrough
        int effect = 0; // 0 none, 1 outline, 2 shadow, 3 glow
        Color3B outlineColor{0, 0, 0};
        int outlineSize = -1;
        Color3B shadowColor{0, 0, 0};
        Size shadowOffset{0.0f, 0.0f};
        int shadowBlurRadius = 0;
        Color3B glowColor{0, 0, 0};
    };

    static void setTagDescription(const std::string& tag, bool isFontElement, const TagHandler& handler);
    Attributes styleFrom(const ValueMap& style) const;

    std::vector<Attributes> _fontElements;
    RichText* _richText;
};

} // namespace ui
} // namespace rook
