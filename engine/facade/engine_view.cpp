// Camera operations: zoom, pan, fit and the grid switch.
#include "engine/facade/engine.h"
#include "engine/facade/engine_operations.h"
#include "engine/geometry/content_bounds.h"
#include "engine/render/picture_export.h"

namespace bondscape {

// Copies the whole camera but clamps the zoom. Unlike the other setters here, it does not call
// viewChanged.
void Engine::setCamera(const Camera& cam) {
    cam_ = cam;
    cam_.zoom = limits::clampZoom(cam.zoom);
}

void Engine::zoomIn() {
    // Each step multiplies by 1.15, so 1.0 becomes 1.15 and then 1.3225, capped at kMaxZoom.
    // Stepping in and then out returns to the start unless a cap was hit.
    cam_.zoom = std::min(limits::kMaxZoom, cam_.zoom * 1.15);
    viewChanged();
}

void Engine::zoomOut() {
    cam_.zoom = std::max(limits::kMinZoom, cam_.zoom / 1.15);
    viewChanged();
}

void Engine::setZoom(double z) {
    cam_.zoom = limits::clampZoom(z);
    viewChanged();
}

// Camera{} restores the default centre and zoom.
void Engine::resetView() {
    cam_ = Camera{};
    viewChanged();
}

// dx and dy are screen pixels; dividing by zoom turns them into model units. At zoom 2, a 10-pixel
// pan moves the centre by 5. Non-finite input is ignored without a redraw.
void Engine::panBy(double dx, double dy) {
    if (!std::isfinite(dx) || !std::isfinite(dy)) return;
    cam_.cx += dx / cam_.zoom;
    cam_.cy += dy / cam_.zoom;
    viewChanged();
}

// Returns false and leaves the camera untouched when there is nothing to fit. Otherwise the box is
// the union of the point bounds and the inked bounds of the exported scene.
bool Engine::fitTo(bool selectedOnly) {
    BoundsOptions options;
    options.bondLen = edit_.bondLen;
    // The pad is 6 screen pixels turned into model units: at scale 2 it is 3 units, so the margin
    // looks the same at any zoom.
    options.textHalfExtent = [extent = textExtent(), pad = 6 / view().scale()](const Text& t) {
        const Point size = extent(t);
        return Point{size.x / 2 + pad, size.y / 2 + pad};
    };
    auto b = contentBounds(mol_, selectedOnly ? &sel_ : nullptr, options);
    if (!b) return false;
    // What the drawing inks reaches beyond the points: a label to one side, a charge.
    const Mol scene = exportScene(mol_, sel_, selectedOnly);
    if (const auto ink = drawnBounds(SvgExportInput{scene, theme_, frags_, renderOptions()})) {
        b->minX = std::min(b->minX, ink->minX);
        b->minY = std::min(b->minY, ink->minY);
        b->maxX = std::max(b->maxX, ink->maxX);
        b->maxY = std::max(b->maxY, ink->maxY);
    }
    // The camera is fitted to the current surface size.
    cam_ = fitCamera(*b, width_, height_);
    viewChanged();
    return true;
}

bool Engine::fitDrawing() {
    return fitTo(false);
}
bool Engine::fitSelection() {
    return fitTo(true);
}

// Goes through setGrid, so toggling also redraws.
void Engine::toggleGrid() {
    setGrid(!display_.gridOn);
}

void Engine::setGrid(bool on) {
    display_.gridOn = on;
    viewChanged();
}

Json Engine::getCamera() const {
    Json o = Json::object();
    o["cx"] = cam_.cx;
    o["cy"] = cam_.cy;
    o["zoom"] = cam_.zoom;
    o["unit"] = limits::kUnit;
    return o;
}

// Every view operation is registered with add rather than edit, so none of them cancels a held
// gesture. panBy's offsets default to 0.
void registerViewOperations(OperationRegistry& r) {
    r.add("zoomIn", {}, [](Engine& e, const Args&) { e.zoomIn(); });
    r.add("zoomOut", {}, [](Engine& e, const Args&) { e.zoomOut(); });
    r.add("setZoom", {numberArg("zoom")}, [](Engine& e, const Args& a) { e.setZoom(a.number(0)); });
    r.add("getZoom", {}, [](Engine& e, const Args&) { return e.getZoom(); });
    r.add("resetView", {}, [](Engine& e, const Args&) { e.resetView(); });
    r.add("panBy", {numberArg("dx", 0), numberArg("dy", 0)},
          [](Engine& e, const Args& a) { e.panBy(a.number(0), a.number(1)); });
    r.add("fitDrawing", {}, [](Engine& e, const Args&) { return e.fitDrawing(); });
    r.add("fitSelection", {}, [](Engine& e, const Args&) { return e.fitSelection(); });
    r.add("toggleGrid", {}, [](Engine& e, const Args&) { e.toggleGrid(); });
    r.add("setGrid", {boolArg("on")}, [](Engine& e, const Args& a) { e.setGrid(a.boolean(0)); });
    r.add("getCamera", {}, [](Engine& e, const Args&) { return e.getCamera(); });
}

} // namespace bondscape
