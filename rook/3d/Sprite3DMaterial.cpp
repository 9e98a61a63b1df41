/*
 * Supplies the materials of 3D sprites by three routes: clones of prototypes built from a table of
 * shader programs, clones of materials read from files, and new materials wrapped around a given
 * program state. materialTypeForVertexData picks the kind and skinning flag that
 * createBuiltInMaterial then turns into a prototype slot. Two global tables hold one reference to
 * each prototype and each file material until releaseBuiltInMaterial or releaseCachedMaterial
 * drops it. The tables have no lock, so calls have to come from one thread.
 */
#include "rook/3d/Sprite3DMaterial.h"

#include <new>

#include "rook/3d/MeshVertexData.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramCache.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/Technique.h"

namespace rook {

namespace {

using Type = Sprite3DMaterial::MaterialType;

// The prototype slots: one per kind and skinning variant that has a program.
enum Slot { UNLIT, UNLIT_SKIN, UNLIT_NO_TEXTURE, DIFFUSE, DIFFUSE_SKIN, DIFFUSE_NO_TEXTURE, BUMPED, BUMPED_SKIN, SLOTS };

Sprite3DMaterial* g_prototypes[SLOTS] = {};
std::unordered_map<std::string, Sprite3DMaterial*> g_fileMaterials;

// The skinning flag is ignored for the no-texture kinds, which have one slot each. -1 marks a kind
// without a prototype and has to be tested before the result indexes g_prototypes.
int slotOf(Type type, bool skinned)
{
    switch (type) {
    case Type::UNLIT:
        return skinned ? UNLIT_SKIN : UNLIT;
    case Type::UNLIT_NO_TEXTURE:
        return UNLIT_NO_TEXTURE;
    case Type::DIFFUSE:
        return skinned ? DIFFUSE_SKIN : DIFFUSE;
    case Type::DIFFUSE_NO_TEXTURE:
        return DIFFUSE_NO_TEXTURE;
    case Type::BUMPED_DIFFUSE:
        return skinned ? BUMPED_SKIN : BUMPED;
    default:
        return -1;
    }
}

} // namespace

namespace {

struct PrototypeRow {
    Slot slot;
    Type type;
    const char* program;
};

const PrototypeRow kPrototypeRows[] = {
    {UNLIT_SKIN, Type::UNLIT, "Shader3DSkinPositionTexture"},
    {DIFFUSE_SKIN, Type::DIFFUSE, "Shader3DSkinPositionNormalTexture"},
    {DIFFUSE, Type::DIFFUSE, "Shader3DPositionNormalTexture"},
    {UNLIT, Type::UNLIT, "Shader3DPositionTexture"},
    {UNLIT_NO_TEXTURE, Type::UNLIT_NO_TEXTURE, "Shader3DPosition"},
    {DIFFUSE_NO_TEXTURE, Type::DIFFUSE_NO_TEXTURE, "Shader3DPositionNormal"},
    {BUMPED, Type::BUMPED_DIFFUSE, "Shader3DPositionBumpedNormalTexture"},
    {BUMPED_SKIN, Type::BUMPED_DIFFUSE, "Shader3DSkinPositionBumpedNormalTexture"},
};

} // namespace

// A prototype whose program is missing is not kept: a material without a technique draws
// nothing, and keeping it would hand out empty clones even once the program is there.
bool Sprite3DMaterial::makePrototype(int slot)
{
    for (const PrototypeRow& row : kPrototypeRows) {
        if (row.slot != slot)
            continue;
        GLProgram* program = GLProgramCache::getInstance()->getGLProgram(row.program);
        GLProgramState* state = program ? GLProgramState::create(program) : nullptr;
        auto* material = state ? new (std::nothrow) Sprite3DMaterial() : nullptr;
        if (!material)
            return false;
        if (!material->initWithGLProgramState(state)) {
            material->release();
            return false;
        }
        material->_type = row.type;
        // The slot must be empty here, because the pointer is overwritten without a release. Both
        // callers see to that: one clears all slots first, the other tests the slot for null.
        g_prototypes[slot] = material;
        return true;
    }
    return false;
}

void Sprite3DMaterial::createBuiltInMaterial()
{
    // Clones handed out earlier are objects of their own, so they outlive the prototypes dropped
    // here.
    releaseBuiltInMaterial();
    for (const PrototypeRow& row : kPrototypeRows)
        makePrototype(row.slot);
}

void Sprite3DMaterial::releaseBuiltInMaterial()
{
    for (auto*& prototype : g_prototypes) {
        if (prototype)
            prototype->release();
        prototype = nullptr;
    }
}

Sprite3DMaterial* Sprite3DMaterial::createBuiltInMaterial(MaterialType type, bool skinned)
{
    const int slot = slotOf(type, skinned);
    if (slot < 0)
        return nullptr;
    // The DIFFUSE slot stands for the whole set: when it is empty, all prototypes are made again.
    // The next test then retries just the wanted slot, for a program that was added after the set
    // was made.
    if (!g_prototypes[DIFFUSE])
        createBuiltInMaterial();
    if (!g_prototypes[slot] && !makePrototype(slot))
        return nullptr;
    return static_cast<Sprite3DMaterial*>(g_prototypes[slot]->clone());
}

// Only a material that was read is cached: a file that cannot be read (or holds nothing) gives
// null and is read again by the next call.
Sprite3DMaterial* Sprite3DMaterial::createWithFilename(const std::string& path)
{
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    if (fullPath.empty())
        return nullptr;
    // The key is the resolved path, so two spellings that lead to the same file share one entry
    // and one read.
    auto cached = g_fileMaterials.find(fullPath);
    if (cached != g_fileMaterials.end())
        return static_cast<Sprite3DMaterial*>(cached->second->clone());
    auto* material = new (std::nothrow) Sprite3DMaterial();
    if (!material)
        return nullptr;
    if (!material->initWithFile(path)) {
        material->release();
        return nullptr;
    }
    material->_type = MaterialType::CUSTOM;
    // The table keeps the reference that came from new, and the caller gets an autoreleased clone.
    // Changes to the clone's techniques therefore do not reach later callers.
    g_fileMaterials[fullPath] = material;
    return static_cast<Sprite3DMaterial*>(material->clone());
}

Sprite3DMaterial* Sprite3DMaterial::createWithGLStateProgram(GLProgramState* programState)
{
    auto* material = new (std::nothrow) Sprite3DMaterial();
    if (!material)
        return nullptr;
    if (!programState || !material->initWithGLProgramState(programState)) {
        material->release();
        return nullptr;
    }
    material->_type = MaterialType::CUSTOM;
    material->autorelease();
    return material;
}

void Sprite3DMaterial::releaseCachedMaterial()
{
    for (auto& entry : g_fileMaterials)
        entry.second->release();
    g_fileMaterials.clear();
}

Sprite3DMaterial::MaterialType Sprite3DMaterial::materialTypeForVertexData(const MeshVertexData* vertexData,
                                                                           bool usesLight, bool* skinned)
{
    const bool textured = vertexData->hasVertexAttrib(GLProgram::VERTEX_ATTRIB_TEX_COORD);
    // Normals count only when the caller wants light: a layout with texture coordinates, normals,
    // tangents and binormals gives BUMPED_DIFFUSE with usesLight true, but UNLIT with it false.
    const bool lit = usesLight && vertexData->hasVertexAttrib(GLProgram::VERTEX_ATTRIB_NORMAL);
    const bool bumped = vertexData->hasVertexAttrib(GLProgram::VERTEX_ATTRIB_TANGENT)
                        && vertexData->hasVertexAttrib(GLProgram::VERTEX_ATTRIB_BINORMAL);
    // The flag needs both blend indices and blend weights, and is reported even for the no-texture
    // kinds, where slotOf ignores it.
    if (skinned)
        *skinned = vertexData->hasVertexAttrib(GLProgram::VERTEX_ATTRIB_BLEND_INDEX)
                   && vertexData->hasVertexAttrib(GLProgram::VERTEX_ATTRIB_BLEND_WEIGHT);
    if (!textured)
        return lit ? MaterialType::DIFFUSE_NO_TEXTURE : MaterialType::UNLIT_NO_TEXTURE;
    if (!lit)
        return MaterialType::UNLIT;
    return bumped ? MaterialType::BUMPED_DIFFUSE : MaterialType::DIFFUSE;
}

Material* Sprite3DMaterial::clone() const
{
    auto* material = new (std::nothrow) Sprite3DMaterial();
    if (!material)
        return nullptr;
    RenderState::copyInto(material);
    for (Technique* technique : _techniques) {
        Technique* copy = technique->clone();
        if (!copy)
            continue;
        copy->setParent(material);
        material->addTechnique(copy);
    }
    // The current technique is looked up by name among the copies, since taking over the pointer
    // would tie the clone to a technique of its source.
    if (_currentTechnique)
        material->_currentTechnique = material->getTechniqueByName(_currentTechnique->getName());
    material->_type = _type;
    material->autorelease();
    return material;
}

} // namespace rook
