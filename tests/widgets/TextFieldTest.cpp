// The text field widget on a running director: keyboard text injected through the IME
// dispatcher, deletes, the maximum length in UTF-8 characters, password masks, the placeholder,
// the events of each frame, touches that open and close the keyboard, the touch area, fonts by
// file name and cloning.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "rook/foundation/Director.h"
#include "rook/foundation/IMEDispatcher.h"
#include "rook/scene/Camera.h"
#include "rook/scene/Scene.h"
#include "rook/scene/label/FontAtlasCache.h"
#include "rook/widgets/text/TextField.h"
#include "tests/scene/label/LabelFonts.h"
#include "tests/widgets/WidgetScene.h"

using namespace rook;
using namespace rook::ui;
using rooktest::kLatinFont;
using rooktest::Trace;

namespace {

// One character held in three UTF-8 bytes. It is the mask seen when a test sets no password style,
// drawn once for each character of the text.
const std::string kBullet = "\xe2\x80\xa2";

std::string repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

class TextFieldTest : public rooktest::WidgetScene {
protected:
    // The scene is torn down first and the shared font atlases are purged after it, so that no
    // atlas is carried into the next test.
    void TearDown() override
    {
        WidgetScene::TearDown();
        rook::FontAtlasCache::purgeCachedData();
    }

    // A 200 x 40 field centred at (300, 300) that records its events.
    TextField* makeField(Trace& trace, const Vec2& at = Vec2(300, 300))
    {
        TextField* f = TextField::create("name", kLatinFont, 20);
        // The field has to keep the fixed size set next instead of following its text: the touch
        // and ink tests rely on a box of x 200..400, y 280..320.
        f->ignoreContentAdaptWithSize(false);
        f->setContentSize(Size(200, 40));
        f->setPosition(at);
        // The callback holds a reference to the trace, so the trace must live for as long as the
        // field can still report.
        f->addEventListener([&trace](Ref*, TextField::EventType type) {
            // Indexed by the value of the event type: attach 0, detach 1, insert 2, delete 3. A
            // change in the order of that enum would mislabel the entries.
            static const char* names[] = {"attach", "detach", "insert", "delete"};
            trace.push_back(names[static_cast<int>(type)]);
        });
        add(f);
        return f;
    }
    // Names no field: the dispatcher passes the text to the field that is attached, and with none
    // attached the text is dropped. The length is given in bytes.
    static void type(const std::string& text)
    {
        IMEDispatcher::getInstance()->dispatchInsertText(text.data(), text.size());
    }
    // The qualified call picks the label's own string, which is the text drawn: the placeholder or
    // the mask where the field's getString gives the real text.
    static std::string shown(TextField* f) { return f->getRenderer()->Label::getString(); }

    Trace trace;
};

} // namespace

TEST_F(TextFieldTest, TypedTextDeletesAndLineFeedsThroughTheKeyboard)
{
    TextField* f = makeField(trace);
    EXPECT_EQ(shown(f), "name") << "the placeholder while empty";
    EXPECT_EQ(f->getRenderer()->getTextColor(), Color4B(127, 127, 127, 255));
    // Nothing has been typed yet; the 4 is the length of the placeholder "name".
    EXPECT_EQ(f->getStringLength(), 4);

    tap(300, 300);
    // Events are recorded when they happen and reported by the next frame, so a frame has to run
    // before each look at the trace.
    frame();
    EXPECT_EQ(trace, Trace{"attach"});

    type("héllo");
    type(" wörld");
    frame();
    EXPECT_EQ(f->getString(), "héllo wörld");
    EXPECT_EQ(shown(f), "héllo wörld");
    EXPECT_EQ(trace, (Trace{"attach", "insert"})) << "one event per kind and frame";

    IMEDispatcher::getInstance()->dispatchDeleteBackward();
    IMEDispatcher::getInstance()->dispatchDeleteBackward();
    frame();
    EXPECT_EQ(f->getString(), "héllo wör");
    // Two deletes took away "ld" but give one entry, like the two inserts before them.
    EXPECT_EQ(trace, (Trace{"attach", "insert", "delete"}));

    // A line feed ends the input: the text before it is kept and the keyboard closes.
    trace.clear();
    type("!\nignored");
    frame();
    EXPECT_EQ(f->getString(), "héllo wör!");
    // The insert happened before the line feed closed the keyboard, yet the detach comes first:
    // the order within a frame is fixed and does not follow time.
    EXPECT_EQ(trace, (Trace{"detach", "insert"}));
    type("more");
    frame();
    EXPECT_EQ(f->getString(), "héllo wör!") << "nothing reaches a detached field";

    // Touching outside closes the keyboard; a lone line feed inserts nothing.
    trace.clear();
    tap(300, 300);
    // No frame runs between the two taps, so the attach of the first and the detach of the second
    // are reported together.
    tap(700, 100);
    frame();
    EXPECT_EQ(trace, (Trace{"detach", "attach"})) << "both in one frame: the detach first";
    trace.clear();
    f->attachWithIME();
    // The line feed closes the keyboard, and with no text before it there is no insert to report.
    type("\n");
    frame();
    EXPECT_EQ(f->getString(), "héllo wör!");
    EXPECT_EQ(trace, (Trace{"detach", "attach"}));
}

