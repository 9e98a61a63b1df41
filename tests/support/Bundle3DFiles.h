// Our own writers of the 3D bundle formats, built from the formats' description: a model given
// as plain records is written as a binary bundle (".r3b") of any version or as a text bundle
// (".r3t"), in the layout that version uses. Tests load the files back and compare records; the
// fuzz corpus is seeded from them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rook/3d/Bundle3DData.h"
#include "tests/support/Bytes.h"
#include "tests/support/TempDir.h"

namespace rooktest {

struct BundleBone {
    std::string name;
    rook::Mat4 inverseBindPose;
};

struct BundlePart {
    std::string meshPartId;
    std::string materialId;
    std::vector<BundleBone> bones;
};

struct BundleNode {
    std::string id;
    bool skeleton = false; // top-level nodes only
    rook::Mat4 transform;
    std::vector<BundlePart> parts;
    std::vector<BundleNode> children;
};

// A texture as files store it: the path relative to the model and the names of its usage and
// wrap modes ("DIFFUSE", "REPEAT", "CLAMP", ...).
struct BundleTexture {
    std::string id;
    std::string path;
    std::string usage = "DIFFUSE";
    std::string wrapU = "REPEAT";
    std::string wrapV = "REPEAT";
};

struct BundleMaterial {
    std::string id;
    std::vector<BundleTexture> textures;
};

struct BundleAnimation {
    std::string id;
    rook::BundleAnimationData data;
};

// A whole model. Meshes give their attributes by slot and GL type; every part needs an id, and
// the binary layouts of versions other than "0.3" to "0.5" (and the text layout) store each
// part's box from partBounds. The skin (bones, poses, root, children and bone transforms) is
// what the oldest versions carry instead of nodes; writers of other versions store it too.
struct BundleModel {
    std::vector<rook::BundleMeshData> meshes;
    std::vector<BundleMaterial> materials;
    std::vector<BundleNode> nodes;
    rook::BundleSkinData skin;
    std::vector<BundleAnimation> animations;
};

// The binary bundle of the model in version major.minor. The oldest layouts ("0.1", "0.2") keep
// the first mesh with all its parts' indices in one list and the first material's (or, in
// "0.2", every material's) diffuse texture path.
Bytes writeBinaryBundle(const BundleModel& model, uint8_t major, uint8_t minor);
// The text bundle of the model; version "1.2" is written as the array [1, 2], as files of that
// version do. The old layout ("0.2", "1.2") keeps the first mesh with all its parts' indices in
// one list.
std::string writeTextBundle(const BundleModel& model, const std::string& version);

// The slot-to-usage numbering of the oldest binary mesh layout (position 0, texture
// coordinate 2, normal 3, blend weight 4, blend index 5; others unchanged).
uint32_t oldMeshUsageOfSlot(int slot);

// The vertex layout of our skinned test models, all floats: position 3, normal 3, texture
// coordinate 2, blend weights 4, blend indices 4.
std::vector<rook::MeshVertexAttrib> skinnedVertexAttributes();

// The test model: a unit cube centred on the origin, 24 vertices of position, normal, texture
// coordinate, blend weights (4) and blend indices (4), in two parts "top" (the +y, +x and +z
// faces, material "red") and "rest" (material "blue"); a skin of two bones "root" (at the
// origin) and "arm" (child of root, one unit up), every vertex with y > 0 following "arm" and
// the others "root"; one animation "wave" of 2 seconds: "arm" rises from (0, 1, 0) to (0, 1.5, 0)
// while turning 45 degrees about z by the clip's middle and goes back by its end.
BundleModel skinnedCubeModel();

// The test cube as text bundles in `folder` (relative to `dir`) beside its two solid 4 x 4
// textures "red.png" and "blue.png": "cube.r3t" (the skinned cube with its clip) and
// "plain.r3t" (the same cube without skin: position, normal and texture coordinate, one node).
// The full paths of the two models.
struct CubeFiles {
    std::string skinned;
    std::string plain;
};
CubeFiles writeCubeFiles(const TempDir& dir, const std::string& folder);

// Wavefront text of one shape "grid": side x side vertices (positions only) evenly over the
// square from -extent to extent in x and y at z = 0, row by row from the bottom, and two
// triangles facing +z per cell.
std::string gridObj(int side, float extent);

} // namespace rooktest
