// Sections: creation and loading; the model's node tree; materials, textures and render
// switches; attach nodes; bounds, visiting and drawing; the model cache and asynchronous loading.
#include "rook/3d/Sprite3D.h"

#include <cstring>
#include <memory>
#include <new>

#include "rook/3d/AttachNode.h"
#include "rook/3d/BaseLight.h"
#include "rook/3d/Bundle3D.h"
#include "rook/3d/Bundle3DData.h"
#include "rook/3d/Mesh.h"
#include "rook/3d/MeshIndexData.h"
#include "rook/3d/MeshSkin.h"
#include "rook/3d/MeshVertexData.h"
#include "rook/3d/Skeleton3D.h"
#include "rook/3d/Sprite3DCache.h"
#include "rook/3d/Sprite3DMaterial.h"
#include "rook/foundation/AsyncTaskPool.h"
#include "rook/foundation/Director.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/Material.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TextureCache.h"
#include "rook/scene/Camera.h"
#include "rook/scene/Scene.h"

namespace rook {

// ---- creation and loading ----

Sprite3D::Sprite3D() = default;

Sprite3D::~Sprite3D()
{
    releaseModel();
    delete _asyncLoadParam.meshdatas;
    delete _asyncLoadParam.materialdatas;
    delete _asyncLoadParam.nodeDatas;
}

Sprite3D* Sprite3D::create()
{
    auto* sprite = new (std::nothrow) Sprite3D();
    if (sprite && sprite->init()) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

Sprite3D* Sprite3D::create(const std::string& modelPath)
{
    auto* sprite = new (std::nothrow) Sprite3D();
    if (sprite && sprite->initWithFile(modelPath)) {
        // initWithFile returns from its cache branch before it sets the content size, so the size
        // is taken here for both ways of loading.
        sprite->_contentSize = sprite->getBoundingBox().size;
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

Sprite3D* Sprite3D::create(const std::string& modelPath, const std::string& texturePath)
{
    Sprite3D* sprite = create(modelPath);
    if (sprite)
        sprite->setTexture(texturePath);
    return sprite;
}

bool Sprite3D::init() { return Node::init(); }

void Sprite3D::releaseModel()
{
    // The callbacks capture this sprite. A mesh that someone else has retained can outlive it, so
    // the callbacks go first; otherwise a later change of that mesh's visibility would write to a
    // dead sprite.
    for (Mesh* mesh : _meshes)
        mesh->setVisibleChangedCallback(nullptr);
    _meshes.clear();
    _meshVertexDatas.clear();
    RK_SAFE_RELEASE_NULL(_skeleton);
    removeAllAttachNode();
}

bool Sprite3D::initWithFile(const std::string& path)
{
    _aabbDirty = true;
    releaseModel();
    if (loadFromCache(path))
        return true;

    auto meshdatas = std::make_unique<BundleMeshDatas>();
    auto materialdatas = std::make_unique<BundleMaterialDatas>();
    auto nodedatas = std::make_unique<NodeDatas>();
    if (!loadFromFile(path, nodedatas.get(), meshdatas.get(), materialdatas.get()))
        return false;
    initFrom(*nodedatas, *meshdatas, *materialdatas);
    // Stored after initFrom, because the entry copies the vertex datas and program states of the
    // finished meshes. Ownership of the node and material records passes on here; the mesh records
    // are freed on return, initFrom having read them.
    storeInCache(path, nodedatas.release(), materialdatas.release());
    _contentSize = getBoundingBox().size;
    return true;
}

// Static and without any sprite state, since createAsync also runs it on a worker thread. The
// steps stop at the first failure and may leave the records partly filled, so the callers drop
// them when this returns false.
bool Sprite3D::loadFromFile(const std::string& path, NodeDatas* nodedatas, BundleMeshDatas* meshdatas,
                            BundleMaterialDatas* materialdatas)
{
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(path);
    const std::string ext = files->getFileExtension(path);
    if (ext == ".obj")
        return Bundle3D::loadObjModel(*meshdatas, *materialdatas, *nodedatas, fullPath);
    if (ext != ".r3b" && ext != ".r3t")
        return false;
    Bundle3D* bundle = Bundle3D::createBundle();
    if (!bundle)
        return false;
    const bool ok = bundle->load(fullPath) && bundle->loadMeshes(*meshdatas) && bundle->loadMaterials(*materialdatas)
                    && bundle->loadNodes(*nodedatas);
    Bundle3D::destroyBundle(bundle);
    return ok;
}

bool Sprite3D::initFrom(const NodeDatas& nodedatas, const BundleMeshDatas& meshdatas,
                        const BundleMaterialDatas& materialdatas)
{
    for (const BundleMeshData* record : meshdatas.meshes) {
        if (!record)
            continue;
        if (MeshVertexData* vertexData = MeshVertexData::create(*record))
            _meshVertexDatas.pushBack(vertexData);
    }
    // createMesh looks up sub-meshes in the vertex datas filled above, and genMaterial walks the
    // meshes made here, so the three steps can't change places. Materials start unlit; draw makes
    // lit ones once a light shines on the sprite.
    buildNodeTree(nodedatas, materialdatas);
    genMaterial(false);
    return true;
}

void Sprite3D::buildNodeTree(const NodeDatas& nodedatas, const BundleMaterialDatas& materialdatas)
{
    // The skeleton comes first: createMesh binds skins to it and getAttachNode looks up bones in
    // it. The pointer is overwritten, so an earlier skeleton must already have been given up
    // through releaseModel.
    _skeleton = Skeleton3D::create(nodedatas.skeleton);
    RK_SAFE_RETAIN(_skeleton);
    // With one root node, its models become meshes of this sprite. With two or more, the boneless
    // models of those nodes get child sprites and only the skinned ones become meshes here.
    const bool single = nodedatas.nodes.size() == 1;
    for (const NodeData* record : nodedatas.nodes) {
        if (record)
            createNode(record, this, materialdatas, single);
    }
    for (const NodeData* record : nodedatas.skeleton) {
        if (record)
            createAttachSprite3DNode(record, materialdatas);
    }
}

// ---- the model's node tree ----

MeshIndexData* Sprite3D::getMeshIndexData(const std::string& indexId) const
{
    for (MeshVertexData* vertexData : _meshVertexDatas) {
        if (MeshIndexData* indexData = vertexData->getMeshIndexDataById(indexId))
            return indexData;
    }
    return nullptr;
}

void Sprite3D::setTransformFrom(Node* node, const Mat4& transform)
{
    Vec3 scale;
    Quaternion rotation;
    Vec3 translation;
    transform.decompose(&scale, &rotation, &translation);
    node->setPosition3D(translation);
    node->setRotationQuat(rotation);
    node->setScaleX(scale.x);
    node->setScaleY(scale.y);
    node->setScaleZ(scale.z);
}

Mesh* Sprite3D::createMesh(const NodeData* nodedata, const ModelData* modeldata, const BundleMaterialDatas& materialdatas)
{
    // A part naming a sub-mesh the model lacks has nothing to draw or measure: no mesh.
    MeshIndexData* indexData = getMeshIndexData(modeldata->meshPartId);
    if (!indexData)
        return nullptr;
    Mesh* mesh = Mesh::create(nodedata->id, indexData, nullptr);
    if (!mesh)
        return nullptr;
    if (_skeleton && !modeldata->bones.empty()) {
        // Parts of one model skinned by the same bones with the same poses share one skin, so
        // that the palette is made once for all of them.
        MeshSkin* skin = nullptr;
        // The search sees the meshes already in _meshes, which works because createNode adds each
        // one before it makes the next. Three parts with the same bones and poses thus end up with
        // one skin: the first makes it, the other two find it.
        for (Mesh* other : _meshes) {
            MeshSkin* made = other->getSkin();
            if (made && made->matches(_skeleton, modeldata->bones, modeldata->inverseBindPoses)) {
                skin = made;
                break;
            }
        }
        mesh->setSkin(skin ? skin : MeshSkin::create(_skeleton, modeldata->bones, modeldata->inverseBindPoses));
    }

    // A part without a material id falls back to the first material of the model, and only to its
    // diffuse texture: the normal map, the wrap modes and the transparency switch below are
    // skipped.
    if (modeldata->materialId.empty() && !materialdatas.materials.empty()) {
        if (const BundleTextureData* diffuse = materialdatas.materials[0].findTexture(TextureUsage::DIFFUSE))
            mesh->setTexture(diffuse->filename);
        return mesh;
    }
    const BundleMaterialData* material = materialdatas.findMaterial(modeldata->materialId);
    if (!material)
        return mesh;
    if (const BundleTextureData* diffuse = material->findTexture(TextureUsage::DIFFUSE)) {
        mesh->setTexture(diffuse->filename);
        if (Texture2D* texture = mesh->getTexture())
            texture->setTexParameters({GL_LINEAR, GL_LINEAR, diffuse->wrapS, diffuse->wrapT});
        mesh->setTransparent(material->findTexture(TextureUsage::TRANSPARENCY) != nullptr);
    }
    if (const BundleTextureData* normal = material->findTexture(TextureUsage::NORMAL)) {
        Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(normal->filename);
        if (texture)
            texture->setTexParameters({GL_LINEAR, GL_LINEAR, normal->wrapS, normal->wrapT});
        mesh->setTexture(texture, TextureUsage::NORMAL, true);
    }
    return mesh;
}

// Walks the record tree depth first. A model becomes either a child sprite under root or a mesh of
// this sprite, and the records below then hang from the node that the last model gave.
void Sprite3D::createNode(const NodeData* nodedata, Node* root, const BundleMaterialDatas& materialdatas,
                          bool singleSprite)
{
    Node* node = nullptr;
    for (const ModelData* modeldata : nodedata->models) {
        if (!modeldata)
            continue;
        if (modeldata->bones.empty() && !singleSprite) {
            Sprite3D* child = createSprite3DNode(nodedata, modeldata, materialdatas);
            if (child && root)
                root->addChild(child);
            node = child;
        } else {
            if (singleSprite && root)
                root->setName(nodedata->id);
            if (Mesh* mesh = createMesh(nodedata, modeldata, materialdatas)) {
                _meshes.pushBack(mesh);
                mesh->setVisibleChangedCallback([this]() { _aabbDirty = true; });
            }
            setTransformFrom(this, nodedata->transform);
            node = this;
        }
    }
    // A record without models still gets a plain node, so that its transform goes on applying to
    // the records below it.
    if (nodedata->models.empty()) {
        node = Node::create();
        node->setName(nodedata->id);
        setTransformFrom(node, nodedata->transform);
        if (root)
            root->addChild(node);
    }
    const bool singleChild = nodedata->children.size() == 1;
    for (const NodeData* child : nodedata->children) {
        if (child)
            createNode(child, node, materialdatas, singleChild);
    }
}

// The mesh is made by this sprite, from its vertex datas and skeleton, and then handed to the new
// one. The result is autoreleased, so the caller has to add it to a parent to keep it.
Sprite3D* Sprite3D::createSprite3DNode(const NodeData* nodedata, const ModelData* modeldata,
                                       const BundleMaterialDatas& materialdatas)
{
    Mesh* mesh = createMesh(nodedata, modeldata, materialdatas);
    if (!mesh)
        return nullptr;
    auto* sprite = new (std::nothrow) Sprite3D();
    if (!sprite)
        return nullptr;
    sprite->setName(nodedata->id);
    setTransformFrom(sprite, nodedata->transform);
    // genMaterial picks materials by the sprite's own vertex data list, so without this entry the
    // child's mesh would find none and get no material.
    sprite->_meshVertexDatas.pushBack(mesh->getMeshIndexData()->getMeshVertexData());
    sprite->_meshes.pushBack(mesh);
    sprite->autorelease();
    sprite->genMaterial(false);
    return sprite;
}

// The attach node is asked for only inside the loop, so a bone without models gets none here.
// Several models on one bone share one attach node, and the attach nodes of nested bones are all
// direct children of this sprite, not of each other.
void Sprite3D::createAttachSprite3DNode(const NodeData* nodedata, const BundleMaterialDatas& materialdatas)
{
    for (const ModelData* modeldata : nodedata->models) {
        if (!modeldata)
            continue;
        if (AttachNode* attach = getAttachNode(nodedata->id)) {
            if (Sprite3D* child = createSprite3DNode(nodedata, modeldata, materialdatas))
                attach->addChild(child);
        }
    }
    for (const NodeData* child : nodedata->children) {
        if (child)
            createAttachSprite3DNode(child, materialdatas);
    }
}

Mesh* Sprite3D::getMesh() const { return _meshes.empty() ? nullptr : _meshes.at(0); }

Mesh* Sprite3D::getMeshByIndex(int index) const { return _meshes.at(index); }

Mesh* Sprite3D::getMeshByName(const std::string& name) const
{
    for (Mesh* mesh : _meshes) {
        if (mesh->getName() == name)
            return mesh;
    }
    return nullptr;
}

// ---- materials, textures and render switches ----

void Sprite3D::genMaterial(bool useLight)
{
    // Remembered so that draw can tell when the lighting has changed; it calls this again only if
    // its answer differs.
    _shaderUsingLight = useLight;
    std::unordered_map<const MeshVertexData*, Material*> materials;
    for (MeshVertexData* vertexData : _meshVertexDatas) {
        bool skinned = false;
        const auto type = Sprite3DMaterial::materialTypeForVertexData(vertexData, useLight, &skinned);
        materials[vertexData] = Sprite3DMaterial::createBuiltInMaterial(type, skinned);
    }
    // A mesh retains the material it takes, and that is how the reference count tells the first
    // from the later ones: with three meshes over one vertex data, the first sees 1 and takes the
    // original, the other two see 2 and take clones.
    for (Mesh* mesh : _meshes) {
        auto found = materials.find(mesh->getMeshIndexData()->getMeshVertexData());
        Material* material = found == materials.end() ? nullptr : found->second;
        if (!material)
            continue;
        // The old material's state block goes to the new one, so that cull settings made through
        // setCullFace survive a switch between lit and unlit.
        if (Material* old = mesh->getMaterial())
            material->setStateBlock(old->getStateBlock());
        // The first mesh of a vertex data takes the new material, the others clones of it.
        mesh->setMaterial(material->getReferenceCount() == 1 ? material : material->clone());
    }
}

void Sprite3D::setMaterial(Material* material) { setMaterial(material, -1); }

void Sprite3D::setMaterial(Material* material, int meshIndex)
{
    if (meshIndex == -1) {
        for (ptrdiff_t i = 0; i < _meshes.size(); ++i)
            _meshes.at(i)->setMaterial(i == 0 || !material ? material : material->clone());
    } else if (Mesh* mesh = _meshes.at(meshIndex)) {
        mesh->setMaterial(material);
    }
    // Stops draw from calling genMaterial when the lights change, which would replace the material
    // set here.
    _usingAutogeneratedGLProgram = false;
}

Material* Sprite3D::getMaterial(int meshIndex) const
{
    Mesh* mesh = _meshes.at(meshIndex);
    return mesh ? mesh->getMaterial() : nullptr;
}

void Sprite3D::setTexture(const std::string& texFile)
{
    setTexture(Director::getInstance()->getTextureCache()->addImage(texFile));
}

void Sprite3D::setTexture(Texture2D* texture)
{
    // Reaches only this sprite's own meshes; child sprites made by createNode keep their textures.
    // The same holds for the blend, cull and queue switches below.
    for (Mesh* mesh : _meshes)
        mesh->setTexture(texture);
}

void Sprite3D::setGLProgramState(GLProgramState* glProgramState)
{
    Node::setGLProgramState(glProgramState);
    for (Mesh* mesh : _meshes)
        mesh->setGLProgramState(glProgramState);
}

void Sprite3D::setGLProgram(GLProgram* glprogram) { setGLProgramState(GLProgramState::create(glprogram)); }

void Sprite3D::setBlendFunc(const BlendFunc& blendFunc)
{
    if (_blend.src == blendFunc.src && _blend.dst == blendFunc.dst)
        return;
    _blend = blendFunc;
    for (Mesh* mesh : _meshes)
        mesh->setBlendFunc(blendFunc);
}

void Sprite3D::setCullFace(GLenum cullFace)
{
    for (Mesh* mesh : _meshes) {
        if (Material* material = mesh->getMaterial())
            material->getStateBlock()->setCullFaceSide(cullFace);
    }
}

void Sprite3D::setCullFaceEnabled(bool enable)
{
    for (Mesh* mesh : _meshes) {
        if (Material* material = mesh->getMaterial())
            material->getStateBlock()->setCullFace(enable);
    }
}

void Sprite3D::setForce2DQueue(bool force2D)
{
    for (Mesh* mesh : _meshes)
        mesh->setForce2DQueue(force2D);
}

Action* Sprite3D::runAction(Action* action)
{
    _forceDepthWrite = true;
    return Node::runAction(action);
}

// ---- attach nodes ----

AttachNode* Sprite3D::getAttachNode(const std::string& boneName)
{
    auto found = _attachments.find(boneName);
    if (found != _attachments.end())
        return found->second;
    Bone3D* bone = _skeleton ? _skeleton->getBoneByName(boneName) : nullptr;
    if (!bone)
        return nullptr;
    AttachNode* attach = AttachNode::create(bone);
    // The child list holds the node and the map only points at it, so both entries must come and
    // go together. Take an attach node off with removeAttachNode; an ordinary removeChild would
    // leave the map pointing at a node that may be gone.
    addChild(attach);
    _attachments[boneName] = attach;
    return attach;
}

void Sprite3D::removeAttachNode(const std::string& boneName)
{
    auto found = _attachments.find(boneName);
    if (found == _attachments.end())
        return;
    removeChild(found->second, true);
    _attachments.erase(found);
}

void Sprite3D::removeAllAttachNode()
{
    for (auto& entry : _attachments)
        removeChild(entry.second, true);
    _attachments.clear();
}

// ---- bounds, visiting and drawing ----

// The node-to-world matrix is the product of the transforms up the chain of parents: while each
// of them is the same, so is it.
inline __attribute__((always_inline)) bool Sprite3D::worldTransformHolds() const
{
    size_t i = 0;
    // The chain runs from this node up to the root. A node added above makes the walk longer than
    // the stored chain and fails the size test in the loop; one taken away fails the last test:
    // with 3 stored matrices and 2 nodes left, 2 is not 3.
    for (const Node* node = this; node; node = node->getParent(), ++i) {
        if (i == _worldChain.size())
            return false;
        const Mat4& transform = node->getNodeToParentTransform();
        if (std::memcmp(transform.m, _worldChain[i].m, sizeof(transform.m)) != 0)
            return false;
    }
    return i == _worldChain.size();
}

const AABB& Sprite3D::getAABB() const
{
    if (!_aabbDirty && worldTransformHolds())
        return _aabb;
    const Mat4 world = getNodeToWorldTransform();
    _aabb.reset();
    ++_aabbVersion;
    // Leaves _aabbDirty set, so an empty sprite makes the box anew on each call and meshes that
    // arrive later are not missed.
    if (_meshes.empty())
        return _aabb;
    for (Mesh* mesh : _meshes) {
        if (mesh->isVisible())
            _aabb.merge(mesh->getAABB());
    }
    _aabb.transform(world);
    _worldChain.clear();
    for (const Node* node = this; node; node = node->getParent())
        _worldChain.push_back(node->getNodeToParentTransform());
    _aabbDirty = false;
    return _aabb;
}

Rect Sprite3D::getBoundingBox() const
{
    const AABB& box = getAABB();
    // The z extent is dropped and the rectangle is in world coordinates: a box from (-1, -2, 0) to
    // (3, 4, 5) gives a rectangle at (-1, -2), 4 wide and 6 high.
    return Rect(box._min.x, box._min.y, box._max.x - box._min.x, box._max.y - box._min.y);
}

void Sprite3D::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible)
        return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags) | FLAGS_RENDER_AS_3D;
    _director->pushModelView(_modelViewTransform);
    visitChildrenAndDraw(renderer, flags);
    _director->popModelView();
}

void Sprite3D::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    // Culled before the skeleton is updated, so that a sprite out of view computes no bones; the
    // answer holds while the box and the camera's volume are the same.
    const Camera* camera = Camera::getVisitingCamera();
    // A sprite with children skips the test, so its skeleton is updated even out of view and nodes
    // hung on its bones go on following.
    if (_children.empty() && camera) {
        // getAABB must run before the versions are compared, because it may remake the box and
        // raise _aabbVersion. A box once made has version 1 or more, so the initial 0 in _culling
        // never matches and the first test is always carried out.
        const AABB& box = getAABB();
        const uint64_t frustum = camera->getFrustumVersion();
        if (frustum != _culling.frustum || _aabbVersion != _culling.box)
            _culling = {frustum, _aabbVersion, camera->isVisibleInFrustum(&box)};
        if (!_culling.visible)
            return;
    }
    if (_skeleton)
        _skeleton->updateBoneMatrix();

