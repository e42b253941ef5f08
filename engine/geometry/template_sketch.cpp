/*
 * Atoms are kept as unscaled points in bond lengths next to their JSON records, and bonds as JSON
 * records. Scaling and centring happen only when data() writes the template out. An atom's id is
 * its insertion index, so bond and stereoBond take the ids that atom returned.
 */
#include "engine/geometry/template_sketch.h"

#include "engine/model/numeric.h"

#include <cmath>

namespace bondscape {

// Degrees are converted to radians first, and y grows upward: from (1, 0) with deg 90 and lengths
// 2 the result is about (1, 2).
SketchPoint stepFrom(SketchPoint from, double deg, double lengths) {
    const double t = toRadians(deg);
    return {from.x + lengths * std::cos(t), from.y + lengths * std::sin(t)};
}

int TemplateSketch::atom(const std::string& el, SketchPoint at, int charge) {
    const int id = static_cast<int>(points_.size());
    points_.push_back(at);
    Json a = Json::object();
    a["id"] = id;
    a["el"] = el;
    a["q"] = charge;
    if (el != "C") a["explicit"] = true;
    atoms_.push_back(std::move(a));
    return id;
}

void TemplateSketch::bond(int a, int b, int order) {
    Json o = Json::object();
    o["a"] = a;
    o["b"] = b;
    if (order != 1) o["order"] = order;
    bonds_.push_back(std::move(o));
}

void TemplateSketch::stereoBond(int narrow, int wide, const std::string& stereo) {
    Json o = Json::object();
    // The wide end is stored as a and the narrow end as b, the reverse of the argument order.
    o["a"] = wide;
    o["b"] = narrow;
    o["stereo"] = stereo;
    bonds_.push_back(std::move(o));
}

Json TemplateSketch::data(double scale) const {
    double cx = 0, cy = 0;
    for (const SketchPoint& p : points_) {
        cx += p.x;
        cy += p.y;
    }
    // With no points the centroid stays at the origin and no division by zero happens.
    if (!points_.empty()) {
        cx /= static_cast<double>(points_.size());
        cy /= static_cast<double>(points_.size());
    }
    Json atoms = atoms_;
    for (std::size_t i = 0; i < points_.size(); ++i) {
        atoms[i]["x"] = (points_[i].x - cx) * scale;
        atoms[i]["y"] = (points_[i].y - cy) * scale;
    }
    return {{"atoms", std::move(atoms)}, {"bonds", bonds_}};
}

} // namespace bondscape
