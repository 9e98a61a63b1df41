// The timelines beyond bones' rotation, translation and scale and slots' colour and attachment:
// shear, two colours, draw order, deform keys of plain, weighted and linked meshes, and the
// values of IK, transform and path constraints; and how the animation state mixes those that
// choose rather than blend.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/SpineModel.h"
#include "third_party/spine/Animation.h"
#include "third_party/spine/AnimationState.h"
#include "third_party/spine/MeshAttachment.h"
#include "third_party/spine/Skeleton.h"
#include "third_party/spine/SkeletonJson.h"

using rooktest::SpineModel;

namespace {

// The curve shapes the stretch from this key to the next one, so the kind given with the last key
// of a timeline has no effect. Only the kind is set here; the curve's other fields keep their
// defaults.
SpineModel::Key key(float time, std::vector<float> values, SpineModel::Curve::Kind curve = SpineModel::Curve::Linear)
{
    SpineModel::Key k;
    k.time = time;
    k.values = std::move(values);
    k.curve.kind = curve;
    return k;
}

// Fills what the kinds have in common. Draw order moves, and the skin, attachment and offset of
// deform keys, are set by the caller on the result.
SpineModel::Timeline timeline(const std::string& kind, const std::string& target, std::vector<SpineModel::Key> keys)
{
    SpineModel::Timeline t;
    t.kind = kind;
    t.target = target;
    t.keys = std::move(keys);
    return t;
}

// Bones root and bone (10 along x); slots front (a two-colour slot showing the mesh "patch"),
// middle and back; a mesh, a linked mesh that follows its deform keys and one that does not,
// and a weighted mesh; an IK, a transform and a path constraint.
SpineModel rig()
{
    SpineModel m;
    m.addBone("root");
    // Being off the origin, the bone makes local and world positions differ by 10 in x, which the
    // world vertex checks rely on.
    m.addBone("bone", "root").x = 10;
    m.addBone("target", "root").y = 10;
    SpineModel::Slot& front = m.addSlot("front", "bone", "patch");
    front.hasDark = true;
    // No channel of the setup's dark colour is zero, so the black expected at time 0 can only come
    // from the key.
    front.dark = 0x204060;
    m.addSlot("middle", "root", "weighted");
    m.addSlot("back", "root", "rail");

    SpineModel::Attachment& patch = m.addAttachment("default", "front", "patch", "mesh");
    patch.uvs = {0, 0, 1, 0};
    // As many numbers as there are uvs means plain x, y pairs: two vertices at (0, 0) and (10, 0)
    // in the bone's space.
    patch.vertices = {0, 0, 10, 0};
    SpineModel::Attachment& copy = m.addAttachment("default", "front", "copy", "linkedmesh");
    copy.parent = "patch";
    SpineModel::Attachment& own = m.addAttachment("default", "front", "own", "linkedmesh");
    own.parent = "patch";
    // The one difference from "copy": this mesh shares the patch's vertices but not its deform
    // keys.
    own.deform = false;
    SpineModel::Attachment& weighted = m.addAttachment("default", "middle", "weighted", "mesh");
    weighted.uvs = {0, 0};
    // More numbers than uvs marks a weighted mesh. They read as one bone, bone index 1 (the second
    // added, "bone"), position (2, 3) in that bone's space and weight 1.
    weighted.vertices = {1, 1, 2, 3, 1};
    SpineModel::Attachment& rail = m.addAttachment("default", "back", "rail", "path");
    rail.vertexCount = 6;
    // Six points on a straight line, read as handle, knot, handle, handle, knot, handle. The curve
    // runs from the knot at 0 to the knot at 30, hence a length of 30, and there is one length for
    // every three vertices.
    rail.vertices = {-10, 0, 0, 0, 10, 0, 20, 0, 30, 0, 40, 0};
    rail.lengths = {30, 30};

    SpineModel::Ik ik;
    ik.name = "aim";
    ik.bones = {"bone"};
    ik.target = "target";
    m.ik.push_back(ik);
    SpineModel::Transform t;
    t.name = "follow";
    t.bones = {"bone"};
    t.target = "target";
    m.transform.push_back(t);
    SpineModel::Path p;
    p.name = "ride";
    p.bones = {"bone"};
    p.target = "back";
    m.path.push_back(p);
    // Constraints start unmixed so that only keys move them.
    m.ik[0].mix = 0;
    m.transform[0].rotateMix = m.transform[0].translateMix = m.transform[0].scaleMix = m.transform[0].shearMix = 0;
    m.path[0].rotateMix = m.path[0].translateMix = 0;

    SpineModel::Animation a;
    a.name = "all";
    a.timelines.push_back(timeline("shear", "bone", {key(0, {0, 0}), key(1, {20, 10})}));
    // Light red, green, blue and alpha, then dark red, green and blue. Half way, the light is
    // (0.5, 1, 0.5, 0.6) and the dark is (0.5, 0, 0.3).
    a.timelines.push_back(timeline("twoColor", "front", {key(0, {1, 1, 1, 1, 0, 0, 0}), key(1, {0, 1, 0, 0.2f, 1, 0, 0.6f})}));
    SpineModel::Timeline order = timeline("drawOrder", "", {key(0, {}), key(1, {})});
    // An offset counts from the slot's setup place: back goes from place 2 to place 0, giving
    // back, front, middle. The second key lists no moves but restores the setup order.
    order.keys[0].drawOrder = {{"back", -2}};
    order.keys[1].setupOrder = true;
    a.timelines.push_back(order);
    SpineModel::Timeline deform = timeline("deform", "front", {key(0, {}), key(1, {5, 5})});
    deform.skin = "default";
    deform.attachment = "patch";
    // The two values start at the third number, the x of the second vertex, so (10, 0) becomes
    // (15, 5) at time 1. The first key gives no values and stands for the undeformed mesh, which
    // makes the half-way point (12.5, 2.5).
    deform.keys[1].offset = 2;
    a.timelines.push_back(deform);
    // For a weighted mesh the posed values stay offsets from each bone's vertex rather than whole
    // positions, so at time 1 the slot holds just 4 and -2.
    SpineModel::Timeline weightedDeform = timeline("deform", "middle", {key(0, {0, 0}), key(1, {4, -2})});
    weightedDeform.skin = "default";
    weightedDeform.attachment = "weighted";
    a.timelines.push_back(weightedDeform);
    // Mix and softness blend between keys, while the bend and the two flags are taken from the key
    // before. At 0.5 the mix is 0.5 and the softness 2, but the bend is still 1.
    a.timelines.push_back(timeline("ik", "aim", {key(0, {0, 0, 1, 0, 0}), key(1, {1, 4, -1, 1, 1})}));
    a.timelines.push_back(timeline("transform", "follow", {key(0, {0, 0, 0, 0}), key(1, {1, 0.5f, 0.25f, 0.75f})}));
    a.timelines.push_back(timeline("position", "ride", {key(0, {0}), key(1, {0.5f})}));
    // The stepped first key holds 0 right up to time 1, so the spacing at 0.5 is 0 and not 4.
    a.timelines.push_back(timeline("spacing", "ride", {key(0, {0}, SpineModel::Curve::Stepped), key(1, {8})}));
    a.timelines.push_back(timeline("mix", "ride", {key(0, {0, 0}), key(1, {0.5f, 1})}));
    m.animations.push_back(a);
    return m;
}

// Goes through JSON text, so every test here covers the reader as well as the timelines. The
// reader gets no atlas, as these tests look at poses and not at textures. A failed read is
// reported and null returned, so callers assert on the result before using it.
std::shared_ptr<spine::SkeletonData> read(const SpineModel& model)
{
    spine::SkeletonJson json(nullptr);
    auto data = json.readSkeletonData(model.json());
    EXPECT_TRUE(data) << json.getError();
    return data;
}

std::vector<std::string> drawOrder(const spine::Skeleton& skeleton)
{
    std::vector<std::string> names;
    for (const spine::Slot* slot : skeleton.getDrawOrder())
        names.push_back(slot->data.name);
    return names;
}

// The slot must be showing an attachment with vertices, since the cast is unchecked. The length
// counts floats, not vertices: 4 for the patch's two. Bones need their world transforms worked out
// first.
std::vector<float> world(const spine::Slot& slot)
{
    const auto* attachment = static_cast<const spine::VertexAttachment*>(slot.attachment);
    std::vector<float> out(static_cast<size_t>(attachment->worldVerticesLength));
    attachment->computeWorldVertices(slot, out.data());
    return out;
}

} // namespace

