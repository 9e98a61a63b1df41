/*
 * Computes one colour per corner and leaves the drawing to LayerColor, where the GPU blends
 * between the corners. The start colour is the node's own displayed colour, while both end
 * opacities are kept apart and multiplied by the node's opacity. Setters store their value and
 * call updateColor, which recomputes all four corners.
 */
#include "rook/scene/LayerGradient.h"

#include <cmath>
#include <cstdio>


namespace rook {

LayerGradient* LayerGradient::create()
{
    auto* layer = new LayerGradient();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end)
{
    // The vector points from start to end, so (0, -1) puts the start colour at the top and the end
    // colour at the bottom.
    return create(start, end, Vec2(0, -1));
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& vector)
{
    auto* layer = new LayerGradient();
    if (layer->initWithColor(start, end, vector)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LayerGradient::init()
{
    return initWithColor(Color4B(0, 0, 0, 255), Color4B(0, 0, 0, 255), Vec2(0, -1));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end)
{
    return initWithColor(start, end, Vec2(0, -1));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector)
{
    // These fields must be set first, because LayerColor::initWithColor calls this class's
    // updateColor, which reads them.
    _endColor = Color3B(end.r, end.g, end.b);
    _endOpacity = end.a;
    _startOpacity = start.a;
    _alongVector = vector;
    _compressedInterpolation = true;
    // The node's opacity starts at 255 so that it is a neutral factor. Passing start.a here would
    // apply it twice to the start colour and once to the end colour.
    return LayerColor::initWithColor(Color4B(start.r, start.g, start.b, 255));
}

std::string LayerGradient::getDescription() const
{
    char buf[64];
    snprintf(buf, sizeof(buf), "<LayerGradient | Tag = %d>", _tag);
    return buf;
}

void LayerGradient::setEndColor(const Color3B& color)
{
    _endColor = color;
    updateColor();
}

void LayerGradient::setStartOpacity(uint8_t opacity)
{
    _startOpacity = opacity;
    updateColor();
}

void LayerGradient::setEndOpacity(uint8_t opacity)
{
    _endOpacity = opacity;
    updateColor();
}

void LayerGradient::setVector(const Vec2& vector)
{
    _alongVector = vector;
    updateColor();
}

void LayerGradient::setCompressedInterpolation(bool compressed)
{
    _compressedInterpolation = compressed;
    updateColor();
}

void LayerGradient::updateColor()
{
    // The base class fills the corners with one flat colour, which is what remains when the vector
    // has zero length and no direction can be derived.
    LayerColor::updateColor();

    const float h = std::sqrt(_alongVector.x * _alongVector.x + _alongVector.y * _alongVector.y);
    if (h == 0)
        return;
    const float c = std::sqrt(2.0f);
    float ux = _alongVector.x / h;
    float uy = _alongVector.y / h;
    if (_compressedInterpolation) {
        // Stretches the vector until |ux| + |uy| equals c, so that the weights reach exactly 0 and
        // 1 at the corners. For (0, -1) the bottom gets 0 and the top 1; uncompressed they get
        // about 0.146 and 0.854. An exact diagonal has k = 1 and looks the same either way.
        const float k = c / (std::fabs(ux) + std::fabs(uy));
        ux *= k;
        uy *= k;
    }

    const float o = _displayedOpacity / 255.0f;
    const Color4F S(_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f,
                    _startOpacity * o / 255.0f);
    const Color4F E(_endColor.r / 255.0f, _endColor.g / 255.0f, _endColor.b / 255.0f, _endOpacity * o / 255.0f);

    auto mix = [&](float t) {
        return Color4F(E.r + (S.r - E.r) * t, E.g + (S.g - E.g) * t, E.b + (S.b - E.b) * t, E.a + (S.a - E.a) * t);
    };
    // The weight t is the share of the start colour: 1 gives S, 0 gives E. It is largest at the
    // corner the vector points away from.
    _squareColors[0] = mix((c + ux + uy) / (2.0f * c));
    _squareColors[1] = mix((c - ux + uy) / (2.0f * c));
    _squareColors[2] = mix((c + ux - uy) / (2.0f * c));
    _squareColors[3] = mix((c - ux - uy) / (2.0f * c));
}

} // namespace rook
