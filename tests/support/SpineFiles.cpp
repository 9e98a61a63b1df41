/*
 * Supplies two sample skeletons and writes the small one to disk. The hero exists twice, as
 * literal JSON and as a SpineModel built by hand, and writeSpineHero stores both forms beside a
 * matching atlas and page image, so a change to one description has to be made in the other too.
 * The second skeleton exists only as a model and is meant to exercise many branches of the
 * writers. Both models are filled through the add calls of SpineModel, and the order of those
 * calls fixes the indices that the binary form uses.
 */
#include "tests/support/SpineFiles.h"

#include <string>
#include <utility>
#include <vector>

#include "tests/support/ImageEncoders.h"
#include "tests/support/TempDir.h"

namespace rooktest {

namespace {

// Builds one key; what the values mean depends on the kind of the timeline it is put in.
// Attachment and draw order keys pass an empty list and get their name or offsets afterwards.
SpineModel::Key modelKey(float time, std::vector<float> values,
                         SpineModel::Curve::Kind curve = SpineModel::Curve::Linear)
{
    SpineModel::Key k;
    k.time = time;
    k.values = std::move(values);
    k.curve.kind = curve;
    // The whole curve is replaced so that it carries control points as well as its kind. Linear
    // and stepped keys keep the points a new Key starts with, which the writers do not output.
    if (curve == SpineModel::Curve::Bezier)
        k.curve = {SpineModel::Curve::Bezier, 0.25f, 0.1f, 0.75f, 0.9f};
    return k;
}

// The target is the name of a bone, slot or constraint, depending on the kind. Deform timelines
// need their skin and attachment set by the caller as well.
SpineModel::Timeline modelTimeline(const std::string& kind, const std::string& target,
                                   std::vector<SpineModel::Key> keys)
{
    SpineModel::Timeline t;
    t.kind = kind;
    t.target = target;
    t.keys = std::move(keys);
    return t;
}

} // namespace

std::string spineHeroJson()
{
    // The skins form an object keyed by skin name here, while SpineModel::json() writes an array
    // of named objects. Values left out, such as the y of the bone "torso", are left to the
    // reader's defaults.
    return R"({
  "skeleton": {"width": 32, "height": 72},
  "bones": [
    {"name": "root"},
    {"name": "torso", "parent": "root"},
    {"name": "head", "parent": "torso", "y": 40, "length": 20}
  ],
  "slots": [
    {"name": "body", "bone": "torso", "attachment": "body"},
    {"name": "head", "bone": "head", "attachment": "head"}
  ],
  "skins": {
    "default": {
      "body": {"body": {"width": 32, "height": 32}},
      "head": {"head": {"width": 32, "height": 32}, "alt": {"path": "body", "width": 32, "height": 32}}
    },
    "red": {
      "head": {"head": {"path": "body", "width": 32, "height": 32}}
    }
  },
  "events": {"hit": {"int": 1, "float": 0.5, "string": "pow"}, "tick": {}},
  "animations": {
    "walk": {
      "bones": {
        "torso": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 100, "y": 0}]},
        "head": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": 90}, {"time": 1, "angle": 0}]}
      },
      "events": [{"time": 0.5, "name": "hit", "int": 7}]
    },
    "jump": {
      "bones": {
        "torso": {"translate": [{"time": 0, "y": 0, "curve": "stepped"}, {"time": 0.5, "y": 50}, {"time": 1, "y": 0}]},
        "head": {"scale": [{"time": 0}, {"time": 1, "x": 2, "y": 0.5}]}
      }
    },
    "blink": {
      "slots": {
        "head": {
          "color": [{"time": 0, "color": "ffffffff"}, {"time": 0.5, "color": "ffffff00"}],
          "attachment": [{"time": 0.25, "name": "alt"}]
        }
      },
      "events": [{"time": 0.25, "name": "tick"}]
    }
  }
}
)";
}

std::string spineHeroAtlas(const std::string& pageName)
{
    // The region corners, x 0 for "body" and x 32 for "head", must agree with the halves painted
    // by spineHeroPng, and pageName with the name the image is stored under.
    return "\n" + pageName + R"(
size: 64, 32
format: RGBA8888
filter: Nearest, Nearest
repeat: none
body
  rotate: false
  xy: 0, 0
  size: 32, 32
  orig: 32, 32
  offset: 0, 0
  index: -1
head
  rotate: false
  xy: 32, 0
  size: 32, 32
  orig: 32, 32
  offset: 0, 0
  index: -1
)";
}