// One animation keys every property at 0 and 1, and is sampled at both keys and half way. The
// middle sample is what tells blended values from those held from the key before.
TEST(SpineTimeline, EveryKindPosesItsPropertyAtChosenTimes)
{
    auto data = read(rig());
    ASSERT_TRUE(data);
    spine::Skeleton skeleton(data);
    const spine::Animation& all = *data->findAnimation("all");
    spine::Bone& bone = *skeleton.findBone("bone");
    spine::Slot& front = *skeleton.findSlot("front");
    spine::Slot& middle = *skeleton.findSlot("middle");
    spine::IkConstraint& ik = *skeleton.findIkConstraint("aim");
    spine::TransformConstraint& transform = *skeleton.findTransformConstraint("follow");
    spine::PathConstraint& path = *skeleton.findPathConstraint("ride");

    // Each row is the whole expected pose at one time. The patch is given as positions and the
    // weighted mesh as offsets, matching what each slot's deform holds.
    struct Case {
        float time;
        float shearX, shearY;
        std::vector<float> light, dark;
        std::vector<std::string> order;
        std::vector<float> patch;      // the patch's vertices in the bone's space
        std::vector<float> weighted;   // the weighted mesh's offsets
        float ikMix, softness;
        int bend;
        bool stretch;
        std::vector<float> transformMixes;
        float position, spacing, pathRotateMix, pathTranslateMix;
    } cases[] = {
        {0, 0, 0, {1, 1, 1, 1}, {0, 0, 0}, {"back", "front", "middle"}, {0, 0, 10, 0}, {0, 0}, 0, 0, 1, false, {0, 0, 0, 0}, 0, 0, 0, 0},
        {0.5f, 10, 5, {0.5f, 1, 0.5f, 0.6f}, {0.5f, 0, 0.3f}, {"back", "front", "middle"}, {0, 0, 12.5f, 2.5f}, {2, -1}, 0.5f, 2, 1, false,
         {0.5f, 0.25f, 0.125f, 0.375f}, 0.25f, 0, 0.25f, 0.5f},
        {1, 20, 10, {0, 1, 0, 0.2f}, {1, 0, 0.6f}, {"front", "middle", "back"}, {0, 0, 15, 5}, {4, -2}, 1, 4, -1, true, {1, 0.5f, 0.25f, 0.75f},
         0.5f, 8, 0.5f, 1},
    };
    for (const Case& c : cases) {
        // Starting each case from the setup pose keeps one sample from leaning on what the last
        // one left behind.
        skeleton.setToSetupPose();
        all.apply(skeleton, c.time, 1);
        const std::string at = "at " + std::to_string(c.time);
        EXPECT_NEAR(bone.shearX, c.shearX, 1e-4) << at;
        EXPECT_NEAR(bone.shearY, c.shearY, 1e-4) << at;
        // Colours are stored in the JSON with 8 bits a channel, so they are compared to within one
        // step, 1/255, while the other values are held to 1e-4.
        const float light[4] = {front.r, front.g, front.b, front.a};
        const float dark[3] = {front.darkR, front.darkG, front.darkB};
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(light[i], c.light[static_cast<size_t>(i)], 1 / 255.0f) << at << " light " << i;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(dark[i], c.dark[static_cast<size_t>(i)], 1 / 255.0f) << at << " dark " << i;
        EXPECT_EQ(drawOrder(skeleton), c.order) << at;
        // The size is asserted, not just expected, because the loop below indexes the slot's
        // values by the expected count.
        ASSERT_EQ(front.deform.size(), c.patch.size()) << at;
        for (size_t i = 0; i < c.patch.size(); ++i)
            EXPECT_NEAR(front.deform[i], c.patch[i], 1e-4) << at << " patch " << i;
        ASSERT_EQ(middle.deform.size(), c.weighted.size()) << at;
        for (size_t i = 0; i < c.weighted.size(); ++i)
            EXPECT_NEAR(middle.deform[i], c.weighted[i], 1e-4) << at << " weighted " << i;
        EXPECT_NEAR(ik.mix, c.ikMix, 1e-4) << at;
        EXPECT_NEAR(ik.softness, c.softness, 1e-4) << at;
        EXPECT_EQ(ik.bendDirection, c.bend) << at << ": from the key before";
        EXPECT_EQ(ik.stretch, c.stretch) << at;
        const float mixes[4] = {transform.rotateMix, transform.translateMix, transform.scaleMix, transform.shearMix};
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(mixes[i], c.transformMixes[static_cast<size_t>(i)], 1e-4) << at << " transform mix " << i;
        EXPECT_NEAR(path.position, c.position, 1e-4) << at;
        EXPECT_NEAR(path.spacing, c.spacing, 1e-4) << at << ": stepped";
        EXPECT_NEAR(path.rotateMix, c.pathRotateMix, 1e-4) << at;
        EXPECT_NEAR(path.translateMix, c.pathTranslateMix, 1e-4) << at;
    }

    // Deformed vertices reach the world: the bone at (10, 0) moves the patch's second vertex to
    // (25, 5); the weighted vertex is the bone's (2, 3) + (4, -2), with weight 1.
    skeleton.setBonesToSetupPose();
    // Only bones and constraints went back to setup, so the slots keep the deform applied at time
    // 1. With the constraints unmixed again, nothing turns or moves the bone and it stays at (10,
    // 0).
    skeleton.updateWorldTransform();
    const std::vector<float> patch = world(front);
    ASSERT_EQ(patch.size(), 4u);
    EXPECT_NEAR(patch[2], 25, 1e-3);
    EXPECT_NEAR(patch[3], 5, 1e-3);
    const std::vector<float> weighted = world(middle);
    ASSERT_EQ(weighted.size(), 2u);
    // The bone's (2, 3) plus the offset (4, -2) is (6, 1), and the bone's own 10 along x makes it
    // (16, 1).
    EXPECT_NEAR(weighted[0], 16, 1e-3);
    EXPECT_NEAR(weighted[1], 1, 1e-3);
}

