// Rich text on a running director: markup read into elements, rows laid out with wrapping and
// alignment (positions checked against labels measured here), link taps injected as touches,
// malformed markup, and a frame read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "rook/foundation/Director.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/label/FontAtlasCache.h"
#include "rook/scene/label/Label.h"
#include "rook/widgets/text/RichText.h"
#include "tests/scene/label/LabelFonts.h"
#include "tests/widgets/WidgetScene.h"

using namespace rook;
using namespace rook::ui;
using rooktest::kLatinFont;
using rooktest::RGBA;

namespace {

const RGBA kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255};

// Colours go through the widget's own formatter, so expected strings use the lowercase "#rrggbb"
// form that ColourStringsAndLinkLookSettings checks by itself.
std::string hex(const Color3B& c) { return RichText::stringWithColor3B(c); }

// One line per element, with what the markup decided about it.
std::string describe(RichElement* e)
{
    // One buffer serves twice: the font size is copied into the string before the shadow offset
    // overwrites it. "%g" drops trailing zeros, so 12.0 prints as "12" and 18.5 as "18.5", which
    // the expected strings rely on.
    char size[32];
    switch (e->getType()) {
    case RichElement::Type::TEXT: {
        auto* t = static_cast<RichElementText*>(e);
        snprintf(size, sizeof(size), "%g", t->getFontSize());
        std::string s = "text '" + t->getText() + "' " + t->getFontName() + " " + size + " " + hex(t->getColor()) +
                        " flags " + std::to_string(t->getFlags());
        // The url, outline, shadow and glow parts appear just when set, so an unexpected effect
        // changes the text and fails the comparison. The order of these parts is fixed; the
        // expected strings follow it.
        if (!t->getUrl().empty())
            s += " url " + t->getUrl();
        if (t->getFlags() & RichElementText::OUTLINE_FLAG)
            s += " outline " + hex(t->getOutlineColor()) + "/" + std::to_string(t->getOutlineSize());
        if (t->getFlags() & RichElementText::SHADOW_FLAG) {
            snprintf(size, sizeof(size), "(%g,%g)/%d", t->getShadowOffset().width, t->getShadowOffset().height,
                     t->getShadowBlurRadius());
            s += " shadow " + hex(t->getShadowColor()) + size;
        }
        if (t->getFlags() & RichElementText::GLOW_FLAG)
            s += " glow " + hex(t->getGlowColor());
        return s;
    }
    case RichElement::Type::IMAGE: {
        auto* i = static_cast<RichElementImage*>(e);
        return "img " + i->getFilePath() + " " + std::to_string(i->getWidth()) + "x" + std::to_string(i->getHeight()) +
               " type " + std::to_string(i->getTextureType()) + " " + hex(i->getColor()) + " url " + i->getUrl();
    }
    case RichElement::Type::NEWLINE:
        return "br " + hex(e->getColor());
    case RichElement::Type::CUSTOM:
        return "node";
    }
    return "?";
}

// Turns the element list into strings in list order, so a comparison checks count, order and style
// at once and a failure prints something readable.
std::vector<std::string> describeAll(RichText* r)
{
    std::vector<std::string> out;
    for (RichElement* e : r->getElements())
        out.push_back(describe(e));
    return out;
}

// Measures text with a fresh label of the same font. Expected positions and sizes come from here
// instead of fixed numbers, so the tests hold whatever the font's metrics are. The label is
// dereferenced at once, so the font has to load.
Size labelSize(const std::string& text, float size, const std::string& font = kLatinFont)
{
    return Label::createWithTTF(text, font, size)->getContentSize();
}
float widthOf(const std::string& text, float size = 20) { return labelSize(text, size).width; }
float heightOf(const std::string& text, float size = 20) { return labelSize(text, size).height; }

// Strips spaces at both ends; line feeds and tabs stay.
std::string trimmed(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    // For an empty or blank string the search gives npos, and substr would throw on it. The min
    // turns it into s.size(), which yields an empty string.
    return s.substr(std::min(s.find_first_not_of(' '), s.size()));
}

class RichTextTest : public rooktest::WidgetScene {
protected:
    // Every test draws on a GL context of its own: cached font atlases must not outlive it.
    void TearDown() override
    {
        WidgetScene::TearDown();
        FontAtlasCache::purgeCachedData();
    }

    // A widget of the given width (wrapping) at the origin, anchored at its bottom left.
    RichText* fixedWidth(float width)
    {
        RichText* r = RichText::create();
        r->ignoreContentAdaptWithSize(false);
        r->setContentSize(Size(width, 100));
        r->setAnchorPoint(Vec2::ZERO);
        return r;
    }
    void text(RichText* r, const std::string& s, float size = 20, const Color3B& color = Color3B(255, 255, 255))
    {
        // Id 0 and full opacity throughout; the tests that use this differ in string, size and
        // colour.
        r->pushBackElement(RichElementText::create(0, color, 255, s, kLatinFont, size));
    }

