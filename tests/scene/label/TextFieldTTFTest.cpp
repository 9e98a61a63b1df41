// The keyboard-input label: typing, deleting, line feeds, placeholder and password display and
// the cursor, as tables of keyboard steps through the IME dispatcher with a delegate that
// records (and may refuse) each notice; and a field drawn and read back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "rook/foundation/Director.h"
#include "rook/foundation/IMEDispatcher.h"
#include "rook/foundation/StringUtils.h"
#include "rook/scene/label/FontAtlasCache.h"
#include "rook/scene/label/TextFieldTTF.h"
#include "tests/scene/label/LabelFonts.h"
#include "tests/support/InkCounter.h"

using namespace rook;
using rooktest::RGBA;

namespace {

// One character of three bytes in UTF-8. A hidden "abc" is thus shown as three characters but nine
// bytes, which tells character counts from byte counts.
const char* const kBullet = "\xe2\x80\xa2";

// Records every notice; refuses those it is told to.
struct RecordingDelegate : TextFieldDelegate {
    bool attachNotice(TextFieldTTF*) override
    {
        // The notice is recorded before the answer is given, so refused requests appear in the
        // list too. Returning true refuses, in this and the other three notices.
        notices.push_back("attach");
        return refuseAttach;
    }
    bool detachNotice(TextFieldTTF*) override
    {
        notices.push_back("detach");
        return refuseDetach;
    }
    bool insertNotice(TextFieldTTF*, const char* text, size_t length) override
    {
        // Built from pointer and length, so it does not depend on where the text ends in memory.
        notices.push_back("insert:" + std::string(text, length));
        // Compares with a lone line feed. That works because "ab\ncd" is announced as "ab" first
        // and then "\n" on its own.
        return refuseInsert || (refuseLineFeed && std::string(text, length) == "\n");
    }
    bool deleteNotice(TextFieldTTF*, const char* text, size_t length) override
    {
        notices.push_back("delete:" + std::string(text, length));
        return refuseDelete;
    }
    std::vector<std::string> notices;
    bool refuseAttach = false, refuseDetach = false, refuseInsert = false, refuseLineFeed = false,
         refuseDelete = false;
};

// Keyboard input goes in through type() and backspace(), passes the IME dispatcher to the attached
// field, and comes out as the delegate's notices, the stored input and the text on display. Those
// three are what the tests compare.
class TextFieldTTFTest : public rooktest::InkTest {
protected:
    void TearDown() override
    {
        InkTest::TearDown();
        FontAtlasCache::purgeCachedData();
    }
};

// Sent to the dispatcher and not to a field, so the text arrives nowhere unless a field has
// attached itself first.
void type(const std::string& text) { IMEDispatcher::getInstance()->dispatchInsertText(text.c_str(), text.size()); }
void backspace() { IMEDispatcher::getInstance()->dispatchDeleteBackward(); }

} // namespace

