/*
 * Captures drawing into a texture and draws that texture back over a mesh. initWithSize holds the
 * texture, works out the rectangle and cell size, makes the frame buffer and has
 * calculateVertexPoints build the mesh. beforeDraw then starts the capture under a flat pixel
 * projection; afterDraw ends it, restores the projection and viewport, and runs beforeBlit, blit
 * and afterBlit. The mesh arrays belong to this class: allocateMesh and freeMesh manage them,
 * while subclasses fill them and pass them to drawMesh.
 */
#include "rook/scene/grid/GridBase.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "rook/foundation/Log.h"
#include "rook/foundation/Macros.h"
#include "rook/foundation/Utils.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/renderer/FrameBuffer.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramCache.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/Renderer.h"
#include "rook/renderer/Texture2D.h"
#include "rook/scene/Camera.h"
#include "rook/scene/grid/Grabber.h"

namespace rook {

GridBase* GridBase::create(const Size& gridSize) { return createInitialized<GridBase>(gridSize); }

GridBase* GridBase::create(const Size& gridSize, Texture2D* texture, bool flipped)
{
    return createInitialized<GridBase>(gridSize, texture, flipped);
}

GridBase::~GridBase()
{
    freeMesh();
    RK_SAFE_RELEASE(_texture);
    RK_SAFE_RELEASE(_grabber);
}

bool GridBase::initWithSize(const Size& gridSize) { return initWithSize(gridSize, Rect::ZERO); }

bool GridBase::initWithSize(const Size& gridSize, Texture2D* texture, bool flipped)
{
    return initWithSize(gridSize, texture, flipped, Rect::ZERO);
}

bool GridBase::initWithSize(const Size& gridSize, const Rect& rect)
{
    // Checked first, so that an unusable size costs no texture memory.
    if (!isUsableSize(gridSize))
        return false;
    const Size s = Director::getInstance()->getWinSizeInPixels();
    // The texture sides are rounded up to powers of two while its content size stays that of the
    // window. A 960 x 640 window gets a 1024 x 1024 texture, which takes 4194304 bytes at 4 bytes
    // a pixel.
    const int width = utils::nextPOT(static_cast<int>(static_cast<unsigned int>(s.width)));
    const int height = utils::nextPOT(static_cast<int>(static_cast<unsigned int>(s.height)));
    if (width <= 0 || height <= 0) {
        log("GridBase: no window to size the capture texture by");
        return false;
    }

    const size_t dataLen = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    // Zeroed memory makes the texture start out transparent.
    void* data = std::calloc(dataLen, 1);
    if (!data) {
        log("GridBase: not enough memory for the capture texture");
        return false;
    }

    auto* texture = new (std::nothrow) Texture2D();
    if (!texture || !texture->initWithData(data, static_cast<ssize_t>(dataLen), Texture2D::PixelFormat::RGBA8888,
                                           width, height, s)) {
        log("GridBase: could not make the capture texture");
        RK_SAFE_RELEASE(texture);
        std::free(data);
        return false;
    }
    std::free(data);

    // Without a frame buffer the grid is made all the same: it only shows no picture.
    initWithSize(gridSize, texture, false, rect);
    // The grid took its own reference in the call above, so this drops only the one from creation.
    // The size and texture were already checked, so that call cannot have returned before
    // retaining.
    texture->release();
    return true;
}

bool GridBase::fitsIndexRange(int cols, int rowCount) const { return cols >= 0 && rowCount >= 0; }

bool GridBase::isUsableSize(const Size& gridSize) const
{
    // A negative count or one past the 16-bit index range makes no mesh.
    const double cols = gridSize.width, rowCount = gridSize.height;
    // Stated as what must hold and then negated, so that NaN fails too. The bound of 65536 comes
    // before the casts to keep them within int; fitsIndexRange then lets a subclass set a tighter
    // limit for its own mesh.
    if (!(cols >= 0 && rowCount >= 0 && cols < 65536 && rowCount < 65536) ||
        !fitsIndexRange(static_cast<int>(cols), static_cast<int>(rowCount))) {
        log("GridBase: unusable grid size %g x %g", cols, rowCount);
        return false;
    }
    return true;
}

bool GridBase::initWithSize(const Size& gridSize, Texture2D* texture, bool flipped, const Rect& rect)
{
    if (!texture) {
        log("GridBase: no texture to capture into");
        return false;
    }
    if (!isUsableSize(gridSize))
        return false;

    _active = false;
    _reuseGrid = 0;
    _gridSize = gridSize;

    // Retained before the old one is released: if both are the same texture, the other order could
    // destroy it.
    texture->retain();
    RK_SAFE_RELEASE(_texture);
    _texture = texture;
    _isTextureFlipped = flipped;

    // A zero rectangle stands for the whole content of the texture.
    if (rect.equals(Rect::ZERO)) {
        const Size size = _texture->getContentSize();
        _gridRect.setRect(0, 0, size.width, size.height);
    } else {
        _gridRect = rect;
    }

    const int c = columns(), r = rows();
    // A width of 480 over 15 columns gives a step of 32. Without columns the step is 0, which
    // avoids dividing by zero.
    _step.x = c > 0 ? _gridRect.size.width / static_cast<float>(c) : 0.0f;
    _step.y = r > 0 ? _gridRect.size.height / static_cast<float>(r) : 0.0f;

    RK_SAFE_RELEASE(_grabber);
    _grabber = new (std::nothrow) Grabber();
    // A frame buffer name of 0 means that GL made none. The mesh is still built below, and only
    // the result reports the failure.
    const bool grabberMade = _grabber != nullptr && _grabber->getFrameBuffer() != 0;
    if (_grabber)
        _grabber->attachTexture(_texture);
    else
        log("GridBase: could not make the frame buffer");

    _shaderProgram = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE);
    // Comes last because the mesh is worked out from the texture, rectangle, step and flip set
    // above.
    calculateVertexPoints();
    return grabberMade;
}