// The animation keys the deform of "patch" alone. What decides whether the keys apply is the mesh
// the slot shows at that moment, and whether it takes its deform from the patch.
TEST(SpineTimeline, DeformKeysFollowLinkedMeshesThatInheritThem)
{
    auto data = read(rig());
    ASSERT_TRUE(data);
    spine::Skeleton skeleton(data);
    spine::Slot& front = *skeleton.findSlot("front");
    const spine::Animation& all = *data->findAnimation("all");
    struct Case {
        const char* shown;
        bool deformed;
    } cases[] = {{"patch", true}, {"copy", true}, {"own", false}};
    for (const Case& c : cases) {
        skeleton.setToSetupPose();
        // Has to come after the setup pose, which shows "patch" again, and before apply, which
        // looks at the attachment then in the slot.
        ASSERT_TRUE(skeleton.setAttachment("front", c.shown));
        all.apply(skeleton, 1, 1);
        EXPECT_EQ(!front.deform.empty(), c.deformed) << c.shown;
    }
    // Changing to a mesh that follows the same keys keeps the values; to another clears them.
    skeleton.setToSetupPose();
    all.apply(skeleton, 1, 1);
    ASSERT_FALSE(front.deform.empty());
    skeleton.setAttachment("front", "copy");
    EXPECT_FALSE(front.deform.empty());
    skeleton.setAttachment("front", "own");
    EXPECT_TRUE(front.deform.empty());
}

