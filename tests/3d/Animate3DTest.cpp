// Animation curves and clips, and the 3D animate action driving the test cube's bones: curve
// values at chosen times (a table per evaluation), the clip cache, the clip's bone moved as the
// clip says, cross-fade weights over the transition time and the turn a fade takes, speeds and
// parts of clips, key-frame events in playing order, node curves, and what the bones blend of a
// sprite not drawn and of an action gone.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "rook/3d/Animate3D.h"
#include "rook/3d/Animation3D.h"
#include "rook/3d/Bone3D.h"
#include "rook/3d/Bundle3DData.h"
#include "rook/3d/Skeleton3D.h"
#include "rook/3d/Sprite3D.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/EventCustom.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/EventListenerCustom.h"
#include "rook/scene/ActionManager.h"
#include "tests/3d/Sprite3DFixture.h"

using namespace rook;

namespace {

class Animate3DTest : public rooktest::Sprite3DFixture {
protected:
    void TearDown() override
    {
        Director::getInstance()->getActionManager()->removeAllActions();
        Animate3D::setTransitionTime(0.1f);
        Animation3DCache::getInstance()->removeAllAnimations();
        rooktest::Sprite3DFixture::TearDown();
    }
    // The action manager's step, as a frame makes it.
    static void advance(float dt) { Director::getInstance()->getActionManager()->update(dt); }
};

// A curve of keys at 0, 0.25 and 1 with values 0, 10 and 20 (three equal components), and one
// with two keys of equal time in the middle.
AnimationCurve<3>* steps()
{
    const float times[] = {0, 0.25f, 1};
    const float values[] = {0, 0, 0, 10, 10, 10, 20, 20, 20};
    return AnimationCurve<3>::create(times, values, 3);
}

// A clip of one second that holds the arm turned by q.
Animation3D* holdingArm(const Quaternion& q)
{
    BundleAnimationData data;
    data.duration = 1;
    data.rotationKeys["arm"] = {{0, q}, {1, q}};
    auto* clip = new Animation3D();
    clip->init(data);
    clip->autorelease();
    return clip;
}

// The arm's turn about z in degrees, from its local pose.
float armAngle(Sprite3D* cube)
{
    const Mat4& pose = cube->getSkeleton()->getBoneByName("arm")->getLocalPose();
    return std::atan2(pose.m[1], pose.m[0]) * 180 / static_cast<float>(M_PI);
}

} // namespace

TEST(AnimationCurve, ValuesAtChosenTimes)
{
    AnimationCurve<3>* curve = steps();
    struct Case {
        float time;
        CurveEvaluation mode;
        float value;
    };
    const Case cases[] = {
        {-1, CurveEvaluation::Linear, 0},       {0, CurveEvaluation::Linear, 0},
        {0.125f, CurveEvaluation::Linear, 5},   {0.25f, CurveEvaluation::Linear, 10},
        {0.625f, CurveEvaluation::Linear, 15},  {1, CurveEvaluation::Linear, 20},
        {7, CurveEvaluation::Linear, 20},       {0.125f, CurveEvaluation::Nearest, 0},
        {0.1251f, CurveEvaluation::Nearest, 10}, {0.6251f, CurveEvaluation::Nearest, 20},
        {0.624f, CurveEvaluation::Nearest, 10},
    };
    for (const Case& c : cases) {
        float out[3] = {-1, -1, -1};
        curve->evaluate(c.time, out, c.mode);
        EXPECT_NEAR(out[0], c.value, 1e-4) << c.time << " mode " << int(c.mode);
        EXPECT_EQ(out[0], out[2]);
    }

    // One key: that value everywhere. Equal neighbouring times never divide by zero.
    const float single[] = {3, 4, 5};
    const float at[] = {0.5f};
    float out[3];
    AnimationCurve<3>::create(at, single, 1)->evaluate(0.9f, out, CurveEvaluation::Linear);
    EXPECT_EQ(out[1], 4);
    const float twice[] = {0, 0.5f, 0.5f, 1};
    const float values[] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3};
    AnimationCurve<3>* stepped = AnimationCurve<3>::create(twice, values, 4);
    for (float t : {0.25f, 0.5f, 0.75f}) {
        stepped->evaluate(t, out, CurveEvaluation::Linear);
        EXPECT_TRUE(std::isfinite(out[0])) << t;
    }
    stepped->evaluate(0.5f, out, CurveEvaluation::Linear);
    EXPECT_FLOAT_EQ(out[0], 2) << "at the jump the later key holds";
    stepped->evaluate(0.25f, out, CurveEvaluation::Linear);
    EXPECT_FLOAT_EQ(out[0], 0.5f);

    // Rotations: the spherical interpolation of two quarter-turn keys.
    const float h = std::sqrt(0.5f);
    const float quats[] = {0, 0, 0, 1, 0, 0, h, h};
    const float ends[] = {0, 1};
    float q[4];
    AnimationCurve<4>::create(ends, quats, 2)->evaluate(0.5f, q, CurveEvaluation::QuaternionSlerp);
    EXPECT_NEAR(q[2], std::sin(static_cast<float>(M_PI) / 8), 1e-5);
    EXPECT_NEAR(q[3], std::cos(static_cast<float>(M_PI) / 8), 1e-5);
}

