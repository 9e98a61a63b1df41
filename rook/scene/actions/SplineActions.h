// Moving a node along a smooth curve through control points.
//
//   CardinalSplineTo – through absolute points, with a tension
//   CardinalSplineBy – through points taken as offsets from where the node starts
//   CatmullRomTo/By  – the same two with the tension fixed at 0.5
//
// Whatever else moves the node while the spline runs is added to the curve, so splines combine
// with other movers. A path of fewer than two points has no segment: the node stays where it is.
#pragma once

#include "rook/foundation/math/Vec2.h"
#include "rook/scene/actions/ActionInterval.h"

namespace rook {

class PointArray;

class CardinalSplineTo : public ActionInterval {
public:
    // Null (no action) when points is null.
    static CardinalSplineTo* create(float duration, PointArray* points, float tension);

    PointArray* getPoints() const { return _points; }
    void setPoints(PointArray* points);

    CardinalSplineTo* clone() const override;
    CardinalSplineTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;
    // Places the target at newPos (the By forms: newPos from the start position).
    virtual void updatePosition(const Vec2& newPos);

    bool initWithDuration(float duration, PointArray* points, float tension);

public:
    CardinalSplineTo() = default;
    ~CardinalSplineTo() override;

protected:
    PointArray* _points = nullptr; // retained
    float _deltaT = 0.f;
    float _tension = 0.f;
    Vec2 _previousPosition;
    Vec2 _accumulatedDiff;
};

class CardinalSplineBy : public CardinalSplineTo {
public:
    static CardinalSplineBy* create(float duration, PointArray* points, float tension);

    CardinalSplineBy* clone() const override;
    // The same path walked backwards from its end.
    CardinalSplineBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void updatePosition(const Vec2& newPos) override;

public:
    CardinalSplineBy() = default;

protected:
    // The points of the path that reverse() walks, as offsets from its own start.
    PointArray* reversedOffsets() const;

    Vec2 _startPosition;
};

class CatmullRomTo : public CardinalSplineTo {
public:
    static CatmullRomTo* create(float duration, PointArray* points);

    CatmullRomTo* clone() const override;
    CatmullRomTo* reverse() const override;

    bool initWithDuration(float duration, PointArray* points);

public:
    CatmullRomTo() = default;
};

class CatmullRomBy : public CardinalSplineBy {
public:
    static CatmullRomBy* create(float duration, PointArray* points);

    CatmullRomBy* clone() const override;
    CatmullRomBy* reverse() const override;

    bool initWithDuration(float duration, PointArray* points);

public:
    CatmullRomBy() = default;
};

} // namespace rook
