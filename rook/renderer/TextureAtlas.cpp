/*
 * Keeps an array of textured quads in CPU memory and draws runs of them as indexed triangles in
 * one GL call. Editing methods change _quads and _totalQuads and mark the array dirty; the next
 * draw uploads the used quads before drawing. Indices depend on a quad's position alone, so they
 * are rebuilt only when the capacity is set. Initialisation has to come first, since it allocates
 * both arrays, creates the GL buffers and chooses between drawing through a vertex array object
 * and setting the attributes at each draw.
 */
#include "rook/renderer/TextureAtlas.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "rook/foundation/Director.h"
#include "rook/foundation/Log.h"
#include "rook/renderer/GLExtensions.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/Renderer.h"
#include "rook/renderer/Texture2D.h"

namespace rook {

namespace {

// The last arguments are byte offsets into the buffer bound to GL_ARRAY_BUFFER, so the quad buffer
// must be bound before this is called. Three position floats fill bytes 0 to 11, four colour bytes
// 12 to 15, and two texture coordinate floats start at 16. Colours are normalised, so a byte of
// 255 reaches the shader as 1.0.
void setAttributePointers()
{
    const GLsizei stride = sizeof(VertexPosColorUV);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<GLvoid*>(0));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<GLvoid*>(12));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<GLvoid*>(16));
}

} // namespace

TextureAtlas::TextureAtlas() = default;

TextureAtlas::~TextureAtlas()
{
    std::free(_quads);
    std::free(_indices);
    if (_buffersVBO[0] || _buffersVBO[1]) glDeleteBuffers(2, _buffersVBO);
    if (_useVAO && _VAOname) {
        GL::extensions().deleteVertexArrays(1, &_VAOname);
        GL::bindVAO(0);
    }
    if (_texture) _texture->release();
}

std::string TextureAtlas::getDescription() const
{
    char buf[64];
    std::snprintf(buf, sizeof(buf), "<TextureAtlas | totalQuads = %d>", static_cast<int>(_totalQuads));
    return buf;
}

void TextureAtlas::setTexture(Texture2D* texture)
{
    // Retaining before releasing keeps the texture alive when the same one is set again and the
    // atlas holds its last reference.
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
}

namespace {

// The most quads an atlas holds: 16M, 1.5 GiB of quads and 192 MiB of indices, far beyond what a
// frame draws. A count from a script (an atlas node's items, a batch's capacity) of 1e308 or
// 2^31 asked for hundreds of GiB, which the sanitizer build's allocator ends the process on.
constexpr int64_t kMostQuads = int64_t{1} << 24;

// Checks the upper limit only: negative capacities pass, and the callers clamp them to 0
// afterwards.
bool withinMostQuads(int64_t capacity)
{
    if (capacity <= kMostQuads)
        return true;
    RKLOGWARN("TextureAtlas: a capacity of %lld quads is more than the %lld an atlas holds",
              static_cast<long long>(capacity), static_cast<long long>(kMostQuads));
    return false;
}

} // namespace

bool TextureAtlas::initWithTexture(Texture2D* texture, int64_t capacity)
{
    if (!withinMostQuads(capacity))
        return false;
    if (capacity < 0) capacity = 0;
    _totalQuads = 0;
    _capacity = capacity;
    setTexture(texture);

    // The extra element keeps the request above zero bytes when the capacity is 0; calloc may
    // answer a zero-byte request with null, which would be taken for a failed allocation.
    _quads = static_cast<SpriteQuad*>(std::calloc(static_cast<size_t>(capacity) + 1, sizeof(SpriteQuad)));
    _indices = static_cast<unsigned short*>(std::calloc(static_cast<size_t>(capacity) * 6 + 1, sizeof(unsigned short)));
    if (!_quads || !_indices) {
        std::free(_quads);
        std::free(_indices);
        _quads = nullptr;
        _indices = nullptr;
        setTexture(nullptr);
        return false;
    }
    setupIndices();
    _useVAO = GL::useVertexArrays();
    if (_useVAO) {
        setupVBOandVAO();
    } else {
        glGenBuffers(2, _buffersVBO);
        setupVBO();
    }
    _dirty = true;
    return true;
}

// Each quad has four consecutive vertices and becomes two triangles sharing the edge between its
// second and third. Quad 2 starts at vertex 8 and gets 8, 9, 10 and 11, 10, 9.
void TextureAtlas::setupIndices()
{
    for (int64_t i = 0; i < _capacity; ++i) {
        unsigned short* o = _indices + i * 6;
        const auto b = static_cast<unsigned short>(i * 4);
        o[0] = b;
        o[1] = static_cast<unsigned short>(b + 1);
        o[2] = static_cast<unsigned short>(b + 2);
        o[3] = static_cast<unsigned short>(b + 3);
        o[4] = static_cast<unsigned short>(b + 2);
        o[5] = static_cast<unsigned short>(b + 1);
    }
}

