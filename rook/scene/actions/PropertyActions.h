// Interval actions that take one property of their target from the value it has when the
// action starts to an end value: position (move, jump, Bézier), rotation, skew, scale,
// visibility (blink), opacity (fade) and colour (tint). The To action of each pair aims at
// absolute values, the By action at values relative to the start.
//
// The movers (MoveBy/To, JumpBy/To, BezierBy/To) stack: each adds its own displacement to
// whatever happened to the position since its last update, so several can move one node at
// once and code may move the node in between.
#pragma once

#include <vector>

#include <cstdint>

#include "rook/foundation/Types.h"
#include "rook/foundation/math/Vec2.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/scene/actions/ActionInterval.h"

namespace rook {

class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float dstAngle);
    static RotateTo* create(float duration, float dstAngleX, float dstAngleY);
    static RotateTo* create(float duration, const Vec3& dstAngle3D);

    RotateTo* clone() const override;
    RotateTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float time) override;

    bool initWithDuration(float duration, float dstAngleX, float dstAngleY);
    bool initWithDuration(float duration, const Vec3& dstAngle3D);

protected:
    bool _is3D = false;
    Vec3 _dstAngle;
    Vec3 _startAngle;
    Vec3 _diffAngle;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngle);
    static RotateBy* create(float duration, float deltaAngleZ_X, float deltaAngleZ_Y);
    static RotateBy* create(float duration, const Vec3& deltaAngle3D);

    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

    bool initWithDuration(float duration, float deltaAngle);
    bool initWithDuration(float duration, float deltaAngleZ_X, float deltaAngleZ_Y);
    bool initWithDuration(float duration, const Vec3& deltaAngle3D);

protected:
    bool _is3D = false;
    Vec3 _deltaAngle;
    Vec3 _startAngle;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& deltaPosition);
    static MoveBy* create(float duration, const Vec3& deltaPosition);

    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

    bool initWithDuration(float duration, const Vec2& deltaPosition);
    bool initWithDuration(float duration, const Vec3& deltaPosition);

protected:
    template <bool plain>
    void moveTarget(float t);
    void moveThroughAccessors(float t);

    // A Vec3 on a 16-byte boundary followed by a spare float, so that a move works on it as
    // one vector of four (the spare lane carries nothing that is read), wherever it is declared.
    struct alignas(16) Vec3Lanes : Vec3 {
        using Vec3::operator=;
        float spare = 0.f;
    };
    static_assert(sizeof(Vec3) == 3 * sizeof(float) && sizeof(Vec3Lanes) == 4 * sizeof(float),
                  "a move's vector of four is a Vec3's three coordinates and the spare");

    Vec3Lanes _positionDelta;
    Vec3Lanes _startPosition;
    Vec3Lanes _previousPosition;
    // The target when it was started, if its class is Node itself (whose position accessors
    // can then be used without virtual calls); null otherwise.
    Node* _plainNodeTarget = nullptr;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    static MoveTo* create(float duration, const Vec3& position);

    MoveTo* clone() const override;
    MoveTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

    bool initWithDuration(float duration, const Vec2& position);
    bool initWithDuration(float duration, const Vec3& position);

protected:
    Vec3 _endPosition;
};

class SkewTo : public ActionInterval {
public:
    static SkewTo* create(float duration, float sx, float sy);

    SkewTo* clone() const override;
    SkewTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float time) override;

    bool initWithDuration(float duration, float sx, float sy);

protected:
    float _skewX = 0.f, _skewY = 0.f;
    float _startSkewX = 0.f, _startSkewY = 0.f;
    float _endSkewX = 0.f, _endSkewY = 0.f;
    float _deltaX = 0.f, _deltaY = 0.f;
};

class SkewBy : public SkewTo {
public:
    static SkewBy* create(float duration, float deltaSkewX, float deltaSkewY);

    SkewBy* clone() const override;
    SkewBy* reverse() const override;
    void startWithTarget(Node* target) override;

    bool initWithDuration(float duration, float deltaSkewX, float deltaSkewY);
};

class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& position, float height, int jumps);

    JumpBy* clone() const override;
    JumpBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

    bool initWithDuration(float duration, const Vec2& position, float height, int jumps);

