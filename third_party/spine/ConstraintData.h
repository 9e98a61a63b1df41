// The setup of the constraints a skeleton applies after posing bones, each in the order that
// `order` gives (lowest first) among all the skeleton's constraints.
#pragma once

#include <string>
#include <vector>

namespace spine {

// What every constraint has: its name, place in the order, the constrained bones (indices) and
// whether it is active only while a skin that lists it is shown.
struct ConstraintData {
    std::string name;
    int order = 0;
    bool skinRequired = false;
    std::vector<int> bones;
};

// Turns one bone, or a parent and its child, so that the last bone's tip reaches for the
// target bone.
struct IkConstraintData : ConstraintData {
    int target = 0; // a bone
    float mix = 1;
    // How far short of full reach a two-bone chain starts to straighten slowly (0: not at all).
    float softness = 0;
    int bendDirection = 1; // 1 or -1: which way a two-bone chain bends
    bool compress = false, stretch = false, uniform = false;
};

// Moves the bones' transforms toward the target bone's, plus offsets.
struct TransformConstraintData : ConstraintData {
    int target = 0; // a bone
    float rotateMix = 1, translateMix = 1, scaleMix = 1, shearMix = 1;
    float offsetRotation = 0, offsetX = 0, offsetY = 0, offsetScaleX = 0, offsetScaleY = 0, offsetShearY = 0;
    // Local: in the bones' local transforms; else in world space. Relative: the target's
    // transform is added to the bone's; else the bone's moves toward the target's.
    bool local = false, relative = false;
};

// Places the bones one after another along the path attachment of the target slot.
struct PathConstraintData : ConstraintData {
    // Fixed: the position is a distance along the path; percent: a share of its length.
    enum class PositionMode { Fixed, Percent };
    // Length: spacing added to each bone's length; fixed: a distance; percent: a share of the
    // path's length.
    enum class SpacingMode { Length, Fixed, Percent };
    // Tangent: each bone along the path's direction at its position; chain: toward the next
    // bone's position; chain scale: that, and scaled to reach it.
    enum class RotateMode { Tangent, Chain, ChainScale };

    int target = 0; // a slot
    PositionMode positionMode = PositionMode::Percent;
    SpacingMode spacingMode = SpacingMode::Length;
    RotateMode rotateMode = RotateMode::Tangent;
    float offsetRotation = 0;
    float position = 0, spacing = 0;
    float rotateMix = 1, translateMix = 1;
};

} // namespace spine