TEST_F(Animate3DTest, ClipsAreCachedPerFileAndName)
{
    Animation3D* wave = Animation3D::create(skinnedPath, "wave");
    ASSERT_NE(wave, nullptr);
    EXPECT_FLOAT_EQ(wave->getDuration(), 2);
    const Animation3D::BoneCurves* arm = wave->getCurvesByName("arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_TRUE(arm->translation && arm->rotation && arm->scale);
    EXPECT_EQ(wave->getCurvesByName("nobody"), nullptr);

    // The same file and name: the same clip, without reading the file.
    std::filesystem::rename(skinnedPath, skinnedPath + ".away");
    EXPECT_EQ(Animation3D::create(skinnedPath, "wave"), wave);
    // Another name (the first animation) needs the file.
    EXPECT_EQ(Animation3D::create(skinnedPath, ""), nullptr);
    std::filesystem::rename(skinnedPath + ".away", skinnedPath);
    Animation3D* first = Animation3D::create(skinnedPath, "");
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, wave);
    EXPECT_EQ(Animation3D::create(skinnedPath, "missing"), nullptr);

    // A bone with translation keys only.
    BundleAnimationData data;
    data.duration = 1;
    data.translationKeys["only"] = {{0, Vec3()}};
    data.rotationKeys["only"];
    auto* clip = new Animation3D();
    clip->init(data);
    ASSERT_NE(clip->getCurvesByName("only"), nullptr);
    EXPECT_NE(clip->getCurvesByName("only")->translation, nullptr);
    EXPECT_EQ(clip->getCurvesByName("only")->rotation, nullptr);
    EXPECT_EQ(clip->getCurvesByName("only")->scale, nullptr);
    clip->release();
}

TEST_F(Animate3DTest, TheArmBoneMovesAsTheClipSays)
{
    Sprite3D* cube = Sprite3D::create(skinnedPath);
    ASSERT_NE(cube, nullptr);
    scene->addChild(cube);
    Animate3D* animate = Animate3D::create(Animation3D::create(skinnedPath, "wave"));
    ASSERT_NE(animate, nullptr);
    animate->setQuality(Animate3DQuality::High);
    cube->runAction(animate);
    Bone3D* arm = cube->getSkeleton()->getBoneByName("arm");

    struct Case {
        float seconds; // time played so far
        float height;  // the arm's world y
        float angle;   // its turn about z, degrees
    };
    // The first step records a start; the clip then runs over two seconds.
    const Case cases[] = {{0.5f, 1.25f, 22.5f}, {1.0f, 1.5f, 45}, {1.5f, 1.25f, 22.5f}};
    advance(0);
    float played = 0;
    for (const Case& c : cases) {
        advance(c.seconds - played);
        played = c.seconds;
        cube->getSkeleton()->updateBoneMatrix();
        const Mat4& world = arm->getWorldMat();
        EXPECT_NEAR(world.m[13], c.height, 1e-3) << c.seconds;
        EXPECT_NEAR(std::atan2(world.m[1], world.m[0]) * 180 / M_PI, c.angle, 0.05) << c.seconds;
    }

    // Low quality jumps to the nearest key.
    animate->setQuality(Animate3DQuality::Low);
    advance(0.05f);
    cube->getSkeleton()->updateBoneMatrix();
    EXPECT_NEAR(arm->getWorldMat().m[13], 1.0f, 1e-5) << "past three quarters the last key is nearest";
}