    const Color3B& c = getDisplayedColor();
    const Vec4 color(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, getDisplayedOpacity() / 255.0f);

    Scene* scene = _director->getRunningScene();
    if (_usingAutogeneratedGLProgram) {
        if (scene) {
            bool usingLight = false;
            // One light that matches the mask is enough. Materials are remade only when the answer
            // flips, say when the last such light leaves the scene; the frames in between keep
            // them.
            for (const BaseLight* light : scene->getLights()) {
                if (light->shinesOn(_lightMask)) {
                    usingLight = true;
                    break;
                }
            }
            if (usingLight != _shaderUsingLight)
                genMaterial(usingLight);
        }
    }
    for (Mesh* mesh : _meshes)
        mesh->draw(renderer, _globalZOrder, transform, flags, _lightMask, color, _forceDepthWrite, scene);
}

// ---- the model cache and asynchronous loading ----

void Sprite3D::storeInCache(const std::string& path, NodeDatas* nodedatas, BundleMaterialDatas* materialdatas)
{
    // The entry takes both records at once, so that deleting it below also frees them, whatever
    // the reason for not keeping it. The caller must not use them afterwards.
    auto* entry = new Sprite3DCache::CachedModel();
    entry->nodeDatas = nodedatas;
    entry->materialDatas = materialdatas;
    entry->meshVertexDatas = _meshVertexDatas;
    bool complete = true;
    // Collected in mesh order, since loadFromCache hands them out by index.
    for (Mesh* mesh : _meshes) {
        GLProgramState* state = mesh->getGLProgramState();
        if (!state) {
            complete = false;
            break;
        }
        entry->glProgramStates.pushBack(state);
    }
    // A model whose meshes lack programs is not kept: a later sprite loads it again.
    if (!complete || !Sprite3DCache::getInstance()->addSprite3DData(path, entry))
        delete entry;
}

