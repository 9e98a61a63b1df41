// The polygon triangulator: a table of hand-made outlines (convex, concave, collinear and
// repeated points, outlines touching themselves) and seeded random simple polygons of three
// kinds. Every result is checked the same way: counter-clockwise triangles of positive area
// whose areas add up to the polygon's, covering each sampled point inside the polygon exactly
// once and nothing outside it, with every edge that is not on the outline locally Delaunay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "third_party/polytri/CDT.h"

using polytri::CDT;
using polytri::Point;
using Polygon = std::vector<Point>;

namespace {

double distanceToSegment(const Point& p, const Point& a, const Point& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Even-odd rule.
bool insidePolygon(const Point& p, const Polygon& poly)
{
    bool inside = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Point &a = poly[i], &b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

bool strictlyInside(const Point& p, const Point& a, const Point& b, const Point& c)
{
    return polytri::orient(a, b, p) > 0 && polytri::orient(b, c, p) > 0 && polytri::orient(c, a, p) > 0;
}

// Checks everything a triangulation of `poly` must satisfy; `what` names the case in failures.
void expectTriangulates(const Polygon& poly, const std::string& what, unsigned sampleSeed = 1)
{
    SCOPED_TRACE(what);
    CDT cdt(poly);
    ASSERT_TRUE(cdt.triangulate());
    const auto& tris = cdt.getTriangles();
    ASSERT_FALSE(tris.empty());

    double minX = poly[0].x, maxX = minX, minY = poly[0].y, maxY = minY;
    for (const Point& p : poly) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const double scale = std::max(maxX - minX, maxY - minY);

    double sum = 0;
    for (const auto& t : tris) {
        for (int k = 0; k < 3; ++k)
            ASSERT_TRUE(t.v[k] >= 0 && t.v[k] < static_cast<int>(poly.size()));
        const double twice = polytri::orient(cdt.getPoint(t, 0), cdt.getPoint(t, 1), cdt.getPoint(t, 2));
        EXPECT_GT(twice, 0) << "triangle " << t.v[0] << " " << t.v[1] << " " << t.v[2];
        sum += twice / 2;
    }
    const double area = std::fabs(polytri::signedArea(poly));
    EXPECT_NEAR(sum, area, 1e-9 * std::max(area, 1.0));

    // Sampled coverage: each point clear of every edge lies in exactly one triangle when inside
    // the polygon and in none outside.
    std::mt19937 rng(sampleSeed);
    std::uniform_real_distribution<double> ux(minX - 0.05 * scale, maxX + 0.05 * scale);
    std::uniform_real_distribution<double> uy(minY - 0.05 * scale, maxY + 0.05 * scale);
    const double clearance = 1e-7 * scale;
    int checked = 0;
    for (int s = 0; s < 400; ++s) {
        const Point p{ux(rng), uy(rng)};
        bool nearEdge = false;
        for (std::size_t i = 0; i < poly.size() && !nearEdge; ++i)
            nearEdge = distanceToSegment(p, poly[i], poly[(i + 1) % poly.size()]) < clearance;
        for (std::size_t i = 0; i < tris.size() && !nearEdge; ++i) {
            for (int k = 0; k < 3 && !nearEdge; ++k)
                nearEdge = distanceToSegment(p, cdt.getPoint(tris[i], k), cdt.getPoint(tris[i], (k + 1) % 3)) <
                           clearance;
        }
        if (nearEdge)
            continue;
        int covering = 0;
        for (const auto& t : tris)
            covering += strictlyInside(p, cdt.getPoint(t, 0), cdt.getPoint(t, 1), cdt.getPoint(t, 2)) ? 1 : 0;
        EXPECT_EQ(covering, insidePolygon(p, poly) ? 1 : 0) << "at " << p.x << ", " << p.y;
        ++checked;
    }
    EXPECT_GT(checked, 300);

    // Edges not on the outline are locally Delaunay: the opposite corner of the neighbouring
    // triangle is not inside the circumcircle (up to rounding).
    std::set<std::pair<int, int>> outline;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const int a = static_cast<int>(i), b = static_cast<int>((i + 1) % poly.size());
        outline.insert({std::min(a, b), std::max(a, b)});
    }
    std::map<std::pair<int, int>, int> owner;
    for (int t = 0; t < static_cast<int>(tris.size()); ++t) {
        for (int k = 0; k < 3; ++k)
            owner[{tris[t].v[k], tris[t].v[(k + 1) % 3]}] = t;
    }
    for (const auto& [edge, t] : owner) {
        const auto [u, v] = edge;
        const auto other = owner.find({v, u});
        if (other == owner.end() || outline.count({std::min(u, v), std::max(u, v)}))
            continue;
        auto third = [&](int tri, int a, int b) {
            for (int k = 0; k < 3; ++k) {
                if (tris[tri].v[k] == a && tris[tri].v[(k + 1) % 3] == b)
                    return tris[tri].v[(k + 2) % 3];
            }
            return -1;
        };
        const Point &pu = poly[u], &pv = poly[v], &pc = poly[third(t, u, v)], &pd = poly[third(other->second, v, u)];
        // A flip needs a strictly convex quadrilateral; a reflex one may stay as it is.
        if (polytri::orient(pu, pd, pc) <= 0 || polytri::orient(pv, pc, pd) <= 0)
            continue;
        const double s2 = scale * scale;
        EXPECT_LE(polytri::inCircle(pu, pv, pc, pd), 1e-9 * s2 * s2) << "edge " << u << "-" << v;
    }
}

Polygon reversed(Polygon p)
{
    std::reverse(p.begin(), p.end());
    return p;
}

} // namespace

TEST(CDTTest, TableOfOutlines)
{
    const std::vector<std::pair<std::string, Polygon>> cases = {
        {"triangle", {{0, 0}, {4, 0}, {0, 3}}},
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"square clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
        {"hexagon", {{2, 0}, {1, 1.7320508}, {-1, 1.7320508}, {-2, 0}, {-1, -1.7320508}, {1, -1.7320508}}},
        {"L", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}},
        {"arrow", {{0, 0}, {5, 2}, {0, 4}, {2, 2}}},
        {"comb", {{0, 0}, {7, 0}, {7, 3}, {6, 3}, {6, 1}, {5, 1}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3},
                  {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}},
        {"spiral", {{0, 0}, {6, 0}, {6, 6}, {1, 6}, {1, 2}, {4, 2}, {4, 4}, {3, 4}, {3, 3}, {2, 3}, {2, 5},
                    {5, 5}, {5, 1}, {0, 1}}},
        {"collinear points on every side", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {2, 2}, {1, 2},
                                            {0, 2}, {0, 1}}},
        {"collinear run in a concave outline", {{0, 0}, {4, 0}, {4, 4}, {3, 3}, {2, 2}, {1, 1}, {0, 4}}},
        {"repeated consecutive points", {{0, 0}, {0, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}},
        {"outline touching itself at a corner", {{0, 0}, {2, 0}, {2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}, {0, 2}}},
        {"outline touching itself along a notch", {{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 2}, {2, 4}, {0, 4}}},
        {"spike", {{0, 0}, {4, 0}, {4, 2}, {6, 2}, {4, 2}, {4, 4}, {0, 4}}},
        {"thin sliver", {{0, 0}, {1000, 0}, {1000, 0.001}, {0, 0.001}}},
        {"far from the origin", {{1e6, 1e6}, {1e6 + 3, 1e6}, {1e6 + 3, 1e6 + 2}, {1e6 + 1, 1e6 + 1}, {1e6, 1e6 + 2}}},
    };
    for (const auto& [name, poly] : cases) {
        expectTriangulates(poly, name);
        expectTriangulates(reversed(poly), name + " reversed");
    }
}

