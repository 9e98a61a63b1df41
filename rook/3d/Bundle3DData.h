// In-memory records of a 3D model between the file loaders and the objects that draw and
// animate it: meshes, materials, the node tree with its drawable parts, the skin of the oldest
// formats, and skeletal animations. Plain data: whoever declares a set owns it and everything in
// it; ids (mesh part, material, bone names) refer across sets by value.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "rook/3d/AABB.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/foundation/math/Quaternion.h"
#include "rook/foundation/math/Vec3.h"

namespace rook {

// One vertex attribute of a mesh: component count, GL component type (0 for an unrecognised
// name), attribute slot (the renderer's attribute number, -1 for an unrecognised name) and bytes
// per vertex (size x 4 whatever the type).
struct MeshVertexAttrib {
    GLint size = 0;
    GLenum type = 0;
    int vertexAttrib = 0;
    int attribSizeBytes = 0;
};

// One mesh: one interleaved vertex list and one or more index lists ("parts") drawn from it.
// The vertex count comes from the size of vertexData, never from vertexFloatCount. The index
// lists are 16-bit; a mesh of more vertices than those reach keeps its lists as 32-bit ones in
// widePartIndices instead (a mesh fills one of the two, and partIds and partBounds follow it).
struct BundleMeshData {
    std::vector<float> vertexData;
    int vertexFloatCount = 0;
    std::vector<std::vector<unsigned short>> partIndices;
    std::vector<std::vector<uint32_t>> widePartIndices;
    std::vector<std::string> partIds;
    std::vector<AABB> partBounds;
    int partCount = 0;
    std::vector<MeshVertexAttrib> attributes;
    int attributeCount = 0;

    // The index lists of whichever width the mesh has.
    size_t getPartIndexListCount() const { return partIndices.size() + widePartIndices.size(); }

    // Bytes per vertex: the sum of the attributes' sizes.
    int getVertexByteSize() const
    {
        int size = 0;
        for (const auto& attrib : attributes)
            size += attrib.attribSizeBytes;
        return size;
    }
};

// The meshes of one model, in file order, owned by the set.
struct BundleMeshDatas {
    std::vector<BundleMeshData*> meshes;

    BundleMeshDatas() = default;
    BundleMeshDatas(const BundleMeshDatas&) = delete;
    BundleMeshDatas& operator=(const BundleMeshDatas&) = delete;
    ~BundleMeshDatas() { reset(); }

    void reset()
    {
        for (auto* mesh : meshes)
            delete mesh;
        meshes.clear();
    }
};

// What a material's texture is for; the names files use are given with each value.
enum class TextureUsage : int {
    UNSPECIFIED = 0, // any name not below
    NONE = 1,        // "NONE"
    DIFFUSE,         // "DIFFUSE"
    EMISSIVE,        // "EMISSIVE"
    AMBIENT,         // "AMBIENT"
    SPECULAR,        // "SPECULAR"
    SHININESS,       // "SHININESS"
    NORMAL,          // "NORMAL"
    BUMP,            // "BUMP"
    TRANSPARENCY,    // "TRANSPARENCY"
    REFLECTION,      // "REFLECTION"
};

// One texture of a material. filename is the model's directory followed by the stored name
// (empty when that name is empty); wrap modes are GL_REPEAT, GL_CLAMP_TO_EDGE or 0.
struct BundleTextureData {
    std::string id;
    std::string filename;
    TextureUsage usage = TextureUsage::UNSPECIFIED;
    GLenum wrapS = 0;
    GLenum wrapT = 0;
};

// One material: its textures in file order and the id that model parts refer to.
struct BundleMaterialData {
    std::vector<BundleTextureData> textures;
    std::string id;

    // The first texture of the usage, or null.
    const BundleTextureData* findTexture(TextureUsage usage) const
    {
        for (const auto& texture : textures) {
            if (texture.usage == usage)
                return &texture;
        }
        return nullptr;
    }
};

// The materials of one model, in file order.
struct BundleMaterialDatas {
    std::vector<BundleMaterialData> materials;

    // The first material whose id equals id (the empty id finds a material without one), or
    // null.
    const BundleMaterialData* findMaterial(const std::string& id) const
    {
        for (const auto& material : materials) {
            if (material.id == id)
                return &material;
        }
        return nullptr;
    }
    void reset() { materials.clear(); }
};

// One drawable part of a node: the mesh part it draws, its material, and for a skinned part the
// bones that deform it (in the order its vertices' blend indices use) with their inverse bind
// poses.
class ModelData {
public:
    ModelData() = default;
    ModelData(const ModelData&) = delete;
    ModelData& operator=(const ModelData&) = delete;
    virtual ~ModelData() = default;

    // Empties bones and inverse bind poses; the ids stay.
    virtual void reset()
    {
        bones.clear();
        inverseBindPoses.clear();
    }

    std::string meshPartId;
    std::string materialId;
    std::vector<std::string> bones;
    std::vector<Mat4> inverseBindPoses;
};

// One node of a model's node tree (for a bone, id is the bone's name), owning its parts and its
// children.
class NodeData {
public:
    NodeData() = default;
    NodeData(const NodeData&) = delete;
    NodeData& operator=(const NodeData&) = delete;
    virtual ~NodeData() { NodeData::reset(); }

