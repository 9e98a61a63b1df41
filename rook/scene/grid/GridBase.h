// The base of the grids that deform what a subtree draws: the subtree is captured into a
// window-sized texture, which the grid then draws back as a mesh whose vertices the grid
// effects move. This class holds the texture, the grid's size, step and rectangle, and the
// capture protocol (beforeDraw / afterDraw); the subclasses build and draw the mesh.
#pragma once

#include <GLES2/gl2.h>

#include <new>
#include <utility>

#include "rook/foundation/Director.h"
#include "rook/foundation/Geometry.h"
#include "rook/foundation/Ref.h"
#include "rook/foundation/math/Vec2.h"

namespace rook {

class GLProgram;
class Grabber;
class Node;
class Texture2D;

class GridBase : public Ref {
public:
    static GridBase* create(const Size& gridSize);
    static GridBase* create(const Size& gridSize, Texture2D* texture, bool flipped);

    ~GridBase() override;

    // With a zero rect the grid covers the whole texture. The form with a rect and no
    // texture makes a transparent texture the size of the window, raised to powers of two.
    bool initWithSize(const Size& gridSize);
    bool initWithSize(const Size& gridSize, const Rect& rect);
    bool initWithSize(const Size& gridSize, Texture2D* texture, bool flipped);
    // False when the grid size is unusable (no cell, or more vertices than 16-bit indices
    // reach) or the frame buffer could not be made.
    bool initWithSize(const Size& gridSize, Texture2D* texture, bool flipped, const Rect& rect);

    bool isActive() const { return _active; }
    // Turning the grid off re-applies the director's projection that the capture replaced.
    void setActive(bool active);

    // How many following grid effects continue from the deformed mesh.
    int getReuseGrid() const { return _reuseGrid; }
    void setReuseGrid(int reuseGrid) { _reuseGrid = reuseGrid; }

    const Size& getGridSize() const { return _gridSize; }
    void setGridSize(const Size& gridSize) { _gridSize = gridSize; }
    const Vec2& getStep() const { return _step; }
    void setStep(const Vec2& step) { _step = step; }

    bool isTextureFlipped() const { return _isTextureFlipped; }
    // Rebuilds the mesh when the value changes.
    void setTextureFlipped(bool flipped);

    const Rect& getGridRect() const { return _gridRect; }
    void setGridRect(const Rect& rect) { _gridRect = rect; }

    Texture2D* getTexture() const { return _texture; }

    // The mesh as drawn (null for a bare grid): three floats per vertex, two texture
    // coordinates per vertex, and the 16-bit triangle indices, six per cell or tile.
    const GLfloat* getVertexArray() const { return _vertices; }
    const GLfloat* getOriginalVertexArray() const { return _originalVertices; }
    const GLfloat* getTexCoordArray() const { return _texCoordinates; }
    const GLushort* getIndexArray() const { return _indices; }

    // Window-pixel orthographic projection, identity model-view.
    void set2DProjection();
    // Render time: start capturing into the texture.
    void beforeDraw();
    // Render time: stop capturing, restore projection and viewport, draw the mesh.
    void afterDraw(Node* target);

    virtual void beforeBlit() {}
    virtual void afterBlit() {}
    virtual void blit() {}
    // The meshes of the grids derived from this one: with a positive reuse count the deformed
    // mesh becomes the base of the next effect and the count drops by one. A bare grid has no
    // mesh and keeps its count.
    virtual void reuse() {}
    virtual void calculateVertexPoints() {}

protected:
    GridBase() = default;

    // A new grid of class Grid initialised with args and autoreleased; null on failure.
    template <typename Grid, typename... Args>
    static Grid* createInitialized(Args&&... args)
    {
        auto* grid = new (std::nothrow) Grid();
        if (grid && grid->initWithSize(std::forward<Args>(args)...)) {
            grid->autorelease();
            return grid;
        }
        delete grid;
        return nullptr;
    }

    // Columns and rows as whole numbers.
    int columns() const { return static_cast<int>(_gridSize.width); }
    int rows() const { return static_cast<int>(_gridSize.height); }
    // Whether the vertex points can be calculated now: a texture to map and a usable size.
    // Otherwise the mesh is dropped (nothing is drawn, no vertex or tile is read or written).
    bool canCalculateMesh();
    // Texture coordinates of a mesh vertex at (x, y) in points.
    void texCoordsAt(float x, float y, float* out) const;
    // Draws indexCount 16-bit indices as triangles from client-side vertices (three floats)
    // and texture coordinates (two floats) with the grid's program; counted as one draw call.
    void drawMesh(const GLfloat* vertices, const GLfloat* texCoords, const GLushort* indices, GLsizei indexCount);
    // Whether a mesh of this size is possible with 16-bit indices.
    virtual bool fitsIndexRange(int columns, int rows) const;
    bool isUsableSize(const Size& gridSize) const;
    // Replaces the mesh arrays with uninitialised ones for vertexCount vertices and
    // indexCount indices; false, with no arrays, when memory runs out.
    bool allocateMesh(size_t vertexCount, size_t indexCount);
    void freeMesh();
    // The reuse of the mesh (see reuse).
    void reuseMesh();

    bool _active = false;
    int _reuseGrid = 0;
    Size _gridSize;
    Texture2D* _texture = nullptr;      // retained
    Vec2 _step;
    Grabber* _grabber = nullptr;        // owned
    bool _isTextureFlipped = false;
    GLProgram* _shaderProgram = nullptr; // from the program cache, not retained
    Director::Projection _directorProjection = Director::Projection::DEFAULT;
    Rect _gridRect;

    // The mesh, plain heap blocks owned by the grid.
    GLfloat* _texCoordinates = nullptr;
    GLfloat* _vertices = nullptr;
    GLfloat* _originalVertices = nullptr;
    GLushort* _indices = nullptr;
    size_t _meshVertexCount = 0;
    // The columns and rows the mesh was calculated for: the grid size may change after it.
    int _meshColumns = 0;
    int _meshRows = 0;
};

} // namespace rook
