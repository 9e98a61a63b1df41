// Many textured quads sharing one texture, kept in client memory, mirrored into a GL vertex
// buffer when they changed and drawn a run at a time with one glDrawElements over a static
// index buffer (six indices per quad). Owners write quads by index and choose the capacity.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <string>

#include "rook/foundation/Ref.h"
#include "rook/renderer/RenderTypes.h"

namespace rook {

class Texture2D;

class TextureAtlas : public Ref {
public:
    TextureAtlas();
    ~TextureAtlas() override;

    virtual std::string getDescription() const;

    bool initWithTexture(Texture2D* texture, int64_t capacity);

    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);
    int64_t getTotalQuads() const { return _totalQuads; }
    int64_t getCapacity() const { return _capacity; }
    SpriteQuad* getQuads()
    {
        _dirty = true;
        return _quads;
    }
    const unsigned short* getIndices() const { return _indices; }
    bool isDirty() const { return _dirty; }
    void setDirty(bool dirty) { _dirty = dirty; }

    void updateQuad(const SpriteQuad* quad, int64_t index);
    void insertQuad(const SpriteQuad* quad, int64_t index);
    void removeQuadAtIndex(int64_t index);
    void removeQuadsAtIndex(int64_t index, int64_t amount);
    void removeAllQuads() { _totalQuads = 0; }
    void increaseTotalQuadsWith(int64_t amount) { _totalQuads += amount; }
    void moveQuadBlock(int64_t oldIndex, int64_t amount, int64_t newIndex);
    void shiftQuadsFromIndex(int64_t index, int64_t newIndex);
    void fillWithEmptyQuadsFromIndex(int64_t index, int64_t amount);
    bool resizeCapacity(int64_t capacity);

    void drawQuads();
    void drawNumberOfQuads(int64_t numberOfQuads, int64_t start = 0);

private:
    void setupIndices();
    void setupVBOandVAO();
    void setupVBO();

    unsigned short* _indices = nullptr;
    GLuint _VAOname = 0;
    GLuint _buffersVBO[2] = {0, 0};
    bool _dirty = false;
    int64_t _totalQuads = 0;
    int64_t _capacity = 0;
    Texture2D* _texture = nullptr;
    SpriteQuad* _quads = nullptr;
    bool _useVAO = false;
};

} // namespace rook