    // The laid-out pieces, top row first and left to right in each row.
    static std::vector<Node*> pieces(RichText* r)
    {
        // This is a copy, so sorting it leaves the widget's own child order alone.
        std::vector<Node*> nodes = r->getProtectedChildren();
        std::stable_sort(nodes.begin(), nodes.end(), [](Node* a, Node* b) {
            // Heights are compared exactly: pieces of one row are expected to share the very same
            // y. A higher y comes first because y grows upward. Pieces at the same spot keep their
            // child order.
            if (a->getPositionY() != b->getPositionY())
                return a->getPositionY() > b->getPositionY();
            return a->getPositionX() < b->getPositionX();
        });
        return nodes;
    }
    // The strings of the label rows, top first; pieces of a row joined.
    static std::vector<std::string> rows(RichText* r)
    {
        std::vector<std::string> out;
        float y = 0;
        // Relies on the order from pieces(): a change of y means a new row. The starting y of 0 is
        // harmless because the first piece is caught by out.empty(). Rows without pieces leave no
        // entry, so blank lines do not show up here.
        for (Node* n : pieces(r)) {
            auto* label = dynamic_cast<Label*>(n);
            // A piece that is not a label shows as "[node]", so an unexpected image in a row
            // breaks a string comparison.
            const std::string s = label ? label->getString() : "[node]";
            if (out.empty() || n->getPositionY() != y)
                out.push_back(s);
            else
                out.back() += s;
            y = n->getPositionY();
        }
        return out;
    }
};

} // namespace

// Parses markup with no defaults given, so the root style is Verdana 12 in white. Nothing is added
// to the scene: the test looks at elements, not at laid-out pieces.
TEST_F(RichTextTest, MarkupMakesElementsInTheStyleOfTheOpenTags)
{
    struct Case {
        const char* markup;
        std::vector<std::string> elements;
    };
    // Flags add up: italics 1, bold 2, underline 4, strikethrough 8, link 16, outline 32, shadow
    // 64, glow 128. So del with u gives 8 + 4 = 12, and outline with shadow 32 + 64 = 96. Sizes
    // scale from the enclosing tag: small in 20 gives 20 * 0.8 = 16, big in 12 gives 12 * 1.25 =
    // 15. A size that is no number becomes 0, a negative image width becomes -1 (unset), and an
    // image with no source makes no element.
    const std::vector<Case> cases = {
        {"plain text", {"text 'plain text' Verdana 12 #ffffff flags 0"}},
        {"<font size=\"20\"><small>s</small></font><big>b</big>",
         {"text 's' Verdana 16 #ffffff flags 0", "text 'b' Verdana 15 #ffffff flags 0"}},
        {"<a href=\"https://example.org/a\">go</a>", {"text 'go' Verdana 12 #0000ff flags 16 url https://example.org/a"}},
        {"<del><u>x</u></del><b><i>y</i></b>",
         {"text 'x' Verdana 12 #ffffff flags 12", "text 'y' Verdana 12 #ffffff flags 3"}},
        {"<outline color=\"#ff0000\" size=\"3\"><shadow color=\"#00ff00\" offsetWidth=\"4\" offsetHeight=\"-5\" "
         "blurRadius=\"1\">z</shadow></outline>",
         {"text 'z' Verdana 12 #ffffff flags 96 outline #ff0000/3 shadow #00ff00(4,-5)/1"}},
        {"<outline>o</outline><shadow>s</shadow><glow color=\"#123456\">g</glow>",
         {"text 'o' Verdana 12 #ffffff flags 32 outline #000000/-1",
          "text 's' Verdana 12 #ffffff flags 64 shadow #000000(0,0)/0",
          "text 'g' Verdana 12 #ffffff flags 128 glow #123456"}},
        {"<font color=\"#ff0000\">a<br/>b</font>",
         {"text 'a' Verdana 12 #ff0000 flags 0", "br #ff0000", "text 'b' Verdana 12 #ff0000 flags 0"}},
        {"<font color=\"#00ff00\"><a href=\"u\"><img src=\"pic.png\" width=\"40\"/></a></font>",
         {"img pic.png 40x-1 type 0 #0000ff url u"}},
        {"<img src=\"frame\" type=\"1\" width=\"-3\" height=\"7\"/><img src=\"\"/><img/>",
         {"img frame -1x7 type 1 #ffffff url "}},
        {"<font color=\"#ff0000\"><font>in</font>out</font>",
         {"text 'in' Verdana 12 #ff0000 flags 0", "text 'out' Verdana 12 #ff0000 flags 0"}},
        {"<font face=\"Other\" color=\"#ff0000\"><blink x=\"1\">t</blink></font>",
         {"text 't' Other 12 #ff0000 flags 0"}},
        {"<font size=\"big\" colour=\"#ff0000\">n</font>", {"text 'n' Verdana 0 #ffffff flags 0"}},
        {"<font color=\"#abc\">c</font>", {"text 'c' Verdana 12 #aabbcc flags 0"}},
    };
    for (const Case& c : cases) {
        RichText* r = RichText::createWithXML(c.markup);
        // Stops here on null, since describeAll would dereference it.
        ASSERT_NE(r, nullptr) << c.markup;
        EXPECT_EQ(describeAll(r), c.elements) << c.markup;
    }
}

