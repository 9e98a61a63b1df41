// The animation state: what it reports and in which order, queues, mixes, empty animations,
// listeners that change the state, and poses while mixing.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/third_party/spine/SpineTestSupport.h"
#include "third_party/spine/AnimationState.h"
#include "third_party/spine/Skeleton.h"

using spine::AnimationState;
using spine::EventType;
using spine::TrackEntry;

namespace {

const char* typeName(EventType type)
{
    switch (type) {
    case EventType::Start:
        return "start";
    case EventType::Interrupt:
        return "interrupt";
    case EventType::End:
        return "end";
    case EventType::Complete:
        return "complete";
    case EventType::Dispose:
        return "dispose";
    case EventType::Event:
        return "event";
    }
    // Reached only by a value outside the cases above. With no default label, compilers can warn
    // when a new enumerator is not handled.
    return "?";
}

// The hero's skeleton and an animation state whose reports are logged as
// "<track> <type> <animation>[ <event>]"; "-" marks each step.
struct Player {
    // Members are initialised in the order they are declared, so hero has to stay ahead of
    // skeleton and state, which are both built from hero.data.
    Player()
        : hero(spinetest::readHero()), skeleton(hero.data),
          state(std::make_shared<spine::AnimationStateData>(hero.data))
    {
        // The listener captures this, so a Player must stay where it was built: in a copy or a
        // moved object it would go on writing to the old one's log.
        state.setListener([this](EventType type, TrackEntry* entry, const spine::Event* event) {
            std::string line = std::to_string(entry->getTrackIndex()) + " " + typeName(type) + " " + entry->getAnimation()->getName();
            if (event)
                line += " " + event->data->name;
            // Logged before onReport runs, so the line precedes any report that the hook's own
            // changes set off.
            log.push_back(line);
            if (onReport)
                onReport(type, entry);
        });
    }
    // The mark comes after both update and apply, so whatever a step reports stands before its
    // "-". Reports made by calls between two steps land in front of the next step's mark as well.
    void step(float delta, int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            state.update(delta);
            state.apply(skeleton);
            log.push_back("-");
        }
    }

    spinetest::Hero hero;
    spine::Skeleton skeleton;
    AnimationState state;
    std::vector<std::string> log;
    std::function<void(EventType, TrackEntry*)> onReport;
};

// One play on a fresh Player, with the whole log it must leave, marks included: a report that is
// missing, extra or in the wrong step fails the comparison.
struct Scenario {
    const char* name;
    std::function<void(Player&)> play;
    std::vector<std::string> reports;
};

} // namespace

