// Scripts driving the widgets through the "rkui" bindings.
#include <cstdlib>
#include <string>
#include <vector>

#include "rook/platform-ios/FileUtils.h"
#include "rook/renderer/Texture2D.h"
#include "rook/scripting/lua-bindings/manual/LuaStack.h"
#include "rook/widgets/text/RichElement.h"
#include "tolua++.h"
#include "rook/scene/SpriteFrame.h"
#include "rook/scene/SpriteFrameCache.h"
#include "tests/scripting/ScriptFixture.h"
#include "tests/support/SourceTree.h"

using rooktest::ScriptFixture;

namespace {

// The sprite frame "ui_frame": a solid 20 x 10 image of the given colour, for the rows that
// take sprite-frame names.
void addSolidSpriteFrame(unsigned char r, unsigned char g, unsigned char b)
{
    std::vector<unsigned char> pixels;
    for (int i = 0; i < 20 * 10; ++i)
        pixels.insert(pixels.end(), {r, g, b, 255});
    auto* texture = new rook::Texture2D();
    texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()), rook::Texture2D::PixelFormat::RGBA8888,
                          20, 10, rook::Size(20, 10));
    texture->autorelease();
    rook::SpriteFrame* frame = rook::SpriteFrame::createWithTexture(texture, rook::Rect(0, 0, 20, 10));
    rook::SpriteFrameCache::getInstance()->addSpriteFrame(frame, "ui_frame");
}

// The sample bundle's resources (the colour picker's sprite sheet) after the test's own.
void addSampleResources()
{
    rook::FileUtils::getInstance()->addSearchPath(rooktest::sourcePath("samples/demo/res"));
}

} // namespace

TEST_F(ScriptFixture, WidgetRowsFormsErrorsParametersAndFocus) { EXPECT_SCRIPT_OK(runScript("ui/pattern_rows.lua")); }

TEST_F(ScriptFixture, ControlTextAndValueWidgetRows)
{
    addSolidSpriteFrame(0, 200, 0);
    EXPECT_SCRIPT_OK(runScript("ui/control_rows.lua"));
}

TEST_F(ScriptFixture, ScrollListAndPageViewRows) { EXPECT_SCRIPT_OK(runScript("ui/container_rows.lua")); }

TEST_F(ScriptFixture, WidgetScreenLaidOutAndDrawn) { EXPECT_SCRIPT_OK(runScript("ui/widget_tree.lua")); }

TEST_F(ScriptFixture, TouchesReachTheWidgetListeners) { EXPECT_SCRIPT_OK(runScript("ui/listeners.lua")); }

TEST_F(ScriptFixture, TextFieldTypedThroughTheKeyboardReportsToTheScript)
{
    EXPECT_SCRIPT_OK(runScript("ui/text_field.lua"));
}

TEST_F(ScriptFixture, RichTextFromElementsAndMarkupWithTheHelpers)
{
    EXPECT_SCRIPT_OK(runScript("ui/rich_text.lua"));
    // The text element made with the six required arguments has the documented defaults.
    lua_getglobal(L(), "TEXT_ELEMENT");
    auto* element = static_cast<rook::ui::RichElementText*>(tolua_tousertype(L(), -1, nullptr));
    lua_pop(L(), 1);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->getFlags(), 0u);
    EXPECT_EQ(element->getUrl(), "");
    EXPECT_EQ(element->getOutlineColor(), rook::Color3B(255, 255, 255));
    EXPECT_EQ(element->getOutlineSize(), -1);
    EXPECT_EQ(element->getShadowColor(), rook::Color3B(0, 0, 0));
    EXPECT_EQ(element->getShadowOffset(), rook::Size(2, -2));
    EXPECT_EQ(element->getShadowBlurRadius(), 0);
    EXPECT_EQ(element->getGlowColor(), rook::Color3B(255, 255, 255));
    EXPECT_EQ(element->getText(), "hi");
    element->release();
}

TEST_F(ScriptFixture, BoxesNineSliceSpritesLayoutComponentsAndTabs) { EXPECT_SCRIPT_OK(runScript("ui/boxes_tabs.lua")); }

TEST_F(ScriptFixture, EditBoxRowsAndAnEditingRunHeardByTheScript) { EXPECT_SCRIPT_OK(runScript("ui/edit_box.lua")); }

TEST_F(ScriptFixture, ExtensionControlsAndTheirEventHandlers)
{
    addSampleResources();
    EXPECT_SCRIPT_OK(runScript("ui/extension_controls.lua"));
}

TEST_F(ScriptFixture, ScrollAndTableViewsWithScriptDelegatesAndDataSources)
{
    EXPECT_SCRIPT_OK(runScript("ui/table_view.lua"));
}

TEST_F(ScriptFixture, WidgetAndExtensionClassesInTheirRegistrationOrder)
{
    EXPECT_SCRIPT_OK(runScript("ui/registration.lua"));
}

// Every row of the widget and extension classes called on bare objects, which are drawn.
TEST_F(ScriptFixture, ConstructedWidgetsTakeEveryRow)
{
    addSampleResources();
    EXPECT_SCRIPT_OK(runScript("ui/constructed_widgets.lua"));
}