TEST_F(RichTextTest, MarkupTakesTheRootStyleAndTheLinkLookFromTheDefaults)
{
    // Values arrive as strings, numbers or booleans; the widget converts them. The size is given
    // as the string "18.5" and still comes out as 18.5.
    ValueMap defaults;
    defaults[RichText::KEY_FONT_FACE] = Value(kLatinFont);
    defaults[RichText::KEY_FONT_SIZE] = Value("18.5");
    defaults[RichText::KEY_FONT_COLOR_STRING] = Value("#102030");
    defaults[RichText::KEY_ANCHOR_FONT_COLOR_STRING] = Value("#ff8000");
    defaults[RichText::KEY_ANCHOR_TEXT_BOLD] = Value(true);
    defaults[RichText::KEY_ANCHOR_TEXT_LINE] = Value(RichText::VALUE_TEXT_LINE_UNDER);
    defaults["KEY_SOMETHING_ELSE"] = Value(1);
    RichText* r = RichText::createWithXML("a<a href=\"l\">b</a>", defaults);
    ASSERT_NE(r, nullptr);
    // The link's flags are 16 (link) + 4 (underline) + 2 (bold) = 22. The plain run keeps the root
    // colour, while the link takes the anchor colour.
    EXPECT_EQ(describeAll(r), (std::vector<std::string>{
                                  std::string("text 'a' ") + kLatinFont + " 18.5 #102030 flags 0",
                                  std::string("text 'b' ") + kLatinFont + " 18.5 #ff8000 flags 22 url l"}));
    // Keys the widget does not know are dropped when the defaults are merged, not stored.
    EXPECT_EQ(r->getDefaults().count("KEY_SOMETHING_ELSE"), 0u);

    // The link's effect comes from the widget too; a second parse appends.
    r->setAnchorTextShadow(true, Color3B(1, 2, 3), Size(3, -4), 2);
    // An empty map changes nothing, so the earlier face, size and link colour still apply to the
    // new run. Its flags are the earlier 22 plus 64 for the shadow, which makes 86. It lands at
    // index 2, after the two elements of the first parse.
    EXPECT_TRUE(r->initWithXML("<a href=\"m\">c</a>", ValueMap()));
    ASSERT_EQ(r->getElements().size(), 3);
    EXPECT_EQ(describe(r->getElements().at(2)),
              std::string("text 'c' ") + kLatinFont + " 18.5 #ff8000 flags 86 url m shadow #010203(3,-4)/2");

    // A quote in the face breaks the root tag.
    ValueMap broken;
    broken[RichText::KEY_FONT_FACE] = Value("Bad\"Face");
    EXPECT_EQ(RichText::createWithXML("x", broken), nullptr);
}

// The two entry points treat bad markup differently: initWithXML returns false but keeps the
// elements read up to the error, while createWithXML returns null for the same input.
TEST_F(RichTextTest, MalformedMarkupKeepsWhatWasReadAndDrawsItAsText)
{
    struct Case {
        const char* markup;
        bool parses;
        std::vector<std::string> texts; // the text runs read
    };
    // Only broken tag structure counts as a failure. Unknown attributes, bad colours, a missing
    // image file and an unknown entity still parse, and the entity stays in the text as written.
    // The last case fails because its first br is not closed, yet the run before it is kept.
    const std::vector<Case> cases = {
        {"<b>unclosed", false, {"unclosed"}},
        {"one <i>two", false, {"one ", "two"}},
        {"a < b", false, {"a "}},
        {"</b>stray", false, {}},
        {"<font size=\"20\" bogus=\"1\" color=\"#zzzzzz\">odd</font>", true, {"odd"}},
        {"<img src=\"missing.png\" width=\"x\"/>after", true, {"after"}},
        {"&bogus; text", true, {"&bogus; text"}},
        {"<a>no href</a><br><br/>", false, {"no href"}},
    };
    for (const Case& c : cases) {
        RichText* r = RichText::create();
        // The result is compared, not asserted, because the widget is still used below when
        // parsing has failed.
        EXPECT_EQ(r->initWithXML(c.markup), c.parses) << c.markup;
        r->ignoreContentAdaptWithSize(false);
        // 200 points hold the short runs of these cases on one row, which the joined strings below
        // count on.
        r->setContentSize(Size(200, 100));
        std::vector<std::string> texts;
        // Images and line breaks are skipped; the case lists just the text runs.
        for (RichElement* e : r->getElements())
            if (e->equalType(RichElement::Type::TEXT))
                texts.push_back(static_cast<RichElementText*>(e)->getText());
        EXPECT_EQ(texts, c.texts) << c.markup;
        EXPECT_EQ(RichText::createWithXML(c.markup) != nullptr, c.parses) << c.markup;

        add(r);
        // What was read is drawn: one label per run, all on the first row here.
        std::string shown;
        // The missing image of one case must leave no piece: it would add "[node]" and make the
        // strings differ.
        for (const std::string& row : rows(r))
            shown += row;
        std::string expected;
        for (const std::string& t : c.texts)
            expected += t;
        EXPECT_EQ(shown, expected) << c.markup;
        // Takes the widget off the scene so that the next case starts without it.
        r->removeFromParent();
    }
    // The first case on screen: the unclosed run leaves ink.
    RichText* r = RichText::create();
    ValueMap defaults;
    defaults[RichText::KEY_FONT_FACE] = Value(kLatinFont);
    defaults[RichText::KEY_FONT_SIZE] = Value(24.0f);
    // The result is left unchecked on purpose of the case: this markup returned false in the loop
    // above, and the run before the error is what gets drawn.
    r->initWithXML("<b>unclosed", defaults);
    r->ignoreContentAdaptWithSize(false);
    r->setContentSize(Size(300, 100));
    r->setAnchorPoint(Vec2::ZERO);
    r->setPosition(Vec2(100, 100));
    add(r);
    EXPECT_GT(ink(Rect(100, 100, 300, r->getContentSize().height)).count, 50);
}

