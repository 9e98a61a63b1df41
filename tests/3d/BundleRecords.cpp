/*
 * Compares loaded bundle records with expected ones field by field, and separately runs the
 * requests on one file to note which of them succeed. Lists are matched by index after their
 * sizes, so the order of the records counts as well as their content. Numbers must be exactly
 * equal, with no tolerance. A size or null mismatch ends just the function that found it, because
 * ASSERT returns from there, and the caller goes on with its next comparison. Node trees are
 * walked recursively with a growing path that names the place of a failure.
 */
#include "tests/3d/BundleRecords.h"

#include <memory>

#include "rook/3d/Bundle3D.h"

namespace rooktest {

using namespace rook;

// Equality is that of floats: 0 and -0 match, while a NaN matches nothing, not even another NaN.
void expectSameMatrix(const Mat4& expected, const Mat4& actual, const std::string& where)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(expected.m[i], actual.m[i]) << where << " element " << i;
}

namespace {

// The signature fits the `same` parameter of expectSameKeys, which calls this function for
// translation and scale values.
void expectSameVec3(const Vec3& expected, const Vec3& actual, const std::string& where)
{
    EXPECT_EQ(expected.x, actual.x) << where;
    EXPECT_EQ(expected.y, actual.y) << where;
    EXPECT_EQ(expected.z, actual.z) << where;
}

// Compares a node, its parts and then its subtree, depth first.
void expectSameNode(const NodeData& expected, const NodeData& actual, const std::string& path)
{
    // The path is made from expected ids, so it stays right when the loaded id is wrong. The bone
    // under the root reads "skeleton/root/arm", and an unnamed node leaves its piece empty, as in
    // "nodes/".
    const std::string where = path + "/" + expected.id;
    EXPECT_EQ(expected.id, actual.id) << where;
    expectSameMatrix(expected.transform, actual.transform, where + " transform");
    // The sizes must match before the loop indexes both lists. On a mismatch this node's parts and
    // children are skipped, but its siblings are still compared.
    ASSERT_EQ(expected.models.size(), actual.models.size()) << where;
    for (size_t i = 0; i < expected.models.size(); ++i) {
        const ModelData& e = *expected.models[i];
        const ModelData& a = *actual.models[i];
        EXPECT_EQ(e.meshPartId, a.meshPartId) << where << " part " << i;
        EXPECT_EQ(e.materialId, a.materialId) << where << " part " << i;
        EXPECT_EQ(e.bones, a.bones) << where << " part " << i;
        // A mismatch here leaves the whole node, so its later parts and its children are not
        // compared either.
        ASSERT_EQ(e.inverseBindPoses.size(), a.inverseBindPoses.size()) << where;
        for (size_t b = 0; b < e.inverseBindPoses.size(); ++b)
            expectSameMatrix(e.inverseBindPoses[b], a.inverseBindPoses[b], where + " pose");
    }
    ASSERT_EQ(expected.children.size(), actual.children.size()) << where;
    for (size_t i = 0; i < expected.children.size(); ++i) {
        // The pointer is checked before the recursion because the call dereferences it.
        ASSERT_NE(actual.children[i], nullptr) << where;
        expectSameNode(*expected.children[i], *actual.children[i], where);
    }
}

// The list name becomes the first piece of each node's path, which tells a skeleton failure from
// one in the other nodes.
void expectSameNodeList(const std::vector<NodeData*>& expected, const std::vector<NodeData*>& actual, const char* list)
{
    ASSERT_EQ(expected.size(), actual.size()) << list;
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_NE(actual[i], nullptr) << list;
        expectSameNode(*expected[i], *actual[i], list);
    }
}

