/*
 * Generates a skinned figure from a list of bones: the offsets add up to joints, each joint starts
 * a tube, and each tube vertex is weighted by its distance to the bones' axes. characterModel
 * joins this mesh with materials, a node tree and two clips, and writeCharacterFiles saves it
 * beside its textures. The order of the bone list ties the parts together, since the vertices'
 * blend indices are positions in it. Bone names matter too: tube radius, stub length and pose are
 * all chosen by name.
 */
#include "tests/support/CharacterModel.h"

#include <algorithm>
#include <cmath>

#include "tests/support/ImageEncoders.h"

namespace rooktest {

using rook::Mat4;
using rook::Quaternion;
using rook::Vec3;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSides = 6;            // faces around a tube
// Seven vertices for six faces: the first and last share a place but have texture u 0 and 1.
constexpr int kRing = kSides + 1;    // vertices around, the seam twice for the texture
// Has to match the layout from skinnedVertexAttributes, which the mesh declares; the vertex count
// is also found by dividing by it.
constexpr int kFloatsPerVertex = 16; // position 3, normal 3, texture 2, weights 4, indices 4
constexpr float kKeysPerSecond = 30.0f;

float radians(float degrees)
{
    return degrees * kPi / 180.0f;
}

Quaternion about(const Vec3& axis, float degrees)
{
    return Quaternion(axis, radians(degrees));
}

// Each add returns the new bone's index for its children to use, which puts every parent before
// its children. Later passes depend on that order, and on hips being bone 0.
std::vector<CharacterBone> makeBones()
{
    std::vector<CharacterBone> bones;
    auto add = [&bones](const std::string& name, int parent, Vec3 offset) {
        bones.push_back({name, parent, offset});
        return static_cast<int>(bones.size()) - 1;
    };
    const int hips = add("hips", -1, Vec3(0, 0.95f, 0));
    const int spine1 = add("spine1", hips, Vec3(0, 0.1f, 0));
    const int spine2 = add("spine2", spine1, Vec3(0, 0.12f, 0));
    const int spine3 = add("spine3", spine2, Vec3(0, 0.12f, 0));
    // Added before the clavicles so that it is the first child of spine3, whose tube then points
    // up at the neck and not out to a shoulder.
    const int neck = add("neck", spine3, Vec3(0, 0.16f, 0));
    add("head", neck, Vec3(0, 0.08f, 0));
    for (int side = 0; side < 2; ++side) {
        // Mirrors x: the "L_" side lies at positive x, the "R_" side at negative x.
        const float s = side == 0 ? 1.0f : -1.0f;
        const std::string p = side == 0 ? "L_" : "R_";
        const int clavicle = add(p + "clavicle", spine3, Vec3(s * 0.05f, 0.12f, 0));
        const int upperArm = add(p + "upperArm", clavicle, Vec3(s * 0.13f, 0, 0));
        const int foreArm = add(p + "foreArm", upperArm, Vec3(s * 0.26f, 0, 0));
        const int hand = add(p + "hand", foreArm, Vec3(s * 0.24f, 0, 0));
        // The middle finger first: the hand's tube points at it.
        const int middle = add(p + "middle1", hand, Vec3(s * 0.08f, 0, -0.015f));
        add(p + "middle2", middle, Vec3(s * 0.045f, 0, 0));
        const int index = add(p + "index1", hand, Vec3(s * 0.08f, 0, 0.015f));
        add(p + "index2", index, Vec3(s * 0.04f, 0, 0));
        const int thumb = add(p + "thumb1", hand, Vec3(s * 0.03f, 0, 0.03f));
        add(p + "thumb2", thumb, Vec3(s * 0.035f, 0, 0.01f));
    }
    for (int side = 0; side < 2; ++side) {
        const float s = side == 0 ? 1.0f : -1.0f;
        const std::string p = side == 0 ? "L_" : "R_";
        // The legs follow the spine in the list, so the hips' tube goes to spine1. Heights add up
        // from the hips: 0.95 - 0.04 - 0.42 - 0.42 puts the foot joint at 0.07, and the toe's
        // -0.07 brings its joint to the ground.
        const int thigh = add(p + "thigh", hips, Vec3(s * 0.09f, -0.04f, 0));
        const int shin = add(p + "shin", thigh, Vec3(0, -0.42f, 0));
        const int foot = add(p + "foot", shin, Vec3(0, -0.42f, 0));
        add(p + "toe", foot, Vec3(0, -0.07f, 0.11f));
    }
    return bones;
}

bool endsWith(const std::string& text, const std::string& tail)
{
    // The size test comes first because the subtraction would wrap around for a text shorter than
    // the tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Radius of a bone's tube at its joint.
float radiusOf(const std::string& name)
{
    struct Row {
        const char* tail;
        float radius;
    };
    static const Row rows[] = {
        {"hips", 0.14f},  {"spine1", 0.13f},   {"spine2", 0.14f},   {"spine3", 0.15f},  {"neck", 0.05f},
        {"head", 0.1f},   {"clavicle", 0.05f}, {"upperArm", 0.05f}, {"foreArm", 0.04f}, {"hand", 0.035f},
        {"thigh", 0.07f}, {"shin", 0.055f},    {"foot", 0.045f},    {"toe", 0.035f}};
    // Matching by tail lets one row serve both sides: "L_shin" and "R_shin" both give 0.055. No
    // tail in the table ends with another, so the order of the rows doesn't matter.
    for (const Row& row : rows) {
        if (endsWith(name, row.tail))
            return row.radius;
    }
    return 0.012f; // fingers
}

// How far a leaf bone's tube reaches past its joint.
float stubOf(const std::string& name)
{
    if (name == "head")
        return 0.2f;
    if (endsWith(name, "toe"))
        return 0.05f;
    return 0.035f; // finger tips
}

float segmentDistance(const Vec3& p, const Vec3& a, const Vec3& b)
{
    const Vec3 ab = b - a;
    const float length2 = ab.dot(ab);
    // Position of the nearest point along the segment, 0 at a and 1 at b. A segment of no length
    // uses a, which avoids dividing by zero.
    float t = length2 > 0 ? (p - a).dot(ab) / length2 : 0.0f;
    // Clamping measures to the end points beyond the segment. For a = (0, 0, 0), b = (0, 2, 0) and
    // p = (1, 3, 0), t is 6 / 4 = 1.5 and becomes 1, so the distance is that to b, about 1.41.
    t = std::max(0.0f, std::min(1.0f, t));
    const Vec3 d = p - (a + ab * t);
    return std::sqrt(d.dot(d));
}

// The pose of a bone in a clip at stride phase `phase` (radians); `amp` scales the swings and
// `lean` bends the body forward (degrees).
void poseOf(const CharacterBone& bone, float phase, float amp, float lean, Vec3& translation,
            Quaternion& rotation)
{
    const Vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    const std::string& n = bone.name;
    const bool left = n.compare(0, 2, "L_") == 0;
    // Bones without a side get -1 as well, but their branches use neither this sign nor sidePhase.
    const float s = left ? 1.0f : -1.0f;
    // Each side's stride, half a turn apart.
    const float sidePhase = left ? phase : phase + kPi;
    // Start from the bind pose, so a bone that matches no branch below stays unturned at its
    // offset.
    translation = bone.offset;
    rotation = Quaternion::identity();
    if (n == "hips") {
        // The doubled phase makes the body rise and sink twice per stride, once for each leg.
        translation.y += 0.02f * amp * std::cos(2 * phase);
        rotation = about(Y, 6 * amp * std::sin(phase));
    } else if (n == "spine1") {
        // The three spine bones share the lean as 0.4 + 0.3 + 0.3, so together they bend by all of
        // it, and the neck takes half back. Their twists add up to 7 degrees against the turn of
        // the hips.
        rotation = about(Y, -2.5f * std::sin(phase)) * about(X, 0.4f * lean);
    } else if (n == "spine2") {
        rotation = about(Y, -2.5f * std::sin(phase)) * about(X, 0.3f * lean);
    } else if (n == "spine3") {
        rotation = about(Y, -2 * std::sin(phase)) * about(X, 0.3f * lean);
    } else if (n == "neck") {
        rotation = about(X, -0.5f * lean + 3 * std::sin(2 * phase));
    } else if (n == "head") {
        rotation = about(X, 2 * std::sin(2 * phase));
    } else if (endsWith(n, "clavicle")) {
        rotation = about(Z, s * 3 * std::sin(2 * phase));
    } else if (endsWith(n, "upperArm")) {
        // Down along the side, swinging against the leg of its side.
        rotation = about(X, -20 * amp * std::sin(sidePhase)) * about(Z, -s * 72);
    } else if (endsWith(n, "foreArm")) {
        rotation = about(Y, -s * (20 * amp + 8 * std::sin(sidePhase)));
    } else if (endsWith(n, "hand")) {
        rotation = about(Z, s * 5 * std::sin(sidePhase));
    } else if (endsWith(n, "thumb1") || endsWith(n, "thumb2")) {
        // The thumbs, like spine1 and spine2 above, must be tested before the bare "1" and "2"
        // tails, which would match them too. What reaches that branch are the index and middle
        // fingers.
        rotation = about(Y, -s * (12 + 4 * std::sin(2 * phase)));
    } else if (endsWith(n, "1") || endsWith(n, "2")) {
        rotation = about(Z, -s * (10 + 5 * std::sin(2 * phase)));
    } else if (endsWith(n, "thigh")) {
        rotation = about(X, 25 * amp * std::sin(sidePhase) - 0.5f * lean);
    } else if (endsWith(n, "shin")) {
        rotation = about(X, -amp * (8 + 22 * std::max(0.0f, std::sin(sidePhase + kPi / 3))));
    } else if (endsWith(n, "foot")) {
        rotation = about(X, 10 * amp * std::sin(sidePhase));
    } else if (endsWith(n, "toe")) {
        // Turns during the half of the stride where the sine is negative and rests at zero for the
        // other half.
        rotation = about(X, 8 * std::max(0.0f, -std::sin(sidePhase)));
    }
}

BundleAnimation clipOf(const std::string& id, float duration, int strides, float amp, float lean)
{
    BundleAnimation clip;
    clip.id = id;
    clip.data.duration = duration;
    // Rounded because the float product may fall just beside a whole number. 2 seconds give 60
    // intervals and 2.4 seconds give 72.
    const int intervals = static_cast<int>(std::lround(duration * kKeysPerSecond));
    for (const CharacterBone& bone : characterBones()) {
        auto& translations = clip.data.translationKeys[bone.name];
        auto& rotations = clip.data.rotationKeys[bone.name];
        auto& scales = clip.data.scaleKeys[bone.name];
        // Both ends get a key, one more than there are intervals. As strides is a whole number,
        // the last key repeats the first pose, up to rounding, and the clip can loop without a
        // jump.
        for (int k = 0; k <= intervals; ++k) {
            // Key times are fractions of the clip.
            const float time = static_cast<float>(k) / static_cast<float>(intervals);
            Vec3 translation;
            Quaternion rotation;
            // With two strides, key 15 of 60 has time 0.25 and phase pi, the middle of the first
            // stride.
            poseOf(bone, 2 * kPi * static_cast<float>(strides) * time, amp, lean, translation, rotation);
            translations.push_back({time, translation});
            rotations.push_back({time, rotation});
            scales.push_back({time, Vec3(1, 1, 1)});
        }
    }
    return clip;
}

} // namespace

const std::vector<CharacterBone>& characterBones()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::vector<CharacterBone> bones = makeBones();
    return bones;
}

