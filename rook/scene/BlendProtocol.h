// The interface of nodes whose drawing blends with what is already in the frame buffer.
#pragma once

#include "rook/foundation/Types.h"

namespace rook {

class BlendProtocol {
public:
    virtual ~BlendProtocol() = default;

    virtual void setBlendFunc(const BlendFunc& blendFunc) = 0;
    virtual const BlendFunc& getBlendFunc() const = 0;
};

} // namespace rook