TEST(SpineAnimationState, ReportsInOrder)
{
    const Scenario scenarios[] = {
        {"a looping entry reports its events before each complete",
         [](Player& r) {
             // The walk lasts one second and has its "hit" at 0.5. In steps of 0.25 the hit falls
             // in steps 2 and 6 and the loop ends in steps 4 and 8; the ninth step reports
             // nothing.
             r.state.setAnimation(0, "walk", true);
             r.step(0.25f, 9);
         },
         {"0 start walk", "-", "0 event walk hit", "-", "-", "0 complete walk", "-", "-", "0 event walk hit", "-", "-",
          "0 complete walk", "-", "-"}},
        {"a step across a loop's end reports the keys on both sides",
         [](Player& r) {
             r.state.setAnimation(0, "blink", true);
             r.step(0.125f);
             // The blink lasts 0.5, so this step goes from 0.125 to 0.875: over the tick of the
             // first loop, its end, and the tick of the second loop at loop time 0.375.
             r.step(0.75f);
         },
         {"0 start blink", "-", "0 event blink tick", "0 complete blink", "0 event blink tick", "-"}},
        {"a replaced entry without mix ends at once",
         [](Player& r) {
             r.state.setAnimation(0, "walk", false);
             r.step(0.25f);
             // No mix is set for this pair, so the walk is interrupted, ended and disposed before
             // the jump's start is reported.
             r.state.setAnimation(0, "jump", false);
             r.step(0.25f);
         },
         {"0 start walk", "-", "0 interrupt walk", "0 end walk", "0 dispose walk", "0 start jump", "-"}},
        {"a replaced entry is mixed out and ends after the mix",
         [](Player& r) {
             r.state.getData().setMix("walk", "jump", 0.5f);
             r.state.setAnimation(0, "walk", false);
             r.step(0.25f);
             r.state.setAnimation(0, "jump", false);
             // The mix of 0.5 is full after the second of these steps, yet the walk's end is
             // reported only in the third.
             r.step(0.25f, 3);
         },
         {"0 start walk", "-", "0 interrupt walk", "0 start jump", "-", "-", "0 end walk", "0 dispose walk", "-"}},
        {"an entry never applied is not mixed out",
         [](Player& r) {
             // The mix matters here although it has no effect: without it the walk would end at
             // once anyway, and the case would not show that an entry needs a step before it can
             // be mixed out.
             r.state.getData().setMix("walk", "jump", 0.5f);
             r.state.setAnimation(0, "walk", false);
             r.state.setAnimation(0, "jump", false);
         },
         {"0 start walk", "0 interrupt walk", "0 end walk", "0 dispose walk", "0 start jump"}},
        {"queued entries follow the end of the one before",
         [](Player& r) {
             r.state.setAnimation(0, "walk", false);
             // A delay of 0 means the end of the walk, not at once. The walk completes in the
             // second step; the blink starts in the third and runs its full 0.5 there, so its tick
             // and its complete share that step.
             r.state.addAnimation(0, "blink", false, 0);
             r.step(0.5f, 3);
         },
         {"0 start walk", "0 event walk hit", "-", "0 complete walk", "-", "0 interrupt walk", "0 end walk",
          "0 dispose walk", "0 start blink", "0 event blink tick", "0 complete blink", "-"}},
        {"a delay counts in the predecessor's track time",
         [](Player& r) {
             r.state.setAnimation(0, "walk", true);
             r.state.addAnimation(0, "jump", false, 0.25f);
             // The first step brings the walk to 0.25, the delay, but the jump takes over only in
             // the second.
             r.step(0.25f, 2);
         },
         {"0 start walk", "-", "0 interrupt walk", "0 end walk", "0 dispose walk", "0 start jump", "-"}},
        {"setting an animation drops the queued ones",
         [](Player& r) {
             r.state.setAnimation(0, "walk", false);
             r.state.addAnimation(0, "jump", false, 0);
             r.state.addAnimation(0, "blink", false, 0);
             // Queued entries never started, so they get a dispose without interrupt or end, in
             // queue order and before the current entry's reports.
             r.state.setAnimation(0, "blink", false);
         },
         {"0 start walk", "0 dispose jump", "0 dispose blink", "0 interrupt walk", "0 end walk", "0 dispose walk",
          "0 start blink"}},
        {"clearing a track ends its entry, then the one it mixes from",
         [](Player& r) {
             r.state.getData().setMix("walk", "jump", 0.5f);
             r.state.setAnimation(0, "walk", false);
             // Without this step the walk would not be mixed from, and the clear below would find
             // only the jump on the track.
             r.step(0.25f);
             r.state.setAnimation(0, "jump", false);
             r.state.clearTrack(0);
         },
         {"0 start walk", "-", "0 interrupt walk", "0 start jump", "0 end jump", "0 dispose jump", "0 end walk",
          "0 dispose walk"}},
        {"tracks report in their order",
         [](Player& r) {
             r.state.setAnimation(0, "walk", false);
             r.state.setAnimation(1, "blink", false);
             r.step(0.25f, 2);
             // Clearing reports end and dispose without an interrupt, one track after the other.
             r.state.clearTracks();
         },
         {"0 start walk", "1 start blink", "1 event blink tick", "-", "0 event walk hit", "1 complete blink", "-",
          "0 end walk", "0 dispose walk", "1 end blink", "1 dispose blink"}},
        {"an empty animation mixes a track out",
         [](Player& r) {
             r.state.setAnimation(0, "walk", false);
             r.step(0.25f);
             r.state.setEmptyAnimation(0, 0.25f);
             // The first step completes the empty animation and fills the 0.25 mix; the walk's end
             // follows one step later, as in a mix between two real animations.
             r.step(0.25f, 2);
         },
         {"0 start walk", "-", "0 interrupt walk", "0 start <empty>", "0 complete <empty>", "-", "0 end walk",
          "0 dispose walk", "-"}},
        {"an entry added to an empty track waits its delay",
         [](Player& r) {
             r.state.addAnimation(0, "blink", false, 0.5f);
             // The entry becomes current and reports its start at once, but these two steps only
             // use up the delay. The 0.5 after them plays the whole blink.
             r.step(0.25f, 2);
             r.step(0.5f);
         },
         {"0 start blink", "-", "-", "0 event blink tick", "0 complete blink", "-"}},
        {"a listener's changes are reported after what was under way",
         [](Player& r) {
             // The hook calls setAnimation from within a report. The jump's reports must queue up
             // behind the one being delivered, and the test for the blink's name keeps other
             // entries from triggering it.
             r.onReport = [&r](EventType type, TrackEntry* entry) {
                 if (type == EventType::Complete && entry->getAnimation()->getName() == "blink")
                     r.state.setAnimation(0, "jump", false);
             };
             r.state.setAnimation(0, "blink", false);
             r.step(0.5f);
         },
         {"0 start blink", "0 event blink tick", "0 complete blink", "0 interrupt blink", "0 end blink", "0 dispose blink",
          "0 start jump", "-"}},
    };
    for (const Scenario& scenario : scenarios) {
        Player run;
        scenario.play(run);
        EXPECT_EQ(run.log, scenario.reports) << scenario.name;
    }
}