void GridBase::setActive(bool active)
{
    _active = active;
    if (!active) {
        Director* director = Director::getInstance();
        // Setting the current projection again makes the director set up its matrices anew, in
        // place of those from set2DProjection.
        director->setProjection(director->getProjection());
    }
}

void GridBase::setTextureFlipped(bool flipped)
{
    if (_isTextureFlipped != flipped) {
        _isTextureFlipped = flipped;
        // The flip is baked into the texture coordinates, so the mesh is built anew. This also
        // discards any vertices moved so far.
        calculateVertexPoints();
    }
}

void GridBase::set2DProjection()
{
    Director* director = Director::getInstance();
    const Size size = director->getWinSizeInPixels();

    director->loadIdentityMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
    Mat4 orthoMatrix;
    // One unit is one pixel, with the origin at the bottom left. Depth is limited to -1 to 1.
    Mat4::createOrthographicOffCenter(0, size.width, 0, size.height, -1, 1, &orthoMatrix);
    director->multiplyMatrix(MatrixStackType::MATRIX_STACK_PROJECTION, orthoMatrix);
    director->loadIdentityMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
}

void GridBase::beforeDraw()
{
    Director* director = Director::getInstance();
    _directorProjection = director->getProjection();
    set2DProjection();

    const Size size = director->getWinSizeInPixels();
    glViewport(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height));
    if (_grabber)
        _grabber->beginCapture();
}

void GridBase::afterDraw(Node* /*target*/)
{
    // The capture must end before the blit; otherwise the mesh would be drawn into the very
    // texture it reads from.
    if (_grabber)
        _grabber->endCapture();

    Director* director = Director::getInstance();
    director->setProjection(_directorProjection);
    director->setViewport();
    const experimental::Viewport& vp = Camera::getDefaultViewport();
    glViewport(static_cast<GLint>(vp._left), static_cast<GLint>(vp._bottom), static_cast<GLsizei>(vp._width),
               static_cast<GLsizei>(vp._height));

    if (_texture)
        GL::bindTexture2D(_texture->getName());

    beforeBlit();
    blit();
    afterBlit();
}

