/*
 * Turns a sub-mesh's geometry, material, textures and skin into one queued mesh command per draw.
 * The setters store and retain their objects, then refresh what depends on them: the bounding box
 * through calculateAABB, the command's material ID through bindMeshCommand. setMaterial is where
 * stored textures, blend and vertex attributes meet the passes, so index data has to be set before
 * it for the attributes to be bound. draw then fills the command and writes colour, palette and
 * light values through uniform pointers cached per pass.
 */
#include "rook/3d/Mesh.h"

#include <new>

#include "rook/3d/AmbientLight.h"
#include "rook/3d/Bone3D.h"
#include "rook/3d/DirectionLight.h"
#include "rook/3d/MeshIndexData.h"
#include "rook/3d/MeshSkin.h"
#include "rook/3d/MeshVertexData.h"
#include "rook/3d/PointLight.h"
#include "rook/3d/SpotLight.h"
#include "rook/foundation/Configuration.h"
#include "rook/foundation/Director.h"
#include "rook/platform-ios/Image.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/IndexBuffer.h"
#include "rook/renderer/Material.h"
#include "rook/renderer/Pass.h"
#include "rook/renderer/Renderer.h"
#include "rook/renderer/Technique.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TextureCache.h"
#include "rook/renderer/VertexAttribBinding.h"
#include "rook/renderer/VertexBuffer.h"
#include "rook/scene/Scene.h"

