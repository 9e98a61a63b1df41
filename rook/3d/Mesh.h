// One drawable piece of a 3D model: the geometry of one sub-mesh, the material it is drawn with,
// its textures by usage, an optional skin, and the one mesh command it queues every frame. The
// mesh fills the uniforms every built-in 3D program shares: the colour "u_color", the skinning
// palette "u_matrixPalette" and the light uniforms from the running scene's lights.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "rook/3d/AABB.h"
#include "rook/3d/Bundle3DData.h"
#include "rook/foundation/Ref.h"
#include "rook/foundation/Types.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/foundation/math/Vec4.h"
#include "rook/renderer/MeshCommand.h"

namespace rook {

class GLProgramState;
class Material;
class UniformValue;
class MeshIndexData;
class MeshSkin;
class Pass;
class Renderer;
class Scene;
class Texture2D;

class Mesh : public Ref {
public:
    // The mesh drawing the index data (which may be null: such a mesh is never drawn), with the
    // skin when given.
    static Mesh* create(const std::string& name, MeshIndexData* indexData, MeshSkin* skin = nullptr);

    // The diffuse texture by path (the texture cache's texture, the shared transparent dummy
    // texture when it can't be loaded).
    void setTexture(const std::string& texPath);
    void setTexture(Texture2D* tex);
    // The texture for a usage; a null texture stands for the dummy texture. cacheFileName makes
    // a diffuse texture's path the mesh's texture file name.
    void setTexture(Texture2D* tex, TextureUsage usage, bool cacheFileName = true);
    // The diffuse texture, null when none was set.
    Texture2D* getTexture() const;
    Texture2D* getTexture(TextureUsage usage) const;

    void setVisible(bool visible);
    bool isVisible() const { return _visible; }

    void setSkin(MeshSkin* skin);
    MeshSkin* getSkin() const { return _skin; }
    void setMeshIndexData(MeshIndexData* indexdata);
    MeshIndexData* getMeshIndexData() const { return _meshIndexData; }

    // A new material around the state (keeping the current material's state block).
    void setGLProgramState(GLProgramState* glProgramState);
    // Pass 0 of the current technique's program state; null without a material.
    GLProgramState* getGLProgramState() const;
    // Binds the index data's attributes for every pass, applies the textures and blend set so far.
    void setMaterial(Material* material);
    Material* getMaterial() const { return _material; }

    void setBlendFunc(const BlendFunc& blendFunc);
    const BlendFunc& getBlendFunc() const { return _blend; }

    // Without index data a mesh has no attributes and vertices of no size.
    ptrdiff_t getMeshVertexAttribCount() const;
    // idx < getMeshVertexAttribCount().
    const MeshVertexAttrib& getMeshVertexAttribute(int idx) const;
    int getVertexSizeInBytes() const;

    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    // The index data's box, moved by the skin's root bone for a skinned mesh.
    void calculateAABB();
    const AABB& getAABB() const { return _aabb; }
    const std::string& getTextureFileName() const { return _texFile; }
    void setForce2DQueue(bool force2D) { _force2DQueue = force2D; }
    void setTransparent(bool transparent) { _isTransparent = transparent; }
    bool isTransparent() const { return _isTransparent; }
    // Called when the visibility changes.
    void setVisibleChangedCallback(std::function<void()> callback) { _visibleChanged = std::move(callback); }

    // Queues the mesh command (nothing when invisible or without geometry).
    void draw(Renderer* renderer, float globalZOrder, const Mat4& transform, uint32_t flags, uint32_t lightMask,
              const Vec4& color, bool forceDepthWrite);
    // The same with the running scene given (null for none), as a sprite drawing its meshes finds
    // it once for all of them.
    void draw(Renderer* renderer, float globalZOrder, const Mat4& transform, uint32_t flags, uint32_t lightMask,
              const Vec4& color, bool forceDepthWrite, Scene* runningScene);

    const MeshCommand& getMeshCommand() const { return _meshCommand; }

    Mesh() = default;

protected:
    ~Mesh() override;

    // The uniforms draw sets, in the order of the names in Mesh.cpp.
    enum DrawnUniform {
        U_COLOR,
        U_PALETTE,
        U_DIR_COLOR,
        U_DIR_DIRECTION,
        U_POINT_COLOR,
        U_POINT_POSITION,
        U_POINT_RANGE_INVERSE,
        U_SPOT_COLOR,
        U_SPOT_POSITION,
        U_SPOT_DIRECTION,
        U_SPOT_INNER_COS,
        U_SPOT_OUTER_COS,
        U_SPOT_RANGE_INVERSE,
        U_AMBIENT_COLOR,
        U_DRAWN_COUNT
    };
    // Those uniforms of one pass's program state, looked up once for the state and its layout
    // (GLProgramState::getUniformLayout); null for a uniform the program lacks.
    struct PassUniforms {
        const GLProgramState* state = nullptr;
        unsigned layout = 0;
        UniformValue* values[U_DRAWN_COUNT] = {};
    };
    const PassUniforms& uniformsOf(size_t passIndex, GLProgramState* state);
    const PassUniforms& lookUpUniforms(size_t passIndex, GLProgramState* state);

    void bindMeshCommand();
    // The light uniforms of one pass from the scene's lights that shine through the mask.
    void setLightUniforms(Pass* pass, const PassUniforms& uniforms, Scene* scene, const Vec4& color,
                          uint32_t lightMask);
    // The transparent 1 x 1 texture that stands for any texture that is missing.
    static Texture2D* dummyTexture();

    std::map<TextureUsage, Texture2D*> _textures; // each retained
    MeshSkin* _skin = nullptr;                     // retained
    bool _visible = true;
    bool _isTransparent = false;
    bool _force2DQueue = false;
    std::string _name;
    MeshCommand _meshCommand;
    MeshIndexData* _meshIndexData = nullptr; // retained
    BlendFunc _blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    bool _blendDirty = true;
    Material* _material = nullptr; // retained
    AABB _aabb;
    std::function<void()> _visibleChanged;

    // Light values, sized to the shaders' maxima and pointed at by the light uniforms.
    std::vector<Vec3> _dirLightUniformColorValues;
    std::vector<Vec3> _dirLightUniformDirValues;
    std::vector<Vec3> _pointLightUniformColorValues;
    std::vector<Vec3> _pointLightUniformPositionValues;
    std::vector<float> _pointLightUniformRangeInverseValues;
    std::vector<Vec3> _spotLightUniformColorValues;
    std::vector<Vec3> _spotLightUniformPositionValues;
    std::vector<Vec3> _spotLightUniformDirValues;
    std::vector<float> _spotLightUniformInnerAngleCosValues;
    std::vector<float> _spotLightUniformOuterAngleCosValues;
    std::vector<float> _spotLightUniformRangeInverseValues;
    std::string _texFile;
    std::vector<PassUniforms> _passUniforms; // by pass of the current technique
};

} // namespace rook