TEST(CDTTest, OutlinesWithoutAreaGiveNoTriangles)
{
    const std::vector<std::pair<std::string, Polygon>> cases = {
        {"empty", {}},
        {"one point", {{1, 1}}},
        {"two points", {{0, 0}, {1, 1}}},
        {"three times the same point", {{2, 2}, {2, 2}, {2, 2}}},
        {"collinear", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {"there and back", {{0, 0}, {4, 0}, {0, 0}, {2, 0}}},
        {"not a number", {{0, 0}, {1, 0}, {NAN, 1}}},
        {"infinite", {{0, 0}, {INFINITY, 0}, {0, 1}}},
    };
    for (const auto& [name, poly] : cases) {
        CDT cdt(poly);
        EXPECT_FALSE(cdt.triangulate()) << name;
        EXPECT_TRUE(cdt.getTriangles().empty()) << name;
    }
}

TEST(CDTTest, ChoosesTheDelaunayDiagonal)
{
    // A flat rhombus: the long diagonal makes two slivers, the short one two fat triangles.
    // Whichever ear clipping found first, the flips must end with the short one.
    for (const Polygon& poly : {Polygon{{0, 0}, {10, -1}, {20, 0}, {10, 1}}, Polygon{{10, -1}, {20, 0}, {10, 1}, {0, 0}}}) {
        CDT cdt(poly);
        ASSERT_TRUE(cdt.triangulate());
        ASSERT_EQ(cdt.getTriangles().size(), 2u);
        for (const auto& t : cdt.getTriangles()) {
            int shortEnds = 0;
            for (int k = 0; k < 3; ++k)
                shortEnds += cdt.getPoint(t, k).x == 10 ? 1 : 0;
            EXPECT_EQ(shortEnds, 2);
        }
    }
}

TEST(CDTTest, RandomStarShapedPolygons)
{
    // Sorted angles with random radii, sometimes with midpoints inserted (collinear points) and
    // points repeated, in either orientation.
    std::mt19937 rng(20261217);
    int done = 0;
    for (int iteration = 0; iteration < 300 && done < 150; ++iteration) {
        const int n = std::uniform_int_distribution<int>(3, 60)(rng);
        std::vector<double> angles(n);
        for (double& a : angles)
            a = std::uniform_real_distribution<double>(0, 2 * M_PI)(rng);
        std::sort(angles.begin(), angles.end());
        angles.erase(std::unique(angles.begin(), angles.end()), angles.end());
        // Star-shaped around the origin (so simple) only when no gap between angles reaches pi.
        double gap = angles.front() + 2 * M_PI - angles.back();
        for (std::size_t i = 1; i < angles.size(); ++i)
            gap = std::max(gap, angles[i] - angles[i - 1]);
        if (gap >= M_PI * 0.99)
            continue;
        Polygon poly;
        for (double a : angles) {
            const double r = std::uniform_real_distribution<double>(0.1, 10)(rng);
            poly.push_back({r * std::cos(a), r * std::sin(a)});
        }
        if (poly.size() < 3 || std::fabs(polytri::signedArea(poly)) < 1e-6)
            continue;
        Polygon extra;
        for (std::size_t i = 0; i < poly.size(); ++i) {
            extra.push_back(poly[i]);
            const int what = std::uniform_int_distribution<int>(0, 9)(rng);
            const Point& next = poly[(i + 1) % poly.size()];
            if (what == 0)
                extra.push_back({(poly[i].x + next.x) / 2, (poly[i].y + next.y) / 2});
            else if (what == 1)
                extra.push_back(poly[i]);
        }
        if (iteration % 2)
            std::reverse(extra.begin(), extra.end());
        expectTriangulates(extra, "star " + std::to_string(iteration), iteration + 1);
        ++done;
    }
    EXPECT_GE(done, 100);
}

TEST(CDTTest, RandomUntangledPolygons)
{
    // Random points joined in random order, then untangled by reversing the run between any
    // two crossing edges until no edges cross: simple polygons of any shape.
    std::mt19937 rng(77);
    auto cross = [](const Point& a, const Point& b, const Point& c, const Point& d) {
        const double o1 = polytri::orient(a, b, c), o2 = polytri::orient(a, b, d);
        const double o3 = polytri::orient(c, d, a), o4 = polytri::orient(c, d, b);
        return ((o1 > 0) != (o2 > 0)) && ((o3 > 0) != (o4 > 0)) && o1 != 0 && o2 != 0 && o3 != 0 && o4 != 0;
    };
    for (int iteration = 0; iteration < 120; ++iteration) {
        const int n = std::uniform_int_distribution<int>(3, 40)(rng);
        Polygon poly(n);
        for (Point& p : poly)
            p = {std::uniform_real_distribution<double>(0, 100)(rng), std::uniform_real_distribution<double>(0, 100)(rng)};
        bool changed = true;
        for (int pass = 0; changed && pass < 10000; ++pass) {
            changed = false;
            for (int i = 0; i < n && !changed; ++i) {
                for (int j = i + 2; j < n && !changed; ++j) {
                    if (i == 0 && j == n - 1)
                        continue;
                    if (cross(poly[i], poly[i + 1], poly[j], poly[(j + 1) % n])) {
                        std::reverse(poly.begin() + i + 1, poly.begin() + j + 1);
                        changed = true;
                    }
                }
            }
        }
        ASSERT_FALSE(changed);
        expectTriangulates(poly, "untangled " + std::to_string(iteration), iteration + 1);
    }
}

namespace {

// The outline of a random blob of grid cells without holes, one point per unit step: long
// collinear runs, and the outline touches itself where two cells meet only at a corner.
bool randomBlobOutline(std::mt19937& rng, Polygon& out)
{
    constexpr int G = 12;
    bool cell[G + 2][G + 2] = {};
    int x = G / 2, y = G / 2;
    cell[x][y] = true;
    const int grow = std::uniform_int_distribution<int>(1, 50)(rng);
    for (int i = 0; i < grow; ++i) {
        const int dir = std::uniform_int_distribution<int>(0, 3)(rng);
        const int nx = x + (dir == 0) - (dir == 1), ny = y + (dir == 2) - (dir == 3);
        if (nx < 1 || ny < 1 || nx > G || ny > G)
            continue;
        x = nx;
        y = ny;
        cell[x][y] = true;
    }
    // Fill holes: empty cells not reachable from the border (4-neighbourhood).
    bool outside[G + 2][G + 2] = {};
    std::vector<std::pair<int, int>> stack{{0, 0}};
    outside[0][0] = true;
    while (!stack.empty()) {
        auto [cx, cy] = stack.back();
        stack.pop_back();
        const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& s : d) {
            const int nx = cx + s[0], ny = cy + s[1];
            if (nx < 0 || ny < 0 || nx > G + 1 || ny > G + 1 || outside[nx][ny] || cell[nx][ny])
                continue;
            outside[nx][ny] = true;
            stack.push_back({nx, ny});
        }
    }
    for (int i = 0; i < G + 2; ++i)
        for (int j = 0; j < G + 2; ++j)
            cell[i][j] = !outside[i][j];

    // Directed boundary edges with the blob on their left.
    std::multimap<std::pair<int, int>, std::pair<int, int>> edges;
    for (int i = 1; i <= G; ++i) {
        for (int j = 1; j <= G; ++j) {
            if (!cell[i][j])
                continue;
            if (!cell[i][j - 1])
                edges.insert({{i, j}, {i + 1, j}});
            if (!cell[i + 1][j])
                edges.insert({{i + 1, j}, {i + 1, j + 1}});
            if (!cell[i][j + 1])
                edges.insert({{i + 1, j + 1}, {i, j + 1}});
            if (!cell[i - 1][j])
                edges.insert({{i, j + 1}, {i, j}});
        }
    }
    const std::size_t total = edges.size();
    auto start = edges.begin()->first;
    std::pair<int, int> at = start, heading{0, 0};
    out.clear();
    do {
        auto range = edges.equal_range(at);
        if (range.first == range.second)
            return false;
        auto pick = range.first;
        // Where two edges leave the same point, keep hugging the same cell: turn left.
        for (auto it = range.first; it != range.second; ++it) {
            const int dx = it->second.first - at.first, dy = it->second.second - at.second;
            if (heading.first * dy - heading.second * dx > 0)
                pick = it;
        }
        out.push_back({static_cast<double>(at.first), static_cast<double>(at.second)});
        heading = {pick->second.first - at.first, pick->second.second - at.second};
        at = pick->second;
        edges.erase(pick);
    } while (at != start);
    return out.size() == total && edges.empty();
}

} // namespace

TEST(CDTTest, RandomGridBlobOutlines)
{
    std::mt19937 rng(4242);
    int done = 0;
    for (int iteration = 0; iteration < 400 && done < 150; ++iteration) {
        Polygon poly;
        if (!randomBlobOutline(rng, poly))
            continue;
        std::rotate(poly.begin(), poly.begin() + static_cast<long>(iteration % poly.size()), poly.end());
        if (iteration % 3 == 0)
            std::reverse(poly.begin(), poly.end());
        expectTriangulates(poly, "blob " + std::to_string(iteration), iteration + 1);
        ++done;
    }
    EXPECT_GE(done, 100);
}
