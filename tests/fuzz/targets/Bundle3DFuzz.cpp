// Fuzz entry points for 3D bundles: the input is written as a ".r3b" or ".r3t" file and every
// request of the loader is made on it, with and without ids; whatever loads is walked whole.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "rook/3d/Bundle3D.h"
#include "tests/fuzz/FuzzTargets.h"

using namespace rook;

namespace {

// A directory for the inputs, removed when the process ends.
class BundleFuzzDirectory {
public:
    BundleFuzzDirectory()
    {
        char pattern[] = "/tmp/rookfuzz-bundle-XXXXXX";
        if (mkdtemp(pattern))
            path = std::string(pattern) + "/";
    }
    ~BundleFuzzDirectory()
    {
        if (!path.empty())
            rmdir(path.c_str());
    }
    std::string path;
};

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
    static BundleFuzzDirectory directory;
    static unsigned serial = 0;
    if (directory.path.empty())
        return 0;
    // A new file for every input: rewriting one in place makes the file system flush it.
    const std::string path = directory.path + "model" + std::to_string(serial++) + extension;
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    fwrite(data, 1, size, file);
    fclose(file);

    Bundle3D* bundle = Bundle3D::createBundle();
    if (bundle->load(path)) {
        BundleMeshDatas meshes;
        if (bundle->loadMeshes(meshes)) {
            for (const BundleMeshData* mesh : meshes.meshes) {
                const size_t stride = static_cast<size_t>(mesh->getVertexByteSize() / 4);
                for (const auto& part : mesh->partIndices) {
                    for (unsigned short index : part) {
                        if (stride == 0 || (static_cast<size_t>(index) + 1) * stride > mesh->vertexData.size())
                            abort(); // loaded indices name whole vertices
                    }
                }
            }
        }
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
