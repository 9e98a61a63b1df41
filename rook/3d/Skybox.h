// A node that paints a cube-map sky behind everything else its camera sees. It draws one quad
// over the viewport at the far plane; for every pixel the program turns the pixel's view ray
// into world space with the camera's rotation and samples the cube texture in that direction,
// tinted by the node's colour.
#pragma once

#include <GLES2/gl2.h>

#include <string>

#include "rook/renderer/CustomCommand.h"
#include "rook/scene/Node.h"

namespace rook {

class TextureCube;

class Skybox : public Node {
public:
    // A sky box with the cube built from six images (+x, -x, +y, -y, +z, -z); it is returned
    // even when an image cannot be loaded, and then shows nothing.
    static Skybox* create(const std::string& positive_x, const std::string& negative_x,
                          const std::string& positive_y, const std::string& negative_y,
                          const std::string& positive_z, const std::string& negative_z);
    static Skybox* create();

    // Builds the cube texture; when that succeeds, the program state and buffers too. False
    // when a face cannot be loaded (the sky box is then left without texture or program).
    bool init(const std::string& positive_x, const std::string& negative_x, const std::string& positive_y,
              const std::string& negative_y, const std::string& positive_z, const std::string& negative_z);
    bool init() override;

    // Retains the texture and samples it as "u_Env"; null leaves the sky box without one.
    void setTexture(TextureCube* texture);
    TextureCube* getTexture() const { return _texture; }

    // Builds the GL buffers again after the GL context was recreated.
    void reload();

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    Skybox();
    ~Skybox() override;

protected:
    void initBuffers();
    void onDraw(const Mat4& transform, uint32_t flags);

    GLuint _vao = 0;
    GLuint _vertexBuffer = 0;
    GLuint _indexBuffer = 0;
    CustomCommand _customCommand;
    TextureCube* _texture = nullptr; // retained
};

} // namespace rook
