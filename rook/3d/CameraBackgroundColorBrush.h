// A background brush that blends one colour over the whole viewport (source alpha over the
// previous picture) and writes its depth.
#pragma once

#include "rook/3d/CameraBackgroundDepthBrush.h"

namespace rook {

class CameraBackgroundColorBrush : public CameraBackgroundDepthBrush {
public:
    static CameraBackgroundColorBrush* create(const Color4F& color, float depth);

    BrushType getBrushType() const override { return BrushType::Color; }
    void drawBackground(Camera* camera) override;
    bool init() override;

    // Each channel times 255, truncated.
    void setColor(const Color4F& color);

    CameraBackgroundColorBrush();
    ~CameraBackgroundColorBrush() override;
};

} // namespace rook