    // Empties the id, sets the transform to identity, deletes the children (with their
    // subtrees), then the models.
    virtual void reset()
    {
        id.clear();
        transform = Mat4::IDENTITY;
        for (auto* child : children)
            delete child;
        children.clear();
        for (auto* model : models)
            delete model;
        models.clear();
    }

    std::string id;
    Mat4 transform;
    std::vector<ModelData*> models;
    std::vector<NodeData*> children;
};

// The node set of one model: top-level skeleton nodes (bone hierarchies) and top-level nodes of
// the visible tree, each owned.
class NodeDatas {
public:
    NodeDatas() = default;
    NodeDatas(const NodeDatas&) = delete;
    NodeDatas& operator=(const NodeDatas&) = delete;
    virtual ~NodeDatas() { reset(); }

    void reset()
    {
        for (auto* node : skeleton)
            delete node;
        skeleton.clear();
        for (auto* node : nodes)
            delete node;
        nodes.clear();
    }

    std::vector<NodeData*> skeleton;
    std::vector<NodeData*> nodes;
};

// The skin of the oldest formats with its bone hierarchy. One bone index space: the skin bones
// take 0 to S-1 in their order, the node bones follow from S.
struct BundleSkinData {
    std::vector<std::string> skinBones;
    std::vector<std::string> nodeBones;
    std::vector<Mat4> inverseBindPoses;   // parallel to skinBones
    std::vector<Mat4> skinBoneTransforms; // parallel to skinBones
    std::vector<Mat4> nodeBoneTransforms; // parallel to nodeBones
    std::map<int, std::vector<int>> boneChildren;
    int rootBone = -1;

    void reset()
    {
        skinBones.clear();
        nodeBones.clear();
        inverseBindPoses.clear();
        skinBoneTransforms.clear();
        nodeBoneTransforms.clear();
        boneChildren.clear();
        rootBone = -1;
    }
    // Index of the name among the skin bones, or -1.
    int findSkinBone(const std::string& name) const
    {
        for (size_t i = 0; i < skinBones.size(); ++i) {
            if (skinBones[i] == name)
                return static_cast<int>(i);
        }
        return -1;
    }
    // Index of the name in the joint index space, or -1.
    int findBone(const std::string& name) const
    {
        const int skin = findSkinBone(name);
        if (skin >= 0)
            return skin;
        for (size_t i = 0; i < nodeBones.size(); ++i) {
            if (nodeBones[i] == name)
                return static_cast<int>(skinBones.size() + i);
        }
        return -1;
    }
    void addSkinBone(const std::string& name)
    {
        if (findSkinBone(name) < 0)
            skinBones.push_back(name);
    }
    // Does not look at the skin bones: callers check those first.
    void addNodeBone(const std::string& name)
    {
        for (const auto& bone : nodeBones) {
            if (bone == name)
                return;
        }
        nodeBones.push_back(name);
    }
    // The joint index of a bone of the hierarchy: its skin bone index, or else its node bone
    // index after adding it as a node bone. A node bone added here has the identity transform
    // until it is given one, so nodeBoneTransforms stays parallel to nodeBones.
    int addBone(const std::string& name)
    {
        if (findSkinBone(name) < 0) {
            addNodeBone(name);
            if (nodeBoneTransforms.size() < nodeBones.size())
                nodeBoneTransforms.resize(nodeBones.size(), Mat4::IDENTITY);
        }
        return findBone(name);
    }
    // Stores the local transform of a bone of the hierarchy (added as a node bone when it is
    // not a skin bone); returns its joint index.
    int setBoneTransform(const std::string& name, const Mat4& transform)
    {
        const int index = addBone(name);
        const int skinCount = static_cast<int>(skinBones.size());
        if (index < skinCount) {
            if (skinBoneTransforms.size() < skinBones.size())
                skinBoneTransforms.resize(skinBones.size(), Mat4::IDENTITY);
            skinBoneTransforms[static_cast<size_t>(index)] = transform;
        } else {
            nodeBoneTransforms[static_cast<size_t>(index - skinCount)] = transform;
        }
        return index;
    }
};

struct AnimationVec3Key {
    float time = 0.f;
    Vec3 value;
};

struct AnimationQuatKey {
    float time = 0.f;
    Quaternion value = Quaternion::identity();
};

// One skeletal animation: per bone, its translation, rotation and scale keys in file order (a
// bone whose keys were read has an entry, maybe empty, in all three maps), and the duration.
struct BundleAnimationData {
    std::map<std::string, std::vector<AnimationVec3Key>> translationKeys;
    std::map<std::string, std::vector<AnimationQuatKey>> rotationKeys;
    std::map<std::string, std::vector<AnimationVec3Key>> scaleKeys;
    float duration = 0.f;

    void reset()
    {
        translationKeys.clear();
        rotationKeys.clear();
        scaleKeys.clear();
        duration = 0.f;
    }
};

} // namespace rook