TEST_F(TextFieldTest, MaximumLengthPasswordAndSetStringAsATableOfCases)
{
    struct Case {
        const char* name;
        std::function<void(TextField*)> setUp; // before the events of the frame are taken
        std::function<void(TextField*)> act;
        std::string text;
        std::string shown;
        // The events of the one frame that follows act; those of setUp have been thrown away by
        // then.
        Trace events;
    };
    auto limit = [](int n, const std::string& initial = "", bool password = false) {
        // Captures by value, because the returned function runs after limit() has ended and its
        // parameters are gone. The limit is in force before the initial text is set, and the
        // password mode comes last.
        return [=](TextField* f) {
            f->setMaxLengthEnabled(true);
            f->setMaxLength(n);
            f->setString(initial);
            f->setPasswordEnabled(password);
        };
    };
    // The field parameter is unused, since the text finds the attached field through the
    // dispatcher.
    auto typing = [](const std::string& s) { return [s](TextField*) { type(s); }; };
    // With a limit of 5 and "abcd" in place there is room for one character, so "xyz" adds just
    // the x. The six Chinese characters take 18 bytes, and the first five are kept whole. In
    // password mode setString reports an insert, which it does not do in plain mode; setting a
    // mask style reports one too, even when the empty style is ignored.
    const std::vector<Case> cases = {
        {"typing past the limit keeps the first characters", limit(5), typing("abcdefgh"), "abcde", "abcde",
         {"insert"}},
        {"a paste is cut to the room left", limit(5, "abcd"), typing("xyz"), "abcdx", "abcdx", {"insert"}},
        {"characters count, not bytes", limit(5), typing("中文字符串多"), "中文字符串", "中文字符串", {"insert"}},
        {"a full field takes nothing and reports nothing", limit(5, "abcde"), typing("z"), "abcde", "abcde", {}},
        {"a full password field redraws its mask", limit(3, "abc", true), typing("z"), "abc", repeat(kBullet, 3),
         {}},
        {"typed password text shows the mask", limit(8, "", true), typing("secret"), "secret", repeat(kBullet, 6),
         {"insert"}},
        {"setString is cut to the limit without an event", limit(5),
         [](TextField* f) { f->setString("abcdefgh"); }, "abcde", "abcde", {}},
        {"setString in password mode is cut, masked and reported", limit(5, "", true),
         [](TextField* f) { f->setString("abcdefgh"); }, "abcde", repeat(kBullet, 5), {"insert"}},
        {"a lower limit cuts the text", limit(10, "abcdef"), [](TextField* f) { f->setMaxLength(3); }, "abc", "abc",
         {}},
        {"a limit that is off cuts nothing",
         [](TextField* f) { f->setString("abcdef"); },
         [](TextField* f) { f->setMaxLength(3); }, "abcdef", "abcdef", {}},
        {"a new mask style redraws the text", limit(10, "abc", true),
         [](TextField* f) { f->setPasswordStyleText("*"); }, "abc", "***", {"insert"}},
        {"an empty mask style is ignored", limit(10, "abc", true), [](TextField* f) { f->setPasswordStyleText(""); },
         "abc", repeat(kBullet, 3), {"insert"}},
        {"deleting reports it", limit(10, "abc"), [](TextField*) { IMEDispatcher::getInstance()->dispatchDeleteBackward(); },
         "ab", "ab", {"delete"}},
        {"clearing shows the placeholder", limit(10, "abc"), [](TextField* f) { f->setString(""); }, "", "name", {}},
    };
    for (const Case& c : cases) {
        Trace events;
        TextField* f = makeField(events);
        // Attached directly instead of by a tap: the typing and deleting cases reach the field
        // through the dispatcher, which needs it attached.
        f->attachWithIME();
        c.setUp(f);
        // Brings out the attach and whatever setUp recorded, so that clearing the trace leaves
        // only what act causes.
        frame();
        events.clear();
        c.act(f);
        frame();
        EXPECT_EQ(f->getString(), c.text) << c.name;
        EXPECT_EQ(shown(f), c.shown) << c.name;
        EXPECT_EQ(events, c.events) << c.name;
        // The field's callback refers to this pass's events, so the field leaves the scene before
        // they go out of scope.
        f->removeFromParent();
    }
}

