#include "engine/render/affine.h"

#include "engine/model/numeric.h"

#include <algorithm>
#include <cmath>

namespace bondscape {

double Affine::lengthScale() const {
    return std::sqrt(std::abs(determinant()));
}

void Affine::translate(double dx, double dy) {
    e += a * dx + c * dy;
    f += b * dx + d * dy;
}

void Affine::scale(double sx, double sy) {
    a *= sx;
    b *= sx;
    c *= sy;
    d *= sy;
}

void Affine::rotate(double radians) {
    const double cs = std::cos(radians), sn = std::sin(radians);
    const Affine o = *this;
    a = o.a * cs + o.c * sn;
    b = o.b * cs + o.d * sn;
    c = o.c * cs - o.a * sn;
    d = o.d * cs - o.b * sn;
}

Point Affine::map(double x, double y) const {
    return {a * x + c * y + e, b * x + d * y + f};
}

std::optional<Point> Affine::unmap(double x, double y) const {
    const double det = determinant();
    if (!(std::abs(det) > 1e-12) || !std::isfinite(det)) return std::nullopt;
    const double u = x - e, v = y - f;
    return Point{(d * u - c * v) / det, (a * v - b * u) / det};
}

Affine::Ellipse Affine::ellipseOf(double r) const {
    if (linearIdentity()) return {r, r, 0};
    // The circle's image is the ellipse whose axes are the singular vectors of the linear
    // part: the eigenvectors of L·Lᵀ, with the square roots of its eigenvalues as lengths.
    const double p = a * a + c * c, q = a * b + c * d, s = b * b + d * d;
    const double mean = (p + s) / 2, spread = std::hypot((p - s) / 2, q);
    const double big = std::sqrt(std::max(0.0, mean + spread));
    const double small = std::sqrt(std::max(0.0, mean - spread));
    // A circle has no axis to speak of; a tiny spread is rounding, not an ellipse.
    if (spread <= 1e-12 * std::max(1.0, mean)) return {r * big, r * big, 0};
    const double degrees = std::atan2(2 * q, p - s) / 2 * 180 / kPi;
    return {r * big, r * small, degrees};
}

Point Affine::ellipseHalfExtents(double r) const {
    return {std::abs(r) * std::hypot(a, c), std::abs(r) * std::hypot(b, d)};
}

} // namespace bondscape
