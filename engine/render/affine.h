#pragma once
// The current transform of a recording surface, and what it does to the shapes drawn under
// it: points, circles (which become ellipses), line widths and boxes. A recorder maps its
// geometry through it once, so its writer only formats device coordinates.
#include "engine/model/document.h"

#include <optional>

namespace bondscape {

// x' = a·x + c·y + e, y' = b·x + d·y + f, in the order a canvas names the six numbers.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    bool identity() const { return linearIdentity() && e == 0 && f == 0; }
    // No rotation, scale or shear; a translation may remain.
    bool linearIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1; }
    // Axis-parallel rectangles stay axis-parallel.
    bool axisAligned() const { return b == 0 && c == 0; }
    double determinant() const { return a * d - b * c; }
    bool mirrored() const { return determinant() < 0; }
    // The factor for widths and dash lengths: exact for rotations and uniform scales, the
    // geometric mean of the two axis scales otherwise.
    double lengthScale() const;

    // Post-multiplied, as on a canvas: the new operation applies first to the points drawn.
    void translate(double dx, double dy);
    void scale(double sx, double sy);
    void rotate(double radians);

    Point map(double x, double y) const;
    // The point that maps to (x, y); none when the transform collapses the plane.
    std::optional<Point> unmap(double x, double y) const;

    // The ellipse that a circle of radius r becomes: semi-axes rx ≥ ry and the rotation of
    // the rx axis in degrees (0 for a circle, so that plain arcs stay plain).
    struct Ellipse {
        double rx = 0, ry = 0, rotationDegrees = 0;
    };
    Ellipse ellipseOf(double r) const;
    // Half the width and half the height of the box around that ellipse.
    Point ellipseHalfExtents(double r) const;
};

} // namespace bondscape
