// Bends a continuous grid like a page being turned from its bottom-right corner: the page rolls
// round a cone whose apex sinks below the page as the turn goes on. The grid draws with the
// depth test on, and no vertex sinks below z = 0.5, so the page stays above the one beneath.
#pragma once

#include "rook/scene/actions/grid/GridAction.h"

namespace rook {

class PageTurn3D : public Grid3DAction {
public:
    static PageTurn3D* create(float duration, const Size& gridSize);

    // A Grid3D that asks for the depth test while it is drawn.
    GridBase* getGrid() override;
    PageTurn3D* clone() const override;
    void update(float time) override;
};

} // namespace rook
