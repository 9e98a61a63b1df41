/*
 * Takes a model from path to records: load() picks the format by extension, and later requests go
 * to the binary or text reader that fits _isBinary and the version text, so they depend on a load
 * that succeeded. Binary requests share _reader and move its position, so one bundle can't serve
 * two threads at once. For the versions that nodesFromSkin() names, the node tree is assembled
 * here from the skin's bones. Triangle lists use a short-lived bundle of their own, or
 * loadObjModel for Wavefront files.
 */
#include "rook/3d/Bundle3D.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "rook/3d/Bundle3DNames.h"
#include "rook/platform-ios/FileUtils.h"

namespace rook {

Bundle3D* Bundle3D::createBundle() { return new (std::nothrow) Bundle3D(); }

void Bundle3D::destroyBundle(Bundle3D* bundle) { delete bundle; }

Bundle3D::Bundle3D() = default;

// A destructor can't reach an override in a derived class, whose part is already gone by now; such
// a class has to release its own state.
Bundle3D::~Bundle3D() { Bundle3D::clear(); }

void Bundle3D::clear()
{
    // Both forms are let go whatever the last file was, so that a text bundle loaded after a
    // binary one (or the other way round) keeps no stale bytes.
    _binaryData.clear();
    // The reader was given the address of _binaryData's bytes, so it is emptied together with
    // them.
    _reader.init(nullptr, 0);
    _refTable.clear();
    _refCount = 0;
    _jsonDocument.reset();
    _jsonText.clear();
}

bool Bundle3D::load(const std::string& path)
{
    if (path.empty())
        return false;
    if (path == _loadedPath)
        return true;

    // The slash is kept so that a texture name can be appended as it is: "models/hero.r3b" gives
    // "models/", and a bare "hero.r3b" gives an empty directory.
    const size_t slash = path.find_last_of('/');
    _modelDirectory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);

    const std::string ext = FileUtils::getInstance()->getFileExtension(path);
    bool loaded = false;
    if (ext == ".r3t") {
        _isBinary = false;
        loaded = loadJsonBundle(path);
    } else if (ext == ".r3b") {
        _isBinary = true;
        loaded = loadBinaryBundle(path);
    }
    // A failed load empties the remembered path, so asking for the same file again reads it anew
    // instead of taking the early return above.
    _loadedPath = loaded ? path : std::string();
    return loaded;
}

bool Bundle3D::isVersion(std::initializer_list<const char*> versions) const
{
    for (const char* version : versions) {
        if (_version == version)
            return true;
    }
    return false;
}

std::string Bundle3D::textureFileName(const std::string& stored) const
{
    return stored.empty() ? std::string() : _modelDirectory + stored;
}

BundleTextureData Bundle3D::diffuseTexture(const std::string& stored) const
{
    BundleTextureData texture;
    texture.filename = textureFileName(stored);
    texture.usage = TextureUsage::DIFFUSE;
    texture.wrapS = GL_CLAMP_TO_EDGE;
    texture.wrapT = GL_CLAMP_TO_EDGE;
    return texture;
}

bool Bundle3D::loadMeshes(BundleMeshDatas& meshdatas)
{
    meshdatas.reset();
    bool loaded = false;
    // The version lists differ because the same text can mean another layout in the other format:
    // "0.1" is an old mesh layout only in binary files, "1.2" only in text files, "0.2" in both.
    if (_isBinary)
        loaded = isVersion({"0.1", "0.2"}) ? loadMeshBinaryV1(meshdatas) : loadMeshesBinary(meshdatas);
    else
        loaded = isVersion({"1.2", "0.2"}) ? loadMeshJsonV1(meshdatas) : loadMeshesJson(meshdatas);
    // One mesh with an index past its vertices refuses the whole file. The loop can only turn
    // success into failure, so it does no harm after a failed read.
    for (const auto* mesh : meshdatas.meshes) {
        if (!bundle3d::indicesWithinVertices(*mesh))
            loaded = false;
    }
    if (!loaded)
        meshdatas.reset();
    return loaded;
}

