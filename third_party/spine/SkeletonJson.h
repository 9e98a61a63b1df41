// Reads skeleton data from its JSON form:
//
//   {"skeleton": {"width": w, "height": h},
//    "bones": [{"name", "parent", "length", "x", "y", "rotation", "scaleX", "scaleY"}, ...],
//    "slots": [{"name", "bone", "color": "RRGGBBAA", "attachment", "blend"}, ...],
//    "skins": {"default": {slot: {attachment: {"x", "y", "rotation", "scaleX", "scaleY",
//                                               "width", "height", "color", "path"}}}},
//    "events": {name: {"int", "float", "string"}},
//    "animations": {name: {"bones": {bone: {"rotate": [{"time", "angle", "curve"}],
//                                           "translate": [{"time", "x", "y", "curve"}],
//                                           "scale": [{"time", "x", "y", "curve"}]}},
//                          "slots": {slot: {"color": [{"time", "color", "curve"}],
//                                           "attachment": [{"time", "name"}]}},
//                          "events": [{"time", "name", "int", "float", "string"}]}}}
//
// Bones come parents first; "blend" is "normal", "additive", "multiply" or "screen"; skins may
// also be an array of {"name", "attachments"}. A key frame's "curve" is "stepped", "linear", an
// array [cx1, cy1, cx2, cy2] of Bezier control points, or cx1 with "c2", "c3", "c4"; missing
// values take their defaults (times 0, angles and translations 0, scales 1, colours white).
// Lengths, positions and sizes are multiplied by `scale`. Only region attachments are read:
// meshes, skinned meshes, bounding boxes, paths, points and clippings, IK, transform and path
// constraints, shear and the other timelines are left out with a warning.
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
