// Scripts driving skeleton animations through the "sp" bindings, over the hero written into the
// bundle's src/spine/.
#include "rook/editor-support/spine/SkeletonAnimation.h"
#include "rook/scripting/lua-bindings/manual/ScriptHandlerMgr.h"
#include "tests/scripting/ScriptFixture.h"
#include "tests/support/SpineFiles.h"
#include "tolua++.h"

namespace {

class SpineScript : public rooktest::ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        rooktest::writeSpineHero(bundle, "src/spine/");
    }

    // The skeleton node a script keeps in the global "hero".
    spine::SkeletonAnimation* globalHero()
    {
        lua_getglobal(L(), "hero");
        auto* hero = dynamic_cast<spine::SkeletonAnimation*>(static_cast<rook::Ref*>(tolua_tousertype(L(), -1, nullptr)));
        lua_pop(L(), 1);
        return hero;
    }
};

} // namespace

TEST_F(SpineScript, AnimationStateReportsReachScriptHandlersOnTheFixedStepClock)
{
    EXPECT_SCRIPT_OK(runScript("spine/animation_events.lua"));
}

TEST_F(SpineScript, HandlersReplacedUnregisteredAndReleasedWithTheirNode) { EXPECT_SCRIPT_OK(runScript("spine/handlers.lua")); }

TEST_F(SpineScript, RendererAndAnimationRowsFormsAndWrongCalls) { EXPECT_SCRIPT_OK(runScript("spine/skeleton_rows.lua")); }

// The loop count of a report is the whole loops of the track time, within 0 and the end of int:
// a time scale of NaN makes the track time NaN, which counts 0 loops.
TEST_F(SpineScript, ALoopCountOfATrackTimeThatIsNotANumberIsZero)
{
    EXPECT_SCRIPT_OK(runString(R"(
        local expect = require "expect"
        local hero = sp.SkeletonAnimation:create("spine/hero.json", "spine/hero.atlas")
        local counts = {}
        hero:registerSpineEventHandler(function(event) counts[#counts + 1] = event.loopCount end, 2)
        hero:setAnimation(0, "walk", true)
        hero:setTimeScale(0 / 0)
        hero:update(0.125)
        hero:clearTrack(0)
        expect.eq(counts, {0}, "the end of the entry counts no loops")
    )"));
}

// A kind that is not a number is 0 (the start kind); one beyond int is no kind, whose function is
// let go at once, and unregistering it removes the start kind's.
TEST_F(SpineScript, HandlerKindsThatAreNotNumbersOrLieBeyondInt)
{
    EXPECT_SCRIPT_OK(runString(R"(
        hero = sp.SkeletonAnimation:create("spine/hero.json", "spine/hero.atlas")
        hero:retain()
        hero:registerSpineEventHandler(function() end, 1e30)
        hero:registerSpineEventHandler(function() end, -1e30)
        hero:registerSpineEventHandler(function() end, 0 / 0)
    )"));
    spine::SkeletonAnimation* hero = globalHero();
    ASSERT_NE(hero, nullptr);
    rook::ScriptHandlerMgr* handlers = rook::ScriptHandlerMgr::getInstance();
    using Type = rook::ScriptHandlerMgr::HandlerType;
    EXPECT_NE(handlers->getScriptHandler(hero, Type::EVENT_SPINE_ANIMATION_START), 0);
    for (Type other : {Type::EVENT_SPINE_ANIMATION_INTERRUPT, Type::EVENT_SPINE_ANIMATION_END,
                       Type::EVENT_SPINE_ANIMATION_COMPLETE, Type::EVENT_SPINE_ANIMATION_DISPOSE,
                       Type::EVENT_SPINE_ANIMATION_EVENT})
        EXPECT_EQ(handlers->getScriptHandler(hero, other), 0);
    EXPECT_SCRIPT_OK(runString("hero:unregisterSpineEventHandler(1e30)"));
    EXPECT_EQ(handlers->getScriptHandler(hero, Type::EVENT_SPINE_ANIMATION_START), 0);
    hero->release();
}

// Each kind's function is entered in the handler registry under its own handler type: start 64,
// interrupt 65, end 66, complete 68, dispose 67, event 69.
TEST_F(SpineScript, EachKindHasItsHandlerType)
{
    EXPECT_SCRIPT_OK(runString(R"(
        hero = sp.SkeletonAnimation:create("spine/hero.json", "spine/hero.atlas")
        hero:retain()
        for kind = 0, 5 do hero:registerSpineEventHandler(function() end, kind) end
    )"));
    spine::SkeletonAnimation* hero = globalHero();
    ASSERT_NE(hero, nullptr);
    rook::ScriptHandlerMgr* handlers = rook::ScriptHandlerMgr::getInstance();
    const int types[] = {64, 65, 66, 68, 67, 69};
    int previous = 0;
    for (int type : types) {
        const int handler = handlers->getScriptHandler(hero, static_cast<rook::ScriptHandlerMgr::HandlerType>(type));
        EXPECT_GT(handler, previous) << "handler type " << type << " holds the function of its kind, in kind order";
        previous = handler;
    }
    EXPECT_SCRIPT_OK(runString("hero:unregisterSpineEventHandler(3)"));
    EXPECT_EQ(handlers->getScriptHandler(hero, rook::ScriptHandlerMgr::HandlerType::EVENT_SPINE_ANIMATION_COMPLETE), 0);
    EXPECT_NE(handlers->getScriptHandler(hero, rook::ScriptHandlerMgr::HandlerType::EVENT_SPINE_ANIMATION_DISPOSE), 0);
    hero->release();
}