// Works for key types with a time and a value; `same` compares the values, so one template serves
// vectors and quaternions. The maps go from a name to its keys in order.
template <typename Key, typename Same>
void expectSameKeys(const std::map<std::string, std::vector<Key>>& expected,
                    const std::map<std::string, std::vector<Key>>& actual, const char* channel, Same same)
{
    // Equal sizes, with each expected name found below, mean that both maps have the same names.
    // With "arm" and "root" expected and "arm" and "hip" loaded, the sizes agree and the lookup of
    // "root" fails.
    ASSERT_EQ(expected.size(), actual.size()) << channel;
    for (const auto& entry : expected) {
        auto found = actual.find(entry.first);
        // This has to stop the function, since the end iterator must not be dereferenced in the
        // next line.
        ASSERT_NE(found, actual.end()) << channel << " " << entry.first;
        ASSERT_EQ(entry.second.size(), found->second.size()) << channel << " " << entry.first;
        for (size_t k = 0; k < entry.second.size(); ++k) {
            EXPECT_EQ(entry.second[k].time, found->second[k].time) << channel << " " << entry.first << " key " << k;
            same(entry.second[k].value, found->second[k].value, std::string(channel) + " " + entry.first);
        }
    }
}

} // namespace

// The counts are compared apart from the lists because they need not agree with them: a mesh of an
// old layout has one index list and a partCount of 0.
void expectSameMeshes(const BundleMeshDatas& expected, const BundleMeshDatas& actual)
{
    ASSERT_EQ(expected.meshes.size(), actual.meshes.size());
    for (size_t m = 0; m < expected.meshes.size(); ++m) {
        const BundleMeshData& e = *expected.meshes[m];
        const BundleMeshData& a = *actual.meshes[m];
        EXPECT_EQ(e.vertexData, a.vertexData) << "mesh " << m;
        EXPECT_EQ(e.vertexFloatCount, a.vertexFloatCount) << "mesh " << m;
        EXPECT_EQ(e.partIndices, a.partIndices) << "mesh " << m;
        EXPECT_EQ(e.partIds, a.partIds) << "mesh " << m;
        EXPECT_EQ(e.partCount, a.partCount) << "mesh " << m;
        EXPECT_EQ(e.attributeCount, a.attributeCount) << "mesh " << m;
        // This checks the real length of the list, which the loop relies on; attributeCount may be
        // 0 while the list has entries.
        ASSERT_EQ(e.attributes.size(), a.attributes.size()) << "mesh " << m;
        for (size_t i = 0; i < e.attributes.size(); ++i) {
            EXPECT_EQ(e.attributes[i].size, a.attributes[i].size) << "mesh " << m << " attribute " << i;
            EXPECT_EQ(e.attributes[i].type, a.attributes[i].type) << "mesh " << m << " attribute " << i;
            EXPECT_EQ(e.attributes[i].vertexAttrib, a.attributes[i].vertexAttrib) << "mesh " << m << " attribute " << i;
            EXPECT_EQ(e.attributes[i].attribSizeBytes, a.attributes[i].attribSizeBytes) << "mesh " << m << " attribute " << i;
        }
        ASSERT_EQ(e.partBounds.size(), a.partBounds.size()) << "mesh " << m;
        for (size_t p = 0; p < e.partBounds.size(); ++p) {
            expectSameVec3(e.partBounds[p]._min, a.partBounds[p]._min, "box min");
            expectSameVec3(e.partBounds[p]._max, a.partBounds[p]._max, "box max");
        }
    }
}

// Materials and textures are matched by position and not by id, as some layouts leave the ids
// empty and an id could not tell them apart.
void expectSameMaterials(const BundleMaterialDatas& expected, const BundleMaterialDatas& actual)
{
    ASSERT_EQ(expected.materials.size(), actual.materials.size());
    for (size_t m = 0; m < expected.materials.size(); ++m) {
        const BundleMaterialData& e = expected.materials[m];
        const BundleMaterialData& a = actual.materials[m];
        EXPECT_EQ(e.id, a.id) << "material " << m;
        ASSERT_EQ(e.textures.size(), a.textures.size()) << "material " << m;
        for (size_t t = 0; t < e.textures.size(); ++t) {
            EXPECT_EQ(e.textures[t].id, a.textures[t].id) << "material " << m << " texture " << t;
            EXPECT_EQ(e.textures[t].filename, a.textures[t].filename) << "material " << m << " texture " << t;
            EXPECT_EQ(e.textures[t].usage, a.textures[t].usage) << "material " << m << " texture " << t;
            EXPECT_EQ(e.textures[t].wrapS, a.textures[t].wrapS) << "material " << m << " texture " << t;
            EXPECT_EQ(e.textures[t].wrapT, a.textures[t].wrapT) << "material " << m << " texture " << t;
        }
    }
}

