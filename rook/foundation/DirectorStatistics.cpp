// The director's statistics display: three character-map labels in the bottom-left corner
// showing the frame rate with the smoothed seconds per frame, the draw calls and the vertices
// of the running scene. Their glyph image is drawn once, at start-up, with the system font.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "rook/foundation/Director.h"
#include "rook/foundation/FontDefinition.h"
#include "rook/foundation/Macros.h"
#include "rook/platform-ios/Device.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/platform-ios/GLView.h"
#include "rook/platform-ios/Image.h"
#include "rook/renderer/Renderer.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TextureCache.h"
#include "rook/scene/label/LabelAtlas.h"

namespace rook {

namespace {

const char* const kStatsTextureKey = "/rk_fps_images";
// The glyph image: one row of 12 x 32 pixel cells from '.' on, 83 cells wide.
constexpr int kCellWidth = 12;
constexpr int kCellHeight = 32;
constexpr int kImageWidth = 999;
constexpr int kImageHeight = 54;
constexpr char kFirstChar = '.';
constexpr char kLastChar = '~';
// Small enough for the ink of a glyph to stay inside the 22-pixel line pitch of the labels.
constexpr int kGlyphFontSize = 18;

// Last shown draw-call and vertex counts, for the whole process.
uint64_t s_lastDrawnBatches = 0;
uint64_t s_lastDrawnVertices = 0;

// White glyphs on transparent, premultiplied, each centred in its cell; null when the system
// font drew none of them.
Image* createStatisticsImage()
{
    std::vector<unsigned char> pixels(static_cast<size_t>(kImageWidth) * kImageHeight * 4, 0);
    FontDefinition def;
    def._fontName = "Courier";
    def._fontSize = kGlyphFontSize;
    def._alignment = TextHAlignment::LEFT;
    def._vertAlignment = TextVAlignment::TOP;

    bool drewAny = false;
    for (int code = kFirstChar; code <= kLastChar && (code - kFirstChar + 1) * kCellWidth <= kImageWidth; ++code) {
        const char text[2] = {static_cast<char>(code), '\0'};
        int width = 0, height = 0;
        bool premultiplied = false;
        Data glyph = Device::getBitmapForText(text, def, Device::TextAlign::TOP_LEFT, width, height, premultiplied);
        if (glyph.isNull())
            continue;
        const int cellLeft = (code - kFirstChar) * kCellWidth;
        const int dx = (kCellWidth - width) / 2, dy = (kCellHeight - height) / 2;
        // Copy what falls inside the cell (a wide glyph loses its edges).
        for (int y = 0; y < height; ++y) {
            const int ty = dy + y;
            if (ty < 0 || ty >= kCellHeight)
                continue;
            for (int x = 0; x < width; ++x) {
                const int tx = dx + x;
                if (tx < 0 || tx >= kCellWidth)
                    continue;
                const unsigned char* from = glyph.getBytes() + (static_cast<size_t>(y) * width + x) * 4;
                unsigned char* to = pixels.data() + (static_cast<size_t>(ty) * kImageWidth + cellLeft + tx) * 4;
                std::memcpy(to, from, 4);
            }
        }
        drewAny = true;
    }
    if (!drewAny)
        return nullptr;
    auto* image = new (std::nothrow) Image();
    if (image && !image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), kImageWidth,
                                         kImageHeight, 8, true)) {
        image->release();
        image = nullptr;
    }
    return image;
}

} // namespace

void Director::releaseStatsLabels()
{
    RK_SAFE_RELEASE_NULL(_FPSLabel);
    RK_SAFE_RELEASE_NULL(_drawnBatchesLabel);
    RK_SAFE_RELEASE_NULL(_drawnVerticesLabel);
    // Labels released with the engine state come back at the next statistics frame.
    _isStatusLabelUpdated = true;
}