TEST_F(RichTextTest, FixedWidthRowsPlaceEachPieceSideBySide)
{
    // The source is 8 by 8, while the markup asks for 30 by 50, so the sprite's size below shows
    // that the markup decides.
    const std::string image = solidImage("green.png", 8, 8, kGreen);
    ValueMap defaults;
    defaults[RichText::KEY_FONT_FACE] = Value(kLatinFont);
    defaults[RichText::KEY_FONT_SIZE] = Value(16.0f);
    RichText* r = RichText::createWithXML(
        "<font size=\"20\" color=\"#ff0000\">Red <outline color=\"#00ff00\" size=\"2\">edge</outline></font>"
        "<img src=\"" +
            image + "\" width=\"30\" height=\"50\"/><a href=\"https://example.org/x\">link</a><br/>"
                    "<font size=\"10\">small</font>",
        defaults);
    ASSERT_NE(r, nullptr);
    r->ignoreContentAdaptWithSize(false);
    // 400 points are wide enough for the first four pieces side by side; the br starts the second
    // row. The height of 10 is replaced by the layout.
    r->setContentSize(Size(400, 10));
    r->setAnchorPoint(Vec2::ZERO);
    add(r);

    std::vector<Node*> p = pieces(r);
    ASSERT_EQ(p.size(), 5u);
    auto* red = dynamic_cast<Label*>(p[0]);
    auto* edge = dynamic_cast<Label*>(p[1]);
    auto* picture = dynamic_cast<Sprite*>(p[2]);
    auto* link = dynamic_cast<Label*>(p[3]);
    auto* small = dynamic_cast<Label*>(p[4]);
    // A failed cast gives null, so this also checks which kind of node stands at each place before
    // the pointers are used.
    ASSERT_TRUE(red && edge && picture && link && small);
    EXPECT_EQ(red->getString(), "Red ");
    EXPECT_EQ(edge->getString(), "edge");
    EXPECT_EQ(link->getString(), "link");
    EXPECT_EQ(small->getString(), "small");
    EXPECT_EQ(red->getTextColor(), Color4B(255, 0, 0, 255));
    EXPECT_EQ(link->getTextColor(), Color4B(0, 0, 255, 255));
    EXPECT_EQ(red->getContentSize(), labelSize("Red ", 20));
    // The link has no size of its own and takes 16 from the defaults; the 20 of the font tag ended
    // with its closing tag.
    EXPECT_EQ(link->getContentSize(), labelSize("link", 16));
    EXPECT_EQ(small->getContentSize(), labelSize("small", 10));
    EXPECT_EQ(picture->getContentSize(), Size(30, 50));
    // The listener component is what makes a piece react to taps, so the link carries one and
    // plain text does not.
    EXPECT_NE(link->getComponent(ListenerComponent::COMPONENT_NAME), nullptr);
    EXPECT_EQ(red->getComponent(ListenerComponent::COMPONENT_NAME), nullptr);

    // Row heights: the tallest piece (the 50-point image), then the small label.
    const float h0 = 50, h1 = heightOf("small", 10);
    EXPECT_EQ(r->getContentSize(), Size(400, h0 + h1));
    // Rows stack up from the bottom, so the top row sits at y = h1, and its pieces share that
    // bottom edge whatever their heights. Each x is the sum of the widths before it, taken from
    // the pieces themselves, so any extra width of the outlined label is counted.
    float x = 0;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p[i]->getPosition(), Vec2(x, h1)) << "piece " << i;
        EXPECT_EQ(p[i]->getAnchorPoint(), Vec2::ZERO);
        x += p[i]->getContentSize().width;
    }
    EXPECT_EQ(small->getPosition(), Vec2(0, 0));

    // Vertical space goes between rows once something lays the rows out again.
    r->setVerticalSpace(7);
    // Setting the space alone does not lay out again; changing the wrap mode does, and frame()
    // then runs the layout. Both rows fit either way, so the mode itself moves nothing.
    r->setWrapMode(RichText::WRAP_PER_CHAR);
    frame();
    // Two rows have one gap, so 7 is added once. The bottom row stays at 0 and the top row rises
    // from h1 to h1 + 7.
    EXPECT_EQ(r->getContentSize().height, h0 + 7 + h1);
    EXPECT_EQ(pieces(r)[0]->getPositionY(), h1 + 7);
}

