// Fuzz entry points for 3D models: the input is written as a ".r3b" or ".r3t" file and every
// request of the loader is made on it, with and without ids, or as a Wavefront model and its
// material library; whatever loads is walked whole.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "rook/3d/Bundle3D.h"
#include "rook/3d/Bundle3DNames.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tests/fuzz/targets/FuzzFiles.h"

using namespace rook;

namespace {

// Every index of a loaded mesh names a whole vertex.
void checkIndices(const BundleMeshDatas& meshes)
{
    for (const BundleMeshData* mesh : meshes.meshes) {
        if (!mesh || !bundle3d::indicesWithinVertices(*mesh))
            abort();
    }
}

size_t walk(const NodeData* node)
{
    size_t count = 1 + node->models.size();
    for (const ModelData* model : node->models)
        count += model->bones.size() + model->inverseBindPoses.size();
    for (const NodeData* child : node->children) {
        if (!child)
            abort(); // no empty entries
        count += walk(child);
    }
    return count;
}

int fuzzBundle(const uint8_t* data, size_t size, const char* extension)
{
    static FuzzDirectory directory("rookfuzz-bundle");
    static unsigned serial = 0;
    if (directory.path().empty())
        return 0;
    // A new file for every input: rewriting one in place makes the file system flush it.
    const std::string path = directory.path() + "model" + std::to_string(serial++) + extension;
    if (!fuzzWriteFile(path, data, size))
        return 0;

    Bundle3D* bundle = Bundle3D::createBundle();
    if (bundle->load(path)) {
        BundleMeshDatas meshes;
        if (bundle->loadMeshes(meshes))
            checkIndices(meshes);
        BundleMaterialDatas materials;
        bundle->loadMaterials(materials);
        NodeDatas nodes;
        bundle->loadNodes(nodes);
        size_t count = 0;
        for (const auto* list : {&nodes.skeleton, &nodes.nodes}) {
            for (const NodeData* node : *list) {
                if (!node)
                    abort();
                count += walk(node);
            }
        }
        (void)count;
        BundleSkinData skin;
        bundle->loadSkinData("", &skin);
        BundleAnimationData animation;
        bundle->loadAnimationData("", &animation);
        bundle->loadAnimationData("wave", &animation);
    }
    Bundle3D::destroyBundle(bundle);
    Bundle3D::getTrianglesList(path);
    std::remove(path.c_str());
    return 0;
}

} // namespace

int fuzzBinaryBundle(const uint8_t* data, size_t size) { return fuzzBundle(data, size, ".r3b"); }

int fuzzTextBundle(const uint8_t* data, size_t size) { return fuzzBundle(data, size, ".r3t"); }

int fuzzObjModel(const uint8_t* data, size_t size)
{
    static FuzzDirectory directory("rookfuzz-bundle");
    static unsigned serial = 0;
    if (directory.path().empty())
        return 0;
    // The model up to the first NUL, its material library after it; the model names the
    // library in a first line of its own.
    const auto* split = static_cast<const uint8_t*>(memchr(data, 0, size));
    const size_t objSize = split ? static_cast<size_t>(split - data) : size;
    const std::string name = "model" + std::to_string(serial++);
    const std::string library = directory.path() + name + ".mtl";
    const std::string path = directory.path() + name + ".obj";
    const std::string obj = "mtllib " + name + ".mtl\n" + std::string(reinterpret_cast<const char*>(data), objSize);
    const bool written = fuzzWriteFile(path, obj.data(), obj.size()) &&
                         (!split || fuzzWriteFile(library, split + 1, size - objSize - 1));

    BundleMeshDatas meshes;
    BundleMaterialDatas materials;
    NodeDatas nodes;
    if (written && Bundle3D::loadObjModel(meshes, materials, nodes, path)) {
        checkIndices(meshes);
        // One mesh and one node per shape; every part named once, with its box, by one model of
        // the node, whose material is none or one of the library's.
        if (meshes.meshes.size() != nodes.nodes.size() || !nodes.skeleton.empty())
            abort();
        for (size_t i = 0; i < meshes.meshes.size(); ++i) {
            const BundleMeshData& mesh = *meshes.meshes[i];
            const NodeData* node = nodes.nodes[i];
            const size_t parts = mesh.getPartIndexListCount();
            if (!node || (!mesh.partIndices.empty() && !mesh.widePartIndices.empty()) ||
                mesh.partIds.size() != parts || mesh.partBounds.size() != parts || node->models.size() != parts)
                abort();
            for (size_t p = 0; p < parts; ++p) {
                const ModelData* model = node->models[p];
                if (model->meshPartId != mesh.partIds[p])
                    abort();
                if (!model->materialId.empty()) {
                    const int material = std::atoi(model->materialId.c_str());
                    if (material < 1 || static_cast<size_t>(material) > materials.materials.size())
                        abort();
                }
            }
        }
    }
    Bundle3D::getTrianglesList(path);
    std::remove(path.c_str());
    std::remove(library.c_str());
    return 0;
}
