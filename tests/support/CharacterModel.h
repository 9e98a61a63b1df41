// A character-like skinned model for tests and benchmarks, written with our own bundle writers: a
// figure of 34 bones in a tree (hips, a spine of three, neck and head; on each side a clavicle,
// upper arm, forearm, hand and three two-bone fingers, and a thigh, shin, foot and toe), standing
// in its bind pose with the arms out along x, about 1.7 units tall with its feet at y = 0.
//
// Every bone has a six-sided tube from its joint to its first child's (a leaf a short stub), 14
// vertices of position, normal, texture coordinate, four blend weights and four blend indices
// (476 in all); each vertex follows up to four bones, weighted by its distance to their tubes'
// axes. The mesh has two parts over all 34 bones: "head" (the neck and head tubes, material
// "face") and "body" (the rest, material "cloth"), each textured with an 8 x 8 checker.
//
// Two clips key every bone's translation, rotation and scale at 30 frames a second: "walk" (2
// seconds, two strides) and "run" (2.4 seconds, three strides with the body leaning forward). All
// their rotations lie within 90 degrees of each other, so blending them is well defined.
#pragma once

#include <string>
#include <vector>

#include "tests/support/Bundle3DFiles.h"

namespace rooktest {

struct CharacterBone {
    std::string name;
    int parent = -1;   // index into the list, -1 for the root
    rook::Vec3 offset; // from the parent's joint (the root: from the origin), in the bind pose
};

// The 34 bones, every parent before its children.
const std::vector<CharacterBone>& characterBones();

// The model: one mesh, the two materials, the skeleton and the node "character" with its two
// parts, and the clips "walk" and "run".
BundleModel characterModel();

// The model as a binary bundle "character.r3b" in `dir`, beside its textures "face.png" and
// "cloth.png"; its full path.
std::string writeCharacterFiles(const TempDir& dir);

} // namespace rooktest
