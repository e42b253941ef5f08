#pragma once
// A small builder for the built-in templates: atoms placed in bond lengths (y up), bonds with
// their order and stereo, written as template data centred on the drawing.
#include "engine/model/json.h"

#include <optional>
#include <string>
#include <vector>

namespace bondscape {

struct SketchPoint {
    double x = 0;
    double y = 0;
};

// The point at `lengths` from `from` in the direction `deg` (degrees, counter-clockwise).
SketchPoint stepFrom(SketchPoint from, double deg, double lengths = 1);

class TemplateSketch {
public:
    // Adds an atom and returns its id (ids count from 0). Anything but carbon is shown.
    int atom(const std::string& el, SketchPoint at, int charge = 0);
    // A bond; a wedge or hash starts narrow at `narrow` (the stereocentre) and widens toward
    // `wide`, the way bonds on the sheet are stored.
    void bond(int a, int b, int order = 1);
    void stereoBond(int narrow, int wide, const std::string& stereo);
    SketchPoint at(int id) const { return points_[static_cast<std::size_t>(id)]; }
    std::size_t size() const { return points_.size(); }

    // {atoms, bonds}: positions times `scale`, moved so the atoms' centroid is the origin.
    Json data(double scale) const;

private:
    std::vector<SketchPoint> points_;
    Json atoms_ = Json::array();
    Json bonds_ = Json::array();
};

} // namespace bondscape
