// The edit box on a running director: keyboard text through the IME dispatcher into the
// platform's text control, the script events of each editing run, maximum length, password
// masking, the keyboard settings of each input mode, flag and return type, the labels shown
// while not editing, keyboard avoidance, and the text drawn on the headless GL.
#include <gtest/gtest.h>

#include <limits>

#include "ios/TextInput.h"
#include "ios/View.h"
#include "ios/Window.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/IMEDispatcher.h"
#include "rook/foundation/Scheduler.h"
#include "rook/foundation/ScriptSupport.h"
#include "rook/platform-ios/RKEAGLView.h"
#include "rook/scene/label/Label.h"
#include "rook/widgets/Helper.h"
#include "rook/widgets/Scale9Sprite.h"
#include "rook/widgets/native/EditBox.h"
#include "rook/widgets/native/EditBoxImplIOS.h"
#include "rook/widgets/native/UIEditBoxImplIOS.h"
#include "tests/support/RecordingScriptEngine.h"
#include "tests/widgets/WidgetScene.h"

using namespace rook;
using namespace rook::ui;
using rooktest::Trace;

namespace {

// makeBox registers this id for its boxes. A box registered under another id shows up in the trace
// with a "?" behind the event name, so a test can tell two boxes apart.
constexpr LuaHandlerId kHandler = 42;

// Records the names of the edit box's script events.
class EventEngine : public test::RecordingScriptEngine {
public:
    explicit EventEngine(Trace* trace) : _trace(trace) {}
    int sendScriptEvent(ScriptEvent* event) override
    {
        // The data pointer is untyped, so the event type has to be checked before the cast to
        // CommonScriptData.
        if (event && event->type == kCommonEvent) {
            auto* data = static_cast<CommonScriptData*>(event->data);
            // With handler 42 the entry is "began"; with 43 it is "began?".
            _trace->push_back(std::string(data->eventName) + (data->handler == kHandler ? "" : "?"));
        }
        // Each event also goes on to the base engine, whose result is what the sender gets.
        return RecordingScriptEngine::sendScriptEvent(event);
    }

private:
    // Not owned: it points at the fixture's events member, which therefore has to outlive the
    // engine.
    Trace* _trace;
};

class EditBoxTest : public rooktest::WidgetScene {
protected:
    void SetUp() override
    {
        WidgetScene::SetUp();
        ScriptEngineManager::getInstance()->setScriptEngine(new EventEngine(&events));
    }
    void TearDown() override
    {
        // The scene goes first, while the engine is still installed, because a box that leaves the
        // scene in mid-edit still sends "ended" and "return".
        WidgetScene::TearDown();
        ScriptEngineManager::getInstance()->removeScriptEngine();
    }

    // A 300 x 40 box centred at (300, 300), with the event handler.
    EditBox* makeBox(Size size = Size(300, 40))
    {
        // The background has no red at all, which lets the drawing test find the white text by its
        // red channel alone.
        EditBox* box = EditBox::create(size, solidImage("bg.png", 8, 8, rooktest::RGBA{0, 0, 80, 255}), 0);
        box->setPosition(Vec2(300, 300));
        box->registerScriptEditBoxHandler(kHandler);
        add(box);
        return box;
    }
    // The casts hold because this platform's boxes are built on EditBoxImplIOS; getImpl() itself
    // returns only the general interface.
    static UIEditBoxImplIOS_objc* controller(EditBox* box)
    {
        return static_cast<EditBoxImplIOS*>(box->getImpl())->getController();
    }
    // Ask for the control afresh after each setInputMode, since a change of mode may replace it
    // and leave an earlier pointer stale.
    static ios::TextInputView* control(EditBox* box) { return controller(box)->textInput(); }
    static Label* textLabel(EditBox* box) { return static_cast<EditBoxImplCommon*>(box->getImpl())->getTextLabel(); }
    static Label* placeholderLabel(EditBox* box)
    {
        return static_cast<EditBoxImplCommon*>(box->getImpl())->getPlaceholderLabel();
    }

