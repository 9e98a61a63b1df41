// rookstudio::ContourData: one collision polygon drawn around a texture, its vertices relative
// to the texture's anchor point, in the order added.
#pragma once

#include <vector>

#include "rook/foundation/Geometry.h"
#include "rook/foundation/Ref.h"

namespace rookstudio {

class ContourData : public rook::Ref {
public:
    static ContourData* create();

    ContourData() = default;
    ~ContourData() override = default;

    virtual bool init() { return true; }
    virtual void addVertex(const rook::Vec2& vertex) { vertices.push_back(vertex); }

    std::vector<rook::Vec2> vertices;
};

} // namespace rookstudio
