// The unit of work that a node hands to the renderer while it is visited. Commands are
// members of the nodes that queue them; the renderer keeps only pointers until the end of
// the pass.
#pragma once

#include <cstdint>

#include "rook/foundation/math/Mat4.h"

namespace rook {

class RenderCommand {
public:
    enum class Type {
        NO_TYPE = 0,
        CUSTOM = 2,
        BATCH_COMMAND = 3,
        GROUP_COMMAND = 4,
        MESH_COMMAND = 5,
        PRIMITIVE_COMMAND = 6,
        TRIANGLES_COMMAND = 7,
    };

    // Visit flag that 3D meshes add when their command takes its depth from the camera.
    static constexpr uint32_t FLAGS_RENDER_AS_3D = 1 << 3;

    RenderCommand() = default;
    virtual ~RenderCommand() = default;

    // Stores the global order; with FLAGS_RENDER_AS_3D takes the depth from the visiting
    // camera and marks the command 3D, otherwise clears both.
    void init(float globalZOrder, const Mat4& modelViewTransform, uint32_t flags)
    {
        _globalOrder = globalZOrder;
        if (flags & FLAGS_RENDER_AS_3D) {
            init3D(modelViewTransform);
        } else {
            _is3D = false;
            _depth = 0.f;
        }
    }

    float getGlobalOrder() const { return _globalOrder; }
    Type getType() const { return _type; }
    bool isTransparent() const { return _isTransparent; }
    void setTransparent(bool transparent) { _isTransparent = transparent; }
    bool isSkipBatching() const { return _skipBatching; }
    void setSkipBatching(bool skip) { _skipBatching = skip; }
    bool is3D() const { return _is3D; }
    void set3D(bool value) { _is3D = value; }
    float getDepth() const { return _depth; }

    // How 3D commands learn their depth: given the model-view and the current depth, the
    // visiting camera's distance to the translation (the current depth when no camera visits).
    // The camera installs it.
    using DepthProvider = float (*)(const Mat4& modelView, float currentDepth);
    static void setDepthProvider(DepthProvider provider);

protected:
    // The depth comes from the visiting camera; with no camera visiting it keeps its value.
    void init3D(const Mat4& modelViewTransform)
    {
        if (s_depthProvider) _depth = s_depthProvider(modelViewTransform, _depth);
        _is3D = true;
    }

    Type _type = Type::NO_TYPE;
    float _globalOrder = 0.f;
    bool _isTransparent = true;
    bool _skipBatching = false;
    bool _is3D = false;
    float _depth = 0.f;

    static DepthProvider s_depthProvider;
};

} // namespace rook
