/*
 * Draws a cube-map sky as a single quad, with the viewing direction supplied by a matrix built
 * from the camera. init prepares the program state and the buffers, and setTexture connects the
 * cube to that state, so the state has to come first. On each visit draw queues a command, and
 * onDraw later sets the uniforms and GL state and issues the mesh. The node owns its buffers and
 * one reference to its texture.
 */
#include "rook/3d/Skybox.h"

#include <iterator>
#include <new>

#include "rook/3d/PositionMeshDraw.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Macros.h"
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

// One quad over the viewport, wound counter-clockwise as the program places it.
const Vec3 kQuadCorners[4] = {Vec3(1, -1, -1), Vec3(1, 1, -1), Vec3(-1, 1, -1), Vec3(-1, -1, -1)};
const GLubyte kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

} // namespace

Skybox::Skybox() = default;

Skybox::~Skybox()
{
    deleteMeshBuffers(_vao, _vertexBuffer, _indexBuffer);
    RK_SAFE_RELEASE(_texture);
}

Skybox* Skybox::create(const std::string& positive_x, const std::string& negative_x, const std::string& positive_y,
                       const std::string& negative_y, const std::string& positive_z, const std::string& negative_z)
{
    auto* skybox = new (std::nothrow) Skybox();
    if (!skybox)
        return nullptr;
    // The result is not checked: a box whose images fail to load is still returned, and onDraw
    // leaves early for lack of a program state.
    skybox->init(positive_x, negative_x, positive_y, negative_y, positive_z, negative_z);
    skybox->autorelease();
    return skybox;
}

Skybox* Skybox::create()
{
    auto* skybox = new (std::nothrow) Skybox();
    if (!skybox)
        return nullptr;
    if (!skybox->init()) {
        delete skybox;
        return nullptr;
    }
    skybox->autorelease();
    return skybox;
}

bool Skybox::init(const std::string& positive_x, const std::string& negative_x, const std::string& positive_y,
                  const std::string& negative_y, const std::string& positive_z, const std::string& negative_z)
{
    TextureCube* texture = TextureCube::create(positive_x, negative_x, positive_y, negative_y, positive_z, negative_z);
    if (!texture)
        return false;
    // Must run before setTexture, which passes the cube to the program state only if one exists.
    init();
    setTexture(texture);
    return true;
}

bool Skybox::init()
{
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_3D_SKYBOX);
    GLProgramState* state = program ? GLProgramState::create(program) : nullptr;
    if (!state)
        return false;
    // The null pointer is an offset of 0 into the bound vertex buffer, with tightly packed Vec3
    // positions.
    state->setVertexAttribPointer(GLProgram::ATTRIBUTE_NAME_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    setGLProgramState(state);
    initBuffers();
    return true;
}

void Skybox::initBuffers()
{
    createPositionMesh(_vao, _vertexBuffer, _indexBuffer, kQuadCorners, std::size(kQuadCorners), kQuadIndices,
                       std::size(kQuadIndices));
}

void Skybox::setTexture(TextureCube* texture)
{
    // Retaining before releasing keeps the texture alive when the same one is set again.
    RK_SAFE_RETAIN(texture);
    RK_SAFE_RELEASE(_texture);
    _texture = texture;
    if (_texture && getGLProgramState())
        getGLProgramState()->setUniformTexture("u_Env", _texture);
}

void Skybox::reload()
{
    // After a loss of the context the old names no longer exist; they are not deleted.
    _vao = _vertexBuffer = _indexBuffer = 0;
    initBuffers();
}

void Skybox::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    _customCommand.init(_globalZOrder);
    // Transform and flags are captured by value because the function runs after draw has returned;
    // the command is a member, so its address outlives this call too.
    _customCommand.func = [this, transform, flags]() { onDraw(transform, flags); };
    _customCommand.setTransparent(false);
    _customCommand.set3D(true);
    renderer->addCommand(&_customCommand);
}

void Skybox::onDraw(const Mat4& transform, uint32_t /*flags*/)
{
    GLProgramState* state = getGLProgramState();
    const Camera* camera = Camera::getVisitingCamera();
    // No buffer name means init did not finish, so there is nothing to draw.
    if (!state || !camera || !_vertexBuffer)
        return;

    // The camera's rotation, widened by its lens so that a pixel's ray covers what it sees.
    Mat4 rotation = camera->getNodeToWorldTransform();
    // Dropping the translation keeps the sky from shifting as the camera moves.
    rotation.m[12] = rotation.m[13] = rotation.m[14] = 0.0f;
    const Mat4& projection = camera->getProjectionMatrix();
    // For a 90 degree vertical field of view and an aspect of 2, m[0] is 0.5 and m[5] is 1, so x
    // is widened by 2 and the corner (1, 1, -1) gives the view direction (2, 1, -1).
    rotation.scale(1.0f / projection.m[0], 1.0f / projection.m[5], 1.0f);

    const Color3B& color = getDisplayedColor();
    state->setUniformVec4("u_color", Vec4(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, 1.0f));
    state->setUniformMat4("u_cameraRot", rotation);
    // The attribute is pointed below, at the sky box's own buffers.
    state->applyGLProgram(transform);
    state->applyUniforms();

    RenderState::StateBlock* defaults = RenderState::StateBlock::_defaultState;
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal lets a quad at the far plane pass against a depth buffer cleared to 1, while
    // nearer geometry already drawn still hides it.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    GL::blendFunc(GL_ONE, GL_ZERO);
    glDisable(GL_BLEND);
    // The GL calls above bypass the default state block, so the same values are recorded in it to
    // keep its record in step.
    if (defaults) {
        defaults->setDepthTest(true);
        defaults->setDepthFunction(GL_LEQUAL);
        defaults->setCullFace(true);
        defaults->setCullFaceSide(GL_BACK);
        defaults->setBlend(false);
    }

    // Six indices make the two triangles; the four corners are what the statistics count.
    drawPositionMesh(_vao, _vertexBuffer, _indexBuffer, 6, 4);
}

} // namespace rook
