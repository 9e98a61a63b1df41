// Stand-in for the device's main screen.
//
// On iOS the main screen has fixed bounds in points and a scale (pixels per point). Here the
// program chooses them (command line or tests): 960 x 640 points at scale 1 unless set.
// Left out: external screens, the native scale and brightness.
#pragma once

namespace ios {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
};

class Screen {
public:
    static Screen& main();

    Rect bounds() const { return Rect{0, 0, _width, _height}; }
    float scale() const { return _scale; }
    void setBounds(float width, float height) { _width = width; _height = height; }
    void setScale(float scale) { _scale = scale; }

private:
    float _width = 960;
    float _height = 640;
    float _scale = 1;
};

} // namespace ios
