/*
 * Makes the plain brush itself and hands the other kinds to the create functions of their own
 * classes, so callers can get each kind from one place. The base also holds the program state that
 * drawing brushes use, and gives it up on destruction.
 */
#include "rook/3d/CameraBackgroundBrush.h"

#include <new>

#include "rook/3d/CameraBackgroundColorBrush.h"
#include "rook/3d/CameraBackgroundDepthBrush.h"
#include "rook/3d/CameraBackgroundSkyBoxBrush.h"
#include "rook/foundation/Macros.h"
#include "rook/renderer/GLProgramState.h"

namespace rook {

CameraBackgroundBrush::CameraBackgroundBrush() = default;

CameraBackgroundBrush::~CameraBackgroundBrush() { RK_SAFE_RELEASE(_glProgramState); }

CameraBackgroundBrush* CameraBackgroundBrush::createNoneBrush()
{
    auto* brush = new (std::nothrow) CameraBackgroundBrush();
    if (!brush)
        return nullptr;
    // The result can be ignored: the object is exactly this class, whose init returns true.
    brush->init();
    brush->autorelease();
    return brush;
}

CameraBackgroundDepthBrush* CameraBackgroundBrush::createDepthBrush(float depth)
{
    return CameraBackgroundDepthBrush::create(depth);
}

CameraBackgroundColorBrush* CameraBackgroundBrush::createColorBrush(const Color4F& color, float depth)
{
    return CameraBackgroundColorBrush::create(color, depth);
}

CameraBackgroundSkyBoxBrush* CameraBackgroundBrush::createSkyboxBrush(
    const std::string& positive_x, const std::string& negative_x, const std::string& positive_y,
    const std::string& negative_y, const std::string& positive_z, const std::string& negative_z)
{
    return CameraBackgroundSkyBoxBrush::create(positive_x, negative_x, positive_y, negative_y, positive_z, negative_z);
}

} // namespace rook
