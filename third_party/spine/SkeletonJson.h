// Reads skeleton data from its JSON form (the 3.8 format, see SkeletonData.h):
//
//   {"skeleton": {"hash", "spine", "x", "y", "width", "height", "fps", "images", "audio"},
//    "bones": [{"name", "parent", "length", "x", "y", "rotation", "scaleX", "scaleY", "shearX",
//               "shearY", "transform", "skin", "color"}, ...],
//    "slots": [{"name", "bone", "color": "RRGGBBAA", "dark": "RRGGBB", "attachment", "blend"}, ...],
//    "ik": [{"name", "order", "skin", "bones", "target", "mix", "softness", "bendPositive",
//            "compress", "stretch", "uniform"}, ...],
//    "transform": [{"name", "order", "skin", "bones", "target", "rotation", "x", "y", "scaleX",
//                   "scaleY", "shearY", "rotateMix", "translateMix", "scaleMix", "shearMix",
//                   "local", "relative"}, ...],
//    "path": [{"name", "order", "skin", "bones", "target" (a slot), "positionMode",
//              "spacingMode", "rotateMode", "rotation", "position", "spacing", "rotateMix",
//              "translateMix"}, ...],
//    "skins": [{"name", "bones", "ik", "transform", "path",
//               "attachments": {slot: {name: attachment}}}, ...],
//    "events": {name: {"int", "float", "string", "audio", "volume", "balance"}},
//    "animations": {name: {"bones": {bone: {"rotate", "translate", "scale", "shear"}},
//                          "slots": {slot: {"color", "twoColor", "attachment"}},
//                          "ik": {name: keys}, "transform": {name: keys},
//                          "path": {name: {"position", "spacing", "mix"}},
//                          "deform": {skin: {slot: {attachment: keys}}},
//                          "drawOrder": [{"time", "offsets": [{"slot", "offset"}]}],
//                          "events": [{"time", "name", "int", "float", "string"}]}}}
//
// An attachment's "type" is "region" (the default), "mesh", "linkedmesh", "boundingbox",
// "path", "point" or "clipping". Bones come parents first; "blend" is "normal", "additive",
// "multiply" or "screen"; skins may also be an object of name: attachments. A key frame's
// "curve" is "stepped", "linear", cx1 with "c2", "c3", "c4", or an array [cx1, cy1, cx2, cy2] of
// Bezier control points; missing values take their defaults (times 0, angles and translations
// 0, scales 1, colours white, mixes 1). Lengths, positions and sizes are multiplied by `scale`.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace spine {

class Atlas;
class SkeletonData;

class SkeletonJson {
public:
    // Attachments take their regions from the atlas (none without one).
    explicit SkeletonJson(std::shared_ptr<Atlas> atlas) : _atlas(std::move(atlas)) {}

    float scale = 1;

    // Null, with getError() set, for text that is not skeleton data.
    std::shared_ptr<SkeletonData> readSkeletonData(const std::string& json);
    const std::string& getError() const { return _error; }
    // What was left out of the last data read.
    const std::vector<std::string>& getWarnings() const { return _warnings; }

private:
    std::shared_ptr<Atlas> _atlas;
    std::string _error;
    std::vector<std::string> _warnings;
};

} // namespace spine
