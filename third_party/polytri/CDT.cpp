#include "third_party/polytri/CDT.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace polytri {

namespace {

bool samePoint(const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }

// Inside or on the boundary of the counter-clockwise triangle (a, b, c).
bool inTriangle(const Point& p, const Point& a, const Point& b, const Point& c)
{
    return orient(a, b, p) >= 0 && orient(b, c, p) >= 0 && orient(c, a, p) >= 0;
}

// inCircle beyond its own rounding error: cocircular points never flip back and forth.
bool clearlyInCircle(const Point& a, const Point& b, const Point& c, const Point& d)
{
    const double adx = a.x - d.x, ady = a.y - d.y;
    const double bdx = b.x - d.x, bdy = b.y - d.y;
    const double cdx = c.x - d.x, cdy = c.y - d.y;
    const double alift = adx * adx + ady * ady;
    const double blift = bdx * bdx + bdy * bdy;
    const double clift = cdx * cdx + cdy * cdy;
    const double det = alift * (bdx * cdy - cdx * bdy) + blift * (cdx * ady - adx * cdy) +
                       clift * (adx * bdy - bdx * ady);
    const double bound = alift * (std::fabs(bdx * cdy) + std::fabs(cdx * bdy)) +
                         blift * (std::fabs(cdx * ady) + std::fabs(adx * cdy)) +
                         clift * (std::fabs(adx * bdy) + std::fabs(bdx * ady));
    return det > 1e-12 * bound;
}

} // namespace

double orient(const Point& a, const Point& b, const Point& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

double signedArea(const std::vector<Point>& polygon)
{
    double twice = 0;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Point& p = polygon[i];
        const Point& q = polygon[(i + 1) % n];
        twice += p.x * q.y - q.x * p.y;
    }
    return twice / 2;
}

double inCircle(const Point& a, const Point& b, const Point& c, const Point& d)
{
    const double adx = a.x - d.x, ady = a.y - d.y;
    const double bdx = b.x - d.x, bdy = b.y - d.y;
    const double cdx = c.x - d.x, cdy = c.y - d.y;
    return (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) + (bdx * bdx + bdy * bdy) * (cdx * ady - adx * cdy) +
           (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
}

CDT::CDT(std::vector<Point> polyline) : _points(std::move(polyline)) {}

bool CDT::triangulate()
{
    _triangles.clear();
    _flips = 0;
    for (const Point& p : _points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
    }
    if (_points.size() >= static_cast<std::size_t>(INT32_MAX / 2))
        return false;

    // The outline without repeats of the previous point (the closing point included).
    std::vector<int> ring;
    for (int i = 0; i < static_cast<int>(_points.size()); ++i) {
        if (ring.empty() || !samePoint(_points[i], _points[ring.back()]))
            ring.push_back(i);
    }
    while (ring.size() > 1 && samePoint(_points[ring.front()], _points[ring.back()]))
        ring.pop_back();
    if (ring.size() < 3)
        return false;

    double twiceArea = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Point& p = _points[ring[i]];
        const Point& q = _points[ring[(i + 1) % ring.size()]];
        twiceArea += p.x * q.y - q.x * p.y;
    }
    if (twiceArea == 0 || !std::isfinite(twiceArea))
        return false;
    if (twiceArea < 0)
        std::reverse(ring.begin(), ring.end());

    clipEars(ring);
    if (_triangles.empty())
        return false;
    makeDelaunay(ring);
    return true;
}

