// A sprite in a 3D scene that always turns its face to the camera drawing it: towards the
// camera's position, or parallel to the camera's view plane. It keeps its position, anchor and
// scale (not its rotation) and draws as a transparent 3D command sorted by depth.
#pragma once

#include "rook/scene/Sprite.h"

namespace rook {

class BillBoard : public Sprite {
public:
    enum class Mode {
        FaceCameraPoint = 0, // faces the camera's position
        FaceViewPlane = 1,   // parallel to the camera's view plane
    };

    static BillBoard* create(Mode mode = Mode::FaceCameraPoint);
    static BillBoard* create(const std::string& filename, Mode mode = Mode::FaceCameraPoint);
    static BillBoard* create(const std::string& filename, const Rect& rect, Mode mode = Mode::FaceCameraPoint);
    static BillBoard* createWithTexture(Texture2D* texture, Mode mode = Mode::FaceCameraPoint);

    void setMode(Mode mode);
    Mode getMode() const { return _mode; }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    BillBoard();

protected:
    ~BillBoard() override = default;

    // The model-view transform facing the visiting camera.
    void calculateBillboardTransform();

    Mat4 _camWorldMat;
    Mat4 _mvTransform;
    Mode _mode = Mode::FaceCameraPoint;
    bool _modeDirty = false;
};

} // namespace rook
