// Scripts driving the widgets through the "rkui" bindings.
#include <vector>

#include "rook/renderer/Texture2D.h"
#include "rook/scene/SpriteFrame.h"
#include "rook/scene/SpriteFrameCache.h"
#include "tests/scripting/ScriptFixture.h"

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