std::string spineHeroPng()
{
    Bytes pixels;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            // The last red column is x = 31 and the first green one x = 32, where the atlas places
            // "head".
            const bool red = x < 32;
            pixels.insert(pixels.end(), {static_cast<unsigned char>(red ? 255 : 0),
                                         static_cast<unsigned char>(red ? 0 : 255), 0, 255});
        }
    // Four bytes were appended per pixel, 64 * 32 * 4 = 8192 in all.
    const Bytes png = encodePng(pixels, 64, 32, 4);
    // Built from a range, not from a C string, because PNG data contains zero bytes.
    return std::string(png.begin(), png.end());
}

// Bones are added parent first, which numbers them root 0, torso 1, head 2 in the binary form.
SpineModel spineHeroModel()
{
    SpineModel m;
    m.hash = "";
    m.version = "3.8.99";
    m.width = 32;
    m.height = 72;
    m.addBone("root");
    m.addBone("torso", "root");
    // This refers into the bones vector, so it is used up before any further addBone, which could
    // move the elements.
    SpineModel::Bone& head = m.addBone("head", "torso");
    head.y = 40;
    head.length = 20;
    m.addSlot("body", "torso", "body");
    m.addSlot("head", "head", "head");
    m.addAttachment("default", "body", "body", "region");
    m.addAttachment("default", "head", "head", "region");
    // The path selects the atlas region: the attachment is called "alt" but shows "body". The next
    // line also creates the skin "red", since addAttachment makes a skin on first use.
    m.addAttachment("default", "head", "alt", "region").path = "body";
    m.addAttachment("red", "head", "head", "region").path = "body";
    m.events = {{"hit", 1, 0.5f, "pow", "", 1, 0}, {"tick", 0, 0, "", "", 1, 0}};
    SpineModel::Animation walk;
    walk.name = "walk";
    walk.timelines.push_back(
        modelTimeline("translate", "torso", {modelKey(0, {0, 0}), modelKey(1, {100, 0})}));
    walk.timelines.push_back(
        modelTimeline("rotate", "head", {modelKey(0, {0}), modelKey(0.5f, {90}), modelKey(1, {0})}));
    SpineModel::EventKey hit;
    hit.time = 0.5f;
    hit.name = "hit";
    hit.hasInt = true;
    hit.intValue = 7;
    walk.events.push_back(hit);
    SpineModel::Animation jump;
    jump.name = "jump";
    // A curve belongs to the key that opens a stretch, so the stepped one sits on the key at 0,
    // not on the key at 0.5.
    jump.timelines.push_back(modelTimeline(
        "translate", "torso",
        {modelKey(0, {0, 0}, SpineModel::Curve::Stepped), modelKey(0.5f, {0, 50}), modelKey(1, {0, 0})}));
    // The JSON leaves out x and y in the key at 0; the model has to spell them out as 1, 1.
    jump.timelines.push_back(modelTimeline("scale", "head", {modelKey(0, {1, 1}), modelKey(1, {2, 0.5f})}));
    SpineModel::Animation blink;
    blink.name = "blink";
    // Colours are floats from 0 to 1 here; colorBytes turns {1, 1, 1, 0} into ffffff00, the text
    // used in the JSON.
    blink.timelines.push_back(
        modelTimeline("color", "head", {modelKey(0, {1, 1, 1, 1}), modelKey(0.5f, {1, 1, 1, 0})}));
    // An attachment key has no values, only a name, which is set on the next line.
    SpineModel::Timeline attachment = modelTimeline("attachment", "head", {modelKey(0.25f, {})});
    attachment.keys[0].name = "alt";
    blink.timelines.push_back(attachment);
    SpineModel::EventKey tick;
    tick.time = 0.25f;
    tick.name = "tick";
    blink.events.push_back(tick);
    m.animations = {walk, jump, blink};
    return m;
}