// With a mix below 1 the two kinds of mesh start from different places: a plain mesh from its
// setup positions, a weighted one from offsets of zero.
TEST(SpineTimeline, DeformBlendsFromTheSetupVertices)
{
    auto data = read(rig());
    ASSERT_TRUE(data);
    spine::Skeleton skeleton(data);
    spine::Slot& front = *skeleton.findSlot("front");
    spine::Slot& middle = *skeleton.findSlot("middle");
    // The skeleton is newly made and has no deform yet, so the half mix has only the setup
    // vertices to blend from. For the plain mesh, y goes from 0 half way to 5.
    data->findAnimation("all")->apply(skeleton, 1, 0.5f);
    ASSERT_EQ(front.deform.size(), 4u);
    EXPECT_NEAR(front.deform[2], 12.5f, 1e-4) << "half way from 10 to 15";
    EXPECT_NEAR(front.deform[3], 2.5f, 1e-4);
    ASSERT_EQ(middle.deform.size(), 2u);
    EXPECT_NEAR(middle.deform[0], 2, 1e-4) << "half of the offset";
    EXPECT_NEAR(middle.deform[1], -1, 1e-4);
}

// Bend direction and draw order cannot be blended, and the state treats them differently as an
// animation fades out: the bend goes back to setup at once, while the draw order stays until the
// mix is over.
TEST(SpineTimeline, MixingOutChoicesHoldUntilTheMixEndsAndBendsChangeOnlyOnTheWayIn)
{
    SpineModel m = rig();
    // "flip" turns the IK's bend and puts back first in the draw order; "still" keys nothing.
    SpineModel::Animation flip;
    flip.name = "flip";
    // Full mix and a bend of -1, where the rig's setup has no mix and a bend of 1, so each later
    // check can tell the animation's value from the setup's.
    flip.timelines.push_back(timeline("ik", "aim", {key(0, {1, 0, -1, 0, 0})}));
    SpineModel::Timeline order = timeline("drawOrder", "", {key(0, {})});
    order.keys[0].drawOrder = {{"back", -2}};
    flip.timelines.push_back(order);
    SpineModel::Animation still;
    still.name = "still";
    // Replaces the rig's own animation, leaving just these two.
    m.animations = {flip, still};
    auto data = read(m);
    ASSERT_TRUE(data);
    spine::Skeleton skeleton(data);
    auto stateData = std::make_shared<spine::AnimationStateData>(data);
    // A mix of one second makes the times below read as fractions: 0.5 is half way through and 1
    // is the end.
    stateData->defaultMix = 1;
    spine::AnimationState state(stateData);
    // The track is empty, so there is nothing to mix from and "flip" applies in full straight
    // away.
    state.setAnimation(0, "flip", true);
    state.update(0.25f);
    state.apply(skeleton);
    EXPECT_EQ(skeleton.findIkConstraint("aim")->bendDirection, -1);
    EXPECT_EQ(drawOrder(skeleton), (std::vector<std::string>{"back", "front", "middle"}));
    state.setAnimation(0, "still", true);
    // Half of the one-second mix has passed, so the IK mix is half way from flip's 1 back to the
    // setup's 0.
    state.update(0.5f);
    state.apply(skeleton);
    EXPECT_EQ(skeleton.findIkConstraint("aim")->bendDirection, 1) << "the setup bend while mixing out";
    EXPECT_NEAR(skeleton.findIkConstraint("aim")->mix, 0.5f, 1e-4) << "the mix blends out";
    EXPECT_EQ(drawOrder(skeleton), (std::vector<std::string>{"back", "front", "middle"})) << "held while mixing out";
    // Brings the mix to its full second. The skeleton is not reset anywhere in this test, so the
    // order can return to setup only through the state's own apply.
    state.update(0.5f);
    state.apply(skeleton);
    EXPECT_EQ(drawOrder(skeleton), (std::vector<std::string>{"front", "middle", "back"})) << "the setup order once mixed out";
}