    // What the user does while a box edits, as the keyboard delivers it to the GL view (the
    // window's key events take the same way): "+text" types, "-" deletes backward, "\n" is the
    // return key, "~text" marks a composition, "!" commits it, "close" closes the keyboard.
    void perform(EditBox* box, const std::vector<std::string>& steps)
    {
        // Typing, deleting and return go to the GL view and so reach whichever box is editing. The
        // box argument matters only for "~", "!" and "close".
        for (const std::string& step : steps) {
            // The fixed words are compared first. Anything left over loses its first character, so
            // typed text needs its "+": "+ab" types "ab". An empty step is not allowed, as
            // substr(1) would throw on it.
            if (step == "-")
                view->injectDeleteBackward();
            else if (step == "\n")
                view->injectText("\n");
            else if (step == "!")
                control(box)->unmarkText();
            else if (step == "close")
                box->getImpl()->closeKeyboard();
            else if (step[0] == '~')
                control(box)->setMarkedText(step.substr(1));
            else
                view->injectText(step.substr(1));
        }
    }

    Trace events;
};

} // namespace

TEST_F(EditBoxTest, EditingRunsSendTheirEventsAndKeepTheLimits)
{
    // One mask character stands for one byte of the text, not for one letter, so the expected
    // labels are built by repeating it.
    const std::string dot = "\u25CF";
    // A maxLength of -1 means no limit. The label field is what the inactive label shows after the
    // run, which differs from text only for a password.
    struct Case {
        const char* name;
        int mode, flag, maxLength;
        std::vector<std::string> steps;
        std::string text, label;
        Trace events;
    };
    // With limit 3, "+ab" fits, "+cd" would make 4 and is refused whole, "+c" makes exactly 3 and
    // "+d" is refused: two "changed" events. A composition is treated differently: "ab" plus the
    // marked "cde" is cut to "abc" on commit. In the password case "pw1" has three bytes and the
    // accented letter two, hence five dots.
    const Case cases[] = {
        {"typing and deleting, then return", 6, 4, -1, {"+ab", "+c", "-", "\n"}, "ab", "ab",
         {"began", "changed", "changed", "changed", "ended", "return"}},
        {"a multi-byte character is deleted whole", 6, 4, -1, {"+a\u00e9", "-", "close"}, "a", "a",
         {"began", "changed", "changed", "ended", "return"}},
        {"maximum length 3 refuses what would pass it", 6, 4, 3, {"+ab", "+cd", "+c", "+d", "\n"}, "abc", "abc",
         {"began", "changed", "changed", "ended", "return"}},
        {"maximum length 0 refuses all typing", 6, 4, 0, {"+a", "\n"}, "", "", {"began", "ended", "return"}},
        {"a committed composition is cut to the limit", 6, 4, 3, {"+ab", "~cde", "!", "\n"}, "abc", "abc",
         {"began", "changed", "changed", "ended", "return"}},
        {"a composition sends no change until committed", 6, 4, -1, {"~ni", "~nih", "!", "close"}, "nih", "nih",
         {"began", "changed", "ended", "return"}},
        {"password text is masked per byte", 6, 0, -1, {"+pw1", "+\u00e9", "\n"}, "pw1\u00e9",
         dot + dot + dot + dot + dot, {"began", "changed", "changed", "ended", "return"}},
        {"multi-line: return types a line break", 0, 4, -1, {"+a", "\n", "+b", "close"}, "a\nb", "a\nb",
         {"began", "changed", "changed", "changed", "ended", "return"}},
        {"text typed after the return key goes nowhere", 6, 4, -1, {"+a", "\n", "+b"}, "a", "a",
         {"began", "changed", "ended", "return"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        EditBox* box = makeBox();
        // The settings are made before the tap, because a new mode may replace the control that
        // the editing run uses.
        box->setInputMode(c.mode);
        box->setInputFlag(c.flag);
        box->setMaxLength(c.maxLength);
        tap(300, 300);
        EXPECT_TRUE(box->getImpl()->isEditing());
        perform(box, c.steps);
        // Every case has already ended its run by "\n" or "close" here, so this second close also
        // proves that "ended" and "return" are not sent twice.
        box->getImpl()->closeKeyboard();
        EXPECT_EQ(events, c.events);
        EXPECT_STREQ(box->getText(), c.text.c_str());
        EXPECT_EQ(textLabel(box)->getString(), c.label);
        // After a run exactly one of the two labels is visible, and the text being empty or not
        // decides which.
        EXPECT_EQ(textLabel(box)->isVisible(), !c.text.empty());
        EXPECT_EQ(placeholderLabel(box)->isVisible(), c.text.empty());
        // The box is highlighted while it edits, so NORMAL shows that the end of the run has put
        // the look back.
        EXPECT_EQ(box->getBrightStyle(), Widget::BrightStyle::NORMAL);
        // All cases use the same spot; a box left behind would lie under the next one and could
        // take part in its tap.
        box->removeFromParent();
    }
}

// Covers the ways into and out of an editing run: a touch dragged off the box, a proper tap,
// removal from the scene, and a run without any listener.
TEST_F(EditBoxTest, OnlyATapThatEndsOnTheBoxOpensIt)
{
    EditBox* box = makeBox();
    // The click goes into the same trace as the script events, so their order can be compared: the
    // click is reported before editing begins.
    box->addClickEventListener([this](Ref*) { events.push_back("click"); });
    // The press is inside the box, but the release at (600, 600) is outside its rectangle of 150
    // to 450 by 280 to 320, so it counts as no tap.
    began(300, 300);
    moved(600, 600);
    ended(600, 600);
    EXPECT_FALSE(box->getImpl()->isEditing());
    EXPECT_TRUE(events.empty());

    tap(300, 300);
    EXPECT_EQ(events, (Trace{"click", "began"}));
    EXPECT_TRUE(box->getImpl()->isEditing());
    EXPECT_EQ(box->getBrightStyle(), Widget::BrightStyle::HIGHLIGHT);
    // Neither label may show during editing, even with empty text, since the native control takes
    // their place.
    EXPECT_FALSE(textLabel(box)->isVisible());
    EXPECT_FALSE(placeholderLabel(box)->isVisible());
    // The control sits over the GL view until the keyboard closes.
    EXPECT_EQ(control(box)->superview(), view);
    EXPECT_FALSE(control(box)->isHidden());

    // Leaving the scene ends the run.
    box->removeFromParent();
    // Removal closes the run just as the return key does, with both closing events and in the same
    // order.
    EXPECT_EQ(events, (Trace{"click", "began", "ended", "return"}));
    EXPECT_EQ(control(box)->superview(), nullptr);

    // Without a handler the labels still follow the text.
    events.clear();
    // The click listener is cleared as well; otherwise the tap below would still put "click" into
    // the trace.
    box->unregisterScriptEditBoxHandler();
    box->addClickEventListener(nullptr);
    add(box);
    // One-line mode is needed for the "\n" below to end the run; in mode 0 it would add a line
    // break and the label would stay hidden.
    box->setInputMode(6);
    tap(300, 300);
    perform(box, {"+hi", "\n"});
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(textLabel(box)->getString(), "hi");
}

TEST_F(EditBoxTest, ModesFlagsAndReturnTypesSetUpTheKeyboard)
{
    EditBox* box = makeBox();
    EXPECT_EQ(box->getInputMode(), 0) << "a new box is multi-line";
    EXPECT_TRUE(control(box)->isMultiline());
    EXPECT_EQ(box->getInputFlag(), 4);
    // 40 * 2 / 3 is 26.67, cut to the whole number 26.
    EXPECT_EQ(box->getFontSize(), 26) << "two thirds of the height";
    EXPECT_EQ(control(box)->autocapitalizationType(), ios::Autocapitalization::None);

    struct ModeCase {
        int mode;
        bool multiline;
        ios::KeyboardType keyboard;
    };
    // Mode 0 stands between one-line modes so that the control changes from one line to many and
    // back. The unknown mode 9 is stored as given but acts as a plain one-line box.
    const ModeCase modes[] = {
        {1, false, ios::KeyboardType::EmailAddress}, {2, false, ios::KeyboardType::DecimalPad},
        {3, false, ios::KeyboardType::PhonePad},     {4, false, ios::KeyboardType::URL},
        {5, false, ios::KeyboardType::DecimalPad},   {6, false, ios::KeyboardType::Default},
        {0, true, ios::KeyboardType::Default},       {9, false, ios::KeyboardType::Default},
    };
    for (const ModeCase& m : modes) {
        box->setInputMode(m.mode);
        EXPECT_EQ(box->getInputMode(), m.mode);
        // The control is fetched again for each check, because the mode just set may have replaced
        // it.
        EXPECT_EQ(control(box)->isMultiline(), m.multiline) << "mode " << m.mode;
        EXPECT_EQ(control(box)->keyboardType(), m.keyboard) << "mode " << m.mode;
    }

    struct ReturnCase {
        int type;
        ios::ReturnKeyType key;
    };
    // The unknown type 9 follows "Next", so Default there proves that the key is reset and not
    // just left alone.
    const ReturnCase returns[] = {{0, ios::ReturnKeyType::Default}, {1, ios::ReturnKeyType::Done},
                                  {2, ios::ReturnKeyType::Send},    {3, ios::ReturnKeyType::Search},
                                  {4, ios::ReturnKeyType::Go},      {5, ios::ReturnKeyType::Next},
                                  {9, ios::ReturnKeyType::Default}};
    for (const ReturnCase& r : returns) {
        box->setReturnType(r.type);
        EXPECT_EQ(control(box)->returnKeyType(), r.key) << "return type " << r.type;
    }

    // Flags only add settings.
    box->setInputFlag(0);
    box->setInputFlag(1);
    box->setInputFlag(5);
    EXPECT_TRUE(control(box)->isSecureTextEntry());
    EXPECT_EQ(control(box)->autocorrectionType(), ios::Autocorrection::No);
    EXPECT_EQ(control(box)->autocapitalizationType(), ios::Autocapitalization::None);
    // A replaced control gets the current flag and return type again.
    box->setReturnType(4);
    // Flag 0 is made current again because a new control is given only the current flag, not the
    // ones set before it.
    box->setInputFlag(0);
    // The box still has mode 9, one line, at this point. Going to 0 and then to 6 therefore
    // replaces the control twice, once in each direction.
    for (int mode : {0, 6}) {
        box->setInputMode(mode);
        EXPECT_EQ(control(box)->isMultiline(), mode == 0);
        EXPECT_TRUE(control(box)->isSecureTextEntry()) << "mode " << mode;
        EXPECT_EQ(control(box)->returnKeyType(), ios::ReturnKeyType::Go) << "mode " << mode;
    }
    // Flag 5 comes after AllCharacters, so None there shows a real change. Capitalisation has one
    // value, and the latest of these flags decides it.
    const std::pair<int, ios::Autocapitalization> capitals[] = {{2, ios::Autocapitalization::Words},
                                                                {3, ios::Autocapitalization::Sentences},
                                                                {4, ios::Autocapitalization::AllCharacters},
                                                                {5, ios::Autocapitalization::None}};
    for (const auto& [flag, capitalization] : capitals) {
        box->setInputFlag(flag);
        EXPECT_EQ(control(box)->autocapitalizationType(), capitalization) << "flag " << flag;
    }
}

// Changes the mode of a fully set up box and compares the new control with what was set on the old
// one. Settings are carried over at once, the position only with the next frame.
TEST_F(EditBoxTest, AReplacedControlKeepsTheSettingsAndMovesToTheBoxNextFrame)
{
    EditBox* box = makeBox();
    box->setText("hello");
    box->setPlaceHolder("name");
    box->setFontColor(Color3B(255, 0, 0));
    box->setPlaceholderFontColor(Color4B(0, 255, 0, 255));
    box->setFont("fonts/DejaVu Sans.ttf", 20);
    // Its font is read while this control is still in use; after the mode change the pointer
    // serves only for the comparison with the new one.
    ios::TextInputView* before = control(box);
    EXPECT_EQ(before->font().name, "DejaVu Sans") << "the file stem names the font";
    EXPECT_FLOAT_EQ(before->font().size, 20);

    box->setInputMode(6);
    ios::TextInputView* after = control(box);
    // The checks below would prove nothing if the old control were still in place, so the test
    // stops here in that case.
    ASSERT_NE(before, after);
    EXPECT_FALSE(after->isMultiline());
    EXPECT_EQ(after->text(), "hello");
    EXPECT_EQ(after->placeholder(), "name");
    // Byte colours become fractions, 255 giving 1. Color3B has no alpha, and the control gets it
    // as opaque.
    EXPECT_EQ(after->textColor(), (ios::Color{1, 0, 0, 1}));
    EXPECT_EQ(after->placeholderTextColor(), (ios::Color{0, 1, 0, 1}));
    EXPECT_EQ(after->font().name, "DejaVu Sans");

    // The new control is moved over the box during this frame, so its rectangle can only be
    // checked afterwards.
    frame();
    const Rect screen = Helper::convertBoundingBoxToScreen(box);
    EXPECT_FLOAT_EQ(after->frame().x, screen.origin.x);
    EXPECT_FLOAT_EQ(after->frame().y, screen.origin.y);
    EXPECT_FLOAT_EQ(after->frame().width, 300);
    EXPECT_FLOAT_EQ(after->frame().height, 40);
    // The top edge is 300 + 20 = 320 above the bottom of the view, which is kViewHeight - 320 when
    // measured down from the top.
    EXPECT_FLOAT_EQ(screen.origin.y, kViewHeight - 320) << "top-left origin";

    // An unknown font name falls back to the system font of the size asked for.
    box->setFont("NoSuchFont", 15);
    EXPECT_EQ(control(box)->font().name, ios::Font::kSystemFontName);
    EXPECT_FLOAT_EQ(control(box)->font().size, 15);
}

// Follows the two labels of a box that never edits: which one shows, when masking takes effect,
// and where each kind of box places its text.
TEST_F(EditBoxTest, TheInactiveLabelsFollowTextModeAndFlag)
{
    EditBox* box = makeBox();
    box->setPlaceHolder("type here");
    EXPECT_TRUE(placeholderLabel(box)->isVisible());
    EXPECT_FALSE(textLabel(box)->isVisible());

    box->setText("abc");
    EXPECT_TRUE(events.empty()) << "text set by the program sends nothing";
    EXPECT_EQ(textLabel(box)->getString(), "abc");
    EXPECT_TRUE(textLabel(box)->isVisible());
    EXPECT_FALSE(placeholderLabel(box)->isVisible());
    box->setInputFlag(0);
    EXPECT_EQ(textLabel(box)->getString(), "abc") << "masked only at the next refresh";
    // Setting the same text again still refreshes the label, which is how the password flag set
    // above comes to show.
    box->setText("abc");
    EXPECT_EQ(textLabel(box)->getString(), "\u25CF\u25CF\u25CF");
    // The limit applies to what the user enters; setText passes it by, so all six characters stay.
    box->setMaxLength(2);
    box->setText("abcdef");
    EXPECT_STREQ(box->getText(), "abcdef") << "the program's text is not cut";

    // Multi-line: top-left, wrapping; one line: centred vertically, not wrapping.
    EXPECT_EQ(textLabel(box)->getPosition(), Vec2(5, 35));
    EXPECT_EQ(textLabel(box)->getVerticalAlignment(), TextVAlignment::TOP);
    EXPECT_TRUE(textLabel(box)->isWrapEnabled());
    box->setInputMode(6);
    // The label now starts at the top edge, y = 40; its vertical alignment, not its position,
    // brings the text to the middle.
    EXPECT_EQ(textLabel(box)->getPosition(), Vec2(5, 40));
    EXPECT_EQ(textLabel(box)->getVerticalAlignment(), TextVAlignment::CENTER);
    EXPECT_FALSE(textLabel(box)->isWrapEnabled());
    EXPECT_EQ(placeholderLabel(box)->getVerticalAlignment(), TextVAlignment::CENTER);

    box->setTextHorizontalAlignment(TextHAlignment::RIGHT);
    EXPECT_EQ(textLabel(box)->getHorizontalAlignment(), TextHAlignment::RIGHT);
    // The native control takes a number for the alignment, and 2 is its value for right.
    EXPECT_EQ(control(box)->textAlignment(), 2);

    box->setVisible(false);
    // The label's own flag is switched along with the box, so showing the box again has to turn
    // the right label back on.
    EXPECT_FALSE(textLabel(box)->isVisible());
    box->setVisible(true);
    EXPECT_TRUE(textLabel(box)->isVisible());
}

TEST_F(EditBoxTest, AMultiLineBoxWrapsItsTextAndTheControlIsDrawnWhileEditing)
{
    // The text is white on the dark blue background.
    auto textInk = [](const rooktest::RGBA& p) { return p.r > 100; };
    const std::string words = "wrap these many words across the box please";
    // Gives the height in pixel rows of the words as drawn in a box of that mode, or 0 if nothing
    // was drawn.
    auto heightOf = [&](int mode) {
        EditBox* box = makeBox(Size(200, 150));
        box->setInputMode(mode);
        box->setFontSize(20);
        box->setText(words.c_str());
        frame();
        // The area is the whole box: 300 - 100 = 200 across and 300 - 75 = 225 up, 200 by 150 in
        // size.
        const rooktest::Ink ink = this->ink(Rect(200, 225, 200, 150), textInk);
        // Both measurements use the same area, so the first box has to be gone before the second
        // is drawn.
        box->removeFromParent();
        // Both end rows count, hence the + 1: ink from row 10 to row 20 is 11 high. With no ink
        // there are no rows to subtract.
        return ink.count > 0 ? ink.maxY - ink.minY + 1 : 0;
    };
    const int oneLine = heightOf(6);
    const int wrapped = heightOf(0);
    // This guards the next check, which any wrapped text would pass if the one-line height were 0.
    EXPECT_GT(oneLine, 5);
    EXPECT_GT(wrapped, 2 * oneLine) << "several lines in the multi-line box";

    // While editing, the control's text (masked for a password) is drawn in its place.
    EditBox* box = makeBox();
    box->setInputMode(6);
    box->setInputFlag(0);
    tap(300, 300);
    Label* shown = controller(box)->displayLabel();
    EXPECT_TRUE(shown->isVisible());
    frame();
    // No ink before typing means that the ink found after it can only come from the typed text.
    EXPECT_EQ(ink(Rect(150, 280, 300, 40), textInk).count, 0);
    perform(box, {"+secret"});
    // "secret" has six bytes, so six mask characters; the plain text must not appear in the label.
    EXPECT_EQ(shown->getString(), "\u25CF\u25CF\u25CF\u25CF\u25CF\u25CF");
    frame();
    EXPECT_GT(ink(Rect(150, 280, 300, 40), textInk).count, 20);
    perform(box, {"\n"});
    EXPECT_FALSE(shown->isVisible());
}

// Sends keyboard notifications by hand to show two separate things: the box works out its overlap
// at any time, but moves the view up only while it is editing.
TEST_F(EditBoxTest, TheKeyboardMovesTheViewForTheBoxBeingEdited)
{
    EditBox* box = makeBox();  // world rectangle (150, 280) to (450, 320)
    box->setInputMode(6);
    auto* ime = IMEDispatcher::getInstance();
    const float originalY = view->frame().y;
    KeyboardNotificationInfo below;
    // The box's lower edge is at 280 and a margin of 4 is kept below it, so a keyboard may reach
    // 276 before anything has to move.
    below.end = Rect(0, 0, 960, 270);  // its top 6 units under the margin
    ime->dispatchKeyboardWillShow(below);
    EXPECT_FLOAT_EQ(box->getAdjustHeight(), 0);

    KeyboardNotificationInfo covering;
    covering.end = Rect(0, 0, 960, 290);
    covering.duration = 0.25f;
    ime->dispatchKeyboardWillShow(covering);
    // The keyboard's top at 290 passes the limit of 276 by 14, and that is the height to move.
    EXPECT_FLOAT_EQ(box->getAdjustHeight(), 290 - 276);
    EXPECT_FLOAT_EQ(view->frame().y, originalY) << "not editing: the view stays";

    tap(300, 300);
    // The notification is sent again because the first one came before the run began and moved
    // nothing.
    ime->dispatchKeyboardWillShow(covering);
    // The frame's y grows downwards, so 14 less means 14 units up.
    EXPECT_FLOAT_EQ(view->frame().y, originalY - 14);
    perform(box, {"\n"});
    // Moving back is allowed to any box.
    ime->dispatchKeyboardWillHide(covering);
    EXPECT_FLOAT_EQ(view->frame().y, originalY);
}

TEST_F(EditBoxTest, ASecondBoxTakesTheKeyboardFromTheFirst)
{
    EditBox* first = makeBox();
    first->setInputMode(6);
    EditBox* second = EditBox::create(Size(300, 40), "", 0);
    second->setInputMode(6);
    // The second box spans 480 to 520 and does not touch the first at 280 to 320, so each tap
    // meets one box only.
    second->setPosition(Vec2(300, 500));
    second->registerScriptEditBoxHandler(kHandler + 1);
    add(second);
    tap(300, 300);
    perform(first, {"+one"});
    tap(300, 500);
    perform(second, {"+two"});
    // The first run is closed completely before the second begins; the "?" marks the events of the
    // second box's handler.
    EXPECT_EQ(events, (Trace{"began", "changed", "ended", "return", "began?", "changed?"}));
    EXPECT_STREQ(first->getText(), "one");
    EXPECT_STREQ(second->getText(), "two");
    EXPECT_FALSE(first->getImpl()->isEditing());
    EXPECT_TRUE(second->getImpl()->isEditing());
    // The view must not give up the keyboard between the two runs, or it would close and open
    // again at each change of box.
    EXPECT_TRUE(view->isFirstResponder()) << "the keyboard stays up";
    second->getImpl()->closeKeyboard();
    EXPECT_FALSE(view->isFirstResponder());
}

// A box that starts editing while the keyboard is up is handed the keyboard's show again at a
// later frame, whatever a script does meanwhile (here the scheduler's queue of functions is
// emptied in every frame, as a script's timer may): the view moves up for it.
TEST_F(EditBoxTest, ABoxThatStartsEditingUnderTheShownKeyboardMovesTheViewWhileTheQueueIsEmptied)
{
    // In a window, the view hears the keyboard's notifications.
    auto window = ios::Window::create(ios::Rect{0, 0, 960, 640}, false);
    window->setRootView(view);
    // This setting is static, so it outlives the test unless it is put back to 0 at the end.
    ios::View::setSoftwareKeyboardHeight(360);
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    // Interval 0 runs the function in every frame. The key and this as target are needed again to
    // unschedule it.
    scheduler->schedule([scheduler](float) { scheduler->removeAllFunctionsToBePerformedInRookThread(); }, this, 0,
                        false, "empty the queue");
    EditBox* high = makeBox();
    // The box spans 480 to 520, well above the keyboard's top at 360, so its run leaves the view
    // where it is.
    high->setPosition(Vec2(300, 500));
    high->setInputMode(6);
    EditBox* low = EditBox::create(Size(300, 40), "", 0);
    low->setInputMode(6);
    low->setPosition(Vec2(300, 300)); // world rectangle (150, 280) to (450, 320)
    add(low);
    const float originalY = view->frame().y;
    tap(300, 500);
    // The show is delivered at a later frame, not within the tap, so two frames are run before
    // looking at the view.
    frame();
    frame();
    EXPECT_TRUE(view->isKeyboardShown());
    EXPECT_FLOAT_EQ(view->frame().y, originalY) << "the keyboard leaves the high box free";
    // The keyboard is already up, so this tap brings no fresh show of its own; the low box depends
    // on being handed the earlier one again.
    tap(300, 300);
    EXPECT_TRUE(low->getImpl()->isEditing());
    frame();
    frame();
    // The low box allows a keyboard up to 280 - 4 = 276, so the view moves up by 360 - 276 = 84.
    EXPECT_FLOAT_EQ(view->frame().y, originalY - (360 - 276)) << "moved for the low box";
    // The entry is bound to this fixture and has to be removed before the fixture is destroyed.
    scheduler->unschedule("empty the queue", this);
    low->getImpl()->closeKeyboard();
    ios::View::setSoftwareKeyboardHeight(0);
    window->setRootView(nullptr);
}

TEST_F(EditBoxTest, TheSpriteInitialiserLoadsTheSpritesNames)
{
    const std::string normal = solidImage("n.png", 10, 10, rooktest::RGBA{255, 0, 0, 255});
    const std::string disabled = solidImage("d.png", 12, 12, rooktest::RGBA{0, 0, 255, 255});
    // The middle sprite may be null: a box can do without a picture for the pressed state.
    EditBox* box = EditBox::create(Size(100, 30), Scale9Sprite::create(normal), nullptr, Scale9Sprite::create(disabled));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getDisabledBackground()->getContentSize(), Size(12, 12));
    box->setCapInsetsNormalRenderer(Rect(2, 2, 50, 3));
    // Each axis is corrected by itself. Across, 2 + 50 passes the width of 10, so the inset
    // becomes one point at the middle, 5. Upwards, 2 + 3 fits and stays.
    EXPECT_EQ(box->getCapInsetsNormalRenderer(), Rect(5, 2, 1, 3)) << "too wide for the 10-point image";
    box->setPosition(Vec2(300, 300));
    add(box);
    box->setEnabled(false);
    frame();
    EXPECT_FALSE(box->getNormalBackground()->isVisible());
    EXPECT_TRUE(box->getDisabledBackground()->isVisible());
}

// Font sizes at the ends of int and boxes of sizes that are not numbers (a script may give any)
// size the labels and the native control's font within int.
TEST_F(EditBoxTest, FontSizesAtTheEndsOfIntStayWithinIt)
{
    const int huge = std::numeric_limits<int>::max();
    // The negative end is -huge, not the lowest int, because negating the lowest int would
    // overflow.
    for (int size : {huge, -huge}) {
        EditBox* box = makeBox();
        box->setFontSize(size);
        box->setPlaceholderFontSize(size);
        EXPECT_EQ(box->getFontSize(), size);
        // The frame lays out and draws with the extreme size; the setter alone would not reach
        // that code.
        frame();
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EditBox* box = makeBox(Size(nan, nan));
    // Two thirds of a height that is not a number is not a number either, and converting that to
    // int is undefined in C++, so the box has to settle on 0.
    EXPECT_EQ(box->getFontSize(), 0);
    frame();
}