BundleModel characterModel()
{
    const std::vector<CharacterBone>& bones = characterBones();
    const size_t count = bones.size();

    // Joints in the bind pose (no bone turned), and each bone's tube.
    std::vector<Vec3> joints(count);
    std::vector<int> firstChild(count, -1);
    for (size_t b = 0; b < count; ++b) {
        const int parent = bones[b].parent;
        // One pass is enough because a parent's joint is already computed when its children are
        // reached.
        joints[b] = (parent < 0 ? Vec3() : joints[static_cast<size_t>(parent)]) + bones[b].offset;
        // Just the first child in list order counts, as the tube's target; -1 remains for a leaf.
        if (parent >= 0 && firstChild[static_cast<size_t>(parent)] < 0)
            firstChild[static_cast<size_t>(parent)] = static_cast<int>(b);
    }
    std::vector<Vec3> tips(count);
    for (size_t b = 0; b < count; ++b) {
        if (firstChild[b] >= 0) {
            tips[b] = joints[static_cast<size_t>(firstChild[b])];
        } else {
            // A leaf continues in the direction of its own offset, which must not be zero. The
            // head's joint at y = 1.53 gets its tip 0.2 higher, at 1.73.
            Vec3 direction = bones[b].offset;
            direction.normalize();
            tips[b] = joints[b] + direction * stubOf(bones[b].name);
        }
    }

    rook::BundleMeshData mesh;
    mesh.attributes = skinnedVertexAttributes();
    std::vector<unsigned short> head, body;
    rook::AABB headBox, bodyBox;
    for (size_t b = 0; b < count; ++b) {
        Vec3 axis = tips[b] - joints[b];
        axis.normalize();
        // The cross product with a nearly parallel vector would be close to zero and give no
        // usable direction, so tubes that run along z take x as reference.
        const Vec3 reference = std::fabs(axis.z) > 0.9f ? Vec3(1, 0, 0) : Vec3(0, 0, 1);
        Vec3 u, v;
        Vec3::cross(axis, reference, &u);
        u.normalize();
        // Already of unit length, since axis and u are perpendicular unit vectors. In this order
        // u, v and axis are right-handed, which the triangle winding below relies on.
        Vec3::cross(axis, u, &v);
        const bool isHead = bones[b].name == "head" || bones[b].name == "neck";
        // Taken before this tube's vertices are added, so it is the number of its first one.
        // Indices are 16 bits wide, which limits the whole mesh to 65536 vertices.
        const auto base = static_cast<unsigned short>(mesh.vertexData.size() / kFloatsPerVertex);
        for (int ring = 0; ring < 2; ++ring) {
            const Vec3 centre = ring == 0 ? joints[b] : tips[b];
            const float radius = radiusOf(bones[b].name) * (ring == 0 ? 1.0f : 0.85f);
            for (int k = 0; k < kRing; ++k) {
                const float angle = 2 * kPi * static_cast<float>(k) / kSides;
                const Vec3 normal = u * std::cos(angle) + v * std::sin(angle);
                const Vec3 p = centre + normal * radius;
                (isHead ? headBox : bodyBox).updateMinMax(&p, 1);
                // Up to four bones, by distance to their axes; small shares dropped.
                std::vector<std::pair<float, int>> near;
                for (size_t o = 0; o < count; ++o) {
                    const float d = segmentDistance(p, joints[o], tips[o]);
                    // The fourth power makes near bones dominate: an axis at 0.05 counts about 16
                    // times as much as one at 0.1. The small term keeps the result finite for a
                    // point right on an axis.
                    near.push_back({1.0f / (d * d * d * d + 1e-8f), static_cast<int>(o)});
                }
                std::sort(near.begin(), near.end(),
                          [](const auto& a, const auto& c) { return a.first > c.first; });
                // Sorted by falling weight, so these are the four strongest. With fewer than four
                // bones this would add made-up entries for bone 0.
                near.resize(4);
                float total = 0;
                for (const auto& n : near)
                    total += n.first;
                float kept = 0;
                for (auto& n : near) {
                    // Shares are of the four's total, so the strongest has at least a quarter and
                    // kept can't be zero. Shares of 0.90, 0.08, 0.015 and 0.005 lose the last two.
                    n.first = n.first / total >= 0.02f ? n.first : 0.0f;
                    kept += n.first;
                }
                float weights[4], indices[4];
                for (int i = 0; i < 4; ++i) {
                    // Dividing by what was kept makes the weights add up to 1 again: 0.90 and 0.08
                    // become about 0.918 and 0.082.
                    weights[i] = near[static_cast<size_t>(i)].first / kept;
                    // The index is stored as a float like the rest of the vertex; an unused slot
                    // names bone 0 with weight 0.
                    indices[i] =
                        weights[i] > 0 ? static_cast<float>(near[static_cast<size_t>(i)].second) : 0.0f;
                }
                const float vertex[kFloatsPerVertex] = {p.x,
                                                        p.y,
                                                        p.z,
                                                        normal.x,
                                                        normal.y,
                                                        normal.z,
                                                        static_cast<float>(k) / kSides,
                                                        static_cast<float>(ring),
                                                        weights[0],
                                                        weights[1],
                                                        weights[2],
                                                        weights[3],
                                                        indices[0],
                                                        indices[1],
                                                        indices[2],
                                                        indices[3]};
                mesh.vertexData.insert(mesh.vertexData.end(), vertex, vertex + kFloatsPerVertex);
            }
        }
        // Counter-clockwise seen from outside: along the ring, then along the axis.
        std::vector<unsigned short>& part = isHead ? head : body;
        // Two triangles per face: with base 0, the first face gives 0, 1, 8 and 0, 8, 7. The last
        // face ends at the seam vertex 6 instead of going back to 0, so the texture doesn't run
        // backwards across it.
        for (int k = 0; k < kSides; ++k) {
            const auto a = static_cast<unsigned short>(base + k);
            const auto bNext = static_cast<unsigned short>(base + k + 1);
            const auto c = static_cast<unsigned short>(base + kRing + k + 1);
            const auto d = static_cast<unsigned short>(base + kRing + k);
            part.insert(part.end(), {a, bNext, c, a, c, d});
        }
    }
    // The three lists go together by position, and the ids are those the character node's parts
    // refer to.
    mesh.partIds = {"head", "body"};
    mesh.partIndices = {head, body};
    mesh.partBounds = {headBox, bodyBox};

    BundleModel model;
    model.meshes.push_back(mesh);
    BundleMaterial face;
    face.id = "face";
    face.textures.push_back({"faceDiffuse", "face.png", "DIFFUSE", "CLAMP", "CLAMP"});
    BundleMaterial cloth;
    cloth.id = "cloth";
    cloth.textures.push_back({"clothDiffuse", "cloth.png", "DIFFUSE", "REPEAT", "CLAMP"});
    model.materials = {face, cloth};

    // The skeleton as a tree of nodes; every part lists every bone with its inverse bind pose.
    std::vector<BundleNode> nodes(count);
    // Filled in bone list order, because the vertices' blend indices count into this list.
    std::vector<BundleBone> skinBones;
    for (size_t b = 0; b < count; ++b) {
        nodes[b].id = bones[b].name;
        Mat4::createTranslation(bones[b].offset, &nodes[b].transform);
        Mat4 inverse;
        // No bone is turned in the bind pose, so its inverse is just a move back by the joint: the
        // neck at y = 1.45 gets -1.45.
        Mat4::createTranslation(-joints[b], &inverse);
        skinBones.push_back({bones[b].name, inverse});
    }
    // Nodes are copied by value, so each must have all its children before it goes into its
    // parent. Going from last to first ensures this, as children have higher indices, and
    // inserting at the front restores the list order. The root, at index 0, is left out.
    for (size_t b = count; b-- > 1;) {
        auto& siblings = nodes[static_cast<size_t>(bones[b].parent)].children;
        siblings.insert(siblings.begin(), nodes[b]);
    }
    // Copied once the loop is done, when the root holds the whole tree.
    BundleNode skeleton = nodes[0];
    skeleton.skeleton = true;
    BundleNode character;
    character.id = "character";
    character.parts.push_back({"head", "face", skinBones});
    character.parts.push_back({"body", "cloth", skinBones});
    model.nodes = {skeleton, character};

    // Walk takes 1 second per stride; run takes 0.8, with swings 1.7 times as wide and a 12 degree
    // lean.
    model.animations.push_back(clipOf("walk", 2.0f, 2, 1.0f, 0.0f));
    model.animations.push_back(clipOf("run", 2.4f, 3, 1.7f, 12.0f));
    return model;
}

std::string writeCharacterFiles(const TempDir& dir)
{
    struct Texture {
        const char* name;
        uint8_t light[3];
        uint8_t dark[3];
    };
    for (const Texture& texture : {Texture{"face.png", {236, 200, 170}, {200, 150, 120}},
                                   Texture{"cloth.png", {70, 110, 200}, {40, 60, 120}}}) {
        Bytes pixels;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                // Squares of one pixel, with a light one at (0, 0).
                const uint8_t* c = ((x + y) % 2) ? texture.dark : texture.light;
                pixels.insert(pixels.end(), {c[0], c[1], c[2], 255});
            }
        }
        const Bytes png = encodePng(pixels, 8, 8, 4);
        dir.write(texture.name, std::string(png.begin(), png.end()));
    }
    // This version's layout stores the part boxes, which is why characterModel fills partBounds.
    const Bytes bundle = writeBinaryBundle(characterModel(), 0, 7);
    // Built from a range and not from a C string, so zero bytes inside the bundle don't cut it
    // short.
    return dir.write("character.r3b", std::string(bundle.begin(), bundle.end()));
}

} // namespace rooktest