bool Sprite3D::loadFromCache(const std::string& path)
{
    Sprite3DCache::CachedModel* entry = Sprite3DCache::getInstance()->getSpriteData(path);
    if (!entry)
        return false;
    for (MeshVertexData* vertexData : entry->meshVertexDatas)
        _meshVertexDatas.pushBack(vertexData);
    // Child sprites made in here generate materials of their own; only this sprite's meshes still
    // need the program states given below.
    buildNodeTree(*entry->nodeDatas, *entry->materialDatas);
    // Program states of the sprite's own, cloned from the first sprite's.
    for (ptrdiff_t i = 0; i < _meshes.size() && i < entry->glProgramStates.size(); ++i)
        _meshes.at(i)->setGLProgramState(entry->glProgramStates.at(i)->clone());
    return true;
}

void Sprite3D::createAsync(const std::string& modelPath, const LoadCallback& callback, void* callbackParam)
{
    createAsync(modelPath, "", callback, callbackParam);
}

void Sprite3D::createAsync(const std::string& modelPath, const std::string& texturePath, const LoadCallback& callback,
                           void* callbackParam)
{
    auto* sprite = new (std::nothrow) Sprite3D();
    if (!sprite)
        return;
    // For a cached model the callback runs before createAsync returns. The sprite is autoreleased,
    // so a callback that wants to keep it must retain it or add it to a parent.
    if (sprite->loadFromCache(modelPath)) {
        sprite->autorelease();
        if (!texturePath.empty())
            sprite->setTexture(texturePath);
        if (callback)
            callback(sprite, callbackParam);
        return;
    }

    // The record lives inside the sprite, and the worker writes to it. The sprite is not
    // autoreleased here: its first reference keeps it and the record alive until afterAsyncLoad.
    AsyncLoadParam& param = sprite->_asyncLoadParam;
    param.afterLoadCallback = callback;
    param.texPath = texturePath;
    param.modelPath = modelPath;
    param.callbackParam = callbackParam;
    param.materialdatas = new BundleMaterialDatas();
    param.meshdatas = new BundleMeshDatas();
    param.nodeDatas = new NodeDatas();
    // The worker touches only the load record; the completion runs on the engine thread.
    AsyncTaskPool::getInstance()->enqueue(
        AsyncTaskPool::TaskType::TASK_IO, [sprite](void* p) { sprite->afterAsyncLoad(p); }, &param,
        [&param]() { param.result = loadFromFile(param.modelPath, param.nodeDatas, param.meshdatas, param.materialdatas); });
}

