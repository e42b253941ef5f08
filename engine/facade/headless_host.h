#pragma once
// A surface host without a window: a fixed size, no redraws. Used by the command-line tool
// and the tests to drive an engine exactly as the window does.
#include "engine/facade/engine.h"

namespace bondscape {

class HeadlessHost : public SurfaceHost {
public:
    HeadlessHost(double width = 1000, double height = 700) : width_(width), height_(height) {}
    double surfaceWidth() const override { return width_; }
    double surfaceHeight() const override { return height_; }
    void setCursor(const std::string& name) override { cursor_ = name; }
    void setSize(double w, double h) {
        width_ = w;
        height_ = h;
    }
    const std::string& cursor() const { return cursor_; }

private:
    double width_;
    double height_;
    std::string cursor_ = "default";
};

} // namespace bondscape