void TextureAtlas::setupVBOandVAO()
{
    GL::extensions().genVertexArrays(1, &_VAOname);
    GL::bindVAO(_VAOname);
    glGenBuffers(2, _buffersVBO);
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(SpriteQuad) * _capacity), _quads, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
    setAttributePointers();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(unsigned short) * _capacity * 6), _indices,
                 GL_STATIC_DRAW);
    // The element buffer binding belongs to the bound vertex array object. Unbinding the object
    // first preserves that binding; clearing the element buffer before it would leave the object
    // without indices.
    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void TextureAtlas::setupVBO()
{
    // On a resize a vertex array object may exist. Binding 0 keeps the element buffer changes
    // below out of its state, and it stays usable because the buffer names don't change, only
    // their storage.
    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(SpriteQuad) * _capacity), _quads, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(unsigned short) * _capacity * 6), _indices,
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void TextureAtlas::updateQuad(const SpriteQuad* quad, int64_t index)
{
    if (!quad || index < 0 || index >= _capacity) return;
    // Writing past the end extends the count over the gap: with 3 quads in use, index 7 makes it
    // 8, and slots 3 to 6 are counted with whatever they already hold.
    _totalQuads = std::max(_totalQuads, index + 1);
    _quads[index] = *quad;
    _dirty = true;
}

void TextureAtlas::insertQuad(const SpriteQuad* quad, int64_t index)
{
    // An insert at _totalQuads appends. A full atlas ignores the call, so the caller has to resize
    // first.
    if (!quad || index < 0 || _totalQuads >= _capacity || index > _totalQuads) return;
    _totalQuads++;
    // With 5 quads and index 2, the count is now 6 and remaining is 3, so quads 2 to 4 move to 3
    // to 5. The ranges overlap, hence memmove.
    const int64_t remaining = _totalQuads - 1 - index;
    if (remaining > 0) std::memmove(&_quads[index + 1], &_quads[index], sizeof(SpriteQuad) * static_cast<size_t>(remaining));
    _quads[index] = *quad;
    _dirty = true;
}

void TextureAtlas::removeQuadAtIndex(int64_t index)
{
    if (index < 0 || index >= _totalQuads) return;
    const int64_t remaining = _totalQuads - 1 - index;
    if (remaining > 0) std::memmove(&_quads[index], &_quads[index + 1], sizeof(SpriteQuad) * static_cast<size_t>(remaining));
    _totalQuads--;
    _dirty = true;
}

void TextureAtlas::removeQuadsAtIndex(int64_t index, int64_t amount)
{
    if (index < 0 || amount <= 0 || index + amount > _totalQuads) return;
    // With 10 quads, removing 2 at index 3 leaves 5 behind them: quads 5 to 9 move down to 3 to 7.
    const int64_t remaining = _totalQuads - (index + amount);
    _totalQuads -= amount;
    if (remaining > 0)
        std::memmove(&_quads[index], &_quads[index + amount], sizeof(SpriteQuad) * static_cast<size_t>(remaining));
    _dirty = true;
}

// newIndex is where the block starts once the move is done. The block is copied aside because the
// quads between the two positions slide over its old place. Moving 2 quads from index 1 to 4
// slides quads 3 to 5 down to 1 to 3, then writes the block at 4 and 5.
void TextureAtlas::moveQuadBlock(int64_t oldIndex, int64_t amount, int64_t newIndex)
{
    if (oldIndex == newIndex || amount <= 0) return;
    if (oldIndex < 0 || newIndex < 0 || oldIndex + amount > _totalQuads || newIndex + amount > _totalQuads) return;
    std::vector<SpriteQuad> block(_quads + oldIndex, _quads + oldIndex + amount);
    if (newIndex > oldIndex)
        std::memmove(&_quads[oldIndex], &_quads[oldIndex + amount], sizeof(SpriteQuad) * static_cast<size_t>(newIndex - oldIndex));
    else
        std::memmove(&_quads[newIndex + amount], &_quads[newIndex], sizeof(SpriteQuad) * static_cast<size_t>(oldIndex - newIndex));
    std::memcpy(&_quads[newIndex], block.data(), sizeof(SpriteQuad) * static_cast<size_t>(amount));
    _dirty = true;
}