void Sprite3D::afterAsyncLoad(void* param)
{
    // Gives up the reference that createAsync kept. The pool releases it later, so the sprite is
    // still alive when the callback runs.
    autorelease();
    if (!param)
        return;
    AsyncLoadParam& load = *static_cast<AsyncLoadParam*>(param);
    if (load.result) {
        releaseModel();
        initFrom(*load.nodeDatas, *load.meshdatas, *load.materialdatas);
        // Two loads of one path can be under way together: both parse the file, the first to
        // finish stores its records, and the second finds the entry and deletes its own.
        if (!Sprite3DCache::getInstance()->getSpriteData(load.modelPath)) {
            storeInCache(load.modelPath, load.nodeDatas, load.materialdatas);
        } else {
            delete load.nodeDatas;
            delete load.materialdatas;
        }
        delete load.meshdatas;
        if (!load.texPath.empty())
            setTexture(load.texPath);
    } else {
        delete load.nodeDatas;
        delete load.materialdatas;
        delete load.meshdatas;
    }
    // By now the records are deleted or owned by the cache; the pointers are cleared so that the
    // destructor does not delete them again.
    load.nodeDatas = nullptr;
    load.materialdatas = nullptr;
    load.meshdatas = nullptr;
    if (load.afterLoadCallback)
        load.afterLoadCallback(this, load.callbackParam);
}

} // namespace rook
