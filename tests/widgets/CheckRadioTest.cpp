// Check boxes and radio groups driven by taps through the dispatcher: selection state and the
// order of their events.
#include <gtest/gtest.h>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/scene/Sprite.h"
#include "rook/widgets/controls/CheckBox.h"
#include "rook/widgets/controls/RadioButton.h"
#include "tests/widgets/WidgetScene.h"

using namespace rook;
using namespace rook::ui;

namespace {

// Both radio tests read the order of calls from one shared trace: each button that radio() makes
// writes its name and its event there, and the group listener adds its own entries between them.
class CheckRadioTest : public rooktest::WidgetScene {
protected:
    void SetUp() override
    {
        rooktest::WidgetScene::SetUp();
        box = solidImage("box.png", 40, 40, {200, 200, 200, 255});
        cross = solidImage("cross.png", 20, 20, {255, 0, 0, 255});
    }

    // The button goes into the scene but into no group; a test that wants one adds it itself. The
    // listeners copy the name, since the parameter may refer to a temporary string that is gone by
    // the time a tap arrives. Boxes 40 pixels wide at x 100, 200 and 300 do not overlap, so a tap
    // reaches one button.
    RadioButton* radio(const std::string& name, float x)
    {
        RadioButton* r = RadioButton::create(box, cross);
        r->setPosition(Vec2(x, 100));
        r->addTouchEventListener([this, name](Ref*, Widget::TouchEventType t) {
            // Only the end of a touch is recorded, which is why the expected traces of the group
            // test start with "ended" and show no begin.
            if (t == Widget::TouchEventType::ENDED)
                trace.push_back(name + " ended");
        });
        r->addClickEventListener([this, name](Ref*) { trace.push_back(name + " click"); });
        r->addEventListener([this, name](RadioButton*, RadioButton::EventType t) {
            trace.push_back(name + (t == RadioButton::EventType::SELECTED ? " selected" : " unselected"));
        });
        root->addChild(r);
        return r;
    }

    std::string box, cross;
    rooktest::Trace trace;
};

} // namespace

TEST_F(CheckRadioTest, CheckBoxFlipsOnEveryTapAndNotOnADragOff)
{
    CheckBox* c = CheckBox::create(box, cross);
    c->setPosition(Vec2(100, 100));
    // Touch types are written as numbers: a tap gives 0 and 2, a drag off the box gives 0, 1 and
    // 3.
    c->addTouchEventListener([this](Ref*, Widget::TouchEventType t) { trace.push_back("touch " + std::to_string(static_cast<int>(t))); });
    c->addClickEventListener([this](Ref*) { trace.push_back("click"); });
    c->addEventListener([this](Ref*, CheckBox::EventType t) { trace.push_back("event " + std::to_string(static_cast<int>(t))); });
    add(c);
    EXPECT_FALSE(c->isSelected());
    EXPECT_FALSE(c->getRendererFrontCross()->isVisible());

    tap(100, 100);
    // The click comes after the end of the touch and the selection event after the click. Event 0
    // reports selected, event 1 unselected.
    EXPECT_EQ(trace, (rooktest::Trace{"touch 0", "touch 2", "click", "event 0"}));
    EXPECT_TRUE(c->isSelected());
    EXPECT_TRUE(c->getRendererFrontCross()->isVisible());
    trace.clear();
    tap(100, 100);
    EXPECT_EQ(trace.back(), "event 1");
    EXPECT_FALSE(c->isSelected());

    trace.clear();
    began(100, 100);
    moved(300, 300);
    ended(300, 300);
    // Released off the box, the touch ends with 3 instead of 2, and neither a click nor a
    // selection event follows, so the state stays as it was.
    EXPECT_EQ(trace, (rooktest::Trace{"touch 0", "touch 1", "touch 3"}));
    EXPECT_FALSE(c->isSelected());

    trace.clear();
    c->setSelected(true);
    EXPECT_TRUE(trace.empty()) << "setSelected reports nothing";

    // Pressing without a pressed image zooms box and cross by the zoom scale, added.
    c->setSelected(false);
    began(100, 100);
    EXPECT_FLOAT_EQ(c->getRendererBackground()->getScaleX(), 1.1f);
    ended(100, 100);
}

