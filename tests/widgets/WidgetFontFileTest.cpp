// Font files given to the text and button widgets: an existing ".ttf" file makes a TrueType
// label, an existing ".fnt" description a bitmap-font label, any other name a system font; the
// bitmap font is drawn from its page and read back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "rook/scene/label/FontAtlasCache.h"
#include "rook/scene/label/FontFNT.h"
#include "rook/scene/label/Label.h"
#include "rook/widgets/controls/Button.h"
#include "rook/widgets/controls/Text.h"
#include "tests/scene/label/LabelFonts.h"
#include "tests/widgets/WidgetScene.h"

using namespace rook;
using namespace rook::ui;
using rooktest::kLatinFont;
using rooktest::RGBA;

namespace {

const RGBA kRed{255, 0, 0, 255};

// Gives the tests a bitmap font whose page is a painted image, so the pixels a label draws can be
// counted exactly.
class WidgetFontFileTest : public rooktest::WidgetScene {
protected:
    void SetUp() override
    {
        WidgetScene::SetUp();
        // One glyph, 'A': an 8 x 12 red block at the top left of a 16 x 16 page.
        paintedImage("block.png", 16, 16, [](int x, int y) { return x < 8 && y < 12 ? kRed : RGBA{0, 0, 0, 0}; });
        // The page line names block.png without a directory, so the description is written next to
        // the image. Character 65 takes the 8 x 12 area at the page's top left, the same pixels
        // painted red above; its advance of 9 leaves one empty column between two letters. The
        // upper-case extension also makes the tests cover a name that does not end in lower-case
        // ".fnt".
        fnt = dir.write("Block.FNT",
                        "info face=\"Block\" size=16 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0 "
                        "spacing=1,1\n"
                        "common lineHeight=16 base=13 scaleW=16 scaleH=16 pages=1 packed=0\n"
                        "page id=0 file=\"block.png\"\n"
                        "chars count=1\n"
                        "char id=65 x=0 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=9 page=0 chnl=15\n");
    }
    void TearDown() override
    {
        // The scene's nodes go first, because their labels use the cached fonts. The caches are
        // static and outlast a fixture, so they are emptied before the next test writes its own
        // files.
        WidgetScene::TearDown();
        FontAtlasCache::purgeCachedData();
        FontFNT::purgeCachedData();
    }

    // Path of the description; rows that need it capture the fixture and read it when they run.
    std::string fnt;
};

} // namespace

TEST_F(WidgetFontFileTest, FontFilesMakeTrueTypeOrBitmapLabelsAndOtherNamesSystemFonts)
{
    struct Case {
        const char* widget;
        std::function<Label*(const std::string& font)> apply; // answers the widget's label
        std::function<std::string()> font;
        Label::LabelType type;
        std::function<std::string(Label*)> reported; // the file or name the widget answers
    };
    // The text starts on a system font, so a row with a real file proves that the existing label
    // changes its type.
    auto text = [](const std::string& font) {
        Text* t = Text::create("AA", "Helvetica", 20);
        t->setFontName(font);
        return static_cast<Label*>(t->getVirtualRenderer());
    };
    auto button = [](const std::string& font) {
        Button* b = Button::create();
        b->setTitleText("AA");
        b->setTitleFontName(font);
        EXPECT_EQ(b->getTitleFontName(), font);
        return b->getTitleRenderer();
    };
    // Each label type keeps its font in a different place, so a row pairs the expected type with
    // the getter that answers for it.
    auto ttfPath = [](Label* l) { return l->getTTFConfig().fontFilePath; };
    auto bmPath = [](Label* l) { return l->getBMFontFilePath(); };
    auto systemName = [](Label* l) { return l->getSystemFontName(); };
    // The two missing files carry font extensions, so the extension alone must not choose the
    // label type: the file has to exist as well.
    const std::vector<Case> cases = {
        {"text", text, [] { return std::string(kLatinFont); }, Label::LabelType::TTF, ttfPath},
        {"text", text, [] { return std::string("/no/such/font.ttf"); }, Label::LabelType::STRING_TEXTURE,
         systemName},
        {"button", button, [] { return std::string(kLatinFont); }, Label::LabelType::TTF, ttfPath},
        {"button", button, [this] { return fnt; }, Label::LabelType::BMFONT, bmPath},
        {"button", button, [] { return std::string("/no/such/font.fnt"); }, Label::LabelType::STRING_TEXTURE,
         systemName},
    };
    for (const Case& c : cases) {
        const std::string font = c.font();
        Label* label = c.apply(font);
        ASSERT_NE(label, nullptr) << c.widget << " " << font;
        EXPECT_EQ(label->getLabelType(), c.type) << c.widget << " " << font;
        EXPECT_EQ(c.reported(label), font) << c.widget;
    }

    // A TrueType text keeps its size, and takes later sizes into its configuration.
    Text* t = Text::create("AA", kLatinFont, 24);
    EXPECT_EQ(t->getType(), Text::Type::TTF);
    auto* label = static_cast<Label*>(t->getVirtualRenderer());
    EXPECT_EQ(label->getTTFConfig().fontSize, 24);
    t->setFontSize(31);
    EXPECT_EQ(label->getTTFConfig().fontSize, 31);
    // The label pointer taken earlier is read again after this call, so the change from TrueType
    // to system font has to happen in the same label object.
    t->setFontName("Helvetica");
    EXPECT_EQ(t->getType(), Text::Type::SYSTEM);
    EXPECT_EQ(label->getLabelType(), Label::LabelType::STRING_TEXTURE);
}

TEST_F(WidgetFontFileTest, BitmapFontTextAndTitlesAreDrawnFromTheirPage)
{
    TextBMFont* text = TextBMFont::create("AA", fnt);
    // With the anchor at zero the text grows right and up from (100, 100), so its width of 18 fits
    // in the 40 x 40 area read back.
    text->setAnchorPoint(Vec2::ZERO);
    text->setPosition(Vec2(100, 100));
    add(text);
    EXPECT_EQ(static_cast<Label*>(text->getVirtualRenderer())->getLabelType(), Label::LabelType::BMFONT);
    EXPECT_EQ(text->getContentSize().width, 18) << "two glyphs advancing 9";
    // The black background and the blue button both have no red, so neither is counted.
    auto red = [](const RGBA& c) { return c.r > 200 && c.g < 40 && c.b < 40; };
    const rooktest::Ink blocks = ink(Rect(100, 100, 40, 40), red);
    EXPECT_EQ(blocks.count, 2 * 8 * 12) << "both blocks, whole";

    Button* button = Button::create(solidImage("n.png", 60, 30, RGBA{0, 0, 255, 255}));
    button->setTitleText("A");
    button->setTitleFontName(fnt);
    button->setPosition(Vec2(300, 300));
    add(button);
    // The 60 x 30 button is centred on (300, 300), so it covers x 270..330 and y 285..315, exactly
    // the area read here.
    const rooktest::Ink title = ink(Rect(270, 285, 60, 30), red);
    EXPECT_EQ(title.count, 8 * 12) << "the title's block on the button";
}