bool Bundle3D::loadMaterials(BundleMaterialDatas& materialdatas)
{
    materialdatas.reset();
    if (_isBinary) {
        if (isVersion({"0.1"}))
            return readMaterialBinaryV1(materialdatas);
        if (isVersion({"0.2"}))
            return readMaterialsBinaryV2(materialdatas);
        return readMaterialsBinary(materialdatas);
    }
    if (isVersion({"1.2"}))
        return readMaterialJsonV1(materialdatas);
    if (isVersion({"0.2"}))
        return readMaterialJsonV2(materialdatas);
    return readMaterialsJson(materialdatas);
}

bool Bundle3D::loadNodes(NodeDatas& nodedatas)
{
    // Decided before the format, because the listed versions cover both binary and text files.
    if (nodesFromSkin())
        buildNodesFromSkin(nodedatas);
    else if (_isBinary)
        readNodesBinary(nodedatas);
    else
        readNodesJson(nodedatas);
    return true;
}

bool Bundle3D::loadSkinData(const std::string& id, BundleSkinData* skindata)
{
    if (!skindata)
        return false;
    skindata->reset();
    return _isBinary ? loadSkinBinary(skindata) : loadSkinJson(skindata);
}

bool Bundle3D::loadAnimationData(const std::string& id, BundleAnimationData* animationdata)
{
    if (!animationdata)
        return false;
    animationdata->reset();
    return _isBinary ? loadAnimationBinary(id, animationdata) : loadAnimationJson(id, animationdata);
}

// Lays the bones out with skin bones first and node bones after them, so bones[i] is what rootBone
// and boneChildren mean by i: with 20 skin bones, node bone 0 is bones[20]. The root's tree goes
// to the skeleton, while a separate node with one part carries the bone names and inverse bind
// poses. If the skin can't be read, that node is still added, with an empty part.
void Bundle3D::buildNodesFromSkin(NodeDatas& nodedatas)
{
    BundleSkinData skin;
    auto* part = new ModelData();
    auto* holder = new NodeData();
    holder->models.push_back(part);
    if (!loadSkinData("", &skin)) {
        nodedatas.nodes.push_back(holder);
        return;
    }

    // One node per bone in the joint index space.
    const size_t skinCount = skin.skinBones.size();
    std::vector<NodeData*> bones;
    for (size_t i = 0; i < skinCount + skin.nodeBones.size(); ++i) {
        auto* bone = new NodeData();
        if (i < skinCount) {
            bone->id = skin.skinBones[i];
            bone->transform = i < skin.skinBoneTransforms.size() ? skin.skinBoneTransforms[i] : Mat4::IDENTITY;
        } else {
            const size_t n = i - skinCount;
            bone->id = skin.nodeBones[n];
            bone->transform = n < skin.nodeBoneTransforms.size() ? skin.nodeBoneTransforms[n] : Mat4::IDENTITY;
        }
        bones.push_back(bone);
    }

    // Link children to parents. A bone takes its first parent only, the root none, and a link
    // that would close a loop or go deeper than the loaders follow is dropped, so the result is
    // a set of trees that each owner deletes once.
    std::vector<int> parentOf(bones.size(), -1);
    const int boneCount = static_cast<int>(bones.size());
    const int root = skin.rootBone;
    for (const auto& link : skin.boneChildren) {
        const int parent = link.first;
        if (parent < 0 || parent >= boneCount)
            continue;
        for (int child : link.second) {
            if (child < 0 || child >= boneCount || child == parent || child == root || parentOf[child] >= 0)
                continue;
            // Walks up from the parent, looking for the child among its ancestors. If bone 1
            // already holds bone 2, a link that puts 1 under 2 starts at 2, steps to its parent 1,
            // finds the child there and is dropped.
            int depth = 1;
            int up = parent;
            while (up >= 0 && up != child && depth < kMaxNodeDepth) {
                up = parentOf[up];
                ++depth;
            }
            if (up == child || depth >= kMaxNodeDepth)
                continue;
            parentOf[child] = parent;
            bones[parent]->children.push_back(bones[child]);
        }
    }

    if (root >= 0 && root < boneCount)
        nodedatas.skeleton.push_back(bones[root]);
    // Bones outside the root's tree are not kept.
    for (int i = 0; i < boneCount; ++i) {
        // Only the tops of the unkept trees are deleted here: a bone with a parent is in that
        // parent's children and goes with it. A root out of range matches no i, so then no bone is
        // kept.
        if (parentOf[i] < 0 && i != root)
            delete bones[i];
    }

    // Only the skin bones are listed, in the order of their poses, so entry i of one belongs to
    // entry i of the other.
    part->bones = skin.skinBones;
    part->inverseBindPoses = skin.inverseBindPoses;
    nodedatas.nodes.push_back(holder);
}

