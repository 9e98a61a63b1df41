// A background brush that paints a cube-map sky seen with the camera's rotation: the cube's
// faces are drawn at the far plane and sampled in the direction of the turned vertex.
#pragma once

#include <GLES2/gl2.h>

#include <string>

#include "rook/3d/CameraBackgroundBrush.h"

namespace rook {

class TextureCube;

class CameraBackgroundSkyBoxBrush : public CameraBackgroundBrush {
public:
    // Null when the cube texture cannot be built from the six images (+x, -x, +y, -y, +z, -z).
    static CameraBackgroundSkyBoxBrush* create(const std::string& positive_x, const std::string& negative_x,
                                               const std::string& positive_y, const std::string& negative_y,
                                               const std::string& positive_z, const std::string& negative_z);
    // A brush without texture.
    static CameraBackgroundSkyBoxBrush* create();

    BrushType getBrushType() const override { return BrushType::SkyBox; }
    // Nothing while the brush is not active.
    void drawBackground(Camera* camera) override;
    bool isValid() override { return _actived; }
    bool init() override;

    // Retains the texture and samples it as "u_Env".
    void setTexture(TextureCube* texture);
    TextureCube* getTexture() const { return _texture; }

    bool isActived() const { return _actived; }
    void setActived(bool actived) { _actived = actived; }
    // Kept for the owner (for instance after a loss of the GL context); not read here.
    virtual void setTextureValid(bool valid) { _textureValid = valid; }
    bool isTextureValid() const { return _textureValid; }

    CameraBackgroundSkyBoxBrush();
    ~CameraBackgroundSkyBoxBrush() override;

protected:
    void deleteBuffers();

    GLuint _vao = 0;
    GLuint _vertexBuffer = 0;
    GLuint _indexBuffer = 0;
    TextureCube* _texture = nullptr; // retained
    bool _actived = true;
    bool _textureValid = true;
};

} // namespace rook