TEST_F(TextFieldTest, EventsOfOneFrameComeInAFixedOrderToBothCallbacks)
{
    TextField* f = makeField(trace);
    Trace editor;
    // This callback gets a plain int with the same values as the event type, so "1", "0", "3", "2"
    // below matches the names in the other trace.
    f->addEditorEventListener([&editor](Ref*, int type) { editor.push_back(std::to_string(type)); });
    // Recorded in the order insert, delete, attach, detach, which is the reverse of the order
    // expected in the reports.
    f->setInsertText(true);
    f->setDeleteBackward(true);
    f->setAttachWithIME(true);
    f->setDetachWithIME(true);
    frame();
    EXPECT_EQ(trace, (Trace{"detach", "attach", "delete", "insert"}));
    EXPECT_EQ(editor, (Trace{"1", "0", "3", "2"}));
    frame();
    EXPECT_EQ(trace.size(), 4u) << "each record is cleared once reported";

    // A callback may drop the last reference to the field while it is being reported.
    f->addEventListener([](Ref* sender, TextField::EventType) { static_cast<Node*>(sender)->removeFromParent(); });
    f->setInsertText(true);
    frame();
    // Checked through the root, because the field may be gone after that frame and f must not be
    // used any more.
    EXPECT_EQ(root->getChildrenCount(), 0);
}

TEST_F(TextFieldTest, TouchesMoveTheKeyboardBetweenFieldsAndRespectTheTouchArea)
{
    Trace first, second;
    TextField* a = makeField(first, Vec2(300, 300));
    makeField(second, Vec2(300, 400));
    tap(300, 300);
    frame();
    // The second field covers y 380..420, so this tap is outside the first one: it detaches the
    // first and attaches the second.
    tap(300, 400);
    frame();
    EXPECT_EQ(first, (Trace{"attach", "detach"}));
    EXPECT_EQ(second, Trace{"attach"});

    // A 40 x 20 area on the 200 x 40 field, centred by the anchor: x 280..320, y 290..310.
    first.clear();
    a->setTouchSize(Size(40, 20));
    a->setTouchAreaEnabled(true);
    struct Probe {
        Vec2 at;
        bool hits;
    };
    // Two hits lie one unit inside opposite corners of the area. All four misses are still on the
    // field's 200 x 40 content, so it is the area and not the content that turns them down.
    const Probe probes[] = {{{300, 300}, true}, {{281, 291}, true}, {{319, 309}, true}, {{250, 300}, false},
                            {{300, 285}, false}, {{330, 300}, false}, {{300, 315}, false}};
    const Camera* camera = director->getRunningScene()->getDefaultCamera();
    for (const Probe& p : probes)
        EXPECT_EQ(a->hitTest(p.at, camera, nullptr), p.hits) << p.at.x << "," << p.at.y;
    tap(250, 300);
    frame();
    EXPECT_TRUE(first.empty()) << "outside the area, inside the content";
    // The second field still has the keyboard here, and a tap inside the area brings it back to
    // the first.
    tap(300, 300);
    frame();
    EXPECT_EQ(first, Trace{"attach"});
}

TEST_F(TextFieldTest, TextIsDrawnAndAPasswordAsItsMask)
{
    TextField* f = makeField(trace);
    f->setTextColor(Color4B(255, 0, 0, 255));
    f->attachWithIME();
    type("HHHH");
    frame();
    // The limits let through partly blended glyph edges but not grey or white, which have as much
    // green and blue as red.
    auto red = [](const rooktest::RGBA& c) { return c.r > 128 && c.g < 64 && c.b < 64; };
    const Rect box(200, 280, 200, 40);
    const int letters = ink(box, red).count;
    EXPECT_GT(letters, 50);
    // The text is not typed again: switching the mode on must redraw what is already there.
    f->setPasswordEnabled(true);
    frame();
    const int mask = ink(box, red).count;
    EXPECT_GT(mask, 0);
    EXPECT_NE(mask, letters) << "bullets, not letters";
}