TEST_F(Animate3DTest, ASecondActionCrossFadesWithTheFirst)
{
    Sprite3D* cube = Sprite3D::create(skinnedPath);
    ASSERT_NE(cube, nullptr);
    scene->addChild(cube);
    Animation3D* clip = Animation3D::create(skinnedPath, "wave");
    Animate3D* first = Animate3D::create(clip);
    cube->runAction(first);
    advance(0);
    advance(0.2f);
    EXPECT_EQ(Animate3D::getRunningAction(cube), first);
    first->retain();

    Animate3D* second = Animate3D::create(clip);
    cube->runAction(second);
    EXPECT_EQ(first->getState(), Animate3DState::FadingOut);
    EXPECT_EQ(second->getState(), Animate3DState::FadingIn);
    EXPECT_EQ(Animate3D::getRunningAction(cube), nullptr);
    // Weights move linearly over the 0.1 s transition (each action's first step only records).
    struct Case {
        float dt;
        float in, out;
    };
    advance(0.01f);
    const Case cases[] = {{0.025f, 0.25f, 0.75f}, {0.025f, 0.5f, 0.5f}, {0.025f, 0.75f, 0.25f}};
    for (const Case& c : cases) {
        advance(c.dt);
        EXPECT_NEAR(second->getWeight(), c.in, 1e-3);
        EXPECT_NEAR(first->getWeight(), c.out, 1e-3);
    }
    advance(0.03f);
    EXPECT_EQ(second->getState(), Animate3DState::Running);
    EXPECT_EQ(Animate3D::getRunningAction(cube), second);
    EXPECT_EQ(first->getWeight(), 0.0f);
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(cube), 1u)
        << "the faded-out action was stopped";
    first->release();

    // Restarting the running action changes nothing; a negative time is ignored; with no
    // transition time a new action takes over at once with full weight.
    second->startWithTarget(cube);
    EXPECT_EQ(Animate3D::getRunningAction(cube), second);
    Animate3D::setTransitionTime(-1);
    EXPECT_FLOAT_EQ(Animate3D::getTransitionTime(), 0.1f);
    Animate3D::setTransitionTime(0);
    Animate3D* third = Animate3D::create(clip);
    cube->runAction(third);
    EXPECT_EQ(Animate3D::getRunningAction(cube), third);
    EXPECT_EQ(third->getWeight(), 1.0f);
    EXPECT_EQ(second->getState(), Animate3DState::Running) << "the old one plays on outside the tables";
}