TEST_F(RichTextTest, TextWrapsByWordOrByCharacter)
{
    // One layout case: the runs pushed as separate elements, the widget's width and the rows
    // expected from top to bottom. The width is a function that measures text, called once per
    // case.
    struct Case {
        const char* name;
        RichText::WrapMode mode;
        std::vector<std::string> texts;
        std::function<float()> width;
        std::vector<std::string> rows; // spaces at either end trimmed
    };
    // Widths sit a point or two beside a measured string, so rounding cannot tip the result.
    // "alpha beta" minus 1 just misses the second word. "ab cd12" plus 1 has room for half of
    // "cd1234efgh", yet the word moves down whole. With a width of 1 no character fits, and each
    // row still takes one, so the layout always advances. The blank line of the last case has no
    // label and so no entry.
    const std::vector<Case> cases = {
        {"two words, the second does not fit", RichText::WRAP_PER_WORD, {"alpha beta"},
         [] { return widthOf("alpha beta") - 1; }, {"alpha", "beta"}},
        {"whole words grow the row", RichText::WRAP_PER_WORD, {"alpha beta gamma"},
         [] { return widthOf("alpha beta") + 2; }, {"alpha beta", "gamma"}},
        {"a word is never split", RichText::WRAP_PER_WORD, {"ab cd1234efgh ij"},
         [] { return widthOf("ab cd12") + 1; }, {"ab", "cd1234efgh", "ij"}},
        {"a word wider than the widget overflows an empty row", RichText::WRAP_PER_WORD,
         {"supercalifragilistic"}, [] { return 40.0f; }, {"supercalifragilistic"}},
        {"a word that does not fit moves down", RichText::WRAP_PER_WORD, {"ab ", "longword"},
         [] { return widthOf("ab longwo"); }, {"ab", "longword"}},
        {"multi-byte characters break anywhere", RichText::WRAP_PER_WORD, {"αβγδεζ"},
         [] { return widthOf("αβγ") + 1; }, {"αβγ", "δεζ"}},
        {"by character", RichText::WRAP_PER_CHAR, {"abcdef"}, [] { return widthOf("abc") + 1; }, {"abc", "def"}},
        {"by character, one at least", RichText::WRAP_PER_CHAR, {"abc"}, [] { return 1.0f; }, {"a", "b", "c"}},
        {"by character, pieces follow on the row", RichText::WRAP_PER_CHAR, {"ab", "cdef"},
         [] { return widthOf("abcd") + 1; }, {"abcd", "ef"}},
        {"line feeds", RichText::WRAP_PER_WORD, {"one\n\ntwo\n"}, [] { return 300.0f; }, {"one", "two"}},
    };
    for (const Case& c : cases) {
        const float width = c.width();
        RichText* r = fixedWidth(width);
        r->setWrapMode(c.mode);
        for (const std::string& t : c.texts)
            text(r, t);
        add(r);
        std::vector<std::string> got;
        // Which row keeps the space at a break is not part of this test, so both ends are trimmed
        // before comparing.
        for (const std::string& row : rows(r))
            got.push_back(trimmed(row));
        EXPECT_EQ(got, c.rows) << c.name;
        // Rows that hold more than one word stay inside the width.
        for (Node* n : r->getProtectedChildren()) {
            auto* label = static_cast<Label*>(n);
            // Labels of a single word are left out because a word wider than the widget may stick
            // out, as in the 40-point case. The width is measured without outer spaces, since a
            // trailing space may hang over the edge.
            if (trimmed(label->getString()).find(' ') != std::string::npos) {
                EXPECT_LE(n->getPositionX() + widthOf(trimmed(label->getString())), width) << c.name;
            }
        }
        r->removeFromParent();
    }
}

TEST_F(RichTextTest, RowHeightsOfEmptyRowsLineFeedsAndWideNodes)
{
    // The pieces themselves are labels of these heights. Rows without a piece have a height taken
    // from a font size instead, which is what the cases tell apart.
    const float hA = heightOf("a"), hB = heightOf("b");
    struct Case {
        const char* name;
        std::function<void(RichText*)> fill;
        float height;
        std::vector<float> ys; // of the pieces, top row first
    };
    // Makes a bare node of a given size; it draws nothing and serves only to take up room.
    auto wide = [](float w, float h) {
        Node* n = Node::create();
        n->setContentSize(Size(w, h));
        return n;
    };
    // Heights add up from top to bottom, and each y is the sum of the rows below. For "a", a blank
    // line and "b": the total is hA + 20 + hB, "b" sits at 0 and "a" at 20 + hB. The blank row
    // counts 20 when the text element itself opened it, but the default 12 when the current row
    // was empty from the start or came from a new-line element. The 500-point node finds no room
    // in 300, so it leaves a 12-point empty row above itself.
    const std::vector<Case> cases = {
        {"empty widget: one row of the default font size", [](RichText*) {}, 12, {}},
        {"an empty line is as high as the element's font size",
         [this](RichText* r) { text(r, "a\n\nb"); }, hA + 20 + hB, {20 + hB, 0}},
        {"a final line feed adds no row", [this](RichText* r) { text(r, "a\n"); }, hA, {0}},
        {"a first line feed leaves the current row empty", [this](RichText* r) { text(r, "\na"); }, 12 + hA, {0}},
        {"a new-line element starts a row; its empty row takes the default size",
         [this](RichText* r) {
             text(r, "a");
             r->pushBackElement(RichElementNewLine::create(0, Color3B(), 255));
             r->pushBackElement(RichElementNewLine::create(0, Color3B(), 255));
             text(r, "b");
         },
         hA + 12 + hB, {12 + hB, 0}},
        {"a node wider than the widget sits alone below an empty row",
         [&](RichText* r) {
             r->pushBackElement(RichElementCustomNode::create(0, Color3B(), 255, wide(500, 30)));
             text(r, "b");
         },
         12 + 30 + hB, {hB, 0}},
    };
    for (const Case& c : cases) {
        RichText* r = fixedWidth(300);
        c.fill(r);
        add(r);
        EXPECT_EQ(r->getContentSize(), Size(300, c.height)) << c.name;
        std::vector<float> ys;
        for (Node* n : pieces(r)) {
            ys.push_back(n->getPositionY());
            // No row here holds more than one piece, so each starts at the left edge.
            EXPECT_EQ(n->getPositionX(), 0) << c.name;
        }
        EXPECT_EQ(ys, c.ys) << c.name;
        r->removeFromParent();
    }
}

