/*
 * Builds oriented boxes from an axis-aligned box, a point cloud or given axes, then transforms
 * them and tests them against points and other boxes. For a point cloud, the eigenvectors of the
 * covariance matrix become the axes, and the points' range along them gives centre and half-sizes.
 * The paths that fill or change a box end in computeExtAxis, which refreshes the extent vectors.
 * getCorners builds on those vectors, and the face, edge and projection helpers build on
 * getCorners, so intersects needs them current, while containPoint reads the axes and half-sizes
 * directly.
 */
#include "rook/3d/OBB.h"

#include <cmath>


namespace rook {

namespace {

// Eigenvectors of the symmetric 3 x 3 matrix a by cyclic Jacobi rotations; a is destroyed.
// The columns of v are the eigenvectors, in the order the rotations leave them.
void jacobiEigenvectors(float a[3][3], float v[3][3])
{
    // d is the running diagonal, b its value at the start of the sweep and z the changes gathered
    // during the sweep. Once these are filled, only the elements of a above the diagonal are read
    // and updated.
    float d[3], b[3], z[3];
    for (int p = 0; p < 3; ++p) {
        for (int q = 0; q < 3; ++q)
            v[p][q] = (p == q) ? 1.0f : 0.0f;
        b[p] = d[p] = a[p][p];
        z[p] = 0.0f;
    }
    // Turns one pair of elements. As tau is s / (1 + c), the results equal c * g - s * h and s * g
    // + c * h, written as small corrections to the old values to limit rounding.
    auto rotate = [](float m[3][3], int i, int j, int k, int l, float s, float tau) {
        const float g = m[i][j];
        const float h = m[k][l];
        m[i][j] = g - s * (h + g * tau);
        m[k][l] = h + s * (g - h * tau);
    };
    for (int sweep = 1; sweep <= 50; ++sweep) {
        const float sum = std::fabs(a[0][1]) + std::fabs(a[0][2]) + std::fabs(a[1][2]);
        if (sum < 1.1920929e-7f)
            return;
        // The first three sweeps pass over elements that are small beside the off-diagonal sum: a
        // sum of 0.9 gives a threshold of 0.02.
        const float threshold = sweep < 4 ? 0.2f * sum / 9.0f : 0.0f;
        for (int p = 0; p < 2; ++p) {
            for (int q = p + 1; q < 3; ++q) {
                const float g = 100.0f * std::fabs(a[p][q]);
                // After four sweeps an element is dropped without a rotation once even a hundred
                // times its size no longer changes either diagonal value in float arithmetic.
                if (sweep > 4 && std::fabs(d[p]) + g == std::fabs(d[p]) && std::fabs(d[q]) + g == std::fabs(d[q])) {
                    a[p][q] = 0.0f;
                } else if (std::fabs(a[p][q]) > threshold) {
                    float h = d[q] - d[p];
                    float t;
                    // When the diagonal gap dwarfs the element, theta would be huge and its square
                    // could overflow, so t takes the limit 1 / (2 * theta), which is a[p][q] / h.
                    if (std::fabs(h) + g == std::fabs(h)) {
                        t = a[p][q] / h;
                    } else {
                        // t is the tangent of the smaller angle that zeroes a[p][q]. With both
                        // diagonal values 2 and the element 1, theta is 0, t is 1 and the diagonal
                        // becomes 1 and 3.
                        const float theta = 0.5f * h / a[p][q];
                        t = 1.0f / (std::fabs(theta) + std::sqrt(1.0f + theta * theta));
                        if (theta < 0.0f)
                            t = -t;
                    }
                    const float c = 1.0f / std::sqrt(1.0f + t * t);
                    const float s = t * c;
                    const float tau = s / (1.0f + c);
                    h = t * a[p][q];
                    z[p] -= h;
                    z[q] += h;
                    d[p] -= h;
                    d[q] += h;
                    a[p][q] = 0.0f;
                    for (int j = 0; j < p; ++j)
                        rotate(a, j, p, j, q, s, tau);
                    for (int j = p + 1; j < q; ++j)
                        rotate(a, p, j, j, q, s, tau);
                    for (int j = q + 1; j < 3; ++j)
                        rotate(a, p, j, q, j, s, tau);
                    for (int j = 0; j < 3; ++j)
                        rotate(v, j, p, j, q, s, tau);
                }
            }
        }
        for (int p = 0; p < 3; ++p) {
            // Rebuilding d from b and the sweep's total keeps the rounding of many small steps
            // from piling up.
            b[p] += z[p];
            d[p] = b[p];
            z[p] = 0.0f;
        }
    }
}

} // namespace

OBB::OBB() { reset(); }

OBB::OBB(const AABB& aabb)
{
    reset();
    // A box from (0, 0, 0) to (4, 2, 2) gets centre (2, 1, 1) and half-sizes (2, 1, 1).
    _center = (aabb._min + aabb._max) * 0.5f;
    _xAxis.set(1.0f, 0.0f, 0.0f);
    _yAxis.set(0.0f, 1.0f, 0.0f);
    _zAxis.set(0.0f, 0.0f, 1.0f);
    _extents = (aabb._max - aabb._min) * 0.5f;
    computeExtAxis();
}

OBB::OBB(const Vec3* verts, int num)
{
    reset();
    if (!verts)
        return;

    float v[3][3];
    if (num <= 0) {
        for (int p = 0; p < 3; ++p)
            for (int q = 0; q < 3; ++q)
                v[p][q] = (p == q) ? 1.0f : 0.0f;
    } else {
        // The sums are kept in double because the covariance is a small difference of large
        // numbers when the points lie far from the origin.
        double s[3] = {0, 0, 0};
        double ss[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
        for (int i = 0; i < num; ++i) {
            const double c[3] = {verts[i].x, verts[i].y, verts[i].z};
            for (int p = 0; p < 3; ++p) {
                s[p] += c[p];
                for (int q = 0; q < 3; ++q)
                    ss[p][q] += c[p] * c[q];
            }
        }
        float cov[3][3];
        const float n = static_cast<float>(num);
        // Mean product minus product of means: for x values 1 and 3, s is 4 and ss is 10, so the
        // variance is (10 - 16 / 2) / 2 = 1.
        for (int p = 0; p < 3; ++p)
            for (int q = 0; q < 3; ++q)
                cov[p][q] = static_cast<float>(ss[p][q] - s[p] * s[q] / num) / n;
        jacobiEigenvectors(cov, v);
    }

    const Vec3 axis[3] = {Vec3(v[0][0], v[1][0], v[2][0]), Vec3(v[0][1], v[1][1], v[2][1]),
                          Vec3(v[0][2], v[1][2], v[2][2])};
    // Bounds of the points in the frame of the eigenvectors, from the first point on.
    Vec3 lo(axis[0].dot(verts[0]), axis[1].dot(verts[0]), axis[2].dot(verts[0]));
    Vec3 hi = lo;
    for (int i = 1; i < num; ++i) {
        const Vec3 c(axis[0].dot(verts[i]), axis[1].dot(verts[i]), axis[2].dot(verts[i]));
        lo.set(std::fmin(lo.x, c.x), std::fmin(lo.y, c.y), std::fmin(lo.z, c.z));
        hi.set(std::fmax(hi.x, c.x), std::fmax(hi.y, c.y), std::fmax(hi.z, c.z));
    }

    _xAxis = axis[0].getNormalized();
    _yAxis = axis[1].getNormalized();
    _zAxis = axis[2].getNormalized();
    const Vec3 mid = (lo + hi) * 0.5f;
    // mid is measured along the axes, so it is turned back into world space here. It is the middle
    // of the range, not the mean of the points.
    _center = axis[0] * mid.x + axis[1] * mid.y + axis[2] * mid.z;
    _extents = (hi - lo) * 0.5f;
    computeExtAxis();
}

void OBB::reset()
{
    _center.setZero();
    _xAxis.setZero();
    _yAxis.setZero();
    _zAxis.setZero();
    _extentX.setZero();
    _extentY.setZero();
    _extentZ.setZero();
    _extents.setZero();
}

void OBB::set(const Vec3& center, const Vec3& xAxis, const Vec3& yAxis, const Vec3& zAxis, const Vec3& extents)
{
    _center = center;
    _xAxis = xAxis;
    _yAxis = yAxis;
    _zAxis = zAxis;
    _extents = extents;
    computeExtAxis();
}

void OBB::computeExtAxis()
{
    // getCorners reads these products, so a change to an axis or half-size must be followed by
    // this call.
    _extentX = _xAxis * _extents.x;
    _extentY = _yAxis * _extents.y;
    _extentZ = _zAxis * _extents.z;
}

bool OBB::containPoint(const Vec3& point) const
{
    // The dot products are distances along the axes only while the axes have unit length.
    const Vec3 d = point - _center;
    const float x = d.dot(_xAxis);
    if (x > _extents.x || x < -_extents.x)
        return false;
    const float y = d.dot(_yAxis);
    if (y > _extents.y || y < -_extents.y)
        return false;
    const float z = d.dot(_zAxis);
    return !(z > _extents.z || z < -_extents.z);
}

void OBB::getCorners(Vec3* verts) const
{
    const Vec3& c = _center;
    const Vec3& x = _extentX;
    const Vec3& y = _extentY;
    const Vec3& z = _extentZ;
    // Corners 0 to 3 lie on the +z side and 4 to 7 on the -z side; the face and edge helpers rely
    // on this numbering.
    verts[0] = c - x + y + z;
    verts[1] = c - x - y + z;
    verts[2] = c + x - y + z;
    verts[3] = c + x + y + z;
    verts[4] = c + x + y - z;
    verts[5] = c + x - y - z;
    verts[6] = c - x - y - z;
    verts[7] = c - x + y - z;
}

void OBB::projectOntoAxis(const Vec3& axis, float* min, float* max) const
{
    Vec3 corners[8];
    getCorners(corners);
    *min = *max = axis.dot(corners[0]);
    for (int i = 1; i < 8; ++i) {
        const float v = axis.dot(corners[i]);
        *min = std::fmin(*min, v);
        *max = std::fmax(*max, v);
    }
}

Vec3 OBB::getFaceDirection(int index) const
{
    Vec3 k[8];
    getCorners(k);
    Vec3 face;
    // Index 0 gives the normal along the z axis, 1 along x and the rest along y. The sign does not
    // matter to an interval test.
    switch (index) {
    case 0:
        Vec3::cross(k[2] - k[1], k[0] - k[1], &face);
        break;
    case 1:
        Vec3::cross(k[5] - k[2], k[3] - k[2], &face);
        break;
    default:
        Vec3::cross(k[1] - k[2], k[5] - k[2], &face);
        break;
    }
    face.normalize();
    return face;
}

Vec3 OBB::getEdgeDirection(int index) const
{
    Vec3 k[8];
    getCorners(k);
    Vec3 edge;
    switch (index) {
    case 0:
        edge = k[5] - k[6];
        break;
    case 1:
        edge = k[7] - k[6];
        break;
    default:
        edge = k[1] - k[6];
        break;
    }
    edge.normalize();
    return edge;
}

bool OBB::intersects(const OBB& box) const
{
    auto separates = [this, &box](const Vec3& axis) {
        float min1, max1, min2, max2;
        projectOntoAxis(axis, &min1, &max1);
        box.projectOntoAxis(axis, &min2, &max2);
        return max1 < min2 || max2 < min1;
    };
    for (int i = 0; i < 3; ++i)
        if (separates(getFaceDirection(i)))
            return false;
    for (int i = 0; i < 3; ++i)
        if (separates(box.getFaceDirection(i)))
            return false;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            Vec3 axis;
            // Parallel edges give a zero axis, on which both intervals are 0 to 0; that never
            // counts as separation, and the face normals decide instead.
            Vec3::cross(getEdgeDirection(i), box.getEdgeDirection(j), &axis);
            if (separates(axis))
                return false;
        }
    }
    return true;
}

void OBB::transform(const Mat4& mat)
{
    mat.transformPoint(&_center);
    mat.transformVector(&_xAxis);
    mat.transformVector(&_yAxis);
    mat.transformVector(&_zAxis);
    // Back to unit length, as containPoint needs; the size is carried by the half-sizes.
    _xAxis.normalize();
    _yAxis.normalize();
    _zAxis.normalize();
    Vec3 scale;
    mat.decompose(&scale, nullptr, nullptr);
    _extents.set(_extents.x * scale.x, _extents.y * scale.y, _extents.z * scale.z);
    computeExtAxis();
}

} // namespace rook