// An action the action manager lets go of without stopping it (its node's actions stopped, the
// node cleaned up, or the action stopped by itself) leaves the running table of its node: a new
// action on the node is the only one running there and takes over at once with full weight,
// rather than cross-fading from the action that went (which, released, was left in the table,
// freed, for the new action to write into). Each way, with the action kept by the caller and not,
// played alone and inside a spawn, and stopped from a key-frame handler inside its own step.
TEST_F(Animate3DTest, AnActionLetGoOfLeavesItsNodesTables)
{
    Animation3D* clip = Animation3D::create(skinnedPath, "wave");
    ASSERT_NE(clip, nullptr);
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->setEnabled(true);
    enum class Way { StopAction, StopAllActions, Cleanup, FromItsOwnStep };
    struct Case {
        const char* what;
        Way way;
        bool kept, inSpawn;
    };
    const Case cases[] = {
        {"stopAction", Way::StopAction, false, false},
        {"stopAction, kept", Way::StopAction, true, false},
        {"stopAllActions", Way::StopAllActions, false, false},
        {"stopAllActions, kept", Way::StopAllActions, true, false},
        {"stopAllActions, inside a spawn", Way::StopAllActions, false, true},
        {"stopAllActions, kept inside a spawn", Way::StopAllActions, true, true},
        {"removed from its parent with cleanup", Way::Cleanup, false, false},
        {"removed from its parent with cleanup, kept", Way::Cleanup, true, false},
        {"stopAllActions from its own key frame", Way::FromItsOwnStep, false, false},
        {"stopAllActions from its own key frame, kept", Way::FromItsOwnStep, true, false},
    };
    for (const Case& c : cases) {
        Sprite3D* cube = Sprite3D::create(skinnedPath);
        ASSERT_NE(cube, nullptr);
        cube->retain();
        scene->addChild(cube);
        Animate3D* animate = Animate3D::create(clip);
        if (c.kept)
            animate->retain();
        Action* run = animate;
        if (c.inSpawn)
            run = Spawn::createWithTwoActions(animate, DelayTime::create(5));
        EventListenerCustom* listener = nullptr;
        if (c.way == Way::FromItsOwnStep) {
            animate->setKeyFrameUserInfo(15, ValueMap{{"frame", Value(15)}});
            listener = EventListenerCustom::create("RKAnimate3DDisplayedNotification",
                                                   [cube](EventCustom*) { cube->stopAllActions(); });
            dispatcher->addEventListenerWithFixedPriority(listener, 1);
        }
        cube->runAction(run);
        advance(0);
        advance(0.2f);
        EXPECT_EQ(Animate3D::getRunningAction(cube), animate) << c.what;

        switch (c.way) {
        case Way::StopAction:
            cube->stopAction(animate);
            break;
        case Way::StopAllActions:
            cube->stopAllActions();
            break;
        case Way::Cleanup:
            cube->removeFromParentAndCleanup(true);
            break;
        case Way::FromItsOwnStep:
            advance(0.4f); // passes frame 15
            dispatcher->removeEventListener(listener);
            break;
        }
        EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(cube), 0) << c.what;
        // Checked before anything reads what the table holds: before, the entry outlived the action.
        EXPECT_EQ(Animate3D::getRunningAction(cube), nullptr) << c.what;
        if (Animate3D::getRunningAction(cube) == nullptr) {
            Animate3D* next = Animate3D::create(clip);
            cube->runAction(next);
            EXPECT_EQ(Animate3D::getRunningAction(cube), next) << c.what;
            EXPECT_EQ(next->getState(), Animate3DState::Running) << c.what;
            EXPECT_EQ(next->getWeight(), 1.0f) << c.what;
            cube->stopAllActions();
        }
        if (c.kept) {
            EXPECT_EQ(animate->getTarget(), nullptr) << c.what;
            animate->release();
        }
        cube->removeFromParent();
        cube->release();
    }
}

TEST_F(Animate3DTest, ACrossFadeTakesTheShortWayWhicheverSignAClipsTurnIsWrittenWith)
{
    // Two cubes cross-fade their arm from a clip holding the rest pose to one holding a quarter
    // turn about z; the second cube's clip writes the turn as -q, the same turn. Both arms take
    // the same pose at every step of the fade, turning from 0 to 90 degrees the short way.
    const Quaternion quarter(Vec3(0, 0, 1), static_cast<float>(M_PI) / 2);
    Animation3D* rest = holdingArm(Quaternion::identity());
    Animation3D* turns[2] = {holdingArm(quarter),
                             holdingArm(Quaternion(-quarter.x, -quarter.y, -quarter.z, -quarter.w))};
    Sprite3D* cubes[2];
    Animate3D* fading[2];
    for (int i = 0; i < 2; ++i) {
        cubes[i] = Sprite3D::create(skinnedPath);
        ASSERT_NE(cubes[i], nullptr);
        scene->addChild(cubes[i]);
        cubes[i]->runAction(Animate3D::create(rest));
    }
    advance(0);
    advance(0.2f);
    for (int i = 0; i < 2; ++i) {
        fading[i] = Animate3D::create(turns[i]);
        cubes[i]->runAction(fading[i]);
    }
    advance(0.01f); // the fade's first step only records its start
    int blended = 0;
    float last = -1;
    for (int step = 0; step < 12; ++step) {
        advance(0.01f);
        const float weight = fading[1]->getWeight();
        blended += weight > 0 && weight < 1;
        for (Sprite3D* cube : cubes)
            cube->getSkeleton()->updateBoneMatrix();
        const Mat4& written = cubes[0]->getSkeleton()->getBoneByName("arm")->getLocalPose();
        const Mat4& flipped = cubes[1]->getSkeleton()->getBoneByName("arm")->getLocalPose();
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR(flipped.m[k], written.m[k], 1e-5) << "weight " << weight << ", element " << k;
        const float angle = std::atan2(flipped.m[1], flipped.m[0]) * 180 / static_cast<float>(M_PI);
        EXPECT_GE(angle, last - 1e-3f) << "weight " << weight;
        EXPECT_LE(angle, 90 + 1e-3f) << "weight " << weight;
        last = angle;
    }
    EXPECT_GE(blended, 5) << "the steps fell inside the fade";
    EXPECT_NEAR(last, 90, 1e-3) << "the fade has ended";
}

