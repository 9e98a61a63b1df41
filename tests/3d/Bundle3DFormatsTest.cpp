// One model (a cube in two parts with two materials, a two-bone skin and one animation) written
// by our own writers as a binary bundle of every version layout and as text bundles, loaded back
// through the bundle loader: each request yields the records that the version can hold of it.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <memory>
#include <string>

#include "rook/3d/Bundle3D.h"
#include "rook/3d/Bundle3DData.h"
#include "tests/3d/BundleRecords.h"
#include "tests/support/Bundle3DFiles.h"
#include "tests/support/TempDir.h"

using namespace rook;
using namespace rooktest;

namespace {

// The version must have one digit on each side of the dot, as in "0.7": the test reads its
// characters 0 and 2 as numbers, and the suite's name generator replaces the character before the
// last.
struct Layout {
    bool binary;
    std::string version;
};

// GoogleTest finds this overload through the namespace of Layout and uses it to print the
// parameter when a test fails, so a failure shows "r3b 0.3" and not the raw bytes of the struct.
void PrintTo(const Layout& layout, std::ostream* os) { *os << (layout.binary ? "r3b " : "r3t ") << layout.version; }

bool in(const std::string& version, std::initializer_list<const char*> list)
{
    for (const char* v : list) {
        if (version == v)
            return true;
    }
    return false;
}

// The records that a file of the layout holds of the model, as the loader must return them.
struct Expected {
    BundleMeshDatas meshes;
    BundleMaterialDatas materials;
    NodeDatas nodes;
};

// The caller takes the new node and has to hang it into a children or top-level list; nothing here
// frees it.
NodeData* node(const std::string& id, const Mat4& transform)
{
    auto* n = new NodeData();
    n->id = id;
    n->transform = transform;
    return n;
}

// Each part gets all the bones and poses of the skin, whichever bones move its vertices, because
// the model has one skin for the whole cube.
ModelData* part(const std::string& meshPartId, const std::string& materialId, const BundleModel& model)
{
    auto* p = new ModelData();
    p->meshPartId = meshPartId;
    p->materialId = materialId;
    p->bones = model.skin.skinBones;
    p->inverseBindPoses = model.skin.inverseBindPoses;
    return p;
}

// Builds the record expected for one texture. The directory is joined to the path as it is, so it
// must end with a slash. With clamp set, both axes expect clamping whatever the model says;
// without it each axis follows its own wrap mode.
BundleTextureData texture(const std::string& dir, const BundleTexture& t, bool withId, bool clamp)
{
    BundleTextureData data;
    data.id = withId ? t.id : std::string();
    data.filename = dir + t.path;
    // A usage other than "DIFFUSE" counts as a normal map here, so a model with a third usage
    // would need another case.
    data.usage = t.usage == "DIFFUSE" ? TextureUsage::DIFFUSE : TextureUsage::NORMAL;
    data.wrapS = clamp || t.wrapU == "CLAMP" ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    data.wrapT = clamp || t.wrapV == "CLAMP" ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    return data;
}

// Appends to the lists of out, which should therefore start empty. The model needs a mesh, two
// materials with a texture each and two skin bones, since these are indexed without a check.
void expectedRecords(const Layout& layout, const BundleModel& model, const std::string& dir, Expected& out)
{
    const std::string& v = layout.version;
    const BundleMeshData& source = model.meshes[0];
    auto* mesh = new BundleMeshData(source);
    // The two forms number their mesh layouts differently: "1.2" keeps its parts as a binary file
    // but has one joined index list as text, and text "0.1" keeps its parts too.
    const bool oldMeshes = layout.binary ? in(v, {"0.1", "0.2"}) : in(v, {"0.2", "1.2"});
    if (oldMeshes) {
        std::vector<unsigned short> all;
        // Parts are joined in their order, giving the cube's 36 indices as one list. The box below
        // is computed from this list, so it has to be complete first.
        for (const auto& p : source.partIndices)
            all.insert(all.end(), p.begin(), p.end());
        mesh->partIndices = {all};
        mesh->partIds.clear();
        mesh->partBounds = {Bundle3D::computeSubMeshAABB(source.vertexData, source.getVertexByteSize(), all)};
        // The count is 0 although partIndices now has one entry; the two are compared separately.
        mesh->partCount = 0;
        // This counts floats, not vertices or bytes: 384 for the cube, which is 24 vertices of 16
        // floats.
        mesh->vertexFloatCount = static_cast<int>(source.vertexData.size());
        // Just the count is 0 for binary files; the attribute list copied from the model is still
        // expected in full.
        mesh->attributeCount = layout.binary ? 0 : static_cast<int>(source.attributes.size());
    } else {
        mesh->partCount = static_cast<int>(source.partIndices.size());
        mesh->attributeCount = static_cast<int>(source.attributes.size());
        mesh->vertexFloatCount = layout.binary ? 0 : static_cast<int>(source.vertexData.size());
    }
    out.meshes.meshes.push_back(mesh);

    const BundleTexture& redDiffuse = model.materials[0].textures[0];
    const BundleTexture& blueDiffuse = model.materials[1].textures[0];
    if ((layout.binary && v == "0.1") || (!layout.binary && v == "1.2")) {
        // A single material with the first texture remains; the blue material is not expected at
        // all.
        out.materials.materials.resize(1);
        out.materials.materials[0].textures = {texture(dir, redDiffuse, false, true)};
    } else if (v == "0.2" && layout.binary) {
        // Binary "0.2" gives one unnamed material per diffuse texture, while text "0.2" in the
        // next branch puts both textures into one material. That branch can test the version alone
        // because the binary case is already taken here.
        out.materials.materials.resize(2);
        out.materials.materials[0].textures = {texture(dir, redDiffuse, false, true)};
        out.materials.materials[1].textures = {texture(dir, blueDiffuse, false, true)};
    } else if (v == "0.2") {
        out.materials.materials.resize(1);
        out.materials.materials[0].textures = {texture(dir, redDiffuse, false, true), texture(dir, blueDiffuse, false, true)};
    } else {
        for (const auto& material : model.materials) {
            BundleMaterialData data;
            data.id = material.id;
            // Texture ids are expected from binary files only; wrap modes come from the model in
            // both forms.
            for (const auto& t : material.textures)
                data.textures.push_back(texture(dir, t, layout.binary, false));
            out.materials.materials.push_back(data);
        }
    }

    // Both forms build the oldest versions' nodes from the skin: the root bone's tree, and one
    // unnamed node drawing with every skin bone.
    NodeData* root = node("root", model.skin.skinBoneTransforms[0]);
    root->children.push_back(node("arm", model.skin.skinBoneTransforms[1]));
    out.nodes.skeleton.push_back(root);
    // This list holds for both forms, unlike the one for meshes: binary "1.2" has separate mesh
    // parts and still gets its nodes from the skin.
    if (in(v, {"0.1", "0.2", "1.2"})) {
        NodeData* holder = node("", Mat4::IDENTITY);
        holder->models.push_back(part("", "", model));
        out.nodes.nodes.push_back(holder);
    } else {
        NodeData* cube = node("cube", Mat4::IDENTITY);
        cube->models.push_back(part("top", "red", model));
        cube->models.push_back(part("rest", "blue", model));
        out.nodes.nodes.push_back(cube);
    }
}

// The fixture has no state of its own; it only carries the layout to the test.
class BundleFormats : public ::testing::TestWithParam<Layout> {};

} // namespace

