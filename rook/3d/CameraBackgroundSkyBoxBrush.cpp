/*
 * Draws a textured cube around the camera as the sky, turned by the camera's rotation alone. Both
 * create functions run init, which builds the program state and the cube's buffers that
 * drawBackground needs. The texture reaches the shader through setTexture, or through init when it
 * was set before the state existed. Drawing leaves its depth, culling and blend settings in force
 * and records them in the shared default state block.
 */
#include "rook/3d/CameraBackgroundSkyBoxBrush.h"

#include <iterator>
#include <new>

#include "rook/3d/PositionMeshDraw.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Macros.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/foundation/math/Vec4.h"
#include "rook/renderer/GLExtensions.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramCache.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/RenderState.h"
#include "rook/renderer/Renderer.h"
#include "rook/renderer/TextureCube.h"
#include "rook/scene/Camera.h"

namespace rook {

namespace {

const Vec3 kCubeCorners[8] = {
    Vec3(1, -1, 1),  Vec3(1, 1, 1),  Vec3(-1, 1, 1),  Vec3(-1, -1, 1),
    Vec3(1, -1, -1), Vec3(1, 1, -1), Vec3(-1, 1, -1), Vec3(-1, -1, -1),
};

// Two triangles per face: front, right, back, left, up, down.
const GLubyte kCubeIndices[36] = {
    2, 1, 0, 3, 2, 0, //
    1, 5, 4, 1, 4, 0, //
    4, 5, 6, 4, 6, 7, //
    7, 6, 2, 7, 2, 3, //
    2, 6, 5, 2, 5, 1, //
    3, 0, 4, 3, 4, 7, //
};

} // namespace

CameraBackgroundSkyBoxBrush::CameraBackgroundSkyBoxBrush() = default;

CameraBackgroundSkyBoxBrush::~CameraBackgroundSkyBoxBrush()
{
    deleteBuffers();
    RK_SAFE_RELEASE(_texture);
}

CameraBackgroundSkyBoxBrush* CameraBackgroundSkyBoxBrush::create(
    const std::string& positive_x, const std::string& negative_x, const std::string& positive_y,
    const std::string& negative_y, const std::string& positive_z, const std::string& negative_z)
{
    TextureCube* texture = TextureCube::create(positive_x, negative_x, positive_y, negative_y, positive_z, negative_z);
    if (!texture)
        return nullptr;
    // Linear filters without mipmaps need only the base level of each face, and clamping keeps
    // samples at a face's border from wrapping to the opposite edge.
    texture->setTexParameters(Texture2D::TexParameters{GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE});

    auto* brush = new (std::nothrow) CameraBackgroundSkyBoxBrush();
    if (!brush)
        return nullptr;
    if (!brush->init()) {
        delete brush;
        return nullptr;
    }
    brush->setTexture(texture);
    brush->autorelease();
    return brush;
}

CameraBackgroundSkyBoxBrush* CameraBackgroundSkyBoxBrush::create()
{
    auto* brush = new (std::nothrow) CameraBackgroundSkyBoxBrush();
    if (!brush)
        return nullptr;
    if (!brush->init()) {
        delete brush;
        return nullptr;
    }
    brush->autorelease();
    return brush;
}

void CameraBackgroundSkyBoxBrush::deleteBuffers()
{
    deleteMeshBuffers(_vao, _vertexBuffer, _indexBuffer);
}

bool CameraBackgroundSkyBoxBrush::init()
{
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_3D_SKYBOX);
    if (!program)
        return false;
    GLProgramState* state = GLProgramState::create(program);
    if (!state)
        return false;
    state->setVertexAttribPointer(GLProgram::ATTRIBUTE_NAME_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    state->retain();
    RK_SAFE_RELEASE(_glProgramState);
    _glProgramState = state;
    // The state made by a repeated init knows nothing of a texture set earlier, so it is handed
    // over again.
    if (_texture)
        _glProgramState->setUniformTexture("u_Env", _texture);

    // A repeated init would otherwise overwrite the buffer names and leak the old buffers.
    deleteBuffers();
    createPositionMesh(_vao, _vertexBuffer, _indexBuffer, kCubeCorners, std::size(kCubeCorners), kCubeIndices,
                       std::size(kCubeIndices));
    return true;
}

void CameraBackgroundSkyBoxBrush::setTexture(TextureCube* texture)
{
    RK_SAFE_RETAIN(texture);
    RK_SAFE_RELEASE(_texture);
    _texture = texture;
    if (_texture && _glProgramState)
        _glProgramState->setUniformTexture("u_Env", _texture);
}

void CameraBackgroundSkyBoxBrush::drawBackground(Camera* camera)
{
    if (!_actived || !camera || !_glProgramState)
        return; // inactive, no camera to turn with, or not initialised

    // Elements 12 to 14 hold the translation of the column-major matrix. Without them, moving the
    // camera does not shift the sky: an unrotated, unscaled camera at (10, 0, 0) gives the
    // identity.
    Mat4 rotation = camera->getNodeToWorldTransform();
    rotation.m[12] = rotation.m[13] = rotation.m[14] = 0.0f;
    _glProgramState->setUniformVec4("u_color", Vec4(1, 1, 1, 1));
    _glProgramState->setUniformMat4("u_cameraRot", rotation);
    // The attribute is pointed below, at the brush's own buffers.
    _glProgramState->applyGLProgram(Mat4::IDENTITY);
    _glProgramState->applyUniforms();

    RenderState::StateBlock* defaults = RenderState::StateBlock::_defaultState;
    // GL writes no depth while the depth test is disabled, so the test stays on and GL_ALWAYS lets
    // the sky replace whatever depth was there.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_ALWAYS);
    // Seen from inside the cube the triangles run counter-clockwise, GL's default front face, so
    // culling back faces keeps the inner sides.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Blending off through the state cache too, so that its blend function stays true.
    GL::blendFunc(GL_ONE, GL_ZERO);
    glDisable(GL_BLEND);
    // The direct GL calls above bypass the state block, so it is given the same values to keep its
    // record in step with GL.
    if (defaults) {
        defaults->setDepthTest(true);
        defaults->setDepthWrite(true);
        defaults->setDepthFunction(GL_ALWAYS);
        defaults->setCullFace(true);
        defaults->setCullFaceSide(GL_BACK);
        defaults->setBlend(false);
    }

    // 36 and 8 are the sizes of kCubeIndices and kCubeCorners and must change with them.
    drawPositionMesh(_vao, _vertexBuffer, _indexBuffer, 36, 8);
}

} // namespace rook
