#include "rook/platform-ios/Device.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "ios/Application.h"
#include "ios/Screen.h"
#include "ios/SystemSound.h"
#include "ios/TextRenderer.h"
#include "rook/foundation/FontDefinition.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/StringUtils.h"
#include "rook/foundation/Truncate.h"
#include "rook/platform-ios/RKAccelerometerDispatcher.h"

namespace rook {

namespace {

// The text system's size for a requested size of 0 or less.
constexpr float kDefaultFontSize = 12.0f;
// Side of the unconstrained layout box.
constexpr float kUnlimited = 10000.0f;
// Largest text bitmap drawn: no side longer than the largest texture devices take, and no more
// than 16 million pixels (64 MiB), so that a huge font size cannot claim the memory.
constexpr int kMaxTextBitmapSide = 8192;
constexpr size_t kMaxTextBitmapPixels = size_t(4096) * 4096;

// A font named by a path with folders and an extension is looked up by its bare file name.
std::string bareFontName(const std::string& name)
{
    size_t slash = name.find_last_of('/');
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    size_t dot = base.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
}

float effectiveSize(int size) { return size > 0 ? static_cast<float>(size) : kDefaultFontSize; }

float measureOrZero(const std::u32string& text, const ios::TextStyle& style, float boxWidth, float boxHeight,
                    float* height)
{
    float width = 0.0f;
    *height = 0.0f;
    if (!ios::TextRenderer::measure(text, style, boxWidth, boxHeight, &width, height))
        *height = 0.0f;
    return width;
}

// Steps the font size down from the definition's until the text fits the box (a box side of 0
// or less takes the first measured value). Writes the measured size, rounded up, and the final
// font size: -1, with 0 x 0, when no size down to 0 measures anything.
// Sizes above kSteppedSizes are not stepped through one by one (a size from a layout file can be
// anything up to the largest int, and each step measures the text): the size is halved until the
// text fits, and the largest fitting size between found by halving the interval, which is the
// size the steps would reach, as a smaller size never takes more room.
constexpr int kSteppedSizes = 256;

void shrinkTextToFit(const std::u32string& text, ios::TextStyle style, int boxWidth, int boxHeight, bool wrap,
                     float* width, float* height, int* finalSize)
{
    float boxW = static_cast<float>(boxWidth);
    float boxH = static_cast<float>(boxHeight);
    float measuredW = boxW + 1.0f;
    float measuredH = boxH + 1.0f;
    // Measures at size into w and h; false when nothing measures. The first measurement fixes a
    // box side of 0.
    float w = 0.0f, h = 0.0f;
    const auto measureAt = [&](int size) {
        style.fontSize = static_cast<float>(size);
        w = wrap ? measureOrZero(text, style, boxW, kUnlimited, &h) : measureOrZero(text, style, kUnlimited, kUnlimited, &h);
        if (w == 0.0f || h == 0.0f)
            return false;
        if (boxW <= 0.0f)
            boxW = w;
        if (boxH <= 0.0f)
            boxH = h;
        return true;
    };
    const auto fitsAt = [&](int size) { return measureAt(size) && w <= boxW && h <= boxH; };

    int size = truncateToInt(style.fontSize + 1.0);
    if (size - 1 > kSteppedSizes) {
        int above = size - 1;   // no size above this one is left to try
        int fitting = fitsAt(above) ? above : -1;
        while (fitting < 0 && above > kSteppedSizes) {
            const int half = std::max(kSteppedSizes, above / 2);
            if (!fitsAt(half)) {
                above = half;
                continue;
            }
            // The largest fitting size of [half, above): above does not fit.
            fitting = half;
            while (above - fitting > 1) {
                const int middle = fitting + (above - fitting) / 2;
                if (fitsAt(middle))
                    fitting = middle;
                else
                    above = middle;
            }
        }
        if (fitting >= 0) {
            fitsAt(fitting);   // its measured size
            *finalSize = fitting;
            *width = std::ceil(w);
            *height = std::ceil(h);
            return;
        }
        // Not even kSteppedSizes fits: the steps go on below it.
        size = kSteppedSizes;
        measuredW = boxW + 1.0f;
        measuredH = boxH + 1.0f;
    }
    while (measuredW > boxW || measuredH > boxH) {
        --size;
        if (size < 0) {
            measuredW = measuredH = 0.0f;
            break;
        }
        if (!measureAt(size))
            continue;
        measuredW = w;
        measuredH = h;
        if (size == 0)
            break;
    }
    *finalSize = size;
    *width = std::ceil(measuredW);
    *height = std::ceil(measuredH);
}

} // namespace

Data Device::getBitmapForText(const char* text, const FontDefinition& def, TextAlign align, int& width,
                              int& height, bool& hasPremultipliedAlpha)
{
    if (!text)
        return Data();
    std::u32string utf32;
    if (!StringUtils::UTF8ToUTF32(text, utf32))
        return Data();

    const int code = static_cast<int>(align);
    const int horizontal = code & 0x0f;
    const int vertical = (code >> 4) & 0x0f;

    ios::TextStyle style;
    style.fontName = bareFontName(def._fontName);
    style.fontSize = static_cast<float>(def._fontSize);
    style.alignment = horizontal == 2 ? 2 : (horizontal == 3 ? 1 : 0);
    style.lineSpacing = def._lineSpacing;

    // The box may come from a file or a script as any number: one beyond int saturates, and is then
    // refused below as larger than any bitmap.
    const int boxWidth = truncateToInt(def._dimensions.width);
    const int boxHeight = truncateToInt(def._dimensions.height);

    float measuredW = 0.0f, measuredH = 0.0f;
    int finalSize = def._fontSize;
    if (def._overflow == 2) {
        shrinkTextToFit(utf32, style, boxWidth, boxHeight, def._enableWrap, &measuredW, &measuredH, &finalSize);
        style.fontSize = static_cast<float>(finalSize);
    } else {
        float layoutW = boxWidth > 0 ? boxWidth : kUnlimited;
        if (def._overflow == 1 && !def._enableWrap)
            layoutW = kUnlimited;
        float layoutH = boxHeight > 0 && def._overflow != 1 ? boxHeight : kUnlimited;
        if (!ios::TextRenderer::measure(utf32, style, layoutW, layoutH, &measuredW, &measuredH))
            return Data();
        measuredW = std::ceil(measuredW);
        measuredH = std::ceil(measuredH);
    }
    if (!(measuredW > 0.0f) || !(measuredH > 0.0f))
        return Data();

    const int bitmapW = boxWidth > 0 ? boxWidth : truncateToInt(measuredW);
    const int bitmapH = boxHeight > 0 ? boxHeight : truncateToInt(measuredH);
    if (bitmapW <= 0 || bitmapH <= 0)
        return Data();
    if (bitmapW > kMaxTextBitmapSide || bitmapH > kMaxTextBitmapSide ||
        static_cast<size_t>(bitmapW) * static_cast<size_t>(bitmapH) > kMaxTextBitmapPixels) {
        RKLOGERROR("Device: a text bitmap of %d x %d pixels (font size %d) is larger than %d x %d or %zu pixels; "
                   "not drawn",
                   bitmapW, bitmapH, finalSize, kMaxTextBitmapSide, kMaxTextBitmapSide, kMaxTextBitmapPixels);
        return Data();
    }
    const size_t bytes = static_cast<size_t>(bitmapW) * static_cast<size_t>(bitmapH) * 4;

    float x = 0.0f, y = 0.0f;
    if (horizontal == 2)
        x = bitmapW - measuredW;
    else if (horizontal == 3)
        x = (bitmapW - measuredW) / 2.0f;
    if (vertical == 2)
        y = bitmapH - measuredH;
    else if (vertical == 3)
        y = (bitmapH - measuredH) / 2.0f;

    auto* pixels = static_cast<unsigned char*>(std::calloc(bytes, 1));
    if (!pixels)
        return Data();

    if (def._stroke._strokeEnabled) {
        ios::TextStyle strokeStyle = style;
        if (def._overflow == 2) {
            float w, h;
            int strokeSize = finalSize;
            shrinkTextToFit(utf32, style, bitmapW, bitmapH, def._enableWrap, &w, &h, &strokeSize);
            strokeStyle.fontSize = static_cast<float>(strokeSize);
        }
        // The stroke is a share of the font size: the stroke size at the final size, scaled
        // with the stroke string's own size.
        ios::TextPaint strokePaint;
        strokePaint.r = def._stroke._strokeColor.r / 255.0f;
        strokePaint.g = def._stroke._strokeColor.g / 255.0f;
        strokePaint.b = def._stroke._strokeColor.b / 255.0f;
        strokePaint.a = def._stroke._strokeAlpha / 255.0f;
        strokePaint.strokeWidth = def._stroke._strokeSize *
                                  effectiveSize(truncateToInt(strokeStyle.fontSize)) / effectiveSize(finalSize);
        if (strokePaint.strokeWidth > 0.0f)
            ios::TextRenderer::draw(utf32, strokeStyle, x, y, measuredW, measuredH, strokePaint, pixels, bitmapW,
                                    bitmapH);
    }

    ios::TextPaint fill;
    fill.r = def._fontFillColor.r / 255.0f;
    fill.g = def._fontFillColor.g / 255.0f;
    fill.b = def._fontFillColor.b / 255.0f;
    fill.a = def._fontAlpha / 255.0f;
    if (!ios::TextRenderer::draw(utf32, style, x, y, measuredW, measuredH, fill, pixels, bitmapW, bitmapH)) {
        std::free(pixels);
        return Data();
    }

    width = bitmapW;
    height = bitmapH;
    hasPremultipliedAlpha = true;
    Data data;
    data.fastSet(pixels, static_cast<int64_t>(bytes));
    return data;
}

void Device::setAccelerometerEnabled(bool isEnabled)
{
    if (RKAccelerometerDispatcher* dispatcher = RKAccelerometerDispatcher::sharedAccelerometerDispatcher())
        dispatcher->setAccelerometerEnabled(isEnabled);
}

void Device::setAccelerometerInterval(float interval)
{
    if (RKAccelerometerDispatcher* dispatcher = RKAccelerometerDispatcher::sharedAccelerometerDispatcher())
        dispatcher->setAccelerometerInterval(interval);
}

int Device::getDPI()
{
    static int dpi = -1;
    if (dpi == -1) {
        float scale = ios::Screen::main().scale();
        if (!(scale > 0.0f))
            scale = 1.0f;
        // Points per inch of the interface idiom: 132 on a tablet, 163 on a phone (and on a
        // device that cannot tell).
        float base = ios::Application::shared().isTablet() ? 132.0f : 163.0f;
        dpi = static_cast<int>(scale * base);
    }
    return dpi;
}

void Device::setKeepScreenOn(bool value)
{
    ios::Application::shared().setIdleTimerDisabled(value);
}

void Device::vibrate(float /*duration*/)
{
    if (ios::Application::shared().deviceModel() == "iPhone")
        ios::SystemSound::play(ios::SystemSound::kVibrateIPhone);
    else
        ios::SystemSound::play(ios::SystemSound::kVibrate);
}

} // namespace rook
