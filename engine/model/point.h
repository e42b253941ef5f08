#pragma once
// The plane's one vector type, in model units or screen pixels alike, with the arithmetic every
// room shares. Each formula keeps its order of operations on purpose: a rearranged one rounds
// differently, and drawings and documents must not move by a bit.
#include <cmath>

namespace bondscape {

struct Point {
    double x = 0;
    double y = 0;
};

constexpr Point operator+(Point a, Point b) {
    return {a.x + b.x, a.y + b.y};
}
constexpr Point operator-(Point a, Point b) {
    return {a.x - b.x, a.y - b.y};
}
constexpr Point operator*(Point a, double k) {
    return {a.x * k, a.y * k};
}

constexpr double dot(Point a, Point b) {
    return a.x * b.x + a.y * b.y;
}
// The z of the cross product: positive when b turns left of a (y up).
constexpr double cross(Point a, Point b) {
    return a.x * b.y - a.y * b.x;
}
inline double norm(Point a) {
    return std::hypot(a.x, a.y);
}
inline double dist(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}
inline bool finite(Point a) {
    return std::isfinite(a.x) && std::isfinite(a.y);
}

// a scaled to length 1; `fallback` when a is shorter than minLen (or not finite): such a
// vector has no direction worth the name.
inline Point unit(Point a, Point fallback = {1, 0}, double minLen = 1e-12) {
    const double l = norm(a);
    return l > minLen && std::isfinite(l) ? a * (1 / l) : fallback;
}
// a turned a quarter to the left (y up), its length kept.
constexpr Point perp(Point a) {
    return {-a.y, a.x};
}
// The unit normal on the left of direction d; straight up when d has none.
inline Point leftNormal(Point d) {
    return unit(perp(d), Point{0, 1});
}

// The exact average, which lerp(a, b, 0.5) is not to the last bit.
constexpr Point mid(Point a, Point b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}
constexpr Point lerp(Point a, Point b, double t) {
    return a + (b - a) * t;
}

// The unit vector at angle ang (radians, counter-clockwise from +x), and back.
inline Point dirOf(double ang) {
    return {std::cos(ang), std::sin(ang)};
}
inline double angleOf(Point d) {
    return std::atan2(d.y, d.x);
}
// The point len away from `from` at angle ang (radians).
inline Point along(Point from, double ang, double len) {
    return {from.x + len * std::cos(ang), from.y + len * std::sin(ang)};
}
// v turned by ang (radians) about the origin.
inline Point rotated(Point v, double ang) {
    const double c = std::cos(ang), s = std::sin(ang);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
// p turned by ang (radians) about c.
inline Point rotateAbout(Point p, Point c, double ang) {
    const double cs = std::cos(ang), sn = std::sin(ang);
    const double dx = p.x - c.x, dy = p.y - c.y;
    return {c.x + dx * cs - dy * sn, c.y + dx * sn + dy * cs};
}

// Points on Bézier curves, in Bernstein form.
inline Point quadAt(Point p0, Point c, Point p1, double t) {
    const double u = 1 - t;
    return p0 * (u * u) + c * (2 * u * t) + p1 * (t * t);
}
inline Point cubicAt(Point p0, Point c1, Point c2, Point p1, double t) {
    const double u = 1 - t;
    return p0 * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + p1 * (t * t * t);
}

} // namespace bondscape
