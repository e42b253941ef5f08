#pragma once
// Mapping between model units (y up) and surface pixels (y down, from the top-left corner).
#include "engine/model/document.h"
#include "engine/model/settings.h"

namespace bondscape {

struct ViewTransform {
    double width = 0; // surface (or export viewport) size in pixels
    double height = 0;
    Camera cam;

    double scale() const { return limits::kUnit * cam.zoom; }
    Point toScreen(double x, double y) const {
        return {width / 2 + (x - cam.cx) * scale(), height / 2 - (y - cam.cy) * scale()};
    }
    Point toScreen(const Point& p) const { return toScreen(p.x, p.y); }
    Point toModel(double sx, double sy) const {
        return {cam.cx + (sx - width / 2) / scale(), cam.cy - (sy - height / 2) / scale()};
    }
    Point toModel(const Point& p) const { return toModel(p.x, p.y); }
};

// Backing-store ratio of the surface: the display's ratio capped at 2 (1 when unknown).
double effectiveDevicePixelRatio(double displayRatio);

} // namespace bondscape
