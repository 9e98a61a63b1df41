// What a camera paints behind its scene before each pass. This base brush paints nothing; the
// depth, colour and sky box brushes derive from it. The create functions of all four kinds are
// gathered here.
#pragma once

#include <string>

#include "rook/foundation/Ref.h"
#include "rook/foundation/Types.h"

namespace rook {

class Camera;
class CameraBackgroundColorBrush;
class CameraBackgroundDepthBrush;
class CameraBackgroundSkyBoxBrush;
class GLProgramState;

class CameraBackgroundBrush : public Ref {
public:
    enum class BrushType {
        None = 0,
        Depth = 1,
        Color = 2,
        SkyBox = 3,
    };

    static CameraBackgroundBrush* createNoneBrush();
    // Writes depth (normalised device depth, -1 near .. 1 far; the far plane by default) over
    // the viewport, colour kept.
    static CameraBackgroundDepthBrush* createDepthBrush(float depth = 1.0f);
    // Blends color over the viewport and writes depth.
    static CameraBackgroundColorBrush* createColorBrush(const Color4F& color, float depth);
    // A cube-map sky from six images (+x, -x, +y, -y, +z, -z); null when one cannot be loaded.
    static CameraBackgroundSkyBoxBrush* createSkyboxBrush(const std::string& positive_x, const std::string& negative_x,
                                                          const std::string& positive_y, const std::string& negative_y,
                                                          const std::string& positive_z, const std::string& negative_z);

    virtual BrushType getBrushType() const { return BrushType::None; }
    // Paints the background of the camera's pass.
    virtual void drawBackground(Camera* /*camera*/) {}
    // Whether the brush can draw.
    virtual bool isValid() { return true; }
    virtual bool init() { return true; }

    GLProgramState* getGLProgramState() const { return _glProgramState; }

    CameraBackgroundBrush();
    ~CameraBackgroundBrush() override;

protected:
    GLProgramState* _glProgramState = nullptr; // retained
};

} // namespace rook