TEST_F(TextFieldTest, FontsByFileNameAndClones)
{
    // The extension is in capitals and the bitmap font type is still expected, so its case must
    // not matter. The one glyph, id 65, is the "A" of the text "AAA" used below, and the page
    // names the image written next.
    const std::string fnt = dir.write(
        "BLOCKS.FNT",
        "info face=\"Blocks\" size=16 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0 spacing=1,1\n"
        "common lineHeight=16 base=13 scaleW=16 scaleH=16 pages=1 packed=0\n"
        "page id=0 file=\"blocks.png\"\n"
        "chars count=1\n"
        "char id=65 x=0 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=9 page=0 chnl=15\n");
    solidImage("blocks.png", 16, 16, rooktest::RGBA{255, 255, 255, 255});
    struct Case {
        std::string font;
        Label::LabelType type;
        // Compared just for the rows that end up as a system font; the others leave it empty.
        std::string systemName;
    };
    // A .ttf path with no file behind it ends up as a system font under that same name, as does a
    // plain font name.
    const std::vector<Case> cases = {
        {fnt, Label::LabelType::BMFONT, ""},
        {kLatinFont, Label::LabelType::TTF, ""},
        {"/no/such/font.ttf", Label::LabelType::STRING_TEXTURE, "/no/such/font.ttf"},
        {"Helvetica", Label::LabelType::STRING_TEXTURE, "Helvetica"},
    };
    for (const Case& c : cases) {
        TextField* f = TextField::create("AAA", kLatinFont, 20);
        // Each field starts with the Latin font file, so the other rows also check the switch from
        // one kind of label to another.
        f->setFontName(c.font);
        f->setFontSize(30);
        EXPECT_EQ(f->getRenderer()->getLabelType(), c.type) << c.font;
        EXPECT_EQ(f->getFontName(), c.font);
        EXPECT_EQ(f->getFontSize(), 30);
        if (c.type == Label::LabelType::TTF) {
            EXPECT_EQ(f->getRenderer()->getTTFConfig().fontSize, 30) << "the size goes to the font file";
        }
        if (c.type == Label::LabelType::STRING_TEXTURE) {
            EXPECT_EQ(f->getRenderer()->getSystemFontName(), c.systemName);
            EXPECT_EQ(f->getRenderer()->getSystemFontSize(), 30);
        }
    }

    TextField* f = makeField(trace);
    f->setMaxLengthEnabled(true);
    f->setMaxLength(4);
    f->setPasswordEnabled(true);
    f->setPasswordStyleText("#");
    // The limit of 4 is already on, so "abcdef" is cut to "abcd" and drawn as "####".
    f->setString("abcdef");
    f->setPlaceHolder("who");
    Trace editor;
    f->addEditorEventListener([&editor](Ref*, int type) { editor.push_back(std::to_string(type)); });
    // In password mode the text set above leaves an insert to report. This frame brings it out so
    // that the traces start empty before the clone.
    frame();
    trace.clear();
    editor.clear();
    f->setAttachWithIME(true); // a record not reported yet
    auto* copy = static_cast<TextField*>(f->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getString(), "abcd");
    EXPECT_EQ(copy->getPlaceHolder(), "who");
    EXPECT_EQ(copy->getFontName(), kLatinFont);
    EXPECT_EQ(copy->getFontSize(), 20);
    EXPECT_TRUE(copy->isMaxLengthEnabled());
    EXPECT_EQ(copy->getMaxLength(), 4);
    EXPECT_TRUE(copy->isPasswordEnabled());
    EXPECT_EQ(std::string(copy->getPasswordStyleText()), "#");
    EXPECT_EQ(shown(copy), "####");
    // The clone takes over the pending record as well as the settings, so it will report an attach
    // of its own.
    EXPECT_TRUE(copy->getAttachWithIME());
    // No frame() follows, so both pending attaches are expected to be out by the time add()
    // returns.
    add(copy);
    EXPECT_EQ(trace, (Trace{"attach", "attach"})) << "the original's and the copy's, through the same callbacks";
    EXPECT_EQ(editor, (Trace{"0", "0"}));
}
