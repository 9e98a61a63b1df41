#include "tests/support/SpineFiles.h"

#include <vector>

#include "tests/support/ImageEncoders.h"
#include "tests/support/TempDir.h"

namespace rooktest {

std::string spineHeroJson()
{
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
            const bool red = x < 32;
            pixels.insert(pixels.end(), {static_cast<unsigned char>(red ? 255 : 0), static_cast<unsigned char>(red ? 0 : 255), 0, 255});
        }
    const Bytes png = encodePng(pixels, 64, 32, 4);
    return std::string(png.begin(), png.end());
}

SpineModel spineHeroModel()
{
    SpineModel m;
    m.hash = "";
    m.version = "3.8.99";
    m.width = 32;
    m.height = 72;
    m.addBone("root");
    m.addBone("torso", "root");
    SpineModel::Bone& head = m.addBone("head", "torso");
    head.y = 40;
    head.length = 20;
    m.addSlot("body", "torso", "body");
    m.addSlot("head", "head", "head");
    m.addAttachment("default", "body", "body", "region");
    m.addAttachment("default", "head", "head", "region");
    m.addAttachment("default", "head", "alt", "region").path = "body";
    m.addAttachment("red", "head", "head", "region").path = "body";
    m.events = {{"hit", 1, 0.5f, "pow", "", 1, 0}, {"tick", 0, 0, "", "", 1, 0}};
    const auto key = [](float time, std::vector<float> values, SpineModel::Curve::Kind curve = SpineModel::Curve::Linear) {
        SpineModel::Key k;
        k.time = time;
        k.values = std::move(values);
        k.curve.kind = curve;
        return k;
    };
    const auto timeline = [](const char* kind, const char* target, std::vector<SpineModel::Key> keys) {
        SpineModel::Timeline t;
        t.kind = kind;
        t.target = target;
        t.keys = std::move(keys);
        return t;
    };
    SpineModel::Animation walk;
    walk.name = "walk";
    walk.timelines.push_back(timeline("translate", "torso", {key(0, {0, 0}), key(1, {100, 0})}));
    walk.timelines.push_back(timeline("rotate", "head", {key(0, {0}), key(0.5f, {90}), key(1, {0})}));
    SpineModel::EventKey hit;
    hit.time = 0.5f;
    hit.name = "hit";
    hit.hasInt = true;
    hit.intValue = 7;
    walk.events.push_back(hit);
    SpineModel::Animation jump;
    jump.name = "jump";
    jump.timelines.push_back(timeline("translate", "torso", {key(0, {0, 0}, SpineModel::Curve::Stepped), key(0.5f, {0, 50}), key(1, {0, 0})}));
    jump.timelines.push_back(timeline("scale", "head", {key(0, {1, 1}), key(1, {2, 0.5f})}));
    SpineModel::Animation blink;
    blink.name = "blink";
    blink.timelines.push_back(timeline("color", "head", {key(0, {1, 1, 1, 1}), key(0.5f, {1, 1, 1, 0})}));
    SpineModel::Timeline attachment = timeline("attachment", "head", {key(0.25f, {})});
    attachment.keys[0].name = "alt";
    blink.timelines.push_back(attachment);
    SpineModel::EventKey tick;
    tick.time = 0.25f;
    tick.name = "tick";
    blink.events.push_back(tick);
    m.animations = {walk, jump, blink};
    return m;
}

void writeSpineHero(const TempDir& dir, const std::string& folder)
{
    dir.write(folder + "hero.json", spineHeroJson());
    dir.write(folder + "hero.skel", spineHeroModel().binary());
    dir.write(folder + "hero.atlas", spineHeroAtlas("hero.png"));
    dir.write(folder + "hero.png", spineHeroPng());
}

} // namespace rooktest