TEST_P(BundleFormats, EveryRequestReturnsTheModel)
{
    const Layout layout = GetParam();
    const BundleModel model = skinnedCubeModel();
    TempDir dir;
    std::string path;
    if (layout.binary) {
        // Subtracting '0' turns the digit character into its number, so "0.7" gives major 0 and
        // minor 7.
        const int major = layout.version[0] - '0';
        const int minor = layout.version[2] - '0';
        const Bytes bytes = writeBinaryBundle(model, static_cast<uint8_t>(major), static_cast<uint8_t>(minor));
        // The string is built from the byte range because the data can contain zero bytes, at
        // which a C string would end. The subdirectory lets the test see that texture names get
        // the model's directory in front.
        path = dir.write("models/cube.r3b", std::string(bytes.begin(), bytes.end()));
    } else {
        path = dir.write("models/cube.r3t", writeTextBundle(model, layout.version));
    }

    // With destroyBundle as the deleter, the bundle is also released when an ASSERT leaves the
    // test early.
    std::unique_ptr<Bundle3D, void (*)(Bundle3D*)> bundle(Bundle3D::createBundle(), Bundle3D::destroyBundle);
    ASSERT_TRUE(bundle->load(path));
    EXPECT_EQ(bundle->getVersion(), layout.version);

    Expected expected;
    expectedRecords(layout, model, dir.path() + "models/", expected);

    BundleMeshDatas meshes;
    ASSERT_TRUE(bundle->loadMeshes(meshes));
    expectSameMeshes(expected.meshes, meshes);

    BundleMaterialDatas materials;
    ASSERT_TRUE(bundle->loadMaterials(materials));
    expectSameMaterials(expected.materials, materials);

    NodeDatas nodes;
    ASSERT_TRUE(bundle->loadNodes(nodes));
    expectSameNodes(expected.nodes, nodes);

    // Skin and animation are compared with the model itself, with no case for the version, as each
    // layout must return them complete.
    BundleSkinData skin;
    ASSERT_TRUE(bundle->loadSkinData("", &skin));
    expectSameSkin(model.skin, skin);

    // The animation by its id and as the first one; another id finds nothing.
    for (const char* id : {"wave", ""}) {
        // A fresh record for each id keeps the keys of the first request from making the second
        // one pass.
        BundleAnimationData animation;
        ASSERT_TRUE(bundle->loadAnimationData(id, &animation)) << id;
        expectSameAnimation(model.animations[0].data, animation);
    }
    BundleAnimationData missing;
    EXPECT_FALSE(bundle->loadAnimationData("nod", &missing));
    EXPECT_TRUE(missing.rotationKeys.empty());

    // Requests can be repeated in any order from the kept data.
    BundleMeshDatas again;
    ASSERT_TRUE(bundle->loadMeshes(again));
    expectSameMeshes(expected.meshes, again);
}

INSTANTIATE_TEST_SUITE_P(Versions, BundleFormats,
                         ::testing::Values(Layout{true, "0.1"}, Layout{true, "0.2"}, Layout{true, "0.3"},
                                           Layout{true, "0.4"}, Layout{true, "0.5"}, Layout{true, "0.6"},
                                           Layout{true, "0.7"}, Layout{true, "1.2"}, Layout{false, "0.1"},
                                           Layout{false, "0.2"}, Layout{false, "1.2"}, Layout{false, "0.3"},
                                           Layout{false, "0.6"}, Layout{false, "0.7"}),
                         [](const ::testing::TestParamInfo<Layout>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // dot goes: "r3b_0.7" has 7 characters, and index 5 becomes an
                             // underscore, giving "r3b_0_7".
                             std::string name = (info.param.binary ? "r3b_" : "r3t_") + info.param.version;
                             name[name.size() - 2] = '_';
                             return name;
                         });