TEST_F(TextFieldTTFTest, KeyboardStepsEditTheInputAndItsDisplay)
{
    using Step = std::function<void(TextFieldTTF*, RecordingDelegate*)>;
    // One field's life from creation: the steps run in order, and then the input, the display, the
    // full list of notices and the attachment are compared.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::string input;      // getString
        std::string shown;      // what the label displays
        std::vector<std::string> notices;
        bool attached;
    };
    const Step attach = [](TextFieldTTF* f, RecordingDelegate*) { f->attachWithIME(); };
    // The string is captured by value, because the step runs long after the argument of typed() is
    // gone.
    auto typed = [](std::string s) { return Step([s](TextFieldTTF*, RecordingDelegate*) { type(s); }); };
    const Step erase = [](TextFieldTTF*, RecordingDelegate*) { backspace(); };
    // In "line feed detaches", the accepted feed ends the input, so "cd" is not even announced.
    // Deleting takes a whole character, here one of three bytes, and on empty input gives no
    // notice. In the cursor case "abc" with the cursor at 1 becomes "aXbc" with the cursor at 2;
    // the two deletions take "X" and then "a", which leaves the cursor in front of "bc".
    const std::vector<Case> cases = {
        {"placeholder while empty", {}, "", "Name?", {}, false},
        {"typing needs the keyboard", {typed("ab")}, "", "Name?", {}, false},
        {"typing appends", {attach, typed("ab"), typed("\xe4\xb8\xad")}, "ab\xe4\xb8\xad", "ab\xe4\xb8\xad",
         {"attach", "insert:ab", "insert:\xe4\xb8\xad"}, true},
        {"line feed detaches", {attach, typed("ab\ncd")}, "ab", "ab", {"attach", "insert:ab", "insert:\n", "detach"},
         false},
        {"refused line feed keeps the keyboard",
         {[](TextFieldTTF*, RecordingDelegate* d) { d->refuseLineFeed = true; }, attach, typed("\n")}, "", "Name?",
         {"attach", "insert:\n"}, true},
        {"delete takes the last character", {attach, typed("a\xe4\xb8\xad"), erase}, "a", "a",
         {"attach", "insert:a\xe4\xb8\xad", "delete:\xe4\xb8\xad"}, true},
        {"delete back to the placeholder", {attach, typed("a"), erase, erase}, "", "Name?",
         {"attach", "insert:a", "delete:a"}, true},
        {"refused insert and delete",
         {attach, typed("ab"), [](TextFieldTTF*, RecordingDelegate* d) { d->refuseInsert = d->refuseDelete = true; },
          typed("c"), erase},
         "ab", "ab", {"attach", "insert:ab", "insert:c", "delete:b"}, true},
        {"refused attach", {[](TextFieldTTF*, RecordingDelegate* d) { d->refuseAttach = true; }, attach, typed("a")},
         "", "Name?", {"attach"}, false},
        {"password shows the style text", {[](TextFieldTTF* f, RecordingDelegate*) { f->setPasswordEnabled(true); },
                                           attach, typed("abc")},
         "abc", std::string(kBullet) + kBullet + kBullet, {"attach", "insert:abc"}, true},
        {"password style text", {[](TextFieldTTF* f, RecordingDelegate*) {
                                     // Text set by code gives no notice, which is why this case
                                     // expects an empty list. The empty and null style texts at
                                     // the end are ignored and "*" stays in use.
                                     f->setString("ab");
                                     f->setPasswordEnabled(true);
                                     f->setPasswordStyleText("*");
                                     f->setPasswordStyleText("");
                                     f->setPasswordStyleText(static_cast<const char*>(nullptr));
                                 }},
         "ab", "**", {}, false},
        {"cursor inserts where it stands",
         {[](TextFieldTTF* f, RecordingDelegate*) {
              // Also set by code, before attaching: the first notice in the list is therefore the
              // attach.
              f->setString("abc");
              f->setCursorEnabled(true);
          },
          attach, [](TextFieldTTF* f, RecordingDelegate*) { f->setCursorPosition(1); }, typed("X"), erase, erase},
         "bc", "|bc", {"attach", "insert:X", "delete:X", "delete:a"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextFieldTTF* field = TextFieldTTF::textFieldWithPlaceHolder("Name?", rooktest::kLatinFont, 20);
        ASSERT_NE(field, nullptr);
        // The field is not added to a scene, so the test holds a reference of its own until the
        // release at the end of the loop.
        field->retain();
        RecordingDelegate delegate;
        field->setDelegate(&delegate);
        for (const Step& step : c.steps)
            step(field, &delegate);
        EXPECT_EQ(field->getString(), c.input);
        // The qualified call reads the label's own text, which is what is on display: the
        // placeholder, the bullets or the text with its cursor. The field's getString gives the
        // input alone.
        EXPECT_EQ(field->Label::getString(), c.shown);
        // The length belongs to the displayed text and the character count to the input. For an
        // empty field showing "Name?" they are 5 and 0.
        EXPECT_EQ(field->getStringLength(), StringUtils::getCharacterCountInUTF8String(c.shown));
        EXPECT_EQ(field->getCharCount(), StringUtils::getCharacterCountInUTF8String(c.input));
        EXPECT_EQ(delegate.notices, c.notices);
        EXPECT_EQ(field->isAttachedWithIME(), c.attached);
        // Shown in the placeholder colour only while the placeholder is.
        const Color4B colour = field->getTextColor();
        EXPECT_EQ(colour.r, c.shown == "Name?" ? 127 : 255);
        // Must come after the comparison of notices, since detaching would add one to the list.
        // The delegate is a local of this loop, so it is unset before it goes out of scope.
        field->detachFromIME();
        field->setDelegate(nullptr);
        field->release();
    }
}

TEST_F(TextFieldTTFTest, DefaultsAndColours)
{
    // Made with new, without the factory, to see the bare defaults. The release at the end gives
    // up the reference that came with it.
    auto* field = new TextFieldTTF();
    EXPECT_EQ(field->getPasswordStyleText(), kBullet);
    EXPECT_EQ(field->getPlaceHolderColor(), Color4B(127, 127, 127, 255));
    EXPECT_EQ(field->getInputTextColor(), Color4B(255, 255, 255, 255));
    EXPECT_EQ(field->getCursorChar(), '|');
    EXPECT_FALSE(field->isPasswordEnabled());
    EXPECT_FALSE(field->isCursorEnabled());
    EXPECT_EQ(field->getString(), "");
    EXPECT_EQ(field->getPlaceHolder(), "");
    EXPECT_EQ(field->getDelegate(), nullptr);
    field->setPlaceHolderColor(Color3B(1, 2, 3));
    // A colour without alpha is taken as fully opaque.
    EXPECT_EQ(field->getPlaceHolderColor(), Color4B(1, 2, 3, 255));
    field->setTextColor(Color4B(9, 8, 7, 6));
    EXPECT_EQ(field->getInputTextColor(), Color4B(9, 8, 7, 6));
    // The label's own colour is checked only once there is input, since an empty field uses the
    // placeholder colour.
    field->setString("x");
    EXPECT_EQ(field->getTextColor(), Color4B(9, 8, 7, 6));
    field->release();
}

TEST_F(TextFieldTTFTest, PlaceholderAndTextAreDrawnInTheirColours)
{
    TextFieldTTF* field = TextFieldTTF::textFieldWithPlaceHolder("Type here", rooktest::kLatinFont, 30);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getLabelType(), Label::LabelType::TTF);
    field->setPlaceHolderColor(Color4B(0, 0, 255, 255));
    // Both colours are set before the first drawing, so the absence of red below shows that only
    // the placeholder's colour is in use while the field is empty.
    field->setTextColor(Color4B(255, 0, 0, 255));
    field->setPosition(Vec2(300, 300));
    show(field);
    auto blue = [](const RGBA& p) { return p.b > 150 && p.r < 40; };
    auto red = [](const RGBA& p) { return p.r > 150 && p.b < 40; };
    EXPECT_GT(ink(0, 0, kViewWidth, kViewHeight, blue).count, 100);
    EXPECT_EQ(ink(0, 0, kViewWidth, kViewHeight, red).count, 0);
    // Without the attachment the typed text would not arrive, and the colour counts after it would
    // mean nothing.
    ASSERT_TRUE(field->attachWithIME());
    type("Hello");
    frame();
    // No blue may remain: the typed text replaces the placeholder and is not drawn over it.
    EXPECT_EQ(ink(0, 0, kViewWidth, kViewHeight, blue).count, 0);
    EXPECT_GT(ink(0, 0, kViewWidth, kViewHeight, red).count, 100);

    // A system font when the name is no file.
    TextFieldTTF* system = TextFieldTTF::textFieldWithPlaceHolder("x", "Arial", 20);
    EXPECT_EQ(system->getLabelType(), Label::LabelType::STRING_TEXTURE);
    // Leaves the dispatcher, which all tests share, without this field attached.
    field->detachFromIME();
}
