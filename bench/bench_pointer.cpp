// The pointer frame on a large sheet (caffeine tiled 22 x 17, about 5,000 atoms): hovering with
// nothing selected and with everything selected, pressing and releasing on an atom, and the
// overlay layer of a full selection. Hover and presses must not scan the whole sheet.
#include "engine/model/document_json.h"
#include "engine/facade/headless_host.h"
#include "engine/render/painter_surface.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

using namespace bondscape;

Mol tiledCaffeine(int cols, int rows) {
    HeadlessHost host;
    Engine one(host);
    one.loadCaffeine();
    const Mol& unit = one.mol();
    Mol sheet;
    int base = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            for (Atom a : unit.atoms) {
                a.id += base;
                a.x += c * 4.6;
                a.y -= r * 4.2;
                sheet.atoms.push_back(a);
            }
            for (Bond b : unit.bonds) {
                b.a += base;
                b.b += base;
                sheet.bonds.push_back(b);
            }
            base += static_cast<int>(unit.atoms.size());
        }
    return sheet;
}

struct LargeSheet {
    HeadlessHost host{1440, 900};
    Engine engine{host};
    LargeSheet() {
        engine.loadMolData(molToJson(tiledCaffeine(22, 17)), 0.28);
        Camera cam = engine.camera();
        cam.cx = 21 * 4.6 / 2 - 0.2;
        cam.cy = -16 * 4.2 / 2 + 0.1;
        engine.setCamera(cam);
    }
};

LargeSheet& sheet() {
    static LargeSheet s;
    return s;
}

PointerEvent at(double x, double y) {
    PointerEvent ev;
    ev.x = x;
    ev.y = y;
    return ev;
}

void hover(benchmark::State& state, bool selectAll) {
    Engine& engine = sheet().engine;
    engine.clearSelection();
    if (selectAll) engine.selectAll();
    int i = 0;
    for (auto _ : state) {
        engine.pointerMove(at(100 + (i * 37) % 1200, 80 + (i * 53) % 700));
        ++i;
    }
    engine.clearSelection();
}
void BM_Hover(benchmark::State& state) {
    hover(state, false);
}
BENCHMARK(BM_Hover)->Unit(benchmark::kMicrosecond);
void BM_HoverAllSelected(benchmark::State& state) {
    hover(state, true);
}
BENCHMARK(BM_HoverAllSelected)->Unit(benchmark::kMicrosecond);

// Press and release on an atom: selects it, no step.
void BM_ClickAtom(benchmark::State& state) {
    Engine& engine = sheet().engine;
    const Atom& a = engine.mol().atoms[2000];
    const Point p = engine.view().toScreen(a.x, a.y);
    for (auto _ : state) {
        engine.pointerDown(at(p.x, p.y));
        engine.pointerUp(at(p.x, p.y));
    }
}
BENCHMARK(BM_ClickAtom)->Unit(benchmark::kMillisecond);

// A sixth of the sheet selected (about 1,000 atoms, whole molecules), pressed on one of them.
void selectThousand(Engine& engine) {
    engine.clearSelection();
    Selection& sel = engine.mutableSelection();
    const Mol& mol = engine.mol();
    for (std::size_t i = 0; i < mol.atoms.size() && sel.atoms.size() < 1000; ++i)
        sel.atoms.insert(mol.atoms[i].id);
}

// One move of a held drag of the selection: hit test, move with snapping, the state record and
// a full frame.
void BM_DragMoveThousand(benchmark::State& state) {
    Engine& engine = sheet().engine;
    selectThousand(engine);
    const Atom& a = engine.mol().atoms[0];
    const Point p = engine.view().toScreen(a.x, a.y);
    QImage image(1440, 900, QImage::Format_ARGB32_Premultiplied);
    engine.pointerDown(at(p.x, p.y));
    int i = 0;
    for (auto _ : state) {
        engine.pointerMove(at(p.x + 20 + (i % 40), p.y + 10 + (i % 30)));
        QPainter painter(&image);
        PainterSurface surface(painter, 1440, 900);
        engine.paint(surface);
        ++i;
    }
    engine.pointerCancel();
    engine.clearSelection();
}
BENCHMARK(BM_DragMoveThousand)->Unit(benchmark::kMillisecond);

// The release of that drag: the weld, the chemistry summary and the undo step.
void BM_DragReleaseThousand(benchmark::State& state) {
    Engine& engine = sheet().engine;
    selectThousand(engine);
    const Atom& a = engine.mol().atoms[0];
    const Point p = engine.view().toScreen(a.x, a.y);
    for (auto _ : state) {
        state.PauseTiming();
        engine.pointerDown(at(p.x, p.y));
        engine.pointerMove(at(p.x + 30, p.y + 20));
        state.ResumeTiming();
        engine.pointerUp(at(p.x + 30, p.y + 20));
        state.PauseTiming();
        engine.undo();
        selectThousand(engine);
        state.ResumeTiming();
    }
    engine.clearSelection();
}
BENCHMARK(BM_DragReleaseThousand)->Unit(benchmark::kMillisecond);

void BM_FrameAllSelected(benchmark::State& state) {
    Engine& engine = sheet().engine;
    engine.selectAll();
    QImage image(1440, 900, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        PainterSurface surface(painter, 1440, 900);
        engine.paint(surface);
    }
    engine.clearSelection();
}
BENCHMARK(BM_FrameAllSelected)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