namespace rook {

namespace {

// Sampler uniform of a texture usage, empty for the usages the programs do not sample.
const char* samplerOf(TextureUsage usage) { return usage == TextureUsage::NORMAL ? "u_normalTex" : ""; }

// The passes of a material's current technique (none without a material or technique).
const std::vector<Pass*>& passesOf(const Material* material)
{
    // The function returns a reference, so the empty result needs an object that outlives the
    // call.
    static const std::vector<Pass*> none;
    Technique* technique = material ? material->getTechnique() : nullptr;
    return technique ? technique->getPasses() : none;
}

// The uniforms draw sets, indexed by Mesh::DrawnUniform.
const char* const kDrawnUniformNames[] = {
    "u_color",
    "u_matrixPalette",
    "u_DirLightSourceColor",
    "u_DirLightSourceDirection",
    "u_PointLightSourceColor",
    "u_PointLightSourcePosition",
    "u_PointLightSourceRangeInverse",
    "u_SpotLightSourceColor",
    "u_SpotLightSourcePosition",
    "u_SpotLightSourceDirection",
    "u_SpotLightSourceInnerAngleCos",
    "u_SpotLightSourceOuterAngleCos",
    "u_SpotLightSourceRangeInverse",
    "u_AmbientLightSourceColor",
};

// Intensity scales the 0 to 1 colour without clamping: (255, 128, 0) at intensity 2 gives about
// (2, 1.004, 0).
Vec3 scaledColor(const BaseLight* light)
{
    const Color3B& c = light->getDisplayedColor();
    const float intensity = light->getIntensity();
    return Vec3(c.r / 255.0f * intensity, c.g / 255.0f * intensity, c.b / 255.0f * intensity);
}

Vec3 normalized(Vec3 v)
{
    v.normalize();
    return v;
}

// Elements 12 to 14 of the column-major world matrix are the node's origin in world space.
Vec3 worldPosition(const Node* node)
{
    const Mat4 world = node->getNodeToWorldTransform();
    return Vec3(world.m[12], world.m[13], world.m[14]);
}

} // namespace

Mesh* Mesh::create(const std::string& name, MeshIndexData* indexData, MeshSkin* skin)
{
    auto* mesh = new (std::nothrow) Mesh();
    if (!mesh)
        return nullptr;
    mesh->bindMeshCommand();
    mesh->_name = name;
    mesh->setMeshIndexData(indexData);
    mesh->setSkin(skin);
    mesh->autorelease();
    return mesh;
}

Mesh::~Mesh()
{
    // No entry is null, because setTexture stores the dummy texture in place of a null one and
    // stores nothing when that is missing too.
    for (auto& entry : _textures)
        entry.second->release();
    RK_SAFE_RELEASE(_skin);
    RK_SAFE_RELEASE(_meshIndexData);
    RK_SAFE_RELEASE(_material);
}

// The texture cache keeps the one shared copy under the key, so the pixel is uploaded on the first
// request and again only if the cache has dropped it. Null when the image cannot be allocated or
// initialised.
Texture2D* Mesh::dummyTexture()
{
    static const std::string key = "/dummyTexture";
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (Texture2D* texture = cache->getTextureForKey(key))
        return texture;
    static const unsigned char pixel[4] = {0, 0, 0, 0};
    auto* image = new (std::nothrow) Image();
    if (!image)
        return nullptr;
    Texture2D* texture = image->initWithRawData(pixel, 4, 1, 1, 8, false) ? cache->addImage(image, key) : nullptr;
    image->release();
    return texture;
}

void Mesh::setTexture(const std::string& texPath)
{
    _texFile = texPath;
    setTexture(Director::getInstance()->getTextureCache()->addImage(texPath), TextureUsage::DIFFUSE, true);
}

void Mesh::setTexture(Texture2D* tex) { setTexture(tex, TextureUsage::DIFFUSE, true); }

void Mesh::setTexture(Texture2D* tex, TextureUsage usage, bool cacheFileName)
{
    if (!tex)
        tex = dummyTexture();
    // Even the dummy texture could not be made, so the mesh keeps the texture it has for this
    // usage.
    if (!tex)
        return;
    // Retain comes before release because the new texture may be the stored one: setMaterial
    // passes the mesh's own entries back through here, and releasing first could destroy a texture
    // whose last reference is the mesh's.
    tex->retain();
    auto found = _textures.find(usage);
    if (found != _textures.end()) {
        found->second->release();
        found->second = tex;
    } else {
        _textures[usage] = tex;
    }

    // Textures of usages other than NORMAL and DIFFUSE are only stored, for getTexture to return.
    // Without a material the loops below run over no passes, and setMaterial applies the stored
    // textures later.
    if (usage == TextureUsage::NORMAL) {
        for (Pass* pass : passesOf(_material)) {
            // A pass without a program state of its own has no sampler to set.
            if (GLProgramState* state = pass->getGLProgramState())
                state->setUniformTexture(samplerOf(usage), tex);
        }
    } else if (usage == TextureUsage::DIFFUSE) {
        for (Pass* pass : passesOf(_material))
            pass->setTexture(tex);
        // The command's material ID is computed from pass 0's texture, so it has to be renewed
        // after the passes receive a new one.
        bindMeshCommand();
        if (cacheFileName)
            _texFile = tex->getPath();
    }
}

Texture2D* Mesh::getTexture() const { return getTexture(TextureUsage::DIFFUSE); }

Texture2D* Mesh::getTexture(TextureUsage usage) const
{
    auto found = _textures.find(usage);
    return found == _textures.end() ? nullptr : found->second;
}

void Mesh::setVisible(bool visible)
{
    if (_visible == visible)
        return;
    // The new value is stored before the callback runs, so a callback that asks isVisible sees the
    // change.
    _visible = visible;
    if (_visibleChanged)
        _visibleChanged();
}

void Mesh::setSkin(MeshSkin* skin)
{
    if (_skin == skin)
        return;
    RK_SAFE_RETAIN(skin);
    RK_SAFE_RELEASE(_skin);
    _skin = skin;
    // The box depends on the skin's root bone, so a new skin, or none, needs it computed afresh
    // from the index data.
    calculateAABB();
}

void Mesh::setMeshIndexData(MeshIndexData* indexdata)
{
    if (_meshIndexData == indexdata)
        return;
    RK_SAFE_RETAIN(indexdata);
    RK_SAFE_RELEASE(_meshIndexData);
    _meshIndexData = indexdata;
    calculateAABB();
    // The material ID includes the vertex and index buffer names, which have just changed.
    bindMeshCommand();
}

void Mesh::setGLProgramState(GLProgramState* glProgramState)
{
    Material* material = Material::createWithGLStateProgram(glProgramState);
    if (!material)
        return;
    // The new material takes over the old state block, so settings such as depth and culling
    // survive a change of program.
    if (_material)
        material->setStateBlock(_material->getStateBlock());
    setMaterial(material);
}

GLProgramState* Mesh::getGLProgramState() const
{
    const auto& passes = passesOf(_material);
    return passes.empty() ? nullptr : passes[0]->getGLProgramState();
}

void Mesh::setMaterial(Material* material)
{
    // Setting the same material again skips the reference swap but still rebinds attributes,
    // textures and blend below.
    if (_material != material) {
        RK_SAFE_RETAIN(material);
        RK_SAFE_RELEASE(_material);
        _material = material;
    }
    if (_material) {
        // All techniques are bound, not just the current one, so switching technique later finds
        // its passes ready. Each pass gets its own binding because the binding joins the index
        // data's vertex layout to that pass's program state.
        for (Technique* technique : _material->getTechniques()) {
            for (Pass* pass : technique->getPasses()) {
                if (_meshIndexData)
                    pass->setVertexAttribBinding(VertexAttribBinding::create(_meshIndexData, pass->getGLProgramState()));
            }
        }
    }
    // Textures set before the material are applied to it (a copy: the calls replace entries).
    const auto textures = _textures;
    for (const auto& entry : textures)
        setTexture(entry.second, entry.first, true);
    // The flag starts out true, so a mesh whose blend function was never set still gives its
    // default one to the material.
    if (_blendDirty)
        setBlendFunc(_blend);
    bindMeshCommand();
}

void Mesh::setBlendFunc(const BlendFunc& blendFunc)
{
    if (_blend.src != blendFunc.src || _blend.dst != blendFunc.dst) {
        _blendDirty = true;
        _blend = blendFunc;
    }
    // Without a material the function is only remembered in _blend, and setMaterial applies it.
    // With one it is written even when unchanged, because a newly set material may hold another.
    if (_material) {
        _material->getStateBlock()->setBlendFunc(blendFunc);
        bindMeshCommand();
    }
}

ptrdiff_t Mesh::getMeshVertexAttribCount() const
{
    const MeshVertexData* vertexData = _meshIndexData ? _meshIndexData->getMeshVertexData() : nullptr;
    return vertexData ? vertexData->getMeshVertexAttribCount() : 0;
}

const MeshVertexAttrib& Mesh::getMeshVertexAttribute(int idx) const
{
    // Neither pointer is checked: the mesh must have index data that has vertex data, which a
    // count above 0 from getMeshVertexAttribCount confirms.
    return _meshIndexData->getMeshVertexData()->getMeshVertexAttrib(idx);
}

int Mesh::getVertexSizeInBytes() const
{
    VertexBuffer* buffer = _meshIndexData ? _meshIndexData->getVertexBuffer() : nullptr;
    return buffer ? buffer->getSizePerVertex() : 0;
}

void Mesh::calculateAABB()
{
    if (!_meshIndexData)
        return;
    // Starting again from the index data's own box keeps the bone transform below from piling up
    // over repeated calls. In this file only setSkin and setMeshIndexData call this method, so
    // after the bones move the box stays as it was until someone calls it again.
    _aabb = _meshIndexData->getAABB();
    if (!_skin || _skin->getBoneCount() == 0)
        return;
    // The top of the skin's bones: follow parents while they are skin bones too.
    Bone3D* root = _skin->getBoneByIndex(0);
    // With bone 0 a hand whose parents are a forearm and an arm in the skin, and then a hip
    // outside it, the walk stops at the arm.
    while (root && root->getParentBone() && _skin->getBoneIndex(root->getParentBone()) >= 0)
        root = root->getParentBone();
    if (root) {
        Mat4 transform;
        // The inverse bind pose takes the box from mesh space into the root bone's space, and the
        // bone's world matrix places it in the current pose. While the bone stands in its bind
        // pose the two cancel and the box is unchanged.
        Mat4::multiply(root->getWorldMat(), _skin->getInvBindPose(root), &transform);
        _aabb.transform(transform);
    }
}

// Has to run after any change to the material, pass 0's texture or the buffers, and does nothing
// until both material and index data are set. It also switches culling and depth testing on in the
// material's state block, so a caller wanting either off must set that after the last call that
// leads here.
void Mesh::bindMeshCommand()
{
    if (!_material || !_meshIndexData)
        return;
    const auto& passes = passesOf(_material);
    if (passes.empty())
        return;
    Pass* pass = passes[0];
    Texture2D* texture = pass->getTexture();
    VertexBuffer* vertices = _meshIndexData->getVertexBuffer();
    IndexBuffer* indices = _meshIndexData->getIndexBuffer();
    _meshCommand.computeMaterialID(texture ? texture->getName() : 0, pass->getGLProgramState(),
                                   vertices ? vertices->getVBO() : 0, indices ? indices->getVBO() : 0,
                                   BlendFunc::ALPHA_PREMULTIPLIED);
    _material->getStateBlock()->setCullFace(true);
    _material->getStateBlock()->setDepthTest(true);
}

void Mesh::draw(Renderer* renderer, float globalZOrder, const Mat4& transform, uint32_t flags, uint32_t lightMask,
                const Vec4& color, bool forceDepthWrite)
{
    draw(renderer, globalZOrder, transform, flags, lightMask, color, forceDepthWrite,
         Director::getInstance()->getRunningScene());
}

void Mesh::draw(Renderer* renderer, float globalZOrder, const Mat4& transform, uint32_t flags, uint32_t lightMask,
                const Vec4& color, bool forceDepthWrite, Scene* scene)
{
    if (!_visible || !_material || !_meshIndexData)
        return;
    VertexBuffer* vertices = _meshIndexData->getVertexBuffer();
    IndexBuffer* indices = _meshIndexData->getIndexBuffer();
    // Geometry without a vertex or an index buffer is never drawn.
    if (!vertices || !indices)
        return;

    // An alpha below 1 in the draw colour makes an otherwise opaque mesh transparent for this draw
    // only; _isTransparent is not changed.
    const bool transparent = _isTransparent || color.w < 1.0f;
    constexpr uint32_t kRender3D = 8;
    // A transparent mesh is queued at global order 0 whatever the caller passed: colour alpha 0.5
    // with globalZOrder 3 gives 0, while the same mesh at alpha 1 keeps 3.
    _meshCommand.init(transparent ? 0.0f : globalZOrder, _material, vertices->getVBO(), indices->getVBO(),
                      _meshIndexData->getPrimitiveType(),
                      indices->getType() == IndexBuffer::IndexType::INDEX_TYPE_UINT_32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                      indices->getIndexNumber(), transform,
                      transparent ? (flags | kRender3D) : flags);
    RenderState::StateBlock* state = _material->getStateBlock();
    // Transparent surfaces normally write no depth, so that they do not hide things behind them
    // that are drawn later; forceDepthWrite overrides this.
    state->setDepthWrite(!transparent || forceDepthWrite);
    _meshCommand.setTransparent(transparent);
    _meshCommand.setSkipBatching(transparent);
    _meshCommand.set3D(!_force2DQueue);
    // A mesh forced into the 2D queue blends even when it is opaque.
    state->setBlend(transparent || _force2DQueue);

    const bool lit = scene && !scene->getLights().empty();
    const Vec4* palette = _skin ? _skin->getMatrixPalette() : nullptr;
    if (Technique* technique = _material->getTechnique()) {
        const std::vector<Pass*>& passes = technique->getPasses();
        for (size_t i = 0; i < passes.size(); ++i) {
            Pass* pass = passes[i];
            // The reference points into _passUniforms, which a look-up for a later pass may
            // resize, so it must not be kept beyond this iteration.
            const PassUniforms& uniforms = uniformsOf(i, pass->getGLProgramState());
            // The plain colour goes in before the lights, because setLightUniforms may overwrite
            // it with an ambient-tinted one.
            if (UniformValue* value = uniforms.values[U_COLOR])
                value->setVec4(color);
            if (palette) {
                if (UniformValue* value = uniforms.values[U_PALETTE])
                    value->setVec4v(_skin->getMatrixPaletteSize(), palette);
            }
            if (lit)
                setLightUniforms(pass, uniforms, scene, color, lightMask);
        }
    }
    // The renderer receives a pointer to the member command, so the mesh must stay alive until the
    // command has been rendered, and another draw before then would rewrite the same command.
    renderer->addCommand(&_meshCommand);
}

// A cached entry counts only while both the state and its uniform layout match. If another
// technique puts a different state at the same index, or the state's layout changes, the pointers
// are looked up again. A null state never matches and yields an entry of null pointers.
inline const Mesh::PassUniforms& Mesh::uniformsOf(size_t passIndex, GLProgramState* state)
{
    if (passIndex < _passUniforms.size()) {
        const PassUniforms& uniforms = _passUniforms[passIndex];
        if (uniforms.state == state && state && uniforms.layout == state->getUniformLayout())
            return uniforms;
    }
    return lookUpUniforms(passIndex, state);
}

const Mesh::PassUniforms& Mesh::lookUpUniforms(size_t passIndex, GLProgramState* state)
{
    // The assertion compares only the counts; the order of the names must be kept equal to that of
    // DrawnUniform by hand.
    static_assert(sizeof(kDrawnUniformNames) / sizeof(kDrawnUniformNames[0]) == U_DRAWN_COUNT,
                  "a name for every drawn uniform");
    if (passIndex >= _passUniforms.size())
        _passUniforms.resize(passIndex + 1);
    PassUniforms& uniforms = _passUniforms[passIndex];
    // Clearing the entry first drops the pointers that belonged to the previous state.
    uniforms = PassUniforms();
    uniforms.state = state;
    // A pass without a program state of its own takes no values from the mesh.
    if (!state)
        return uniforms;
    for (int u = 0; u < U_DRAWN_COUNT; ++u)
        uniforms.values[u] = state->getUniformValue(kDrawnUniformNames[u]);
    // Read after the look-ups, which may have brought the state up to date.
    uniforms.layout = state->getUniformLayout();
    return uniforms;
}

void Mesh::setLightUniforms(Pass* pass, const PassUniforms& uniforms, Scene* scene, const Vec4& color,
                            uint32_t lightMask)
{
    const auto& lights = scene->getLights();
    VertexAttribBinding* binding = pass->getVertexAttributeBinding();
    // Normals in the pass's vertex attributes decide between the two paths: with them the full
    // light arrays are sent, without them only the ambient tint.
    const bool hasNormals = binding && (binding->getVertexAttribsFlags() & (1u << GLProgram::VERTEX_ATTRIB_NORMAL));

    if (!hasNormals) {
        // Unlit programs take the ambient lights as a tint of the colour.
        Vec3 ambient;
        bool used = false;
        for (const BaseLight* light : lights) {
            if (light->getLightType() != LightType::AMBIENT || !light->shinesOn(lightMask))
                continue;
            const Color3B& c = light->getDisplayedColor();
            const float intensity = light->getIntensity();
            ambient += Vec3(c.r * intensity, c.g * intensity, c.b * intensity);
            used = true;
        }
        // With no matching ambient light the colour from draw stands; multiplying by the zero sum
        // would turn the mesh black. One white light at intensity 0.5 sums to 127.5 per channel,
        // or 0.5 after scaling, so colour (1, 1, 1, 0.8) becomes (0.5, 0.5, 0.5, 0.8) with its
        // alpha kept.
        if (used) {
            ambient = ambient * (1.0f / 255.0f);
            if (UniformValue* value = uniforms.values[U_COLOR])
                value->setVec4(Vec4(color.x * ambient.x, color.y * ambient.y, color.z * ambient.z, color.w));
        }
        return;
    }

    const Configuration* conf = Configuration::getInstance();
    // A negative maximum cast to size_t would become a huge array size, hence the clamp to 0.
    const size_t maxDir = static_cast<size_t>(std::max(0, conf->getMaxDirLightInShader()));
    const size_t maxPoint = static_cast<size_t>(std::max(0, conf->getMaxPointLightInShader()));
    const size_t maxSpot = static_cast<size_t>(std::max(0, conf->getMaxSpotLightInShader()));
    // The values live in members because the uniforms point at them after this call returns. Each
    // array is refilled to the shader's full maximum, so slots without a light hold black and
    // nothing remains from an earlier draw.
    _dirLightUniformColorValues.assign(maxDir, Vec3());
    _dirLightUniformDirValues.assign(maxDir, Vec3());
    _pointLightUniformColorValues.assign(maxPoint, Vec3());
    _pointLightUniformPositionValues.assign(maxPoint, Vec3());
    _pointLightUniformRangeInverseValues.assign(maxPoint, 0.0f);
    _spotLightUniformColorValues.assign(maxSpot, Vec3());
    _spotLightUniformPositionValues.assign(maxSpot, Vec3());
    _spotLightUniformDirValues.assign(maxSpot, Vec3());
    _spotLightUniformInnerAngleCosValues.assign(maxSpot, 1.0f);
    _spotLightUniformOuterAngleCosValues.assign(maxSpot, 0.0f);
    _spotLightUniformRangeInverseValues.assign(maxSpot, 0.0f);

    size_t d = 0, p = 0, s = 0;
    Vec3 ambient;
    for (const BaseLight* light : lights) {
        if (!light->shinesOn(lightMask))
            continue;
        switch (light->getLightType()) {
        case LightType::DIRECTIONAL:
            // Lights beyond the maximum are skipped in scene order: with maxDir 1 and two matching
            // lights, only the first in the list shines. Lights rejected by the mask use up no
            // slot.
            if (d < maxDir) {
                _dirLightUniformColorValues[d] = scaledColor(light);
                _dirLightUniformDirValues[d] = normalized(static_cast<const DirectionLight*>(light)->getDirectionInWorld());
                ++d;
            }
            break;
        case LightType::POINT:
            if (p < maxPoint) {
                const auto* point = static_cast<const PointLight*>(light);
                _pointLightUniformColorValues[p] = scaledColor(light);
                _pointLightUniformPositionValues[p] = worldPosition(light);
                // The inverse spares the shader a division: a range of 20 is sent as 0.05.
                _pointLightUniformRangeInverseValues[p] = 1.0f / point->getRange();
                ++p;
            }
            break;
        case LightType::SPOT:
            if (s < maxSpot) {
                const auto* spot = static_cast<const SpotLight*>(light);
                _spotLightUniformColorValues[s] = scaledColor(light);
                _spotLightUniformPositionValues[s] = worldPosition(light);
                _spotLightUniformDirValues[s] = normalized(spot->getDirectionInWorld());
                _spotLightUniformInnerAngleCosValues[s] = spot->getCosInnerAngle();
                _spotLightUniformOuterAngleCosValues[s] = spot->getCosOuterAngle();
                _spotLightUniformRangeInverseValues[s] = 1.0f / spot->getRange();
                ++s;
            }
            break;
        case LightType::AMBIENT:
            // Ambient lights share one uniform, so they are summed without a limit on their
            // number, and the sum may exceed 1.
            ambient += scaledColor(light);
            break;
        }
    }

    // Both helpers skip a uniform that the pass's program lacks, whose cached pointer is null.
    const auto setVec3v = [&uniforms](DrawnUniform u, size_t n, const std::vector<Vec3>& values) {
        if (UniformValue* value = uniforms.values[u])
            value->setVec3v(static_cast<ssize_t>(n), values.data());
    };
    const auto setFloatv = [&uniforms](DrawnUniform u, size_t n, const std::vector<float>& values) {
        if (UniformValue* value = uniforms.values[u])
            value->setFloatv(static_cast<ssize_t>(n), values.data());
    };
    // The whole array is sent, not just the d slots filled, so that the black ones replace old
    // lights. A maximum of 0 leaves nothing to send.
    if (maxDir > 0) {
        setVec3v(U_DIR_COLOR, maxDir, _dirLightUniformColorValues);
        setVec3v(U_DIR_DIRECTION, maxDir, _dirLightUniformDirValues);
    }
    if (maxPoint > 0) {
        setVec3v(U_POINT_COLOR, maxPoint, _pointLightUniformColorValues);
        setVec3v(U_POINT_POSITION, maxPoint, _pointLightUniformPositionValues);
        setFloatv(U_POINT_RANGE_INVERSE, maxPoint, _pointLightUniformRangeInverseValues);
    }
    if (maxSpot > 0) {
        setVec3v(U_SPOT_COLOR, maxSpot, _spotLightUniformColorValues);
        setVec3v(U_SPOT_POSITION, maxSpot, _spotLightUniformPositionValues);
        setVec3v(U_SPOT_DIRECTION, maxSpot, _spotLightUniformDirValues);
        setFloatv(U_SPOT_INNER_COS, maxSpot, _spotLightUniformInnerAngleCosValues);
        setFloatv(U_SPOT_OUTER_COS, maxSpot, _spotLightUniformOuterAngleCosValues);
        setFloatv(U_SPOT_RANGE_INVERSE, maxSpot, _spotLightUniformRangeInverseValues);
    }
    // Sent even when no ambient light matched, so that zero replaces the value of an earlier draw.
    if (UniformValue* value = uniforms.values[U_AMBIENT_COLOR])
        value->setVec3(ambient);
}

} // namespace rook