TEST(SpineAnimationState, TrackTimesMixesAndLoops)
{
    Player run;
    TrackEntry* walk = run.state.setAnimation(0, "walk", true);
    ASSERT_NE(walk, nullptr);
    // Track time keeps counting through loops, while animation time wraps at the end of the walk:
    // five steps give 2.5, which is 0.5 into the third loop.
    run.step(0.5f, 5);
    EXPECT_FLOAT_EQ(walk->getTrackTime(), 2.5f);
    EXPECT_FLOAT_EQ(walk->getAnimationEnd(), 1);
    EXPECT_FLOAT_EQ(walk->getAnimationTime(), 0.5f);
    run.state.timeScale = 2;
    walk->timeScale = 0.5f;
    // The scales multiply to 2 x 0.5 = 1, so the step adds 0.25. With the state's scale alone the
    // time would be 3.0, with the entry's alone 2.625.
    run.step(0.25f);
    EXPECT_FLOAT_EQ(walk->getTrackTime(), 2.75f) << "both time scales apply";

    // A long step reports a bounded number of loops.
    run.log.clear();
    run.state.timeScale = 1;
    walk->timeScale = 1;
    run.step(10000);
    size_t completes = 0;
    for (const std::string& line : run.log)
        completes += line == "0 complete walk";
    // The step runs through 10000 loops of one second, but only about a hundred are reported, so
    // one huge delta cannot flood the listener.
    EXPECT_GE(completes, 100u);
    EXPECT_LE(completes, 101u);

    EXPECT_EQ(run.state.setAnimation(0, "fly", true), nullptr) << "unknown animation";
    EXPECT_EQ(run.state.setAnimation(-1, "walk", true), nullptr);
    // kMaxTracks is itself out of range: the highest usable index is one less.
    EXPECT_EQ(run.state.addAnimation(AnimationState::kMaxTracks, "walk", true, 0), nullptr);
    EXPECT_EQ(run.state.getCurrent(-1), nullptr);
    EXPECT_EQ(run.state.getCurrent(7), nullptr);
    run.state.clearTrack(-3);
    run.state.clearTrack(500);
    // None of the refused calls may create a track, not even clearing index 500.
    EXPECT_EQ(run.state.getTrackCount(), 1);
}

TEST(SpineAnimationState, PosesWhileMixing)
{
    Player run;
    spine::Bone& torso = *run.skeleton.findBone("torso");
    spine::Bone& head = *run.skeleton.findBone("head");
    run.state.getData().setMix("walk", "jump", 1);
    run.state.setAnimation(0, "walk", false);
    run.step(0.5f);
    run.state.setAnimation(0, "jump", false);
    // The outgoing walk keeps running during the mix, from 0.5 to 0.75, so its share is taken from
    // a moving pose and not from the one at the switch.
    run.step(0.25f);
    // A quarter into the mix: walk at 0.75 (x 75, head turned 45), jump at 0.25 (x 0, y held at 0,
    // head scale 1.25 x 0.875).
    EXPECT_NEAR(torso.x, 56.25f, 1e-3) << "keyed by both: a quarter of the way to the new value";
    // The walk's weight is down to 0.75 and the setup rotation is 0: 45 x 0.75 = 33.75.
    EXPECT_NEAR(head.rotation, 33.75f, 1e-3) << "keyed by the old one only: fading to the setup pose";
    // Starting from a setup scale of 1, x gives 1 + 0.25 x 0.25 = 1.0625 and y gives 1 - 0.25 x
    // 0.125 = 0.96875.
    EXPECT_NEAR(head.scaleX, 1.0625f, 1e-3) << "keyed by the new one only: a quarter from the setup pose";
    EXPECT_NEAR(head.scaleY, 0.96875f, 1e-3);
    run.step(0.75f);
    EXPECT_NEAR(torso.x, 0, 1e-3) << "mix done";
    EXPECT_NEAR(head.rotation, 0, 1e-3);

    // A higher track over a lower one, mixed out again by an empty animation.
    run.state.setAnimation(1, "walk", false);
    run.step(0.25f);
    EXPECT_NEAR(torso.x, 25, 1e-3) << "track 1 overrides track 0";
    run.state.setEmptyAnimation(1, 1);
    // The walk on track 1 also advances to 0.75 while it fades, so x is 75 x 0.5 and not half of
    // the 25 seen before.
    run.step(0.5f);
    EXPECT_NEAR(torso.x, 37.5f, 1e-3) << "half way from walk at 0.75 (75) back to track 0's pose (jump's 0)";
    run.step(1);
    EXPECT_NEAR(torso.x, 0, 1e-3);
}

TEST(SpineAnimationState, EntriesLiveUntilTheNextCallAfterTheirDispose)
{
    Player run;
    std::vector<TrackEntry*> disposed;
    run.onReport = [&](EventType type, TrackEntry* entry) {
        if (type == EventType::Dispose)
            disposed.push_back(entry);
    };
    TrackEntry* first = run.state.setAnimation(0, "walk", false);
    // With no step in between, the walk is ended and disposed within this call, which leaves first
    // pointing to a disposed entry.
    TrackEntry* second = run.state.setAnimation(0, "jump", false);
    ASSERT_EQ(disposed, std::vector<TrackEntry*>{first});
    // Still readable here: freed by the next call.
    EXPECT_EQ(first->getAnimation()->getName(), "walk");
    EXPECT_EQ(run.state.getCurrent(0), second);
    // This is the call that may free the walk, so neither first nor the pointer kept in disposed
    // can be read after it.
    run.step(0.25f);
}
