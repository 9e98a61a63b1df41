// Device services for the engine and the scripts: accelerometer samples as engine events, the
// screen's dots per inch, keeping the screen awake, vibration, and drawing a text in a system
// font into an RGBA bitmap (the texture of system-font labels).
#pragma once

#include <cstdint>

#include "rook/foundation/Data.h"

namespace rook {

struct FontDefinition;

class Device {
public:
    // Where the text sits in its box: low nibble horizontal (1 left, 2 right, 3 centre), high
    // nibble vertical (1 top, 2 bottom, 3 centre).
    enum class TextAlign : uint8_t {
        CENTER = 0x33,
        TOP = 0x13,
        TOP_RIGHT = 0x12,
        RIGHT = 0x32,
        BOTTOM_RIGHT = 0x22,
        BOTTOM = 0x23,
        BOTTOM_LEFT = 0x21,
        LEFT = 0x31,
        TOP_LEFT = 0x11,
    };

    // Starts (true) or stops the accelerometer; samples reach the director's event dispatcher
    // as EventAcceleration, on the thread that enabled it (the engine thread).
    static void setAccelerometerEnabled(bool isEnabled);
    // Seconds between samples; 0.02 until set.
    static void setAccelerometerInterval(float interval);

    // Dots per inch of the main screen: its scale times 163 on a phone, 132 on a tablet.
    // Computed on the first call and kept.
    static int getDPI();

    // True keeps the screen from dimming when idle; false lets it dim again.
    static void setKeepScreenOn(bool value);

    // A short vibration; the duration is not used (the system's vibration has a fixed length).
    static void vibrate(float duration);

    // Draws the UTF-8 text as the definition asks into premultiplied RGBA bytes (R, G, B, A),
    // width x height x 4 of them. An empty Data when nothing could be drawn (null or ill-formed
    // text, no font, nothing measured); width, height and the flag are written only on success.
    static Data getBitmapForText(const char* text, const FontDefinition& textDefinition, TextAlign align,
                                 int& width, int& height, bool& hasPremultipliedAlpha);
};

} // namespace rook