TEST_F(CheckRadioTest, RadioGroupKeepsOneSelectedAndReportsInOrder)
{
    RadioButtonGroup* group = RadioButtonGroup::create();
    root->addChild(group);
    group->addEventListener([this](RadioButton*, int index, RadioButtonGroup::EventType) {
        trace.push_back("group " + std::to_string(index));
    });
    RadioButton* a = radio("A", 100);
    RadioButton* b = radio("B", 200);
    RadioButton* c = radio("C", 300);
    // The order of adding gives the indexes: A is 0, B is 1, C is 2.
    group->addRadioButton(a);
    group->addRadioButton(b);
    group->addRadioButton(c);
    frame();
    EXPECT_TRUE(trace.empty()) << "the first member is selected silently";
    EXPECT_TRUE(a->isSelected());
    EXPECT_EQ(group->getSelectedButtonIndex(), 0);

    struct Step {
        const char* name;
        std::function<void()> act;
        rooktest::Trace expected;
        int selected;
    };
    // The steps build on each other, so their order matters. A button selected through the group
    // does not report its own "selected", while the one it replaces still reports "unselected".
    // Once A is removed, index 0 means B, and forbidding an empty selection picks B again.
    const Step steps[] = {
        {"tap C", [this] { tap(300, 100); }, {"C ended", "C click", "C selected", "A unselected", "group 2"}, 2},
        {"tap the selected C", [this] { tap(300, 100); }, {"C ended", "C click"}, 2},
        {"silently B", [&] { group->setSelectedButtonWithoutEvent(b); }, {"C unselected"}, 1},
        {"select A with event", [&] { group->setSelectedButton(a); }, {"B unselected", "group 0"}, 0},
        {"remove the selected A", [&] { group->removeRadioButton(a); }, {"A unselected"}, 0},
        {"allow none, clear", [&] {
             group->setAllowedNoSelection(true);
             group->setSelectedButtonWithoutEvent(nullptr);
         }, {"B unselected"}, -1},
        {"forbid none again", [&] { group->setAllowedNoSelection(false); }, {"group 0"}, 0},
        {"index out of range", [&] { group->setSelectedButton(5); }, {}, 0},
    };
    for (const Step& s : steps) {
        trace.clear();
        s.act();
        EXPECT_EQ(trace, s.expected) << s.name;
        EXPECT_EQ(group->getSelectedButtonIndex(), s.selected) << s.name;
    }
    EXPECT_EQ(group->getNumberOfRadioButtons(), 2);
    // Two buttons are left, so 2 is the first index past the end.
    EXPECT_EQ(group->getRadioButtonByIndex(2), nullptr);
    EXPECT_EQ(group->getRadioButtonByIndex(-1), nullptr);
    int selectedCount = 0;
    for (RadioButton* r : {b, c})
        selectedCount += r->isSelected();
    EXPECT_EQ(selectedCount, 1);
}

TEST_F(CheckRadioTest, AGroupThatDiesLeavesItsButtonsWorking)
{
    RadioButton* a = radio("A", 100);
    {
        // The pool holds the reference from create(), so the group outlives release() and dies
        // when the pool is cleared. The button survives that because root holds it.
        RadioButtonGroup* group = RadioButtonGroup::create();
        group->retain();
        group->addRadioButton(a);
        EXPECT_EQ(a->getGroup(), group);
        group->release();
    }
    rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(a->getGroup(), nullptr);
    // Joining the group had selected the button, so it is cleared first; otherwise the tap would
    // prove nothing.
    a->setSelected(false);
    frame();
    tap(100, 100); // reaches no dead group
    EXPECT_TRUE(a->isSelected());
}
