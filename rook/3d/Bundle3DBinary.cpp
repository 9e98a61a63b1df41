// Binary bundles (".r3b"): the header and reference table, then each section read field by
// field from its offset. Every stored count that sizes a list is first checked against the bytes
// left, so a truncated or forged file fails before anything is allocated from it.
#include <cstdio>
#include <memory>

#include "rook/3d/Bundle3D.h"
#include "rook/3d/Bundle3DNames.h"
#include "rook/platform-ios/FileUtils.h"

namespace rook {

using namespace bundle3d;

namespace {

// Smallest stored size of one reference entry: a one-byte id with its length, type and offset.
constexpr uint64_t kMinRefEntryBytes = 4 + 1 + 4 + 4;
// Smallest stored attribute of the current mesh layout: size and two string lengths.
constexpr uint64_t kMinAttributeBytes = 4 + 4 + 4;
// Usage and size of an attribute of the oldest mesh layout.
constexpr uint64_t kMinAttributeV1Bytes = 4 + 4;

// Attribute slots of the usage numbers of the oldest mesh layout.
int slotOfUsage(uint32_t usage)
{
    switch (usage) {
    case 0:
        return 0; // position
    case 2:
        return 2; // texture coordinate
    case 3:
        return 6; // normal
    case 4:
        return 7; // blend weight
    case 5:
        return 8; // blend index
    default:
        return static_cast<int>(usage);
    }
}

// A count that stands for 1 when it can't be read (the reads after it then fail on their own).
uint32_t countOrOne(BundleReader& reader)
{
    uint32_t count = 1;
    // A stored 0 stays 0; only a failed read gives 1.
    return reader.read(&count, 4, 1) == 1 ? count : 1;
}

} // namespace

// Fills the state that the section readers depend on: the bytes, the reader over them, the version
// and the reference table. The steps follow the file: four identifier bytes, two version bytes,
// the entry count, then the entries.
bool Bundle3D::loadBinaryBundle(const std::string& path)
{
    clear();
    _binaryData = FileUtils::getInstance()->getDataFromFile(path);
    if (_binaryData.isNull()) {
        clear();
        return false;
    }
    _reader.init(reinterpret_cast<char*>(_binaryData.getBytes()), _binaryData.getSize());

    unsigned char identifier[4] = {};
    static const unsigned char expected[4] = {'R', '3', 'B', 0};
    if (_reader.read(identifier, 1, 4) != 4 || memcmp(identifier, expected, 4) != 0) {
        clear();
        return false;
    }
    unsigned char version[2] = {};
    if (_reader.read(version, 1, 2) != 2)
        return false;
    char text[16];
    // The two bytes are written as decimal numbers: 0 and 5 give "0.5", while 0 and 10 give
    // "0.10", which isVersion() tells apart from "0.1". The longest text, "255.255", fits the 16
    // characters.
    snprintf(text, sizeof(text), "%d.%d", version[0], version[1]);
    _version = text;

    uint32_t count = 0;
    // An entry takes at least 13 bytes, so a count of 3 needs 39; with 30 left it is refused
    // before resize() asks for memory.
    if (_reader.read(&count, 4, 1) != 1 || !_reader.canHold(count, kMinRefEntryBytes)) {
        clear();
        return false;
    }
    _refTable.resize(count);
    _refCount = count;
    for (auto& entry : _refTable) {
        if (!_reader.readString(entry.id) || entry.id.empty() || _reader.read(&entry.type, 4, 1) != 1 || _reader.read(&entry.offset, 4, 1) != 1) {
            clear();
            return false;
        }
    }
    return true;
}

// Leaves _reader at the start of the section, which the section readers below rely on: they read
// on from there with no offset of their own. The returned pointer lasts until _refTable is cleared
// or refilled.
const BundleRefEntry* Bundle3D::seekToReference(unsigned int type, const std::string& id)
{
    for (const auto& entry : _refTable) {
        if (entry.type != type || (!id.empty() && entry.id != id))
            continue;
        return _reader.seek(entry.offset, 0) ? &entry : nullptr;
    }
    return nullptr;
}

// Reads the oldest layout, a single mesh with a single part: attributes, vertex floats, then
// 16-bit indices. The mesh stays in a unique_ptr until it is complete, so an early return frees it
// and meshdatas never receives half a mesh.
bool Bundle3D::loadMeshBinaryV1(BundleMeshDatas& meshdatas)
{
    if (!seekToReference(BUNDLE_TYPE_MESHES, ""))
        return false;
    auto mesh = std::make_unique<BundleMeshData>();

    uint32_t attribCount = 0;
    if (_reader.read(&attribCount, 4, 1) != 1 || attribCount == 0 || !_reader.canHold(attribCount, kMinAttributeV1Bytes))
        return false;
    for (uint32_t i = 0; i < attribCount; ++i) {
        uint32_t usage = 0;
        uint32_t size = 0;
        MeshVertexAttrib attrib;
        // This layout stores only usage and size, so the type is fixed to GL_FLOAT.
        if (_reader.read(&usage, 4, 1) != 1 || _reader.read(&size, 4, 1) != 1
            || !makeAttribute(size, GL_FLOAT, slotOfUsage(usage), attrib))
            return false;
        mesh->attributes.push_back(attrib);
    }

    uint32_t floatCount = 0;
    if (_reader.read(&floatCount, 4, 1) != 1 || floatCount == 0 || !_reader.canHold(floatCount, 4))
        return false;
    mesh->vertexFloatCount = static_cast<int>(floatCount);
    mesh->vertexData.resize(floatCount);
    if (_reader.read(mesh->vertexData.data(), 4, floatCount) != static_cast<int64_t>(floatCount))
        return false;

    uint32_t indexCount = 0;
    if (_reader.read(&indexCount, 4, 1) != 1 || !_reader.canHold(indexCount, 2))
        return false;
    std::vector<unsigned short> indices(indexCount);
    if (_reader.read(indices.data(), 2, indexCount) != static_cast<int64_t>(indexCount))
        return false;
    // The box has to come before the move below, which takes the indices away.
    mesh->partBounds.push_back(computeSubMeshAABB(mesh->vertexData, mesh->getVertexByteSize(), indices));
    mesh->partIndices.push_back(std::move(indices));

    meshdatas.meshes.push_back(mesh.release());
    return true;
}

bool Bundle3D::loadMeshesBinary(BundleMeshDatas& meshdatas)
{
    if (!seekToReference(BUNDLE_TYPE_MESHES, ""))
        return false;
    uint32_t meshCount = 0;
    // Not checked against the bytes left, because nothing is sized by it: a count that is too high
    // ends at the first read past the data.
    if (_reader.read(&meshCount, 4, 1) != 1)
        return false;
    // These versions store no box per part, so it is computed from the indices. In the others six
    // floats follow the indices; reading them where none are stored would swallow 24 bytes of the
    // next part or mesh.
    const bool computedBoxes = isVersion({"0.3", "0.4", "0.5"});

    // Drops the meshes finished before the failing one, so the file's meshes are taken whole or
    // not at all. The mesh being read is still in its unique_ptr and is freed by the return.
    auto fail = [&meshdatas]() {
        meshdatas.reset();
        return false;
    };
    for (uint32_t m = 0; m < meshCount; ++m) {
        auto mesh = std::make_unique<BundleMeshData>();
        uint32_t attribCount = 0;
        if (_reader.read(&attribCount, 4, 1) != 1 || attribCount == 0 || !_reader.canHold(attribCount, kMinAttributeBytes))
            return fail();
        mesh->attributeCount = static_cast<int>(attribCount);
        mesh->attributes.resize(attribCount);
        for (auto& attrib : mesh->attributes) {
            uint32_t size = 0;
            if (_reader.read(&size, 4, 1) != 1)
                return fail();
            std::string type;
            std::string name;
            if (!_reader.readString(type) || !_reader.readString(name) || !makeAttribute(size, parseGLType(type), parseGLProgramAttribute(name), attrib))
                return fail();
        }

        uint32_t floatCount = 0;
        if (_reader.read(&floatCount, 4, 1) != 1 || floatCount == 0 || !_reader.canHold(floatCount, 4))
            return fail();
        mesh->vertexData.resize(floatCount);
        if (_reader.read(mesh->vertexData.data(), 4, floatCount) != static_cast<int64_t>(floatCount))
            return fail();

        const uint32_t partCount = countOrOne(_reader);
        for (uint32_t p = 0; p < partCount; ++p) {
            std::string id;
            if (!_reader.readString(id))
                return fail();
            mesh->partIds.push_back(std::move(id));
            uint32_t indexCount = 0;
            if (_reader.read(&indexCount, 4, 1) != 1 || !_reader.canHold(indexCount, 2))
                return fail();
            std::vector<unsigned short> indices(indexCount);
            if (_reader.read(indices.data(), 2, indexCount) != static_cast<int64_t>(indexCount))
                return fail();
            AABB box;
            if (computedBoxes) {
                box = computeSubMeshAABB(mesh->vertexData, mesh->getVertexByteSize(), indices);
            } else {
                float corners[6];
                if (_reader.read(corners, 4, 6) != 6)
                    return fail();
                box.set(Vec3(corners[0], corners[1], corners[2]), Vec3(corners[3], corners[4], corners[5]));
            }
            mesh->partIndices.push_back(std::move(indices));
            mesh->partCount = static_cast<int>(mesh->partIndices.size());
            mesh->partBounds.push_back(box);
        }
        meshdatas.meshes.push_back(mesh.release());
    }
    return true;
}

bool Bundle3D::readMaterialBinaryV1(BundleMaterialDatas& materialdatas)
{
    if (!seekToReference(BUNDLE_TYPE_MATERIALS, ""))
        return false;
    std::string path;
    if (!_reader.readString(path) || path.empty())
        return false;
    BundleMaterialData material;
    material.textures.push_back(diffuseTexture(path));
    materialdatas.materials.push_back(std::move(material));
    return true;
}

bool Bundle3D::readMaterialsBinaryV2(BundleMaterialDatas& materialdatas)
{
    if (!seekToReference(BUNDLE_TYPE_MATERIALS, ""))
        return false;
    const uint32_t count = countOrOne(_reader);
    for (uint32_t i = 0; i < count; ++i) {
        std::string path;
        if (!_reader.readString(path))
            return false;
        // An empty path ends the list early and still counts as success: with a count of 3 and the
        // second path empty, one material is returned.
        if (path.empty())
            break;
        BundleMaterialData material;
        material.textures.push_back(diffuseTexture(path));
        materialdatas.materials.push_back(std::move(material));
    }
    return true;
}

bool Bundle3D::readMaterialsBinary(BundleMaterialDatas& materialdatas)
{
    if (!seekToReference(BUNDLE_TYPE_MATERIALS, ""))
        return false;
    const uint32_t count = countOrOne(_reader);
    for (uint32_t i = 0; i < count; ++i) {
        BundleMaterialData material;
        float unused[14];
        if (!_reader.readString(material.id))
            return false;
        // Fourteen four-byte values, 56 bytes, lie between the id and the texture count. They
        // aren't kept, but the position has to move past them.
        _reader.read(unused, 4, 14);
        const uint32_t textureCount = countOrOne(_reader);
        for (uint32_t t = 0; t < textureCount; ++t) {
            BundleTextureData texture;
            std::string path, usage, wrapU, wrapV;
            if (!_reader.readString(texture.id) || texture.id.empty() || !_reader.readString(path) || path.empty())
                return false;
            texture.filename = textureFileName(path);
            _reader.read(unused, 4, 4);
            if (!_reader.readString(usage) || !_reader.readString(wrapU) || !_reader.readString(wrapV))
                return false;
            texture.usage = parseTextureUsage(usage);
            // Wrap modes come in two spellings: these two plain words go to parseWrapMode(), other
            // text to parseGLType(), which also reads the attribute types of the meshes.
            texture.wrapS = wrapU == "REPEAT" || wrapU == "CLAMP" ? parseWrapMode(wrapU) : parseGLType(wrapU);
            texture.wrapT = wrapV == "REPEAT" || wrapV == "CLAMP" ? parseWrapMode(wrapV) : parseGLType(wrapV);
            material.textures.push_back(std::move(texture));
        }
        materialdatas.materials.push_back(std::move(material));
    }
    return true;
}

bool Bundle3D::readNodesBinary(NodeDatas& nodedatas)
{
    if (!seekToReference(BUNDLE_TYPE_NODES, ""))
        return false;
    uint32_t count = 0;
    if (_reader.read(&count, 4, 1) != 1)
        return false;
    // Each top-level node goes to the skeleton or to the plain nodes as a whole tree. The flag
    // starts false for each one and readNodeBinary() only ever raises it, so a single flagged node
    // at any depth sends its tree to the skeleton.
    for (uint32_t i = 0; i < count; ++i) {
        bool skeleton = false;
        NodeData* node = readNodeBinary(skeleton, count == 1, 0);
        // A broken record leaves the position inside it: nothing after it can be read.
        if (!node)
            break;
        (skeleton ? nodedatas.skeleton : nodedatas.nodes).push_back(node);
    }
    return true;
}

NodeData* Bundle3D::readNodeBinary(bool& skeleton, bool singleSprite, int depth)
{
    // Top-level nodes have depth 0, so 255 is the last depth read. The limit bounds the recursion,
    // which a deeply nested file could otherwise drive until the stack runs out.
    if (depth >= kMaxNodeDepth)
        return nullptr;
    std::string id;
    unsigned char skeletonByte = 0;
    if (!_reader.readString(id) || _reader.read(&skeletonByte, 1, 1) != 1)
        return nullptr;
    if (skeletonByte)
        skeleton = true;
    Mat4 transform;
    uint32_t partCount = 0;
    if (!_reader.readMatrix(transform.m) || _reader.read(&partCount, 4, 1) != 1)
        return nullptr;

    auto node = std::make_unique<NodeData>();
    node->id = id;
    bool skinned = false;
    for (uint32_t p = 0; p < partCount; ++p) {
        auto model = std::make_unique<ModelData>();
        uint32_t boneCount = 0;
        if (!_reader.readString(model->meshPartId) || !_reader.readString(model->materialId)
            || model->meshPartId.empty() || model->materialId.empty() || _reader.read(&boneCount, 4, 1) != 1)
            return nullptr;
        for (uint32_t b = 0; b < boneCount; ++b) {
            std::string name;
            Mat4 pose;
            if (!_reader.readString(name) || !_reader.readMatrix(pose.m))
                return nullptr;
            model->bones.push_back(std::move(name));
            model->inverseBindPoses.push_back(pose);
        }
        if (boneCount > 0)
            skinned = true;
        uint32_t groupCount = 0;
        if (_reader.read(&groupCount, 4, 1) != 1)
            return nullptr;
        // The groups' indices aren't kept, only stepped over: 3 indices move the position 12 bytes
        // on. The count is widened to 64 bits before the product, since 1073741824 times 4 would
        // wrap to 0 in 32 bits.
        for (uint32_t g = 0; g < groupCount; ++g) {
            uint32_t indexCount = 0;
            if (_reader.read(&indexCount, 4, 1) != 1 || !_reader.canHold(indexCount, 4)
                || !_reader.seek(static_cast<int64_t>(indexCount) * 4, 1))
                return nullptr;
        }
        node->models.push_back(model.release());
    }
    // A node counts as skinned when at least one of its parts has bones. In version 0.5 such a
    // node takes the identity; in 0.7 it keeps the stored transform.
    node->transform = identityForSkinnedNodes() && (skinned || singleSprite) ? Mat4::IDENTITY : transform;

    uint32_t childCount = 0;
    if (_reader.read(&childCount, 4, 1) != 1)
        return nullptr;
    // A failing child fails its parent, and so on up to the top-level node, so a tree is returned
    // complete or not at all.
    for (uint32_t c = 0; c < childCount; ++c) {
        NodeData* child = readNodeBinary(skeleton, singleSprite, depth + 1);
        if (!child)
            return nullptr;
        node->children.push_back(child);
    }
    return node.release();
}

// The skin bones must all be read before the root and the links. Indices past them count on from
// skinBones.size(), as buildNodesFromSkin() takes them, so a skin bone added later would shift the
// node bones: with 20 skin bones node bone 0 is index 20, with 21 it would be 21.
bool Bundle3D::loadSkinBinary(BundleSkinData* skindata)
{
    if (!seekToReference(BUNDLE_TYPE_MESHSKIN, ""))
        return false;
    std::string skinName; // not used
    Mat4 bindShape;
    uint32_t boneCount = 0;
    if (!_reader.readString(skinName) || !_reader.readMatrix(bindShape.m) || _reader.read(&boneCount, 4, 1) != 1 || boneCount == 0)
        return false;
    for (uint32_t i = 0; i < boneCount; ++i) {
        std::string name;
        Mat4 pose;
        if (!_reader.readString(name) || !_reader.readMatrix(pose.m))
            return false;
        skindata->skinBones.push_back(std::move(name));
        skindata->inverseBindPoses.push_back(pose);
    }
    // One transform per skin bone from the start: the file gives them further on, by bone name,
    // and a skin bone not named there keeps the identity.
    skindata->skinBoneTransforms.resize(skindata->skinBones.size(), Mat4::IDENTITY);

    std::string rootName;
    Mat4 rootTransform;
    if (!_reader.readString(rootName) || !_reader.readMatrix(rootTransform.m))
        return false;
    skindata->rootBone = skindata->setBoneTransform(rootName, rootTransform);

    uint32_t linkCount = 0;
    if (_reader.read(&linkCount, 4, 1) != 1)
        return false;
    for (uint32_t i = 0; i < linkCount; ++i) {
        std::string name, parentName;
        Mat4 transform;
        if (!_reader.readString(name) || !_reader.readString(parentName) || !_reader.readMatrix(transform.m))
            return false;
        // A link record names the child first, then its parent, and the transform belongs to the
        // child. The parent's own record may come later or not at all, so here only its index is
        // asked for.
        const int index = skindata->setBoneTransform(name, transform);
        const int parent = skindata->addBone(parentName);
        skindata->boneChildren[parent].push_back(index);
    }
    return true;
}

bool Bundle3D::loadAnimationBinary(const std::string& id, BundleAnimationData* animationdata)
{
    // The old versions are searched in their first animation section, whatever its id, and the
    // wanted animation is picked inside it. Later ones are found by a section id made from the
    // animation's: "run" is sought as "runanimation". The id stored in the section is compared in
    // both cases.
    const bool oldSections = isVersion({"0.1", "0.2", "0.3", "0.4"});
    const std::string sectionId = oldSections || id.empty() ? std::string() : id + "animation";
    if (!seekToReference(BUNDLE_TYPE_ANIMATIONS, sectionId))
        return false;

    uint32_t animationCount = 1;
    // Only 0.3 and 0.4 store a count. Elsewhere the section is read as one animation, and these
    // four bytes would belong to its id.
    if (isVersion({"0.3", "0.4"}) && _reader.read(&animationCount, 4, 1) != 1)
        return false;
    const bool hasFlags = !isVersion({"0.1", "0.2", "0.3"});
    // Time and, where stored, the flags byte: the least a key takes.
    const uint64_t minKeyBytes = hasFlags ? 5 : 4;

    for (uint32_t a = 0; a < animationCount; ++a) {
        // An animation that isn't the wanted one is still read to its end, as that is how the next
        // one is reached; its keys are dropped here.
        animationdata->reset();
        std::string animationId;
        uint32_t boneCount = 0;
        if (!_reader.readString(animationId) || _reader.read(&animationdata->duration, 4, 1) != 1 || _reader.read(&boneCount, 4, 1) != 1)
            return false;
        for (uint32_t b = 0; b < boneCount; ++b) {
            std::string bone;
            uint32_t keyCount = 0;
            if (!_reader.readString(bone) || _reader.read(&keyCount, 4, 1) != 1 || !_reader.canHold(keyCount, minKeyBytes))
                return false;
            // Looking the bone up this way creates its entries, so a bone without keys still
            // appears in all three maps. A bone named twice gets its later keys appended, which is
            // why reserve() adds to the current size.
            auto& translations = animationdata->translationKeys[bone];
            auto& rotations = animationdata->rotationKeys[bone];
            auto& scales = animationdata->scaleKeys[bone];
            translations.reserve(translations.size() + keyCount);
            rotations.reserve(rotations.size() + keyCount);
            scales.reserve(scales.size() + keyCount);
            for (uint32_t k = 0; k < keyCount; ++k) {
                float time = 0.f;
                if (_reader.read(&time, 4, 1) != 1)
                    return false;
                // Versions without a flags byte store all three values in each key, hence all
                // three bits. The order in the file is rotation, scale, translation: flags 0x05
                // mean 16 bytes of rotation and 12 of translation, 33 bytes with the time and the
                // flags.
                unsigned char flags = 0x07;
                if (hasFlags && _reader.read(&flags, 1, 1) != 1)
                    return false;
                if (flags & 0x01) {
                    float q[4];
                    if (_reader.read(q, 4, 4) != 4)
                        return false;
                    rotations.push_back({time, Quaternion(q[0], q[1], q[2], q[3])});
                }
                if (flags & 0x02) {
                    float s[3];
                    if (_reader.read(s, 4, 3) != 3)
                        return false;
                    scales.push_back({time, Vec3(s[0], s[1], s[2])});
                }
                if (flags & 0x04) {
                    float t[3];
                    if (_reader.read(t, 4, 3) != 3)
                        return false;
                    translations.push_back({time, Vec3(t[0], t[1], t[2])});
                }
            }
        }
        if (id.empty() || id == animationId)
            return true;
    }
    // Without this the keys of the last animation that didn't match would stay in the caller's
    // record.
    animationdata->reset();
    return false;
}

} // namespace rook
