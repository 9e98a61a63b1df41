// A background brush that writes one depth over the whole viewport with a full-viewport quad,
// leaving the colour buffer alone unless asked to write its vertex colours too.
#pragma once

#include <GLES2/gl2.h>

#include "rook/3d/CameraBackgroundBrush.h"
#include "rook/renderer/RenderTypes.h"

namespace rook {

class CameraBackgroundDepthBrush : public CameraBackgroundBrush {
public:
    static CameraBackgroundDepthBrush* create(float depth);

    BrushType getBrushType() const override { return BrushType::Depth; }
    // Draws the quad at the brush's depth with depth testing set to always pass; the depth test,
    // depth function and depth write mask in force before are restored afterwards.
    void drawBackground(Camera* camera) override;
    bool init() override;

    void setDepth(float depth) { _depth = depth; }
    float getDepth() const { return _depth; }

    CameraBackgroundDepthBrush();
    ~CameraBackgroundDepthBrush() override;

protected:
    void drawQuad();

    float _depth = 0.0f;
    bool _clearColor = false;
    SpriteQuad _quad;
    GLuint _vao = 0;
    GLuint _vertexBuffer = 0;
    GLuint _indexBuffer = 0;
};

} // namespace rook
