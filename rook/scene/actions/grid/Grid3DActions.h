// Effects on a continuous grid: each update recomputes the drawn vertices from the grid's base
// vertices and the time t (0 to 1).
//
//   Waves3D  – z waves running diagonally across the picture
//   FlipX3D  – turns the picture over about the vertical axis (a 1 x 1 grid); FlipY3D about
//              the horizontal one
//   Lens3D   – a lens bulge (or dip) around a point, drawn once per position
//   Ripple3D – circular z waves around a point, fading towards the radius
//   Shaky3D  – every vertex jitters by up to the range
//   Liquid   – the inner vertices sway in x and y
//   Waves    – x waves along y and/or y waves along x
//   Twirl    – the vertices turn about a point, more the further they are from the middle
#pragma once

#include "rook/scene/actions/grid/GridAction.h"

namespace rook {

class Waves3D : public GridWaveEffect<Grid3DAction> {
public:
    static Waves3D* create(float duration, const Size& gridSize, unsigned int waves, float amplitude);

    Waves3D* clone() const override;
    void update(float time) override;

    bool initWithDuration(float duration, const Size& gridSize, unsigned int waves, float amplitude);
};

class FlipX3D : public Grid3DAction {
public:
    static FlipX3D* create(float duration);

    FlipX3D* clone() const override;
    void update(float time) override;

    bool initWithDuration(float duration);
    // Fails unless the grid size is exactly 1 x 1.
    virtual bool initWithSize(const Size& gridSize, float duration);

protected:
    // Turns the picture over about the vertical axis, or with alongY about the horizontal one.
    void flip(float time, bool alongY);
};

class FlipY3D : public FlipX3D {
public:
    static FlipY3D* create(float duration);

    FlipY3D* clone() const override;
    void update(float time) override;
};

class Lens3D : public Grid3DAction {
public:
    static Lens3D* create(float duration, const Size& gridSize, const Vec2& position, float radius);

    float getLensEffect() const { return _lensEffect; }
    // Takes effect when the lens is next drawn (after a change of position).
    void setLensEffect(float lensEffect) { _lensEffect = lensEffect; }
    void setConcave(bool concave) { _concave = concave; }
    const Vec2& getPosition() const { return _position; }
    // Draws the lens again at the next update when the position changes.
    void setPosition(const Vec2& position);

    Lens3D* clone() const override;
    // The lens does not change over time: it is drawn once and left in place.
    void update(float time) override;

    bool initWithDuration(float duration, const Size& gridSize, const Vec2& position, float radius);

protected:
    Vec2 _position;
    float _radius = 0.f;
    float _lensEffect = 0.7f;
    bool _concave = false;
    bool _dirty = true;
};

class Ripple3D : public GridWaveEffect<Grid3DAction> {
public:
    static Ripple3D* create(float duration, const Size& gridSize, const Vec2& position, float radius,
                            unsigned int waves, float amplitude);

    const Vec2& getPosition() const { return _position; }
    void setPosition(const Vec2& position) { _position = position; }

    Ripple3D* clone() const override;
    void update(float time) override;

    bool initWithDuration(float duration, const Size& gridSize, const Vec2& position, float radius,
                          unsigned int waves, float amplitude);

protected:
    Vec2 _position;
    float _radius = 0.f;
};

class Shaky3D : public Grid3DAction {
public:
    // Offsets are whole numbers in [-range, range - 1]; a range of 0 leaves the grid still.
    static Shaky3D* create(float duration, const Size& gridSize, int range, bool shakeZ);

    Shaky3D* clone() const override;
    void update(float time) override;

    bool initWithDuration(float duration, const Size& gridSize, int range, bool shakeZ);

protected:
    int _randrange = 0;
    bool _shakeZ = false;
};

class Liquid : public GridWaveEffect<Grid3DAction> {
public:
    static Liquid* create(float duration, const Size& gridSize, unsigned int waves, float amplitude);

    Liquid* clone() const override;
    // The border of the grid stays where it is.
    void update(float time) override;

    bool initWithDuration(float duration, const Size& gridSize, unsigned int waves, float amplitude);
};

class Waves : public GridWaveEffect<Grid3DAction> {
public:
    static Waves* create(float duration, const Size& gridSize, unsigned int waves, float amplitude, bool horizontal,
                         bool vertical);

    Waves* clone() const override;
    void update(float time) override;

    bool initWithDuration(float duration, const Size& gridSize, unsigned int waves, float amplitude,
                          bool horizontal, bool vertical);

protected:
    bool _vertical = false;
    bool _horizontal = false;
};

class Twirl : public GridWaveEffect<Grid3DAction> {
public:
    static Twirl* create(float duration, const Size& gridSize, const Vec2& position, unsigned int twirls,
                         float amplitude);

    const Vec2& getPosition() const { return _position; }
    void setPosition(const Vec2& position) { _position = position; }

    Twirl* clone() const override;
    void update(float time) override;

    bool initWithDuration(float duration, const Size& gridSize, const Vec2& position, unsigned int twirls,
                          float amplitude);

protected:
    Vec2 _position; // the twirls are counted as waves
};

// A random whole offset in [-range, range - 1] drawn from rand(); 0 for a range of 0.
float gridRandomOffset(int range);

} // namespace rook