// Without a fixed size there is no wrapping, and the first row stays at y 0 while later rows go to
// negative y. This is the reverse of the wrapped layout, where the last row is at 0.
TEST_F(RichTextTest, UnwrappedRowsGoDownFromTheOriginAndGiveTheSize)
{
    RichText* r = RichText::create();
    EXPECT_TRUE(r->isIgnoreContentAdaptWithSize());
    add(r);
    // An empty widget has no size here, whereas one of fixed width gets a row of 12.
    EXPECT_EQ(r->getContentSize(), Size(0, 0));

    text(r, "ab");
    r->pushBackElement(RichElementNewLine::create(0, Color3B(), 255));
    text(r, "cd", 10);
    text(r, "ef");
    frame();
    // Taken in child order, which is the order of the elements; no sorting is needed.
    std::vector<Node*> nodes = r->getProtectedChildren();
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0]->getPosition(), Vec2(0, 0));
    EXPECT_EQ(nodes[1]->getPosition(), Vec2(0, -heightOf("ab")));
    EXPECT_EQ(nodes[2]->getPosition(), Vec2(widthOf("cd", 10), -heightOf("ab")));
    // The width is the sum over both rows, not the width of the longest one. The height adds the
    // tallest piece of each row.
    EXPECT_EQ(r->getContentSize(), Size(widthOf("ab") + widthOf("cd", 10) + widthOf("ef"),
                                        heightOf("ab") + std::max(heightOf("cd", 10), heightOf("ef"))));
}

TEST_F(RichTextTest, AlignedRowsMoveByWhatIsLeftAfterTrimming)
{
    // One point too narrow for both words, so the text breaks after "alpha " and leaves two rows
    // to align.
    const float width = widthOf("alpha beta") - 1;
    struct Case {
        RichText::HorizontalAlignment alignment;
        float share; // of what is left on the row
        bool trims;
    };
    // The left layout keeps the space at the end of the first row; the others trim it before
    // measuring what is left. The value 3 matches none of the three named alignments: it trims
    // too, but moves nothing.
    const std::vector<Case> cases = {
        {RichText::HorizontalAlignment::LEFT, 0, false},
        {RichText::HorizontalAlignment::CENTER, 0.5f, true},
        {RichText::HorizontalAlignment::RIGHT, 1, true},
        {static_cast<RichText::HorizontalAlignment>(3), 0, true},
    };
    for (const Case& c : cases) {
        RichText* r = fixedWidth(width);
        r->setHorizontalAlignment(c.alignment);
        text(r, "alpha beta");
        add(r);
        std::vector<Node*> p = pieces(r);
        ASSERT_EQ(p.size(), 2u);
        auto* first = static_cast<Label*>(p[0]);
        EXPECT_EQ(first->getString(), c.trims ? "alpha" : "alpha ");
        // The string is measured as it stands on the label, trimmed or not. If the width were 100
        // and "alpha" took 60, 40 would be left: the centred row starts at 20 and the
        // right-aligned one at 40.
        EXPECT_FLOAT_EQ(p[0]->getPositionX(), c.share * (width - widthOf(first->getString())));
        EXPECT_FLOAT_EQ(p[1]->getPositionX(), c.share * (width - widthOf("beta")));
        r->removeFromParent();
    }
}

TEST_F(RichTextTest, LayoutIsRebuiltOnlyAfterChangesThatMarkIt)
{
    RichText* r = fixedWidth(300);
    text(r, "kept");
    add(r);
    // The node built by the first layout. Finding the same pointer later shows that no new layout
    // replaced it.
    Node* before = r->getProtectedChildren().at(0);

    // None of these calls marks the layout: the first and fourth set values already in force, and
    // font size, vertical space and clearing the list do not trigger it. So the old label stays on
    // screen although its element is gone from the list.
    r->setWrapMode(RichText::WRAP_PER_WORD); // the value it has
    r->setFontSize(40);
    r->setVerticalSpace(9);
    r->setHorizontalAlignment(RichText::HorizontalAlignment::LEFT);
    r->clearRichElement();
    frame();
    ASSERT_EQ(r->getProtectedChildren().size(), 1u);
    EXPECT_EQ(r->getProtectedChildren().at(0), before) << "no new layout";

    // A mode that really differs marks the layout, and the next frame builds it from the list
    // emptied above.
    r->setWrapMode(RichText::WRAP_PER_CHAR);
    frame();
    EXPECT_TRUE(r->getProtectedChildren().empty()) << "the cleared elements are gone";

    // Adding, inserting, removing and switching ignore size each lay out again.
    text(r, "b");
    // Inserted at index 0, before the "b" pushed first, so the row reads "ab".
    r->insertElement(RichElementText::create(0, Color3B(), 255, "a", kLatinFont, 20), 0);
    frame();
    EXPECT_EQ(rows(r), std::vector<std::string>{"ab"});
    r->removeElement(0);
    frame();
    EXPECT_EQ(rows(r), std::vector<std::string>{"b"});
    // Removal by pointer, where the call above removed by index.
    r->removeElement(r->getElements().at(0));
    frame();
    EXPECT_TRUE(r->getProtectedChildren().empty());
    text(r, "c");
    // From here the widget takes the size of its text instead of the 300 points it was given.
    r->ignoreContentAdaptWithSize(true);
    frame();
    EXPECT_EQ(r->getContentSize(), labelSize("c", 20));
}

