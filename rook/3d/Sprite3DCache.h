// The model cache: per model path (as the caller gave it), what another 3D sprite of the same
// model needs without touching the file again: the shared vertex datas, the program state of
// each mesh of the first sprite, and the node and material records.
#pragma once

#include <string>
#include <unordered_map>

#include "rook/3d/MeshVertexData.h"
#include "rook/foundation/Vector.h"
#include "rook/renderer/GLProgramState.h"

namespace rook {

class NodeDatas;
struct BundleMaterialDatas;

class Sprite3DCache {
public:
    struct CachedModel {
        Vector<MeshVertexData*> meshVertexDatas;
        Vector<GLProgramState*> glProgramStates;
        NodeDatas* nodeDatas = nullptr;             // owned
        BundleMaterialDatas* materialDatas = nullptr; // owned

        CachedModel() = default;
        CachedModel(const CachedModel&) = delete;
        CachedModel& operator=(const CachedModel&) = delete;
        ~CachedModel();
    };

    static Sprite3DCache* getInstance();
    // The cache getInstance made, or null when there is none (none made yet, or destroyed).
    static Sprite3DCache* peekInstance();
    static void destroyInstance();

    // Null when the path has no entry.
    CachedModel* getSpriteData(const std::string& key) const;
    // Takes the entry when the path has none (true); otherwise keeps the old one and the caller
    // keeps its entry (false).
    bool addSprite3DData(const std::string& key, CachedModel* data);
    void removeSprite3DData(const std::string& key);
    void removeAllSprite3DData();

    Sprite3DCache() = default;
    ~Sprite3DCache();

private:
    std::unordered_map<std::string, CachedModel*> _spriteDatas;
};

} // namespace rook