TEST_F(Animate3DTest, SpeedsPartsAndKeyFrameEvents)
{
    Animation3D* clip = Animation3D::create(skinnedPath, "wave");
    ASSERT_NE(clip, nullptr);
    struct Case {
        const char* what;
        Animate3D* action;
        float duration;
        float start, span;
    };
    Animate3D* reversed = Animate3D::create(clip);
    reversed->setSpeed(-2);
    const Case cases[] = {
        {"whole clip", Animate3D::create(clip), 2, 0, 1},
        {"from 1 s for up to 10 s", Animate3D::create(clip, 1, 10), 1, 0.5f, 0.5f},
        {"frames 30 to 45 at 30 per second", Animate3D::createWithFrames(clip, 30, 45), 0.5f, 0.5f, 0.25f},
        {"speed -2", reversed, 1, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.action->getDuration(), c.duration) << c.what;
    EXPECT_FLOAT_EQ(reversed->getSpeed(), -2);
    EXPECT_FLOAT_EQ(reversed->reverse()->getSpeed(), 2);

    // Key frames at 15, 30 and 45 (clip seconds 0.5, 1 and 1.5 at 30 per second).
    Sprite3D* cube = Sprite3D::create(skinnedPath);
    scene->addChild(cube);
    Animate3D* animate = Animate3D::create(clip);
    for (int frame : {15, 30, 45}) {
        ValueMap info;
        info["frame"] = Value(frame);
        animate->setKeyFrameUserInfo(frame, info);
    }
    std::vector<int> seen;
    auto* listener = EventListenerCustom::create("RKAnimate3DDisplayedNotification", [&seen, cube](EventCustom* event) {
        auto* info = static_cast<Animate3DFrameEventInfo*>(event->getUserData());
        EXPECT_EQ(info->target, cube);
        EXPECT_EQ(info->userInfo->at("frame").asInt(), info->frame);
        seen.push_back(info->frame);
    });
    // The director turns its dispatcher on with its view; there is none here.
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    cube->runAction(animate);
    advance(0);
    advance(0.49f); // short of frame 15
    EXPECT_TRUE(seen.empty());
    advance(0.6f); // passes 15 and 30 in one step, in frame order
    EXPECT_EQ(seen, (std::vector<int>{15, 30}));
    seen.clear();

    // Backwards over the same span: descending order.
    cube->stopAllActions();
    Animate3D* back = Animate3D::create(clip);
    back->setSpeed(-1);
    for (int frame : {15, 30, 45})
        back->setKeyFrameUserInfo(frame, ValueMap{{"frame", Value(frame)}});
    cube->runAction(back);
    advance(0);
    advance(1.6f);
    EXPECT_EQ(seen, (std::vector<int>{45, 30, 15}));
    Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
}

TEST_F(Animate3DTest, NodeCurvesMoveNodesFoundByName)
{
    // A plain node tree: the clip's "arm" curves set the additional transform of the node of
    // that name (translation x rotation x scale, weight ignored).
    Node* root = Node::create();
    Node* arm = Node::create();
    arm->setName("arm");
    Node* holder = Node::create();
    holder->addChild(arm);
    root->addChild(holder);
    scene->addChild(root);
    Animate3D* animate = Animate3D::create(Animation3D::create(skinnedPath, "wave"));
    animate->setQuality(Animate3DQuality::High);
    root->runAction(animate);
    advance(0);
    advance(1.0f);
    const Mat4 transform = arm->getNodeToParentTransform();
    EXPECT_NEAR(transform.m[13], 1.5f, 1e-4);
    EXPECT_NEAR(std::atan2(transform.m[1], transform.m[0]) * 180 / M_PI, 45, 0.05);

    // A sprite without a skeleton maps nothing, not even nodes named like the clip's bones.
    Sprite3D* plain = Sprite3D::create();
    Node* named = Node::create();
    named->setName("arm");
    plain->addChild(named);
    scene->addChild(plain);
    plain->runAction(Animate3D::create(Animation3D::create(skinnedPath, "wave")));
    advance(0);
    advance(1.0f);
    EXPECT_EQ(named->getNodeToParentTransform(), Mat4::IDENTITY);
}

// What a bone blends is what the actions of the frame drawn wrote, whatever went before. A sprite
// that is not drawn (hidden here; out of view or off the scene alike) while actions come and go
// keeps no state of the frames it missed: drawn again, it shows the last frame's action alone, and
// without one the last pose written. Before, every action that had ever written to it stayed in
// each bone's list until the next draw, which blended them all.
TEST_F(Animate3DTest, ABoneBlendsOnlyTheLatestFrameOfASpriteNotDrawn)
{
    Director* director = Director::getInstance();
    Animation3D* turned = holdingArm(Quaternion(Vec3(0, 0, 1), static_cast<float>(M_PI) / 2));
    Animation3D* rest = holdingArm(Quaternion::identity());
    // The frames drain the autorelease pool.
    turned->retain();
    rest->retain();
    const int kPlays = 200;
    struct Case {
        const char* what;
        bool restLast; // one more action, holding the rest pose, in the last frame before the draw
        float angle;   // the arm's turn when drawn again
    };
    const Case cases[] = {
        {"the last frame's action", true, 0},
        {"no action in the last frame: the last pose written", false, 90},
    };
    for (const Case& c : cases) {
        Sprite3D* cube = Sprite3D::create(skinnedPath);
        ASSERT_NE(cube, nullptr);
        scene->addChild(cube);
        cube->setVisible(false);
        // Kept, as a script keeps the actions it plays: each has an address of its own.
        Vector<Animate3D*> played;
        for (int i = 0; i < kPlays; ++i) {
            Animate3D* animate = Animate3D::create(turned);
            played.pushBack(animate);
            cube->runAction(animate);
            director->mainLoop(0);
            director->mainLoop(0.5f);
            cube->stopAction(animate);
        }
        if (c.restLast) {
            cube->runAction(Animate3D::create(rest));
            director->mainLoop(0);
        }
        cube->setVisible(true);
        draw();
        EXPECT_NEAR(armAngle(cube), c.angle, 1e-3) << c.what;
        cube->stopAllActions();
        cube->removeFromParent();
    }
    turned->release();
    rest->release();
}

// An action gone and a new one writing in the same frame blend as two, whether or not the new one
// took the address of the one gone: before, a new action at a freed one's address took over its
// state in each bone, and the frame showed the new action's pose alone.
TEST_F(Animate3DTest, ANewActionAtTheAddressOfOneGoneMeetsNoneOfItsStates)
{
    Animation3D* turned = holdingArm(Quaternion(Vec3(0, 0, 1), static_cast<float>(M_PI) / 2));
    Animation3D* rest = holdingArm(Quaternion::identity());
    struct Case {
        const char* what;
        bool kept; // the first action kept alive, so that the second cannot have its address
    };
    const Case cases[] = {{"kept", true}, {"freed", false}};
    turned->retain();
    rest->retain();
    bool reused = false;
    for (const Case& c : cases) {
        Sprite3D* cube = Sprite3D::create(skinnedPath);
        ASSERT_NE(cube, nullptr);
        scene->addChild(cube);
        Animate3D* first = Animate3D::create(turned);
        if (c.kept)
            first->retain();
        cube->runAction(first);
        // The action manager holds the only other reference: letting go of it frees it.
        AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        advance(0);
        advance(0.5f);
        const void* firstAddress = first;
        cube->stopAction(first);
        Animate3D* second = Animate3D::create(rest);
        reused |= static_cast<const void*>(second) == firstAddress;
        cube->runAction(second);
        advance(0);
        cube->getSkeleton()->updateBoneMatrix();
        EXPECT_NEAR(armAngle(cube), 45, 1e-3) << c.what << (reused ? ", at the same address" : "");
        if (c.kept)
            first->release();
        cube->stopAllActions();
        cube->removeFromParent();
    }
    turned->release();
    rest->release();
}
