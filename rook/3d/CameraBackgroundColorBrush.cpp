/*
 * Draws with the depth brush's quad, adding colour to it. The base init fills the quad with its
 * own colour and makes the vertex buffer, so create must call setColor after init; drawBackground
 * sets the blend function and leaves the rest to the base class.
 */
#include "rook/3d/CameraBackgroundColorBrush.h"

#include <new>

#include "rook/foundation/Truncate.h"
#include "rook/renderer/GLStateCache.h"

namespace rook {

CameraBackgroundColorBrush::CameraBackgroundColorBrush() = default;

CameraBackgroundColorBrush::~CameraBackgroundColorBrush() = default;

CameraBackgroundColorBrush* CameraBackgroundColorBrush::create(const Color4F& color, float depth)
{
    auto* brush = new (std::nothrow) CameraBackgroundColorBrush();
    if (!brush)
        return nullptr;
    if (!brush->init()) {
        delete brush;
        return nullptr;
    }
    brush->setColor(color);
    brush->setDepth(depth);
    brush->autorelease();
    return brush;
}

bool CameraBackgroundColorBrush::init()
{
    if (!CameraBackgroundDepthBrush::init())
        return false;
    // The base drawBackground uses this as its colour mask; while false the quad changes no
    // colour.
    _clearColor = true;
    return true;
}

void CameraBackgroundColorBrush::drawBackground(Camera* camera)
{
    GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    CameraBackgroundDepthBrush::drawBackground(camera);
}

void CameraBackgroundColorBrush::setColor(const Color4F& color)
{
    // Out-of-range channels are clamped rather than wrapped (a NaN gives 0).
    auto channel = [](float c) { return levelToByte(c * 255.0); };
    const Color4B bytes(channel(color.r), channel(color.g), channel(color.b), channel(color.a));
    _quad.tl.colors = _quad.bl.colors = _quad.tr.colors = _quad.br.colors = bytes;
    // Zero before init has made the buffer; then only the quad in memory changes.
    if (_vertexBuffer) {
        glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(_quad), &_quad, GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
}

} // namespace rook