TEST_F(RichTextTest, TappingALinkCallsTheHandlerWithItsUrl)
{
    std::vector<std::string> opened;
    ValueMap defaults;
    defaults[RichText::KEY_FONT_FACE] = Value(kLatinFont);
    defaults[RichText::KEY_FONT_SIZE] = Value(24.0f);
    const std::string image = solidImage("red.png", 10, 10, kRed);
    RichText* r = RichText::createWithXML(
        "plain <a href=\"https://example.org/first\">first</a> <img src=\"" + image + "\" width=\"20\" height=\"20\"/>",
        defaults, [&opened](const std::string& url) { opened.push_back(url); });
    ASSERT_NE(r, nullptr);
    r->ignoreContentAdaptWithSize(false);
    r->setContentSize(Size(500, 10));
    r->setAnchorPoint(Vec2::ZERO);
    r->setPosition(Vec2(100, 100));
    add(r);

    // The space between the link and the image is white space alone: the parser reports no text.
    std::vector<Node*> p = pieces(r);
    ASSERT_EQ(p.size(), 3u);
    // Pieces are anchored at their bottom left, so position plus half the size is the middle in
    // widget coordinates; the conversion adds the widget's own offset of (100, 100).
    auto centre = [&r](Node* n) {
        return r->convertToWorldSpace(n->getPosition() + Vec2(n->getContentSize().width / 2, n->getContentSize().height / 2));
    };
    // Worked out once before the taps; this holds because nothing lays the widget out again until
    // it is removed.
    const Vec2 plain = centre(p[0]), link = centre(p[1]), picture = centre(p[2]);

    tap(plain.x, plain.y);
    EXPECT_TRUE(opened.empty());
    tap(link.x, link.y);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/first"});
    // Every image of a wrapped layout is clickable; without a URL it opens the empty one.
    tap(picture.x, picture.y);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/first", ""}));
    // A touch that begins on the link and ends away from it opens nothing.
    began(link.x, link.y);
    // The touch ends 200 points above the link, well outside its row.
    ended(link.x, link.y + 200);
    EXPECT_EQ(opened.size(), 2u);

    // An opener that takes the widget away (its last reference) while two fingers end on the
    // link: the first opens it, the second finds the piece gone from the screen.
    r->setOpenUrlHandler([&opened, r](const std::string& url) {
        opened.push_back(url);
        r->removeFromParent();
    });
    Touch one, two;
    // Scene y grows upward while the touch takes y from the top, hence the subtraction: with a
    // view 600 high, y 110 becomes 490. The ids differ so that the two count as separate fingers,
    // and one point of distance keeps both on the link.
    one.setTouchInfo(1, link.x, kViewHeight - link.y);
    two.setTouchInfo(2, link.x + 1, kViewHeight - link.y);
    EventTouch twoFingers;
    // The event holds pointers to the two local touches, so they must outlive both dispatches. The
    // same event is sent twice, first as began and then as ended.
    twoFingers.setTouches({&one, &two});
    twoFingers.setEventCode(EventTouch::EventCode::BEGAN);
    director->getEventDispatcher()->dispatchEvent(&twoFingers);
    twoFingers.setEventCode(EventTouch::EventCode::ENDED);
    director->getEventDispatcher()->dispatchEvent(&twoFingers);
    // Two links were opened before, so 3 means just one finger got through. The widget is gone
    // now, and r must not be used below.
    EXPECT_EQ(opened.size(), 3u);
    EXPECT_EQ(root->getChildrenCount(), 0);

    // Unwrapped: an image without a size is neither clickable nor tinted; with one it is both.
    opened.clear();
    RichText* u = RichText::create();
    u->setOpenUrlHandler([&opened](const std::string& url) { opened.push_back(url); });
    u->setAnchorPoint(Vec2::ZERO);
    u->setPosition(Vec2(100, 300));
    auto* natural = RichElementImage::create(0, Color3B(0, 255, 0), 255, image, "natural");
    auto* sized = RichElementImage::create(0, Color3B(0, 255, 0), 255, image, "sized");
    // Only the width is set; the height stays that of the 10 by 10 picture, which gives the size
    // of 30 by 10 checked below.
    sized->setWidth(30);
    u->pushBackElement(natural);
    u->pushBackElement(sized);
    add(u);
    std::vector<Node*> q = pieces(u);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0]->getColor(), Color3B(255, 255, 255));
    EXPECT_EQ(q[1]->getColor(), Color3B(0, 255, 0));
    EXPECT_EQ(q[1]->getContentSize(), Size(30, 10));
    EXPECT_EQ(q[1]->getScaleX(), 1.0f) << "stretched by its content size alone";
    // The first image covers x from 0 to 10 and the second from 10 to 40, so 5 and 25 are their
    // middles; y 5 is half of the height of 10.
    const Vec2 a = u->convertToWorldSpace(Vec2(5, 5)), b = u->convertToWorldSpace(Vec2(25, 5));
    tap(a.x, a.y);
    tap(b.x, b.y);
    EXPECT_EQ(opened, std::vector<std::string>{"sized"});
}