void Director::showStats()
{
    if (_isStatusLabelUpdated) {
        createStatsLabel();
        _isStatusLabelUpdated = false;
    }
    ++_frames;
    _accumDt += _deltaTime;

    if (!_displayStats || !_FPSLabel || !_drawnBatchesLabel || !_drawnVerticesLabel)
        return;

    char text[64];
    if (_accumDt > 0.5f) {
        std::snprintf(text, sizeof(text), "%.1f / %.3f", _frames / _accumDt, _secondsPerFrame);
        _FPSLabel->setString(text);
        _accumDt = 0;
        _frames = 0;
    }
    const uint64_t batches = _renderer->getDrawnBatches();
    const uint64_t vertices = _renderer->getDrawnVertices();
    if (batches != s_lastDrawnBatches) {
        std::snprintf(text, sizeof(text), "GL calls:%6lu", static_cast<unsigned long>(batches));
        _drawnBatchesLabel->setString(text);
        s_lastDrawnBatches = batches;
    }
    if (vertices != s_lastDrawnVertices) {
        std::snprintf(text, sizeof(text), "GL verts:%6lu", static_cast<unsigned long>(vertices));
        _drawnVerticesLabel->setString(text);
        s_lastDrawnVertices = vertices;
    }
    _drawnVerticesLabel->visit(_renderer, Mat4::IDENTITY, 0);
    _drawnBatchesLabel->visit(_renderer, Mat4::IDENTITY, 0);
    _FPSLabel->visit(_renderer, Mat4::IDENTITY, 0);
}

void Director::createStatsLabel()
{
    std::string fpsText = "00.0", batchesText = "000", verticesText = "00000";
    if (_FPSLabel) {
        fpsText = _FPSLabel->getString();
        batchesText = _drawnBatchesLabel->getString();
        verticesText = _drawnVerticesLabel->getString();
        RK_SAFE_RELEASE_NULL(_FPSLabel);
        RK_SAFE_RELEASE_NULL(_drawnBatchesLabel);
        RK_SAFE_RELEASE_NULL(_drawnVerticesLabel);
        if (_textureCache)
            _textureCache->removeTextureForKey(kStatsTextureKey);
        FileUtils::getInstance()->purgeCachedEntries();
    } else {
        // New labels show their placeholders: what they show next is measured afresh, as at the
        // first start. After an engine reset the counts shown before would otherwise keep the
        // placeholders up for as long as the scene costs what it did then.
        s_lastDrawnBatches = 0;
        s_lastDrawnVertices = 0;
        _frames = 0;
        _accumDt = 0;
    }

    const Texture2D::PixelFormat previousFormat = Texture2D::getDefaultAlphaPixelFormat();
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);
    Image* image = createStatisticsImage();
    Texture2D* texture = nullptr;
    if (image && _textureCache) {
        texture = _textureCache->addImage(image, kStatsTextureKey);
        image->release();
    } else {
        RK_SAFE_RELEASE(image);
    }
    Texture2D::setDefaultAlphaPixelFormat(previousFormat);
    if (!texture)
        return;

    auto makeLabel = [&](const std::string& text) -> LabelAtlas* {
        LabelAtlas* label = LabelAtlas::create();
        if (!label)
            return nullptr;
        label->setIgnoreContentScaleFactor(true);
        if (!label->initWithString(text, texture, kCellWidth, kCellHeight, kFirstChar))
            return nullptr;
        label->retain();
        label->setScale(1.0f / _contentScaleFactor);
        return label;
    };
    _FPSLabel = makeLabel(fpsText);
    _drawnBatchesLabel = makeLabel(batchesText);
    _drawnVerticesLabel = makeLabel(verticesText);
    if (!_FPSLabel || !_drawnBatchesLabel || !_drawnVerticesLabel) {
        RK_SAFE_RELEASE_NULL(_FPSLabel);
        RK_SAFE_RELEASE_NULL(_drawnBatchesLabel);
        RK_SAFE_RELEASE_NULL(_drawnVerticesLabel);
        return;
    }

    const int spacing = static_cast<int>(22.0f / _contentScaleFactor);
    const Vec2 origin = _openGLView ? _openGLView->getVisibleOrigin() : Vec2::ZERO;
    _drawnVerticesLabel->setPosition(origin + Vec2(0, static_cast<float>(2 * spacing)));
    _drawnBatchesLabel->setPosition(origin + Vec2(0, static_cast<float>(spacing)));
    _FPSLabel->setPosition(origin);
}

} // namespace rook