protected:
    Vec2 _startPosition;
    Vec2 _delta;
    float _height = 0.f;
    int _jumps = 0;
    Vec2 _previousPos;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);

    JumpTo* clone() const override;
    JumpTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

    bool initWithDuration(float duration, const Vec2& position, float height, int jumps);

protected:
    Vec2 _endPosition;
};

struct BezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint_1;
    Vec2 controlPoint_2;
};

class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float t, const BezierConfig& c);

    BezierBy* clone() const override;
    BezierBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

    bool initWithDuration(float t, const BezierConfig& c);

protected:
    BezierConfig _config;
    Vec2 _startPosition;
    Vec2 _previousPosition;
};

class BezierTo : public BezierBy {
public:
    static BezierTo* create(float t, const BezierConfig& c);

    BezierTo* clone() const override;
    BezierTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

    bool initWithDuration(float t, const BezierConfig& c);

protected:
    BezierConfig _toConfig;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float s);
    static ScaleTo* create(float duration, float sx, float sy);
    static ScaleTo* create(float duration, float sx, float sy, float sz);

    ScaleTo* clone() const override;
    ScaleTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float time) override;

    bool initWithDuration(float duration, float s);
    bool initWithDuration(float duration, float sx, float sy);
    bool initWithDuration(float duration, float sx, float sy, float sz);

protected:
    float _startScaleX = 1.f, _startScaleY = 1.f, _startScaleZ = 1.f;
    float _endScaleX = 1.f, _endScaleY = 1.f, _endScaleZ = 1.f;
    float _deltaX = 0.f, _deltaY = 0.f, _deltaZ = 0.f;
};

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float s);
    static ScaleBy* create(float duration, float sx, float sy);
    static ScaleBy* create(float duration, float sx, float sy, float sz);

    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;
};

class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int blinks);

    Blink* clone() const override;
    Blink* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;
    void stop() override;

    bool initWithDuration(float duration, int blinks);

protected:
    int _times = 0;
    bool _originalState = false;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);

    FadeTo* clone() const override;
    FadeTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float time) override;

    bool initWithDuration(float duration, uint8_t opacity);

    ~FadeTo() override;

protected:
    // The fades in and out: aims at the opacity the linked fade found at its start, or at
    // fallback without a link.
    void startLinked(Node* target, uint8_t fallback);
    void setLink(FadeTo* linked);

    uint8_t _toOpacity = 0;
    uint8_t _fromOpacity = 0;
    // The linked fade (only fades in and out set one). The link does not own it: fades may link
    // to each other or to themselves, so owning would leak them; when the linked fade dies, the
    // link is cleared and the fade aims at its fallback.
    FadeTo* _reverseAction = nullptr;
    std::vector<FadeTo*> _linkedFrom; // the fades whose link points here

private:
    // The two opacities as update uses them, and the pair they were worked out of.
    uint16_t levelsKey() const { return static_cast<uint16_t>(_toOpacity | _fromOpacity << 8); }
    void setLevel(float time);
    void takeLevelsAndUpdate(float time);
    uint16_t _levelsKey = 0;
    float _fromLevel = 0.f;
    float _levelSpan = 0.f;
};

// A fade to full opacity, or, when linked to the fade it reverses, back to the opacity that
// fade found when it started.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float d);

    FadeIn* clone() const override;
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;

    void setReverseAction(FadeTo* ac) { setLink(ac); }
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float d);

    FadeOut* clone() const override;
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;

    void setReverseAction(FadeTo* ac) { setLink(ac); }
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    static TintTo* create(float duration, const Color3B& color);

    TintTo* clone() const override;
    TintTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float time) override;

    bool initWithDuration(float duration, uint8_t red, uint8_t green, uint8_t blue);

protected:
    Color3B _to;
    Color3B _from;
};

class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);

    TintBy* clone() const override;
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

    bool initWithDuration(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);

protected:
    int16_t _deltaR = 0, _deltaG = 0, _deltaB = 0;
    int16_t _fromR = 0, _fromG = 0, _fromB = 0;
};

} // namespace rook
