#include "tests/support/SpineFiles.h"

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

void writeSpineHero(const TempDir& dir, const std::string& folder)
{
    dir.write(folder + "hero.json", spineHeroJson());
    dir.write(folder + "hero.atlas", spineHeroAtlas("hero.png"));
    dir.write(folder + "hero.png", spineHeroPng());
}

} // namespace rooktest
