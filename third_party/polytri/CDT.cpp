#include "third_party/polytri/CDT.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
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

namespace {

// The outline's points in a uniform grid of about one point per cell, so that the points inside
// a small triangle are found without looking at all of them. Points leave it when they are cut
// off (they stay in their cells, marked gone).
class PointGrid {
public:
    PointGrid(const std::vector<Point>& points, const std::vector<int>& ring)
    {
        const int m = static_cast<int>(ring.size());
        _minX = _maxX = points[ring[0]].x;
        _minY = _maxY = points[ring[0]].y;
        for (int i = 1; i < m; ++i) {
            const Point& p = points[ring[i]];
            _minX = std::min(_minX, p.x);
            _maxX = std::max(_maxX, p.x);
            _minY = std::min(_minY, p.y);
            _maxY = std::max(_maxY, p.y);
        }
        _side = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(m))));
        _scaleX = _maxX > _minX ? _side / (_maxX - _minX) : 0;
        _scaleY = _maxY > _minY ? _side / (_maxY - _minY) : 0;
        _cells.assign(static_cast<std::size_t>(_side) * _side, {});
        for (int i = 0; i < m; ++i) {
            const Point& p = points[ring[i]];
            _cells[static_cast<std::size_t>(row(p.y)) * _side + column(p.x)].push_back(i);
        }
    }

    // Calls visit(i) for every ring position i whose point may lie in the box, until it returns
    // false; false then.
    template <class Visit>
    bool eachIn(double x0, double y0, double x1, double y1, Visit&& visit) const
    {
        const int c0 = column(x0), c1 = column(x1), r0 = row(y0), r1 = row(y1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                for (int i : _cells[static_cast<std::size_t>(r) * _side + c])
                    if (!visit(i))
                        return false;
        return true;
    }

private:
    int column(double x) const { return cell((x - _minX) * _scaleX); }
    int row(double y) const { return cell((y - _minY) * _scaleY); }
    int cell(double at) const { return at <= 0 ? 0 : at >= _side - 1 ? _side - 1 : static_cast<int>(at); }

    double _minX = 0, _maxX = 0, _minY = 0, _maxY = 0, _scaleX = 0, _scaleY = 0;
    int _side = 1;
    std::vector<std::vector<int>> _cells;
};

// A map from edge keys (never negative) to triangles, by open addressing with linear probing:
// no allocation per entry, and erasing moves later entries of a probe run back into the gap.
class EdgeMap {
public:
    explicit EdgeMap(std::size_t entries)
    {
        std::size_t size = 16;
        while (size < 2 * entries)
            size <<= 1;
        _keys.assign(size, kEmpty);
        _values.resize(size);
        _mask = size - 1;
    }
    const int* find(std::int64_t key) const
    {
        for (std::size_t i = slot(key);; i = (i + 1) & _mask) {
            if (_keys[i] == key)
                return &_values[i];
            if (_keys[i] == kEmpty)
                return nullptr;
        }
    }
    // Needs room: at most half the slots are ever used.
    void set(std::int64_t key, int value)
    {
        std::size_t i = slot(key);
        while (_keys[i] != kEmpty && _keys[i] != key)
            i = (i + 1) & _mask;
        _keys[i] = key;
        _values[i] = value;
    }
    void erase(std::int64_t key)
    {
        std::size_t i = slot(key);
        while (_keys[i] != key) {
            if (_keys[i] == kEmpty)
                return;
            i = (i + 1) & _mask;
        }
        // Each later entry of the run whose home slot is not between the gap and itself
        // (cyclically) moves into the gap.
        for (std::size_t j = (i + 1) & _mask; _keys[j] != kEmpty; j = (j + 1) & _mask) {
            const std::size_t home = slot(_keys[j]);
            if (((j - home) & _mask) >= ((j - i) & _mask)) {
                _keys[i] = _keys[j];
                _values[i] = _values[j];
                i = j;
            }
        }
        _keys[i] = kEmpty;
    }

private:
    static constexpr std::int64_t kEmpty = -1;
    std::size_t slot(std::int64_t key) const
    {
        std::uint64_t x = static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(x ^ (x >> 29)) & _mask;
    }
    std::vector<std::int64_t> _keys;
    std::vector<int> _values;
    std::size_t _mask = 0;
};

} // namespace