// Moves the quads from index to the end of the used range, to make or close a gap. The count and
// the dirty flag stay unchanged here; a later updateQuad sets both.
void TextureAtlas::shiftQuadsFromIndex(int64_t index, int64_t newIndex)
{
    const int64_t count = _totalQuads - index;
    if (index < 0 || newIndex < 0 || count <= 0 || newIndex + count > _capacity) return;
    std::memmove(&_quads[newIndex], &_quads[index], sizeof(SpriteQuad) * static_cast<size_t>(count));
}

void TextureAtlas::fillWithEmptyQuadsFromIndex(int64_t index, int64_t amount)
{
    // The bound is the capacity, not the count, so slots beyond the used quads can be cleared too.
    if (index < 0 || amount <= 0 || index + amount > _capacity) return;
    std::fill_n(&_quads[index], amount, SpriteQuad{});
}

bool TextureAtlas::resizeCapacity(int64_t capacity)
{
    if (capacity == _capacity) return true;
    // Refused, the atlas stays as it was.
    if (!withinMostQuads(capacity)) return false;
    if (capacity < 0) capacity = 0;
    const int64_t oldCapacity = _capacity;
    // Shrinking drops quads from the end: going to a capacity of 3 with 5 in use keeps the first
    // 3.
    _totalQuads = std::min(_totalQuads, capacity);
    _capacity = capacity;

    auto* quads = static_cast<SpriteQuad*>(std::realloc(_quads, sizeof(SpriteQuad) * (static_cast<size_t>(capacity) + 1)));
    // When realloc fails the old block is still valid, so the pointer is replaced only on success.
    // The failure branch below can then free both arrays whichever request failed.
    if (quads) _quads = quads;
    auto* indices =
        static_cast<unsigned short*>(std::realloc(_indices, sizeof(unsigned short) * (static_cast<size_t>(capacity) * 6 + 1)));
    if (indices) _indices = indices;
    if (!quads || !indices) {
        std::free(_quads);
        std::free(_indices);
        _quads = nullptr;
        _indices = nullptr;
        _capacity = _totalQuads = 0;
        return false;
    }
    // realloc leaves the added tail uninitialised, unlike the calloc used at initialisation.
    if (capacity > oldCapacity)
        std::fill_n(&_quads[oldCapacity], capacity - oldCapacity, SpriteQuad{});
    setupIndices();
    setupVBO();
    _dirty = true;
    return true;
}

void TextureAtlas::drawQuads() { drawNumberOfQuads(_totalQuads, 0); }

void TextureAtlas::drawNumberOfQuads(int64_t numberOfQuads, int64_t start)
{
    if (numberOfQuads <= 0 || start < 0 || start + numberOfQuads > _capacity) return;
    GL::bindTexture2D(_texture);

    // With an element buffer bound, this is a byte offset into it: starting at quad 10 gives 10 *
    // 6 * 2 = 120.
    const GLvoid* offset = reinterpret_cast<GLvoid*>(static_cast<size_t>(start) * 6 * sizeof(unsigned short));
    if (_useVAO) {
        if (_dirty) {
            glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
            // Passing null gives the buffer fresh storage, so the driver need not wait for earlier
            // draws still reading the old contents. The quads are then written through a mapping,
            // or with glBufferSubData when mapping is unavailable or fails.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(SpriteQuad) * _capacity), nullptr, GL_DYNAMIC_DRAW);
            void* buf = GL::extensions().hasMapBuffer() ? GL::extensions().mapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES)
                                                         : nullptr;
            if (buf) {
                std::memcpy(buf, _quads, sizeof(SpriteQuad) * static_cast<size_t>(_totalQuads));
                GL::extensions().unmapBuffer(GL_ARRAY_BUFFER);
            } else {
                glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(sizeof(SpriteQuad) * _totalQuads), _quads);
            }
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            _dirty = false;
        }
        GL::bindVAO(_VAOname);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(numberOfQuads * 6), GL_UNSIGNED_SHORT, offset);
        GL::bindVAO(0);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
        if (_dirty) {
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(sizeof(SpriteQuad) * _totalQuads), _quads);
            _dirty = false;
        }
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        // The pointers record the buffer bound to GL_ARRAY_BUFFER at this moment, so the bind
        // above must come first.
        setAttributePointers();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(numberOfQuads * 6), GL_UNSIGNED_SHORT, offset);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }

    if (Renderer* renderer = Director::getInstance()->getRenderer()) {
        renderer->addDrawnBatches(1);
        // Counts indices drawn, six per quad, rather than the four vertices stored.
        renderer->addDrawnVertices(static_cast<uint64_t>(numberOfQuads * 6));
    }
}

} // namespace rook
