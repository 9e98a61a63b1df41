// A render command that calls a function object: nodes that draw with their own GL calls.
#pragma once

#include <functional>

#include "rook/renderer/RenderCommand.h"

namespace rook {

class CustomCommand : public RenderCommand {
public:
    CustomCommand();
    ~CustomCommand() override = default;

    void init(float globalZOrder, const Mat4& modelViewTransform, uint32_t flags);
    // Sets only the global order (3D, depth and the other flags stay).
    void init(float globalZOrder);

    void execute();

    std::function<void()> func;
};

} // namespace rook
