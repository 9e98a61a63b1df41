// Vertex streams by attribute semantic (the semantic is the attribute array index), each read
// from a vertex buffer with its own layout.
#pragma once

#include <map>

#include "rook/foundation/Ref.h"

namespace rook {

class VertexBuffer;

struct VertexStreamAttribute {
    bool _normalize = false;
    int _offset = 0;
    int _semantic = 0;
    int _type = 0;
    int _size = 0;
};

class VertexData : public Ref {
public:
    static VertexData* create();

    // Creates or replaces the stream of the attribute's semantic; false for a null buffer.
    bool setStream(VertexBuffer* buffer, const VertexStreamAttribute& stream);
    void removeStream(int semantic);
    int getMeshVertexAttribCount() const { return static_cast<int>(_vertexStreams.size()); }

    // Enables exactly the streams' attribute arrays and points them at their buffers.
    void use();

protected:
    VertexData() = default;
    ~VertexData() override;

    struct BufferAttribute {
        VertexBuffer* _buffer;
        VertexStreamAttribute _stream;
    };
    std::map<int, BufferAttribute> _vertexStreams;
};

} // namespace rook