void CDT::clipEars(const std::vector<int>& ring)
{
    const int m = static_cast<int>(ring.size());
    std::vector<int> prev(m), next(m);
    for (int i = 0; i < m; ++i) {
        prev[i] = (i + m - 1) % m;
        next[i] = (i + 1) % m;
    }
    auto at = [&](int i) -> const Point& { return _points[ring[i]]; };
    auto corner = [&](int i) { return orient(at(prev[i]), at(i), at(next[i])); };
    int remaining = m;
    auto unlink = [&](int i) {
        next[prev[i]] = next[i];
        prev[next[i]] = prev[i];
        --remaining;
    };
    auto emit = [&](int i) {
        Triangle t;
        t.v[0] = ring[prev[i]];
        t.v[1] = ring[i];
        t.v[2] = ring[next[i]];
        _triangles.push_back(t);
    };
    // A strictly convex corner whose triangle holds no other outline point, on its boundary
    // neither. A point at the same place as one of the corners (where the outline touches
    // itself) does not count: the outline cannot enter the triangle there without crossing
    // one of the corner's two edges.
    auto isEar = [&](int i) {
        const int a = prev[i], c = next[i];
        const Point &pa = at(a), &pb = at(i), &pc = at(c);
        if (orient(pa, pb, pc) <= 0)
            return false;
        for (int j = next[c]; j != a; j = next[j]) {
            const Point& q = at(j);
            if (samePoint(q, pa) || samePoint(q, pb) || samePoint(q, pc))
                continue;
            if (inTriangle(q, pa, pb, pc))
                return false;
        }
        return true;
    };

    int cur = 0;
    while (remaining > 3) {
        // Corners of zero area go first (the tip of a spike, a point between collinear
        // neighbours, a point repeated after its neighbour was cut): they lose no area, and
        // left in place they would make a corner next to them look like an ear where the
        // outline doubles back on itself.
        int i = cur;
        int found = -1;
        for (int k = 0; k < remaining && found < 0; ++k, i = next[i]) {
            if (corner(i) == 0)
                found = i;
        }
        if (found >= 0) {
            cur = next[found];
            unlink(found);
            continue;
        }
        i = cur;
        for (int k = 0; k < remaining && found < 0; ++k, i = next[i]) {
            if (isEar(i))
                found = i;
        }
        if (found < 0) {
            // Only rounding can get here (or an outline that crosses itself): cut the most
            // convex corner so that the loop always ends.
            double best = 0;
            i = cur;
            for (int k = 0; k < remaining; ++k, i = next[i]) {
                const double o = corner(i);
                if (o > best) {
                    best = o;
                    found = i;
                }
            }
            if (found < 0)
                return;
        }
        emit(found);
        cur = next[found];
        unlink(found);
    }
    if (remaining == 3 && corner(cur) > 0)
        emit(cur);
}

void CDT::makeDelaunay(const std::vector<int>& ring)
{
    const auto n = static_cast<std::int64_t>(_points.size());
    auto key = [n](int u, int v) { return static_cast<std::int64_t>(u) * n + v; };
    auto undirected = [&](int u, int v) { return u < v ? key(u, v) : key(v, u); };

    std::unordered_set<std::int64_t> constrained;
    for (std::size_t i = 0; i < ring.size(); ++i)
        constrained.insert(undirected(ring[i], ring[(i + 1) % ring.size()]));

    // Directed edge -> triangle holding it (counter-clockwise).
    std::unordered_map<std::int64_t, int> owner;
    std::vector<std::pair<int, int>> pending;
    for (int t = 0; t < static_cast<int>(_triangles.size()); ++t) {
        for (int k = 0; k < 3; ++k) {
            const int u = _triangles[t].v[k], v = _triangles[t].v[(k + 1) % 3];
            owner[key(u, v)] = t;
            if (u < v)
                pending.emplace_back(u, v);
        }
    }
    auto third = [&](int t, int u, int v) {
        const Triangle& tri = _triangles[t];
        for (int k = 0; k < 3; ++k) {
            if (tri.v[k] == u && tri.v[(k + 1) % 3] == v)
                return tri.v[(k + 2) % 3];
        }
        return -1;
    };
    auto setTriangle = [&](int t, int a, int b, int c) {
        _triangles[t].v[0] = a;
        _triangles[t].v[1] = b;
        _triangles[t].v[2] = c;
        owner[key(a, b)] = t;
        owner[key(b, c)] = t;
        owner[key(c, a)] = t;
    };

    // Lawson flips end after finitely many steps in exact arithmetic; the cap guards against
    // rounding that might still find a flipped edge worse.
    const std::size_t cap = 16 * _triangles.size() * _triangles.size() + 64;
    while (!pending.empty() && _flips < cap) {
        const auto [u, v] = pending.back();
        pending.pop_back();
        if (constrained.count(undirected(u, v)))
            continue;
        const auto i1 = owner.find(key(u, v));
        const auto i2 = owner.find(key(v, u));
        if (i1 == owner.end() || i2 == owner.end())
            continue;
        const int t1 = i1->second, t2 = i2->second;
        const int c = third(t1, u, v);
        const int d = third(t2, v, u);
        if (c < 0 || d < 0)
            continue;
        const Point &pu = _points[u], &pv = _points[v], &pc = _points[c], &pd = _points[d];
        if (!clearlyInCircle(pu, pv, pc, pd))
            continue;
        // The two triangles must form a strictly convex quadrilateral for the flip to be valid.
        if (orient(pu, pd, pc) <= 0 || orient(pv, pc, pd) <= 0)
            continue;
        owner.erase(key(u, v));
        owner.erase(key(v, u));
        setTriangle(t1, u, d, c);
        setTriangle(t2, v, c, d);
        ++_flips;
        pending.emplace_back(u, d);
        pending.emplace_back(d, v);
        pending.emplace_back(v, c);
        pending.emplace_back(c, u);
    }
}

} // namespace polytri
