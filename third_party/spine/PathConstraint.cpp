#include "third_party/spine/PathConstraint.h"

#include <cmath>

#include "third_party/spine/Bone.h"
#include "third_party/spine/PathAttachment.h"
#include "third_party/spine/SkeletonData.h"
#include "third_party/spine/Slot.h"

namespace spine {

namespace {
constexpr float kPi = static_cast<float>(M_PI);
constexpr float kRadians = kPi / 180.0f;
constexpr float kEpsilon = 0.00001f;

// A position `p` before the start (p < 0) of the line through the first two points.
void addBeforePosition(float p, const float* points, float* out)
{
    const float x1 = points[0], y1 = points[1], r = std::atan2(points[3] - y1, points[2] - x1);
    out[0] = x1 + p * std::cos(r);
    out[1] = y1 + p * std::sin(r);
    out[2] = r;
}

// A position `p` past the end of the line from the first point through the second.
void addAfterPosition(float p, const float* points, float* out)
{
    const float x1 = points[2], y1 = points[3], r = std::atan2(y1 - points[1], x1 - points[0]);
    out[0] = x1 + p * std::cos(r);
    out[1] = y1 + p * std::sin(r);
    out[2] = r;
}

// The point at `p` (0 to 1) of the curve from (x1, y1) through the two controls to (x2, y2),
// and its tangent's direction when asked.
void addCurvePosition(float p, float x1, float y1, float cx1, float cy1, float cx2, float cy2, float x2, float y2, float* out,
                      bool tangents)
{
    if (p < kEpsilon || std::isnan(p)) {
        out[0] = x1;
        out[1] = y1;
        out[2] = std::atan2(cy1 - y1, cx1 - x1);
        return;
    }
    const float tt = p * p, ttt = tt * p, u = 1 - p, uu = u * u, uuu = uu * u;
    const float ut = u * p, ut3 = ut * 3, uut3 = u * ut3, utt3 = ut3 * p;
    const float x = x1 * uuu + cx1 * uut3 + cx2 * utt3 + x2 * ttt, y = y1 * uuu + cy1 * uut3 + cy2 * utt3 + y2 * ttt;
    out[0] = x;
    out[1] = y;
    if (tangents) {
        if (p < 0.001f)
            out[2] = std::atan2(cy1 - y1, cx1 - x1);
        else
            out[2] = std::atan2(y - (y1 * uu + cy1 * ut * 2 + cy2 * tt), x - (x1 * uu + cx1 * ut * 2 + cx2 * tt));
    }
}

// The index of the first of `lengths` (rising, `count` of them) at or past `p`, the last one
// at most; `p` becomes the share of the way through that one.
int locate(const float* lengths, int count, float& p)
{
    int i = 0;
    while (i < count - 1 && p > lengths[i])
        ++i;
    const float previous = i == 0 ? 0 : lengths[i - 1];
    const float span = lengths[i] - previous;
    p = span != 0 ? (p - previous) / span : 0;
    return i;
}
} // namespace

PathConstraint::PathConstraint(const PathConstraintData& data, std::vector<Bone*> bones, Slot& target)
    : data(data), bones(std::move(bones)), target(target)
{
    setToSetupPose();
}

void PathConstraint::setToSetupPose()
{
    position = data.position;
    spacing = data.spacing;
    rotateMix = data.rotateMix;
    translateMix = data.translateMix;
}

void PathConstraint::update()
{
    if (!target.attachment || target.attachment->getType() != AttachmentType::Path)
        return;
    const auto& path = static_cast<const PathAttachment&>(*target.attachment);
    const bool translate = translateMix > 0, rotate = rotateMix > 0;
    if ((!translate && !rotate) || bones.empty())
        return;
    // A path of whole points (three vertices each) with a curve: two points, or one closed.
    const int pointCount = path.worldVerticesLength / 6;
    if (path.worldVerticesLength % 6 != 0 || pointCount < (path.closed ? 1 : 2) || path.lengths.size() < static_cast<size_t>(pointCount))
        return;

    using Spacing = PathConstraintData::SpacingMode;
    using Rotate = PathConstraintData::RotateMode;
    const bool percentSpacing = data.spacingMode == Spacing::Percent;
    const bool tangents = data.rotateMode == Rotate::Tangent, scale = data.rotateMode == Rotate::ChainScale;
    const int boneCount = static_cast<int>(bones.size()), spacesCount = tangents ? boneCount : boneCount + 1;
    _spaces.assign(static_cast<size_t>(spacesCount), 0);
    if (scale)
        _lengths.assign(static_cast<size_t>(boneCount), 0);
    if (scale || !percentSpacing) {
        const bool lengthSpacing = data.spacingMode == Spacing::Length;
        for (int i = 0, n = spacesCount - 1; i < n;) {
            const Bone& bone = *bones[static_cast<size_t>(i)];
            const float setupLength = bone.data.length;
            if (setupLength < kEpsilon) {
                if (scale)
                    _lengths[static_cast<size_t>(i)] = 0;
                _spaces[static_cast<size_t>(++i)] = 0;
                continue;
            }
            const float x = setupLength * bone.a, y = setupLength * bone.c;
            const float length = std::sqrt(x * x + y * y);
            if (scale)
                _lengths[static_cast<size_t>(i)] = length;
            _spaces[static_cast<size_t>(++i)] =
                percentSpacing ? spacing : (lengthSpacing ? setupLength + spacing : spacing) * length / setupLength;
        }
    } else {
        for (int i = 1; i < spacesCount; ++i)
            _spaces[static_cast<size_t>(i)] = spacing;
    }

    const std::vector<float>& positions = computeWorldPositions(
        path, spacesCount, tangents, data.positionMode == PathConstraintData::PositionMode::Percent, percentSpacing);
    float boneX = positions[0], boneY = positions[1], offsetRotation = data.offsetRotation;
    bool tip;
    if (offsetRotation == 0) {
        tip = data.rotateMode == Rotate::Chain;
    } else {
        tip = false;
        const Bone& p = target.bone;
        offsetRotation *= p.a * p.d - p.b * p.c > 0 ? kRadians : -kRadians;
    }
    for (int i = 0, p = 3; i < boneCount; ++i, p += 3) {
        Bone& bone = *bones[static_cast<size_t>(i)];
        bone.worldX += (boneX - bone.worldX) * translateMix;
        bone.worldY += (boneY - bone.worldY) * translateMix;
        const float x = positions[static_cast<size_t>(p)], y = positions[static_cast<size_t>(p + 1)];
        const float dx = x - boneX, dy = y - boneY;
        if (scale) {
            const float length = _lengths[static_cast<size_t>(i)];
            if (length != 0) {
                const float s = (std::sqrt(dx * dx + dy * dy) / length - 1) * rotateMix + 1;
                bone.a *= s;
                bone.c *= s;
            }
        }
        boneX = x;
        boneY = y;
        if (rotate) {
            const float a = bone.a, b = bone.b, c = bone.c, d = bone.d;
            float r;
            if (tangents)
                r = positions[static_cast<size_t>(p - 1)];
            else if (_spaces[static_cast<size_t>(i + 1)] == 0)
                r = positions[static_cast<size_t>(p + 2)];
            else
                r = std::atan2(dy, dx);
            r -= std::atan2(c, a);
            if (tip) {
                // The next bone starts where this one's tip ends up.
                const float cosine = std::cos(r), sine = std::sin(r);
                const float length = bone.data.length;
                boneX += (length * (cosine * a - sine * c) - dx) * rotateMix;
                boneY += (length * (sine * a + cosine * c) - dy) * rotateMix;
            } else {
                r += offsetRotation;
            }
            if (r > kPi)
                r -= 2 * kPi;
            else if (r < -kPi)
                r += 2 * kPi;
            r *= rotateMix;
            const float cosine = std::cos(r), sine = std::sin(r);
            bone.a = cosine * a - sine * c;
            bone.b = cosine * b - sine * d;
            bone.c = sine * a + cosine * c;
            bone.d = sine * b + cosine * d;
        }
        bone.appliedValid = false;
    }
}

const std::vector<float>& PathConstraint::computeWorldPositions(const PathAttachment& path, int spacesCount, bool tangents,
                                                                bool percentPosition, bool percentSpacing)
{
    float pos = position;
    _positions.assign(static_cast<size_t>(spacesCount) * 3 + 2, 0);
    float* out = _positions.data();
    float* spaces = _spaces.data();
    const bool closed = path.closed;
    int verticesLength = path.worldVerticesLength, curveCount = verticesLength / 6;
    enum { None = -1, Before = -2, After = -3 };
    int previousCurve = None;

    if (!path.constantSpeed) {
        // Positions by the setup lengths of the curves.
        const float* lengths = path.lengths.data();
        curveCount -= closed ? 1 : 2;
        const float pathLength = lengths[curveCount];
        if (percentPosition)
            pos *= pathLength;
        if (percentSpacing)
            for (int i = 1; i < spacesCount; ++i)
                spaces[i] *= pathLength;
        _world.assign(8, 0);
        float* world = _world.data();
        for (int i = 0, o = 0; i < spacesCount; ++i, o += 3) {
            const float space = spaces[i];
            pos += space;
            float p = pos;
            if (closed) {
                p = pathLength != 0 ? std::fmod(p, pathLength) : 0;
                if (p < 0)
                    p += pathLength;
            } else if (p < 0) {
                if (previousCurve != Before) {
                    previousCurve = Before;
                    path.computeWorldVertices(target, 2, 4, world, 0, 2);
                }
                addBeforePosition(p, world, out + o);
                continue;
            } else if (p > pathLength) {
                if (previousCurve != After) {
                    previousCurve = After;
                    path.computeWorldVertices(target, verticesLength - 6, 4, world, 0, 2);
                }
                addAfterPosition(p - pathLength, world, out + o);
                continue;
            }
            const int curve = locate(lengths, curveCount + 1, p);
            if (curve != previousCurve) {
                previousCurve = curve;
                if (closed && curve == curveCount) {
                    path.computeWorldVertices(target, verticesLength - 4, 4, world, 0, 2);
                    path.computeWorldVertices(target, 0, 4, world, 4, 2);
                } else {
                    path.computeWorldVertices(target, curve * 6 + 2, 8, world, 0, 2);
                }
            }
            addCurvePosition(p, world[0], world[1], world[2], world[3], world[4], world[5], world[6], world[7], out + o,
                             tangents || (i > 0 && space == 0));
        }
        return _positions;
    }

    // The posed points without the unused handles (a closed path ends with its first point
    // again).
    if (closed) {
        verticesLength += 2;
        _world.assign(static_cast<size_t>(verticesLength), 0);
        path.computeWorldVertices(target, 2, verticesLength - 4, _world.data(), 0, 2);
        path.computeWorldVertices(target, 0, 2, _world.data(), verticesLength - 4, 2);
        _world[static_cast<size_t>(verticesLength - 2)] = _world[0];
        _world[static_cast<size_t>(verticesLength - 1)] = _world[1];
    } else {
        --curveCount;
        verticesLength -= 4;
        _world.assign(static_cast<size_t>(verticesLength), 0);
        path.computeWorldVertices(target, 2, verticesLength, _world.data(), 0, 2);
    }
    const float* world = _world.data();

    // Each curve's length, by forward differences over 4 steps.
    _curves.assign(static_cast<size_t>(curveCount), 0);
    float pathLength = 0;
    float x1 = world[0], y1 = world[1], cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0, x2 = 0, y2 = 0;
    float tmpx, tmpy, dddfx, dddfy, ddfx, ddfy, dfx, dfy;
    for (int i = 0, w = 2; i < curveCount; ++i, w += 6) {
        cx1 = world[w];
        cy1 = world[w + 1];
        cx2 = world[w + 2];
        cy2 = world[w + 3];
        x2 = world[w + 4];
        y2 = world[w + 5];
        tmpx = (x1 - cx1 * 2 + cx2) * 0.1875f;
        tmpy = (y1 - cy1 * 2 + cy2) * 0.1875f;
        dddfx = ((cx1 - cx2) * 3 - x1 + x2) * 0.09375f;
        dddfy = ((cy1 - cy2) * 3 - y1 + y2) * 0.09375f;
        ddfx = tmpx * 2 + dddfx;
        ddfy = tmpy * 2 + dddfy;
        dfx = (cx1 - x1) * 0.75f + tmpx + dddfx * 0.16666667f;
        dfy = (cy1 - y1) * 0.75f + tmpy + dddfy * 0.16666667f;
        pathLength += std::sqrt(dfx * dfx + dfy * dfy);
        dfx += ddfx;
        dfy += ddfy;
        ddfx += dddfx;
        ddfy += dddfy;
        pathLength += std::sqrt(dfx * dfx + dfy * dfy);
        dfx += ddfx;
        dfy += ddfy;
        pathLength += std::sqrt(dfx * dfx + dfy * dfy);
        dfx += ddfx + dddfx;
        dfy += ddfy + dddfy;
        pathLength += std::sqrt(dfx * dfx + dfy * dfy);
        _curves[static_cast<size_t>(i)] = pathLength;
        x1 = x2;
        y1 = y2;
    }
    if (percentPosition) {
        pos *= pathLength;
    } else {
        const float setupLength = path.lengths[static_cast<size_t>(curveCount - 1)];
        pos *= setupLength != 0 ? pathLength / setupLength : 0;
    }
    if (percentSpacing)
        for (int i = 1; i < spacesCount; ++i)
            spaces[i] *= pathLength;

    float curveLength = 0;
    for (int i = 0, o = 0, segment = 0; i < spacesCount; ++i, o += 3) {
        const float space = spaces[i];
        pos += space;
        float p = pos;
        if (closed) {
            p = pathLength != 0 ? std::fmod(p, pathLength) : 0;
            if (p < 0)
                p += pathLength;
        } else if (p < 0) {
            addBeforePosition(p, world, out + o);
            continue;
        } else if (p > pathLength) {
            addAfterPosition(p - pathLength, world + verticesLength - 4, out + o);
            continue;
        }
        const int curve = locate(_curves.data(), curveCount, p);

        // The curve's length over 10 steps, to measure positions within it at even speed.
        if (curve != previousCurve) {
            previousCurve = curve;
            const int ii = curve * 6;
            x1 = world[ii];
            y1 = world[ii + 1];
            cx1 = world[ii + 2];
            cy1 = world[ii + 3];
            cx2 = world[ii + 4];
            cy2 = world[ii + 5];
            x2 = world[ii + 6];
            y2 = world[ii + 7];
            tmpx = (x1 - cx1 * 2 + cx2) * 0.03f;
            tmpy = (y1 - cy1 * 2 + cy2) * 0.03f;
            dddfx = ((cx1 - cx2) * 3 - x1 + x2) * 0.006f;
            dddfy = ((cy1 - cy2) * 3 - y1 + y2) * 0.006f;
            ddfx = tmpx * 2 + dddfx;
            ddfy = tmpy * 2 + dddfy;
            dfx = (cx1 - x1) * 0.3f + tmpx + dddfx * 0.16666667f;
            dfy = (cy1 - y1) * 0.3f + tmpy + dddfy * 0.16666667f;
            curveLength = std::sqrt(dfx * dfx + dfy * dfy);
            _segments[0] = curveLength;
            for (int k = 1; k < 8; ++k) {
                dfx += ddfx;
                dfy += ddfy;
                ddfx += dddfx;
                ddfy += dddfy;
                curveLength += std::sqrt(dfx * dfx + dfy * dfy);
                _segments[k] = curveLength;
            }
            dfx += ddfx;
            dfy += ddfy;
            curveLength += std::sqrt(dfx * dfx + dfy * dfy);
            _segments[8] = curveLength;
            dfx += ddfx + dddfx;
            dfy += ddfy + dddfy;
            curveLength += std::sqrt(dfx * dfx + dfy * dfy);
            _segments[9] = curveLength;
            segment = 0;
        }

        // The share of the curve's parameter at that share of its length.
        p *= curveLength;
        segment = 0;
        while (segment < 9 && p > _segments[segment])
            ++segment;
        const float previous = segment == 0 ? 0 : _segments[segment - 1];
        const float span = _segments[segment] - previous;
        p = static_cast<float>(segment) + (span != 0 ? (p - previous) / span : 0);
        addCurvePosition(p * 0.1f, x1, y1, cx1, cy1, cx2, cy2, x2, y2, out + o, tangents || (i > 0 && space == 0));
    }
    return _positions;
}

} // namespace spine