// Guards the size of the stored keys as well as the pose: whole orders for a thousand keys of a
// thousand slots would take a million entries, where single moves take a thousand.
TEST(SpineTimeline, DrawOrderKeysHoldOnlyTheSlotsTheyMove)
{
    // A thousand slots and a thousand keys, key k moving slot k 500 places on (round the end):
    // each key holds its one move, and poses the whole order from it.
    constexpr int kSlots = 1000;
    SpineModel m;
    m.addBone("root");
    for (int i = 0; i < kSlots; ++i)
        m.addSlot("s" + std::to_string(i), "root");
    SpineModel::Timeline order = timeline("drawOrder", "", {});
    for (int k = 0; k < kSlots; ++k) {
        order.keys.push_back(key(static_cast<float>(k), {}));
        // The place wraps round but the offset is still counted from the slot's own place: slot 3
        // moves by 503 - 3 = 500, and slot 700 by 200 - 700 = -500.
        order.keys.back().drawOrder = {{"s" + std::to_string(k), (k + 500) % kSlots - k}};
    }
    SpineModel::Animation a;
    a.name = "shuffle";
    a.timelines.push_back(order);
    m.animations = {a};
    auto data = read(m);
    ASSERT_TRUE(data);
    // The animation has one timeline, made above as a draw order, which is what makes the
    // unchecked cast valid. From here on the name hides the helper function.
    const auto& timeline = static_cast<const spine::DrawOrderTimeline&>(*data->findAnimation("shuffle")->getTimelines().at(0));
    ASSERT_EQ(timeline.frames.size(), static_cast<size_t>(kSlots));
    for (const auto& frame : timeline.frames)
        EXPECT_EQ(frame.moves.size(), 1u) << frame.time;
    spine::Skeleton skeleton(data);
    // The places around each move show how the rest close up. At key 3, s3 leaves for 503, so s4
    // to s503 each drop one place and s504 stays. At key 700, s700 goes to 200, so s200 to s699
    // each rise one and s701 stays.
    struct Case {
        int key, place;
        const char* slot;
    } cases[] = {
        {3, 503, "s3"}, {3, 0, "s0"}, {3, 2, "s2"}, {3, 3, "s4"}, {3, 502, "s503"}, {3, 504, "s504"}, {3, 999, "s999"},
        {700, 200, "s700"}, {700, 0, "s0"}, {700, 199, "s199"}, {700, 201, "s200"}, {700, 700, "s699"}, {700, 701, "s701"},
    };
    for (const Case& c : cases) {
        skeleton.setToSetupPose();
        // Key k sits at time k, so the key's number serves as the time to apply.
        data->findAnimation("shuffle")->apply(skeleton, static_cast<float>(c.key), 1);
        EXPECT_EQ(drawOrder(skeleton).at(static_cast<size_t>(c.place)), c.slot) << "key " << c.key << ", place " << c.place;
    }
}