namespace {

template <class Index>
AABB boxOfIndexed(const std::vector<float>& vertexData, int bytesPerVertex, const std::vector<Index>& indices)
{
    AABB box;
    // Turns bytes into floats: 32 bytes a vertex make a stride of 8, so index 3 starts at float 24
    // and needs at least 27 floats to be there. Without a positive size the stride is 0 and each
    // index lands on the first vertex.
    const size_t stride = bytesPerVertex > 0 ? static_cast<size_t>(bytesPerVertex / 4) : 0;
    for (Index index : indices) {
        const size_t at = static_cast<size_t>(index) * stride;
        if (at + 3 > vertexData.size())
            continue;
        const Vec3 point(vertexData[at], vertexData[at + 1], vertexData[at + 2]);
        box.updateMinMax(&point, 1);
    }
    return box;
}

// The first three floats of every indexed vertex, in index order; indices past the vertices are
// skipped.
template <class Index>
void appendIndexedPositions(const BundleMeshData& mesh, const std::vector<std::vector<Index>>& parts,
                            std::vector<Vec3>& out)
{
    const size_t stride = static_cast<size_t>(mesh.getVertexByteSize() / 4);
    for (const auto& part : parts) {
        for (Index index : part) {
            const size_t at = static_cast<size_t>(index) * stride;
            if (at + 3 <= mesh.vertexData.size())
                out.emplace_back(mesh.vertexData[at], mesh.vertexData[at + 1], mesh.vertexData[at + 2]);
        }
    }
}

} // namespace

AABB Bundle3D::computeSubMeshAABB(const std::vector<float>& vertexData, int bytesPerVertex,
                                  const std::vector<unsigned short>& indices)
{
    return boxOfIndexed(vertexData, bytesPerVertex, indices);
}

AABB Bundle3D::computeSubMeshAABB(const std::vector<float>& vertexData, int bytesPerVertex,
                                  const std::vector<uint32_t>& indices)
{
    return boxOfIndexed(vertexData, bytesPerVertex, indices);
}

std::vector<Vec3> Bundle3D::getTrianglesList(const std::string& path)
{
    std::vector<Vec3> triangles;
    if (path.length() <= 4)
        return triangles;

    Bundle3D* bundle = createBundle();
    if (!bundle)
        return triangles;
    BundleMeshDatas meshes;
    bool loaded = false;
    if (FileUtils::getInstance()->getFileExtension(path) == ".obj") {
        BundleMaterialDatas materials;
        NodeDatas nodes;
        loaded = loadObjModel(meshes, materials, nodes, path);
    } else {
        loaded = bundle->load(path) && bundle->loadMeshes(meshes);
    }
    // The meshes are in a record of their own and outlive the bundle, so it can go before the
    // result is looked at, on success and failure alike.
    destroyBundle(bundle);
    if (!loaded)
        return triangles;

    for (const auto* mesh : meshes.meshes) {
        appendIndexedPositions(*mesh, mesh->partIndices, triangles);
        appendIndexedPositions(*mesh, mesh->widePartIndices, triangles);
    }
    return triangles;
}

} // namespace rook