// Parts refer to each other by name and by index, so adding or reordering bones and slots here
// also changes what the weights and draw order offsets below mean.
SpineModel spineEverythingModel()
{
    SpineModel m;
    m.hash = "h4sh";
    m.x = -5;
    m.y = -2;
    m.width = 120;
    m.height = 80;
    m.fps = 24;
    m.images = "./images/";
    m.audio = "./audio/";
    const char* const modes[] = {"normal", "onlyTranslation", "noRotationOrReflection", "noScale",
                                 "noScaleOrReflection"};
    m.addBone("root");
    std::string parent = "root";
    // Makes a chain, b0 below root, b1 below b0 and so on, with each bone taking one transform
    // mode. Lengths run from 10 to 14 and rotations from 0 to 60, so that mixed-up bones show.
    for (int i = 0; i < 5; ++i) {
        SpineModel::Bone& b = m.addBone("b" + std::to_string(i), parent);
        b.length = 10 + static_cast<float>(i);
        b.x = 1.5f * static_cast<float>(i);
        b.y = -2;
        b.rotation = 15 * static_cast<float>(i);
        b.scaleX = 1.25f;
        b.scaleY = 0.75f;
        b.shearX = 3;
        b.shearY = -4;
        b.transform = modes[i];
        b.color = 0x11223344u + static_cast<uint32_t>(i);
        // Copies the name, because the next addBone may move the bone that b refers to.
        parent = b.name;
    }
    // The skin "caped" lists this bone below, just as it lists the constraint "transform", whose
    // skin flag is also set.
    m.addBone("cape", "root").skin = true;
    m.addBone("target", "root").x = 30;

    SpineModel::Slot& front = m.addSlot("front", "b1", "mesh");
    front.color = 0xff8040c0;
    front.hasDark = true;
    front.dark = 0x102030;
    m.addSlot("add", "b2", "region").blend = "additive";
    m.addSlot("mul", "b3").blend = "multiply";
    m.addSlot("scr", "b4", "clip").blend = "screen";
    m.addSlot("rail", "root", "path");

    SpineModel::Ik ik;
    ik.name = "ik";
    // The orders interleave the kinds of constraint: transform 0, path0 1, ik 2, path1 3, path2 5.
    // A reader that applied them kind by kind would get another sequence.
    ik.order = 2;
    ik.bones = {"b1", "b2"};
    ik.target = "target";
    ik.mix = 0.75f;
    ik.softness = 3;
    ik.bendPositive = false;
    ik.compress = true;
    ik.stretch = true;
    ik.uniform = true;
    m.ik.push_back(ik);
    SpineModel::Transform t;
    t.name = "transform";
    t.order = 0;
    t.skin = true;
    t.bones = {"b4"};
    t.target = "target";
    t.rotation = 10;
    t.x = 2;
    t.y = 3;
    t.scaleX = 0.5f;
    t.scaleY = -0.25f;
    t.shearY = 7;
    t.rotateMix = 0.1f;
    t.translateMix = 0.2f;
    t.scaleMix = 0.3f;
    t.shearMix = 0.4f;
    t.local = true;
    t.relative = true;
    m.transform.push_back(t);
    const char* const spacings[] = {"length", "fixed", "percent"};
    const char* const rotations[] = {"tangent", "chain", "chainScale"};
    for (int i = 0; i < 3; ++i) {
        SpineModel::Path p;
        p.name = "path" + std::to_string(i);
        p.order = 1 + 2 * i;
        p.bones = {"b3"};
        // The target of a path constraint is a slot, whereas ik and transform constraints name a
        // bone.
        p.target = "rail";
        p.positionMode = i == 1 ? "fixed" : "percent";
        p.spacingMode = spacings[i];
        p.rotateMode = rotations[i];
        p.rotation = 5;
        p.position = 0.25f;
        p.spacing = 4;
        p.rotateMix = 0.5f;
        p.translateMix = 0.6f;
        m.path.push_back(p);
    }

    SpineModel::Attachment& region = m.addAttachment("default", "add", "region", "region");
    // Key, name and path all differ here, so a reader that confuses them is noticed: the key is
    // "region" and the atlas region "body".
    region.name = "regionName";
    region.path = "body";
    region.x = 1;
    region.y = 2;
    region.rotation = 30;
    region.scaleX = 2;
    region.scaleY = 3;
    region.width = 20;
    region.height = 10;
    region.color = 0x80808080;
    SpineModel::Attachment& mesh = m.addAttachment("default", "front", "mesh", "mesh");
    mesh.path = "head";
    mesh.uvs = {0, 0, 1, 0, 1, 1, 0, 1};
    mesh.vertices = {0, 0, 10, 0, 10, 10, 0, 10};
    mesh.triangles = {0, 1, 2, 2, 3, 0};
    mesh.hull = 4;
    mesh.edges = {0, 2, 2, 4, 4, 6, 6, 0};
    mesh.width = 10;
    mesh.height = 12;
    mesh.color = 0xffeeddcc;
    SpineModel::Attachment& weighted = m.addAttachment("default", "front", "weighted", "mesh");
    weighted.path = "body";
    weighted.uvs = {0, 0, 1, 1, 0.5f, 0.5f};
    // Each vertex is a bone count, then bone index, x, y and weight per bone. The first has two
    // bones: 1 (b0) at 3, 4 with 0.25 and 2 (b1) at -1, 0 with 0.75. The three vertices have 2, 1
    // and 3 bones, and the weights of each add up to 1.
    weighted.vertices = {2, 1, 3, 4, 0.25f, 2, -1, 0, 0.75f, 1, 3, 5, 5,    1,
                         3, 1, 1, 1, 0.5f,  2, 2,  2, 0.25f, 4, 0, 0, 0.25f};
    weighted.triangles = {0, 1, 2};
    weighted.hull = 3;
    SpineModel::Attachment& box = m.addAttachment("default", "mul", "box", "boundingbox");
    box.vertexCount = 3;
    box.vertices = {0, 0, 5, 0, 0, 5};
    box.color = 0x00ff00ff;
    SpineModel::Attachment& path = m.addAttachment("default", "rail", "path", "path");
    // Six vertices need twelve coordinates, and there is one length for every three vertices.
    path.vertexCount = 6;
    path.vertices = {-10, 0, 0, 0, 10, 0, 20, 0, 30, 0, 40, 0};
    path.lengths = {30, 31};
    path.closed = true;
    path.constantSpeed = false;
    path.color = 0xff00ffff;
    SpineModel::Attachment& point = m.addAttachment("default", "mul", "point", "point");
    point.x = 4;
    point.y = 5;
    point.rotation = 60;
    point.color = 0x0000ffff;
    SpineModel::Attachment& clip = m.addAttachment("default", "scr", "clip", "clipping");
    clip.vertexCount = 4;
    clip.vertices = {0, 0, 10, 0, 5, 5, 0, 10};
    // Names a slot, not an attachment.
    clip.end = "rail";
    clip.color = 0x123456ff;

    SpineModel::Skin& caped = m.skin("caped");
    caped.bones = {"cape"};
    caped.transform = {"transform"};
    caped.path = {"path2"};
    SpineModel::Attachment& linked = m.addAttachment("caped", "front", "mesh", "linkedmesh");
    linked.path = "body";
    // No parentSkin is set here, while the attachment "own" below names "default", so both ways of
    // finding the parent mesh occur.
    linked.parent = "mesh";
    linked.width = 8;
    linked.height = 9;
    linked.color = 0x445566ff;
    SpineModel::Attachment& own = m.addAttachment("caped", "front", "own", "linkedmesh");
    own.parent = "mesh";
    own.parentSkin = "default";
    own.path = "head";
    own.deform = false;

    // "step" has no sound and "boom" has one with its own volume and balance. The negative integer
    // exercises the signed form of varint.
    m.events = {{"step", 3, 0.5f, "left", "", 1, 0}, {"boom", -7, 2, "", "boom.ogg", 0.8f, -0.5f}};

    SpineModel::Animation a;
    a.name = "everything";
    a.timelines.push_back(modelTimeline(
        "rotate", "b1",
        {modelKey(0, {10}, SpineModel::Curve::Bezier), modelKey(0.5f, {-20}), modelKey(1, {30})}));
    a.timelines.push_back(modelTimeline(
        "translate", "b2", {modelKey(0, {1, 2}, SpineModel::Curve::Stepped), modelKey(1, {3, 4})}));
    a.timelines.push_back(modelTimeline("scale", "b2", {modelKey(0, {1, 2}), modelKey(1, {0.5f, 0.25f})}));
    a.timelines.push_back(modelTimeline(
        "shear", "b3", {modelKey(0.25f, {5, 6}, SpineModel::Curve::Bezier), modelKey(1, {7, 8})}));
    // The second key keeps an empty name, which the JSON form writes as null and the binary form
    // as 0.
    SpineModel::Timeline attachments =
        modelTimeline("attachment", "front", {modelKey(0, {}), modelKey(0.5f, {})});
    attachments.keys[0].name = "weighted";
    a.timelines.push_back(attachments);
    a.timelines.push_back(modelTimeline(
        "color", "add",
        {modelKey(0, {1, 0.5f, 0, 1}, SpineModel::Curve::Bezier), modelKey(2, {0, 0, 1, 0.5f})}));
    // Seven values: four for the light colour, then three for the dark one, which has no alpha.
    a.timelines.push_back(modelTimeline(
        "twoColor", "front",
        {modelKey(0, {1, 1, 1, 1, 0, 0, 0}), modelKey(1, {0.2f, 0.4f, 0.6f, 0.8f, 1, 0.5f, 0})}));
    a.timelines.push_back(modelTimeline(
        "ik", "ik",
        {modelKey(0, {1, 2, 1, 0, 1}, SpineModel::Curve::Stepped), modelKey(1, {0.5f, 0, -1, 1, 0})}));
    a.timelines.push_back(modelTimeline("transform", "transform",
                                        {modelKey(0, {0.1f, 0.2f, 0.3f, 0.4f}), modelKey(1, {1, 1, 1, 1})}));
    // These timelines pick path constraints of different modes: position is keyed on the "fixed"
    // path1, spacing on the "length" path0 and the "percent" path2.
    a.timelines.push_back(modelTimeline("position", "path1", {modelKey(0, {5}), modelKey(1, {10})}));
    a.timelines.push_back(modelTimeline("spacing", "path0", {modelKey(0, {2}), modelKey(1, {4})}));
    a.timelines.push_back(modelTimeline("spacing", "path2", {modelKey(0, {0.5f})}));
    a.timelines.push_back(modelTimeline(
        "mix", "path0", {modelKey(0, {0.5f, 0.25f}, SpineModel::Curve::Bezier), modelKey(1, {1, 1})}));
    // The mesh has eight coordinates. The first key changes none, the second changes 3 to 5
    // (offset 3, three values) and the last only number 7.
    SpineModel::Timeline deform = modelTimeline(
        "deform", "front",
        {modelKey(0, {}), modelKey(1, {1, 2, 3}, SpineModel::Curve::Stepped), modelKey(2, {4})});
    deform.skin = "default";
    deform.attachment = "mesh";
    deform.keys[1].offset = 3;
    deform.keys[2].offset = 7;
    a.timelines.push_back(deform);
    // Twelve values: an x and a y for each of the 2 + 1 + 3 = 6 bone entries of the weighted mesh,
    // not for its three vertices.
    SpineModel::Timeline weightedDeform =
        modelTimeline("deform", "front", {modelKey(0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1})});
    weightedDeform.skin = "default";
    weightedDeform.attachment = "weighted";
    a.timelines.push_back(weightedDeform);
    SpineModel::Timeline linkedDeform = modelTimeline("deform", "front", {modelKey(0.5f, {-1, -1})});
    linkedDeform.skin = "caped";
    linkedDeform.attachment = "own";
    a.timelines.push_back(linkedDeform);
    // The slots stand as front 0, add 1, mul 2, scr 3, rail 4. In the first key add moves by 2 to
    // place 3 and rail by -4 to place 0; the last key asks for the setup order.
    SpineModel::Timeline order =
        modelTimeline("drawOrder", "", {modelKey(0, {}), modelKey(0.5f, {}), modelKey(1, {})});
    order.keys[0].drawOrder = {{"add", 2}, {"rail", -4}};
    order.keys[1].drawOrder = {{"front", 4}};
    order.keys[2].setupOrder = true;
    a.timelines.push_back(order);
    // Sets no override, so the binary form repeats the event's own 3 and 0.5, while "boom" below
    // replaces all three values.
    SpineModel::EventKey step;
    step.time = 0.25f;
    step.name = "step";
    SpineModel::EventKey boom;
    boom.time = 0.75f;
    boom.name = "boom";
    boom.hasInt = boom.hasFloat = boom.hasString = true;
    boom.intValue = 12;
    boom.floatValue = -1.5f;
    boom.stringValue = "bang";
    a.events = {step, boom};
    m.animations.push_back(a);
    // An animation without timelines or events makes the binary writer output a zero count for
    // every section.
    SpineModel::Animation empty;
    empty.name = "empty";
    m.animations.push_back(empty);
    return m;
}

// The atlas text names "hero.png", so the image must be stored under that name in the same folder.
void writeSpineHero(const TempDir& dir, const std::string& folder)
{
    dir.write(folder + "hero.json", spineHeroJson());
    dir.write(folder + "hero.skel", spineHeroModel().binary());
    dir.write(folder + "hero.atlas", spineHeroAtlas("hero.png"));
    dir.write(folder + "hero.png", spineHeroPng());
}

} // namespace rooktest