// The widget keeps its natural size here, so text and image stand side by side in one row starting
// at (200, 200).
TEST_F(RichTextTest, DrawsColouredTextAndImagesWhereTheyAreLaidOut)
{
    ValueMap defaults;
    defaults[RichText::KEY_FONT_FACE] = Value(kLatinFont);
    const std::string image = solidImage("green.png", 4, 4, kGreen);
    RichText* r = RichText::createWithXML("<font size=\"40\" color=\"#ff0000\">HH</font><img src=\"" + image +
                                              "\" width=\"30\" height=\"30\"/>",
                                          defaults);
    ASSERT_NE(r, nullptr);
    const float textWidth = widthOf("HH", 40);
    r->setAnchorPoint(Vec2::ZERO);
    r->setPosition(Vec2(200, 200));
    add(r);
    // Pixel tolerance: the image is one colour stretched; 2 covers blending rounding.
    EXPECT_TRUE(rooktest::near(pixel(int(200 + textWidth + 15), 215), kGreen, 2))
        << pixel(int(200 + textWidth + 15), 215);
    // Counts pixels that are clearly red and skips the green image as well as the faint edges of
    // the letters, where red is blended down.
    auto reddish = [](const RGBA& c) { return c.r > 128 && c.g < 64 && c.b < 64; };
    const rooktest::Ink letters = ink(Rect(200, 200, textWidth, heightOf("HH", 40)), reddish);
    EXPECT_GT(letters.count, 100);
    // The strip starts at the top of the text row, so it stays empty only if the 30-point image is
    // no higher than the text.
    EXPECT_EQ(ink(Rect(200, 200 + heightOf("HH", 40), 200, 40)).count, 0) << "nothing above the row";
}

TEST_F(RichTextTest, ColourStringsAndLinkLookSettings)
{
    struct Case {
        const char* text;
        Color3B colour;
    };
    // Three digits are doubled: "#f80" becomes ff, 88, 00, which is 255, 136, 0. Eight digits lose
    // their alpha. Other lengths give white, as "#12345" and the empty string show. The first
    // character is skipped without being checked, so "x0a0b0c" reads as 10, 11, 12.
    const std::vector<Case> cases = {
        {"#fff", {255, 255, 255}},   {"#f80", {255, 136, 0}},     {"#ffffff", {255, 255, 255}},
        {"#ff000080", {255, 0, 0}},  {"red", {255, 255, 255}},    {"#12345", {255, 255, 255}},
        {"x0a0b0c", {10, 11, 12}},   {"", {255, 255, 255}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RichText::color3BWithString(c.text), c.colour) << c.text;
    EXPECT_EQ(RichText::stringWithColor3B(Color3B(255, 10, 0)), "#ff0a00");
    // Alpha comes last: 254 is fe.
    EXPECT_EQ(RichText::stringWithColor4B(Color4B(1, 2, 3, 254)), "#010203fe");

    RichText* r = RichText::create();
    EXPECT_EQ(r->getAnchorFontColor3B(), Color3B(0, 0, 255));
    EXPECT_EQ(r->getAnchorTextOutlineSize(), -1);
    EXPECT_EQ(r->getAnchorTextShadowOffset(), Size(2, -2));
    EXPECT_EQ(r->getAnchorTextGlowColor3B(), Color3B(0, 0, 0));
    // Underline and strikethrough exclude each other, but only when one is switched on; switching
    // one off leaves the other as it was.
    r->setAnchorTextDel(true);
    r->setAnchorTextUnderline(false);
    EXPECT_TRUE(r->isAnchorTextDelEnabled()) << "switching underline off leaves the strikethrough";
    r->setAnchorTextUnderline(true);
    EXPECT_FALSE(r->isAnchorTextDelEnabled());
    r->setAnchorTextOutline(true, Color3B(9, 8, 7), 3);
    // Outline and glow follow the same pattern: a call that disables the glow stores its colour
    // and does not touch the outline.
    r->setAnchorTextGlow(false, Color3B(1, 1, 1));
    EXPECT_TRUE(r->isAnchorTextOutlineEnabled()) << "switching glow off leaves the outline";
    EXPECT_EQ(r->getAnchorTextOutlineColor3B(), Color3B(9, 8, 7));
    EXPECT_EQ(r->getAnchorTextGlowColor3B(), Color3B(1, 1, 1)) << "the colour is stored whatever the flag";

    // The defaults go through number and boolean conversion: "1" is read as the per-character
    // mode, 2.7 is cut to 2, which is the right alignment, and "true" switches bold on. They apply
    // to a widget that already exists.
    ValueMap defaults;
    defaults[RichText::KEY_WRAP_MODE] = Value("1");
    defaults[RichText::KEY_HORIZONTAL_ALIGNMENT] = Value(2.7f);
    defaults[RichText::KEY_VERTICAL_SPACE] = Value("2.5");
    defaults[RichText::KEY_ANCHOR_TEXT_BOLD] = Value("true");
    r->setDefaults(defaults);
    EXPECT_EQ(r->getWrapMode(), RichText::WRAP_PER_CHAR);
    EXPECT_EQ(r->getHorizontalAlignment(), RichText::HorizontalAlignment::RIGHT);
    EXPECT_FLOAT_EQ(r->getDefaults().at(RichText::KEY_VERTICAL_SPACE).asFloat(), 2.5f);
    EXPECT_TRUE(r->isAnchorTextBoldEnabled());
}