void CDT::clipEars(const std::vector<int>& ring)
{
    const int m = static_cast<int>(ring.size());
    std::vector<int> prev(m), next(m);
    std::vector<char> alive(m, 1);
    for (int i = 0; i < m; ++i) {
        prev[i] = (i + m - 1) % m;
        next[i] = (i + 1) % m;
    }
    auto at = [&](int i) -> const Point& { return _points[ring[i]]; };
    auto corner = [&](int i) { return orient(at(prev[i]), at(i), at(next[i])); };
    // The corners of zero area, by ring position: the remaining corners keep the ring's order.
    std::set<int> flat;
    for (int i = 0; i < m; ++i) {
        if (corner(i) == 0)
            flat.insert(i);
    }
    auto refresh = [&](int i) {
        if (corner(i) == 0)
            flat.insert(i);
        else
            flat.erase(i);
    };
    int remaining = m;
    auto unlink = [&](int i) {
        next[prev[i]] = next[i];
        prev[next[i]] = prev[i];
        alive[i] = 0;
        flat.erase(i);
        refresh(prev[i]);
        refresh(next[i]);
        --remaining;
    };
    auto emit = [&](int i) {
        Triangle t;
        t.v[0] = ring[prev[i]];
        t.v[1] = ring[i];
        t.v[2] = ring[next[i]];
        _triangles.push_back(t);
    };
    const PointGrid grid(_points, ring);
    // A strictly convex corner whose triangle holds no other outline point, on its boundary
    // neither. A point at the same place as one of the corners (where the outline touches
    // itself) does not count: the outline cannot enter the triangle there without crossing
    // one of the corner's two edges.
    auto isEar = [&](int i) {
        const int a = prev[i], c = next[i];
        const Point &pa = at(a), &pb = at(i), &pc = at(c);
        if (orient(pa, pb, pc) <= 0)
            return false;
        const double x0 = std::min({pa.x, pb.x, pc.x}), x1 = std::max({pa.x, pb.x, pc.x});
        const double y0 = std::min({pa.y, pb.y, pc.y}), y1 = std::max({pa.y, pb.y, pc.y});
        return grid.eachIn(x0, y0, x1, y1, [&](int j) {
            if (!alive[j] || j == a || j == i || j == c)
                return true;
            const Point& q = at(j);
            if (samePoint(q, pa) || samePoint(q, pb) || samePoint(q, pc))
                return true;
            return !inTriangle(q, pa, pb, pc);
        });
    };

    int cur = 0;
    while (remaining > 3) {
        // Corners of zero area go first (the tip of a spike, a point between collinear
        // neighbours, a point repeated after its neighbour was cut), the first of them from the
        // current corner on: they lose no area, and left in place they would make a corner next
        // to them look like an ear where the outline doubles back on itself.
        if (!flat.empty()) {
            auto it = flat.lower_bound(cur);
            const int found = it != flat.end() ? *it : *flat.begin();
            cur = next[found];
            unlink(found);
            continue;
        }
        int i = cur;
        int found = -1;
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

    // The outline's edges (as keys of either direction); the value is unused.
    EdgeMap constrained(ring.size());
    for (std::size_t i = 0; i < ring.size(); ++i)
        constrained.set(undirected(ring[i], ring[(i + 1) % ring.size()]), 1);

    // Directed edge -> triangle holding it (counter-clockwise). A flip replaces two triangles'
    // six edges by six, so the count never grows.
    EdgeMap owner(3 * _triangles.size());
    std::vector<std::pair<int, int>> pending;
    for (int t = 0; t < static_cast<int>(_triangles.size()); ++t) {
        for (int k = 0; k < 3; ++k) {
            const int u = _triangles[t].v[k], v = _triangles[t].v[(k + 1) % 3];
            owner.set(key(u, v), t);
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
        owner.set(key(a, b), t);
        owner.set(key(b, c), t);
        owner.set(key(c, a), t);
    };

    // Lawson flips end after finitely many steps in exact arithmetic; the cap guards against
    // rounding that might still find a flipped edge worse.
    const std::size_t cap = 16 * _triangles.size() * _triangles.size() + 64;
    while (!pending.empty() && _flips < cap) {
        const auto [u, v] = pending.back();
        pending.pop_back();
        if (constrained.find(undirected(u, v)))
            continue;
        const int* i1 = owner.find(key(u, v));
        const int* i2 = owner.find(key(v, u));
        if (!i1 || !i2)
            continue;
        const int t1 = *i1, t2 = *i2;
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