// The two lists are checked separately, so a node that lands in the wrong one fails even if the
// total number is right.
void expectSameNodes(const NodeDatas& expected, const NodeDatas& actual)
{
    expectSameNodeList(expected.skeleton, actual.skeleton, "skeleton");
    expectSameNodeList(expected.nodes, actual.nodes, "nodes");
}

void expectSameSkin(const BundleSkinData& expected, const BundleSkinData& actual)
{
    EXPECT_EQ(expected.skinBones, actual.skinBones);
    EXPECT_EQ(expected.nodeBones, actual.nodeBones);
    EXPECT_EQ(expected.boneChildren, actual.boneChildren);
    EXPECT_EQ(expected.rootBone, actual.rootBone);
    // As a lambda, a size mismatch ends the comparison of one list only, and the remaining matrix
    // lists are still checked.
    auto same = [](const std::vector<Mat4>& e, const std::vector<Mat4>& a, const char* list) {
        ASSERT_EQ(e.size(), a.size()) << list;
        for (size_t i = 0; i < e.size(); ++i)
            expectSameMatrix(e[i], a[i], list);
    };
    same(expected.inverseBindPoses, actual.inverseBindPoses, "inverse bind poses");
    same(expected.skinBoneTransforms, actual.skinBoneTransforms, "skin bone transforms");
    same(expected.nodeBoneTransforms, actual.nodeBoneTransforms, "node bone transforms");
}

void expectSameAnimation(const BundleAnimationData& expected, const BundleAnimationData& actual)
{
    EXPECT_EQ(expected.duration, actual.duration);
    expectSameKeys(expected.translationKeys, actual.translationKeys, "translation", expectSameVec3);
    expectSameKeys(expected.scaleKeys, actual.scaleKeys, "scale", expectSameVec3);
    // Components are compared one by one, so a quaternion with all signs flipped fails although it
    // stands for the same rotation.
    expectSameKeys(expected.rotationKeys, actual.rotationKeys, "rotation",
                   [](const Quaternion& e, const Quaternion& a, const std::string& where) {
                       EXPECT_EQ(e.x, a.x) << where;
                       EXPECT_EQ(e.y, a.y) << where;
                       EXPECT_EQ(e.z, a.z) << where;
                       EXPECT_EQ(e.w, a.w) << where;
                   });
}

// Uses a new bundle on each call, so nothing carries over from an earlier file. Once the file is
// loaded, all requests are made even if one fails, which lets a test see that a fault affects a
// single request.
BundleRequests requestAll(const std::string& path)
{
    BundleRequests r;
    std::unique_ptr<Bundle3D, void (*)(Bundle3D*)> bundle(Bundle3D::createBundle(), Bundle3D::destroyBundle);
    r.loaded = bundle->load(path);
    // After a failed load no request is made, and the other fields keep their initial values.
    if (!r.loaded)
        return r;
    BundleMeshDatas meshes;
    r.meshes = bundle->loadMeshes(meshes);
    BundleMaterialDatas materials;
    r.materials = bundle->loadMaterials(materials);
    NodeDatas nodes;
    // The result is not recorded; callers judge this request by the number of nodes it kept.
    bundle->loadNodes(nodes);
    // Only top-level nodes count, not their children. The skinned cube gives 2, its skeleton root
    // and the "cube" node, and 1 if one of them is dropped.
    r.nodeCount = nodes.nodes.size() + nodes.skeleton.size();
    BundleSkinData skin;
    r.skin = bundle->loadSkinData("", &skin);
    BundleAnimationData animation;
    // The id is fixed, so this succeeds only for files with an animation named "wave".
    r.animation = bundle->loadAnimationData("wave", &animation);
    return r;
}

} // namespace rooktest
