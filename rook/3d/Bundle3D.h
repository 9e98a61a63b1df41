// The loader behind every 3D model and 3D animation file. A caller creates one, loads a binary
// (".r3b") or text (".r3t") bundle into it, asks for meshes, materials, nodes, the skin or an
// animation as records, and destroys it. Wavefront files (".obj") load through the static
// loadObjModel without a bundle object. Failures are silent: false results, no log.
//
// The work is split by format: Bundle3D.cpp holds the front (load, clear, the dispatch by format
// and version, the nodes of the oldest versions built from the skin, the triangle list),
// Bundle3DBinary.cpp the binary sections, Bundle3DJson.cpp the text form and Bundle3DObj.cpp
// the Wavefront loading.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "rook/3d/AABB.h"
#include "rook/3d/Bundle3DData.h"
#include "rook/3d/BundleReader.h"
#include "rook/foundation/Data.h"

namespace rook {

// One entry of a binary bundle's reference table: a section's id, type and offset.
struct BundleRefEntry {
    std::string id;
    unsigned int type = 0;
    unsigned int offset = 0;
};

// Section types of the reference table that the loader looks for.
enum BundleSectionType : unsigned int {
    BUNDLE_TYPE_NODES = 2,
    BUNDLE_TYPE_ANIMATIONS = 3,
    BUNDLE_TYPE_MATERIALS = 16,
    BUNDLE_TYPE_MESHES = 34,
    BUNDLE_TYPE_MESHSKIN = 36,
};

class Bundle3D {
public:
    // A new, empty bundle; null when memory runs out.
    static Bundle3D* createBundle();
    // Deletes the bundle; null is ignored.
    static void destroyBundle(Bundle3D* bundle);

    Bundle3D();
    Bundle3D(const Bundle3D&) = delete;
    Bundle3D& operator=(const Bundle3D&) = delete;
    virtual ~Bundle3D();

    // Forgets the loaded file's bytes (binary) or text (JSON) with what was parsed from them.
    virtual void clear();
    // Loads the file by its lower-cased extension (".r3b" or ".r3t"); the same path as the last
    // successful load succeeds at once. The model directory (prefixed to texture names) is taken
    // from the path even when the load fails.
    virtual bool load(const std::string& path);
    // Each request empties the record it is given (loadNodes appends) and fills it from the
    // loaded file.
    virtual bool loadSkinData(const std::string& id, BundleSkinData* skindata);
    virtual bool loadAnimationData(const std::string& id, BundleAnimationData* animationdata);
    virtual bool loadMeshes(BundleMeshDatas& meshdatas);
    virtual bool loadNodes(NodeDatas& nodedatas);
    virtual bool loadMaterials(BundleMaterialDatas& materialdatas);

    // The points of every triangle of the model at path (".obj", ".r3b" or ".r3t"), three per
    // triangle; empty when it can't be loaded.
    static std::vector<Vec3> getTrianglesList(const std::string& path);

    // Loads a Wavefront file with its material libraries (read from mtlBasePath, or from the
    // file's own directory when null): one mesh and one top-level node per shape, one part per
    // material used, one material with one diffuse texture per library material. The three sets
    // are reset first.
    static bool loadObjModel(BundleMeshDatas& meshdatas, BundleMaterialDatas& materialdatas, NodeDatas& nodedatas,
                             const std::string& fullPath, const char* mtlBasePath = nullptr);

    // The box of the vertices that the indices reference, taking the first three floats of each
    // vertex as its position; the empty box for no indices. Indices whose position would lie
    // past the end of the vertex floats are ignored (the loaders refuse such files).
    static AABB computeSubMeshAABB(const std::vector<float>& vertexData, int bytesPerVertex,
                                   const std::vector<unsigned short>& indices);
    static AABB computeSubMeshAABB(const std::vector<float>& vertexData, int bytesPerVertex,
                                   const std::vector<uint32_t>& indices);

    const std::string& getVersion() const { return _version; }

protected:
    // Binary bundles.
    bool loadBinaryBundle(const std::string& path);
    // Seeks to the first section of the type (with the id, unless it is empty); null when none.
    const BundleRefEntry* seekToReference(unsigned int type, const std::string& id);
    bool loadMeshBinaryV1(BundleMeshDatas& meshdatas);
    bool loadMeshesBinary(BundleMeshDatas& meshdatas);
    bool readMaterialBinaryV1(BundleMaterialDatas& materialdatas);
    bool readMaterialsBinaryV2(BundleMaterialDatas& materialdatas);
    bool readMaterialsBinary(BundleMaterialDatas& materialdatas);
    bool readNodesBinary(NodeDatas& nodedatas);
    // The node record at the position with its subtree, or null when any of it fails (the
    // stream can't be followed past a broken record).
    NodeData* readNodeBinary(bool& skeleton, bool singleSprite, int depth);
    bool loadSkinBinary(BundleSkinData* skindata);
    bool loadAnimationBinary(const std::string& id, BundleAnimationData* animationdata);

    // Text bundles.
    bool loadJsonBundle(const std::string& path);
    bool loadMeshJsonV1(BundleMeshDatas& meshdatas);
    bool loadMeshesJson(BundleMeshDatas& meshdatas);
    bool readMaterialsJson(BundleMaterialDatas& materialdatas);
    bool readMaterialJsonV1(BundleMaterialDatas& materialdatas);
    bool readMaterialJsonV2(BundleMaterialDatas& materialdatas);
    bool readNodesJson(NodeDatas& nodedatas);
    bool loadSkinJson(BundleSkinData* skindata);
    bool loadAnimationJson(const std::string& id, BundleAnimationData* animationdata);

    // The version text is one of the given ones.
    bool isVersion(std::initializer_list<const char*> versions) const;
    // The file name of a texture: the model's directory followed by the stored name, or empty.
    std::string textureFileName(const std::string& stored) const;
    // The one diffuse texture of the oldest formats' materials (which store no wrap modes: they
    // clamp, as Wavefront materials do).
    BundleTextureData diffuseTexture(const std::string& stored) const;
    // Versions whose nodes come from the skin.
    bool nodesFromSkin() const { return isVersion({"0.1", "0.2", "1.2"}); }
    // Versions whose skinned or single top-level nodes take the identity transform.
    bool identityForSkinnedNodes() const { return isVersion({"0.1", "0.2", "0.3", "0.4", "0.5", "0.6"}); }
    void buildNodesFromSkin(NodeDatas& nodedatas);

    // Deepest node or bone hierarchy the loaders follow; deeper files are refused.
    static constexpr int kMaxNodeDepth = 256;

    struct JsonDocument;
    struct JsonDocumentDeleter {
        void operator()(JsonDocument* document) const;
    };

    std::string _modelDirectory;
    std::string _loadedPath;
    std::string _version;
    std::string _jsonText;
    std::unique_ptr<JsonDocument, JsonDocumentDeleter> _jsonDocument;
    Data _binaryData;
    BundleReader _reader;
    unsigned int _refCount = 0;
    std::vector<BundleRefEntry> _refTable;
    bool _isBinary = false;
};

} // namespace rook
