// Comparisons of 3D model records for the loader tests: every field, with messages that name
// the record and the field that differs.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "rook/3d/Bundle3DData.h"

namespace rooktest {

void expectSameMatrix(const rook::Mat4& expected, const rook::Mat4& actual, const std::string& where);
void expectSameMeshes(const rook::BundleMeshDatas& expected, const rook::BundleMeshDatas& actual);
void expectSameMaterials(const rook::BundleMaterialDatas& expected, const rook::BundleMaterialDatas& actual);
void expectSameNodes(const rook::NodeDatas& expected, const rook::NodeDatas& actual);
void expectSameSkin(const rook::BundleSkinData& expected, const rook::BundleSkinData& actual);
void expectSameAnimation(const rook::BundleAnimationData& expected, const rook::BundleAnimationData& actual);

// What each request of a bundle loader makes of the file at path ("wave" as the animation id).
struct BundleRequests {
    bool loaded = false;
    bool meshes = false;
    bool materials = false;
    size_t nodeCount = 0; // top-level nodes in both lists
    bool skin = false;
    bool animation = false;
};
BundleRequests requestAll(const std::string& path);

} // namespace rooktest