void GridBase::freeMesh()
{
    std::free(_texCoordinates);
    std::free(_vertices);
    std::free(_originalVertices);
    std::free(_indices);
    // Cleared pointers make a second call harmless and let blit and the vertex accessors see that
    // there is no mesh.
    _texCoordinates = _vertices = _originalVertices = nullptr;
    _indices = nullptr;
    _meshVertexCount = 0;
    _meshColumns = _meshRows = 0;
}

bool GridBase::canCalculateMesh()
{
    if (_texture && isUsableSize(_gridSize))
        return true;
    freeMesh();
    return false;
}

bool GridBase::allocateMesh(size_t vertexCount, size_t indexCount)
{
    freeMesh();
    // At least one slot each, so that an empty grid still has its arrays.
    const size_t vertices = vertexCount > 0 ? vertexCount : 1;
    const size_t indices = indexCount > 0 ? indexCount : 1;
    _vertices = static_cast<GLfloat*>(std::malloc(vertices * 3 * sizeof(GLfloat)));
    _originalVertices = static_cast<GLfloat*>(std::malloc(vertices * 3 * sizeof(GLfloat)));
    _texCoordinates = static_cast<GLfloat*>(std::malloc(vertices * 2 * sizeof(GLfloat)));
    _indices = static_cast<GLushort*>(std::malloc(indices * sizeof(GLushort)));
    // The arrays exist all together or not at all, which is why callers can test just one of them.
    if (!_vertices || !_originalVertices || !_texCoordinates || !_indices) {
        log("GridBase: not enough memory for a mesh of %zu vertices", vertexCount);
        freeMesh();
        return false;
    }
    _meshVertexCount = vertexCount;
    return true;
}

// Makes the vertices as they now stand the new base, so that a following effect carries on from
// the bent shape. Each call uses up one pending reuse, even when there is no mesh to copy.
void GridBase::reuseMesh()
{
    if (_reuseGrid > 0) {
        if (_vertices)
            std::memcpy(_originalVertices, _vertices, _meshVertexCount * 3 * sizeof(GLfloat));
        --_reuseGrid;
    }
}

// Divides by the full texture size, not the content size, and needs a texture to be set. With
// content 640 high in a texture 1024 high, y = 0 maps to 0 and y = 640 to 0.625; flipped, the two
// swap because y is measured down from the content's top.
void GridBase::texCoordsAt(float x, float y, float* out) const
{
    const float width = static_cast<float>(_texture->getPixelsWide());
    const float height = static_cast<float>(_texture->getPixelsHigh());
    const float contentHeight = _texture->getContentSizeInPixels().height;
    out[0] = x / width;
    out[1] = _isTextureFlipped ? (contentHeight - y) / height : y / height;
}

void GridBase::drawMesh(const GLfloat* vertices, const GLfloat* texCoords, const GLushort* indices,
                        GLsizei indexCount)
{
    if (!_shaderProgram || indexCount <= 0)
        return;
    _shaderProgram->use();
    _shaderProgram->setUniformsForBuiltins();
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION | GL::VERTEX_ATTRIB_FLAG_TEX_COORD);

    // Client memory: no vertex array or buffer object may stay bound.
    GL::bindVAO(0);
    // With a buffer bound, GL would take the pointers below as offsets into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // Three tightly packed floats per position and two per texture coordinate, matching the sizes
    // in allocateMesh.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, indices);

    if (Renderer* renderer = Director::getInstance()->getRenderer()) {
        renderer->addDrawnBatches(1);
        // Counts indices, not distinct points: a cell of two triangles adds 6.
        renderer->addDrawnVertices(static_cast<uint64_t>(indexCount));
    }
}

} // namespace rook
