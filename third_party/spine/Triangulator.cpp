#include "third_party/spine/Triangulator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace spine {

namespace {

struct Point {
    double x, y;
};

Point pointAt(const float* points, int index) { return {points[2 * index], points[2 * index + 1]}; }

bool samePlace(const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }

double cross(const Point& a, const Point& b, const Point& c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// How the path a -> b -> c turns at b. A turn whose sine is below this counts as none: float
// points meant to lie on one line rarely do exactly.
constexpr double kStraightSine = 1e-6;

enum class Turn { Left, Right, Ahead, Back };

Turn turnAt(const Point& a, const Point& b, const Point& c)
{
    const double abx = b.x - a.x, aby = b.y - a.y, bcx = c.x - b.x, bcy = c.y - b.y;
    const double turn = abx * bcy - aby * bcx;
    const double tolerance = kStraightSine * std::hypot(abx, aby) * std::hypot(bcx, bcy);
    if (turn > tolerance)
        return Turn::Left;
    if (turn < -tolerance)
        return Turn::Right;
    return abx * bcx + aby * bcy > 0 ? Turn::Ahead : Turn::Back;
}

// p inside the triangle a, b, c (counter-clockwise) or on its edges.
bool inTriangle(const Point& p, const Point& a, const Point& b, const Point& c)
{
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

} // namespace

const std::vector<int>& Triangulator::triangulate(const float* points, int pointCount)
{
    _triangles.clear();
    _kept.clear();
    if (!points || pointCount < 3)
        return _triangles;
    const auto at = [points](int index) { return pointAt(points, index); };

    // Leave out repeated points, then (until nothing changes) points on a line through their
    // neighbours, going on or turning back: neither bounds any area.
    for (int i = 0; i < pointCount; ++i)
        if (_kept.empty() || !samePlace(at(i), at(_kept.back())))
            _kept.push_back(i);
    while (_kept.size() > 1 && samePlace(at(_kept.back()), at(_kept.front())))
        _kept.pop_back();
    for (bool changed = true; changed && _kept.size() >= 3;) {
        changed = false;
        for (size_t i = 0; i < _kept.size() && _kept.size() >= 3;) {
            const size_t m = _kept.size();
            const Point prev = at(_kept[(i + m - 1) % m]), here = at(_kept[i]), next = at(_kept[(i + 1) % m]);
            const Turn turn = samePlace(here, next) ? Turn::Ahead : turnAt(prev, here, next);
            if (turn == Turn::Ahead || turn == Turn::Back) {
                _kept.erase(_kept.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
            } else {
                ++i;
            }
        }
    }
    if (_kept.size() < 3)
        return _triangles;

    double twiceArea = 0;
    for (size_t i = 0, m = _kept.size(); i < m; ++i) {
        const Point a = at(_kept[i]), b = at(_kept[(i + 1) % m]);
        twiceArea += a.x * b.y - b.x * a.y;
    }
    if (twiceArea == 0)
        return _triangles;
    if (twiceArea < 0)
        std::reverse(_kept.begin(), _kept.end());

    // Cut off ears: a convex corner whose triangle holds no other point of what is left.
    std::vector<int>& ring = _kept;
    const auto emit = [this](int a, int b, int c) { _triangles.insert(_triangles.end(), {a, b, c}); };
    while (ring.size() > 3) {
        const size_t m = ring.size();
        size_t ear = m, convex = m;
        for (size_t k = 0; k < m && ear == m; ++k) {
            const int ia = ring[(k + m - 1) % m], ib = ring[k], ic = ring[(k + 1) % m];
            const Point a = at(ia), b = at(ib), c = at(ic);
            if (turnAt(a, b, c) != Turn::Left)
                continue;
            if (convex == m)
                convex = k;
            bool empty = true;
            for (int j : ring) {
                const Point p = at(j);
                if (j == ia || j == ib || j == ic || samePlace(p, a) || samePlace(p, b) || samePlace(p, c))
                    continue;
                if (inTriangle(p, a, b, c)) {
                    empty = false;
                    break;
                }
            }
            if (empty)
                ear = k;
        }
        // No ear: the edges cross, or what is left has no area. Cut a convex corner all the same,
        // or drop a point, so that every round removes one.
        if (ear == m)
            ear = convex;
        if (ear == m) {
            ring.erase(ring.begin());
            continue;
        }
        emit(ring[(ear + m - 1) % m], ring[ear], ring[(ear + 1) % m]);
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(ear));
    }
    if (ring.size() == 3 && turnAt(at(ring[0]), at(ring[1]), at(ring[2])) == Turn::Left)
        emit(ring[0], ring[1], ring[2]);
    return _triangles;
}

const std::vector<std::vector<float>>& Triangulator::decompose(const float* points, int pointCount)
{
    triangulate(points, pointCount);
    const auto at = [points](int index) { return pointAt(points, index); };

    // Join pieces across the edges they share while the joined piece stays convex. Each shared
    // edge is tried once: pieces only grow, so a join that would turn a corner inward once
    // always would.
    _loops.clear();
    for (size_t t = 0; t < _triangles.size(); t += 3)
        _loops.push_back({_triangles[t], _triangles[t + 1], _triangles[t + 2]});
    const auto convex = [&at](const std::vector<int>& loop) {
        const size_t m = loop.size();
        for (size_t k = 0; k < m; ++k) {
            const Turn turn = turnAt(at(loop[(k + m - 1) % m]), at(loop[k]), at(loop[(k + 1) % m]));
            if (turn == Turn::Right || turn == Turn::Back)
                return false;
        }
        return true;
    };
    const auto edgeKey = [](int from, int to) { return (static_cast<uint64_t>(static_cast<uint32_t>(from)) << 32) | static_cast<uint32_t>(to); };
    // The piece that has each edge, in its direction.
    std::unordered_map<uint64_t, size_t> owner;
    owner.reserve(_triangles.size());
    for (size_t p = 0; p < _loops.size(); ++p)
        for (size_t k = 0; k < 3; ++k)
            owner[edgeKey(_loops[p][k], _loops[p][(k + 1) % 3])] = p;
    const auto positionOf = [](const std::vector<int>& loop, int from, int to) {
        const size_t m = loop.size();
        for (size_t i = 0; i < m; ++i)
            if (loop[i] == from && loop[(i + 1) % m] == to)
                return i;
        return m;
    };
    std::vector<int> joined;
    for (size_t t = 0; t < _triangles.size(); t += 3) {
        for (size_t k = 0; k < 3; ++k) {
            const int a = _triangles[t + k], b = _triangles[t + (k + 1) % 3];
            auto first = owner.find(edgeKey(a, b)), second = owner.find(edgeKey(b, a));
            if (first == owner.end() || second == owner.end() || first->second == second->second)
                continue;
            const size_t p = first->second, q = second->second;
            std::vector<int>& into = _loops[p];
            std::vector<int>& from = _loops[q];
            const size_t fm = into.size(), sm = from.size();
            const size_t i = positionOf(into, a, b), j = positionOf(from, b, a);
            if (i == fm || j == sm)
                continue;
            // The first piece from b round to a, then the second after a round to before b.
            joined.clear();
            for (size_t n = 0; n < fm; ++n)
                joined.push_back(into[(i + 1 + n) % fm]);
            for (size_t n = 2; n < sm; ++n)
                joined.push_back(from[(j + n) % sm]);
            if (!convex(joined))
                continue;
            owner.erase(edgeKey(a, b));
            owner.erase(edgeKey(b, a));
            for (size_t n = 0; n < sm; ++n) {
                auto edge = owner.find(edgeKey(from[n], from[(n + 1) % sm]));
                if (edge != owner.end() && edge->second == q)
                    edge->second = p;
            }
            into.swap(joined);
            from.clear();
        }
    }

    _pieces.clear();
    for (const std::vector<int>& loop : _loops) {
        if (loop.empty())
            continue;
        std::vector<float> piece;
        piece.reserve(loop.size() * 2);
        for (int index : loop)
            piece.insert(piece.end(), {points[2 * index], points[2 * index + 1]});
        _pieces.push_back(std::move(piece));
    }
    return _pieces;
}

} // namespace spine
