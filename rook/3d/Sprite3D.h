// The scene-graph node that shows a 3D model. It loads the model (through the model cache and
// the bundle loader), builds meshes over the shared vertex data, a skeleton with mesh skins,
// child nodes and child 3D sprites for the model's node tree, and materials chosen by vertex
// layout and lighting. Each frame it culls itself against the visiting camera, updates its
// skeleton, regenerates its materials when lights start or stop shining on it, and has every
// mesh queue its command. Attach nodes follow its bones; its world box is cached.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "rook/3d/AABB.h"
#include "rook/3d/Mesh.h"
#include "rook/3d/MeshVertexData.h"
#include "rook/foundation/Vector.h"
#include "rook/scene/BlendProtocol.h"
#include "rook/scene/Node.h"

namespace rook {

class AttachNode;
class Material;
class MeshIndexData;
class ModelData;
class NodeData;
class NodeDatas;
class Skeleton3D;
class Texture2D;
struct BundleMaterialDatas;
struct BundleMeshDatas;

class Sprite3D : public Node, public BlendProtocol {
public:
    using LoadCallback = std::function<void(Sprite3D*, void*)>;

    static Sprite3D* create();
    // Null when the model can't be loaded (".obj", ".r3b" and ".r3t" files).
    static Sprite3D* create(const std::string& modelPath);
    static Sprite3D* create(const std::string& modelPath, const std::string& texturePath);
    // The sprite arrives through the callback on the engine thread: at once for a cached model,
    // otherwise in a later frame after the file was parsed on a worker; a failed load still
    // calls back, with a sprite without meshes.
    static void createAsync(const std::string& modelPath, const LoadCallback& callback, void* callbackParam);
    static void createAsync(const std::string& modelPath, const std::string& texturePath, const LoadCallback& callback,
                            void* callbackParam);

    // The diffuse texture of every mesh.
    void setTexture(const std::string& texFile);
    void setTexture(Texture2D* texture);

    Mesh* getMesh() const;
    Mesh* getMeshByIndex(int index) const;
    Mesh* getMeshByName(const std::string& name) const;
    ptrdiff_t getMeshCount() const { return _meshes.size(); }
    const Vector<Mesh*>& getMeshes() const { return _meshes; }
    Skeleton3D* getSkeleton() const { return _skeleton; }

    // The node that follows the bone (made and added as a child on first use); null when the
    // skeleton has no such bone.
    AttachNode* getAttachNode(const std::string& boneName);
    void removeAttachNode(const std::string& boneName);
    void removeAllAttachNode();

    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override { return _blend; }

    // The world box of the visible meshes, cached against the node-to-world matrix.
    const AABB& getAABB() const;
    Rect getBoundingBox() const override;

    void setCullFace(GLenum cullFace);
    void setCullFaceEnabled(bool enable);
    void setLightMask(unsigned int mask) { _lightMask = mask; }
    unsigned int getLightMask() const { return _lightMask; }
    void setForce2DQueue(bool force2D);
    void setForceDepthWrite(bool value) { _forceDepthWrite = value; }
    bool isForceDepthWrite() const { return _forceDepthWrite; }

    // One material for all meshes (mesh 0 takes it, the others clones), or for one mesh; from
    // then on lighting no longer regenerates materials.
    void setMaterial(Material* material);
    void setMaterial(Material* material, int meshIndex);
    Material* getMaterial(int meshIndex) const;
    // The built-in materials that the vertex layouts need, lit or not.
    void genMaterial(bool useLight = false);

    void setGLProgramState(GLProgramState* glProgramState) override;
    void setGLProgram(GLProgram* glprogram) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    // A running action makes the meshes write depth from then on.
    Action* runAction(Action* action) override;

    bool init() override;
    bool initWithFile(const std::string& path);
    // Builds the sprite from loaded records (the mesh records are read, the others kept by the
    // caller).
    bool initFrom(const NodeDatas& nodedatas, const BundleMeshDatas& meshdatas, const BundleMaterialDatas& materialdatas);

    Sprite3D();

protected:
    ~Sprite3D() override;

    // What an asynchronous load carries between the engine thread and the worker.
    struct AsyncLoadParam {
        LoadCallback afterLoadCallback;
        void* callbackParam = nullptr;
        bool result = false;
        std::string modelPath;
        std::string texPath;
        BundleMeshDatas* meshdatas = nullptr;
        BundleMaterialDatas* materialdatas = nullptr;
        NodeDatas* nodeDatas = nullptr;
    };

    static bool loadFromFile(const std::string& path, NodeDatas* nodedatas, BundleMeshDatas* meshdatas,
                             BundleMaterialDatas* materialdatas);
    bool loadFromCache(const std::string& path);
    // Keeps the model for the next sprite of the path: takes the node and material records.
    void storeInCache(const std::string& path, NodeDatas* nodedatas, BundleMaterialDatas* materialdatas);
    void afterAsyncLoad(void* param);
    // Drops meshes, vertex datas, skeleton and attach nodes.
    void releaseModel();

    // The skeleton, the meshes and child nodes of the visible tree, and the sprites hung under
    // attach nodes, from the records.
    void buildNodeTree(const NodeDatas& nodedatas, const BundleMaterialDatas& materialdatas);
    void createNode(const NodeData* nodedata, Node* root, const BundleMaterialDatas& materialdatas, bool singleSprite);
    void createAttachSprite3DNode(const NodeData* nodedata, const BundleMaterialDatas& materialdatas);
    Sprite3D* createSprite3DNode(const NodeData* nodedata, const ModelData* modeldata,
                                 const BundleMaterialDatas& materialdatas);
    // The new mesh of a model record, with its skin over this sprite's skeleton and the textures
    // of its material; null when no vertex data has the record's sub-mesh (nothing to draw).
    Mesh* createMesh(const NodeData* nodedata, const ModelData* modeldata, const BundleMaterialDatas& materialdatas);
    MeshIndexData* getMeshIndexData(const std::string& indexId) const;
    // Position, rotation and scales of a record's transform.
    void setTransformFrom(Node* node, const Mat4& transform);

    Skeleton3D* _skeleton = nullptr; // retained
    Vector<MeshVertexData*> _meshVertexDatas;
    std::unordered_map<std::string, AttachNode*> _attachments; // held by the child list
    BlendFunc _blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    Vector<Mesh*> _meshes;
    // Whether the transforms up the chain of parents are those _aabb was made with.
    bool worldTransformHolds() const;

    mutable AABB _aabb;
    mutable std::vector<Mat4> _worldChain; // node-to-parent transforms, this node's first
    mutable bool _aabbDirty = true;
    mutable uint64_t _aabbVersion = 0; // counts the times _aabb was made
    // The last culling: the frustum (Camera::getFrustumVersion) and box it was made with.
    struct Culling {
        uint64_t frustum = 0;
        uint64_t box = 0;
        bool visible = true;
    } _culling;
    unsigned int _lightMask = 0xFFFFFFFFu;
    bool _shaderUsingLight = false;
    bool _forceDepthWrite = false;
    bool _usingAutogeneratedGLProgram = true;
    AsyncLoadParam _asyncLoadParam;
};

} // namespace rook