// Checks the stored keys first and the pose after, so a reader that spread each key over the whole
// mesh would fail even if the pose came out right.
TEST(SpineTimeline, DeformKeysHoldOnlyTheValuesTheyGive)
{
    // A mesh of a thousand vertices, each at (i, 1), keyed at 0 with two values from offset 10 and
    // at 1 with none: the keys hold what they give, and pose every vertex from it.
    constexpr int kVertices = 1000;
    SpineModel m;
    m.addBone("root");
    m.addSlot("s", "root", "big");
    SpineModel::Attachment& mesh = m.addAttachment("default", "s", "big", "mesh");
    for (int i = 0; i < kVertices; ++i) {
        // Two uvs and two numbers for each vertex, so the mesh counts as unweighted and its deform
        // holds positions.
        mesh.uvs.insert(mesh.uvs.end(), {0, 0});
        mesh.vertices.insert(mesh.vertices.end(), {static_cast<float>(i), 1});
    }
    SpineModel::Timeline deform = timeline("deform", "s", {key(0, {4, 6}), key(1, {})});
    deform.skin = "default";
    deform.attachment = "big";
    // Numbers 10 and 11 are the x and y of vertex 5, which is at (5, 1) in the setup.
    deform.keys[0].offset = 10;
    SpineModel::Animation a;
    a.name = "bulge";
    a.timelines.push_back(deform);
    m.animations = {a};
    auto data = read(m);
    ASSERT_TRUE(data);
    const auto& timeline = static_cast<const spine::DeformTimeline&>(*data->findAnimation("bulge")->getTimelines().at(0));
    ASSERT_EQ(timeline.frames.size(), 2u);
    EXPECT_EQ(timeline.frames[0].offset, 10);
    // The key keeps the offsets as given, 4 and 6, and not the finished position (9, 7).
    EXPECT_EQ(timeline.frames[0].values, (std::vector<float>{4, 6}));
    EXPECT_TRUE(timeline.frames[1].values.empty());
    spine::Skeleton skeleton(data);
    data->findAnimation("bulge")->apply(skeleton, 0.5f, 1);
    const std::vector<float>& posed = skeleton.findSlot("s")->deform;
    // However few values the keys hold, the slot gets the full set, two for each vertex.
    ASSERT_EQ(posed.size(), static_cast<size_t>(2 * kVertices));
    struct Case {
        size_t value;
        float expected;
    } cases[] = {{0, 0}, {1, 1}, {9, 1}, {10, 7}, {11, 4}, {12, 6}, {13, 1}, {1998, 999}, {1999, 1}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(posed[c.value], c.expected) << c.value;
}
