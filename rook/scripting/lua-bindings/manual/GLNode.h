// A node whose drawing is a script function: each frame it queues one custom render command,
// and when the renderer runs it the node's draw handler (kind GL_NODE_DRAW) is called with
// the node's transform and the draw flags, free to draw through the script table "gl".
#pragma once

#include "rook/foundation/math/Mat4.h"
#include "rook/renderer/CustomCommand.h"
#include "rook/scene/Node.h"

class GLNode : public rook::Node {
public:
    // Autoreleased; null when it cannot be made.
    static GLNode* create();
    ~GLNode() override = default;

    void draw(rook::Renderer* renderer, const rook::Mat4& transform, uint32_t flags) override;
    // Calls the draw handler, when the node has one.
    void onDraw(const rook::Mat4& transform, uint32_t flags);

protected:
    GLNode() = default;

private:
    rook::CustomCommand _customCommand;
};
