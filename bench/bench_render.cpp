// Drawing a large sheet: one full frame of about 5,000 atoms (caffeine tiled 22 x 17, every
// molecule visible) at 1440 x 900 into an image through the painter surface; the drawing
// facts rebuilt after an edit; and the SVG export of the whole sheet.
#include "engine/model/document_json.h"
#include "engine/facade/headless_host.h"
#include "engine/render/grid.h"
#include "engine/render/painter_surface.h"
#include "engine/render/scene_data.h"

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
        const Mol sheet = tiledCaffeine(22, 17);
        engine.loadMolData(molToJson(sheet), 0.28);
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

// A frame drawn from scratch: the camera moves by a hair each time, so no kept picture of the
// backdrop or the scene can be reused.
void fullFrames(benchmark::State& state) {
    Engine& engine = sheet().engine;
    const Camera start = engine.camera();
    QImage image(1440, 900, QImage::Format_ARGB32_Premultiplied);
    int i = 0;
    for (auto _ : state) {
        Camera cam = start;
        cam.cx += (i++ % 2) * 1e-3;
        engine.setCamera(cam);
        QPainter painter(&image);
        PainterSurface surface(painter, 1440, 900);
        engine.paint(surface);
    }
    engine.setCamera(start);
    state.counters["atoms"] = static_cast<double>(engine.mol().atoms.size());
}

void BM_FullFrame(benchmark::State& state) {
    fullFrames(state);
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond);

void BM_FullFrameNoGrid(benchmark::State& state) {
    sheet().engine.setGrid(false);
    fullFrames(state);
    sheet().engine.setGrid(true);
}
BENCHMARK(BM_FullFrameNoGrid)->Unit(benchmark::kMillisecond);

// A frame where the sheet and the view stayed the same (hover, cues): copies of the pictures.
void BM_UnchangedFrame(benchmark::State& state) {
    Engine& engine = sheet().engine;
    QImage image(1440, 900, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        PainterSurface surface(painter, 1440, 900);
        engine.paint(surface);
    }
}
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMillisecond);

void BM_Grid(benchmark::State& state, const char* style, double zoom) {
    ThemeVars theme;
    theme.setDocumentValue("--mol-grid-style", style);
    const ViewTransform view{1440, 900, Camera{0.37, 0.21, zoom}};
    QImage image(1440, 900, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        PainterSurface surface(painter, 1440, 900);
        drawGrid(surface, theme, view, 1);
    }
}
BENCHMARK_CAPTURE(BM_Grid, dot_min_zoom, "dot", 0.3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Grid, dot_zoom1, "dot", 1.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Grid, cross_min_zoom, "cross", 0.3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Grid, lines_min_zoom, "lines", 0.3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Grid, isometric_min_zoom, "isometric", 0.3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Grid, hex_min_zoom, "hex", 0.3)->Unit(benchmark::kMillisecond);

// What an edit costs the next frame: the per-revision facts (adjacency, hydrogens, double-
// bond sides, ring flags) rebuilt from scratch.
void BM_SceneFactsRebuild(benchmark::State& state) {
    const Mol& mol = sheet().engine.mol();
    const FragmentRegistry& frags = sheet().engine.fragments();
    RingCache rings;
    SceneData data;
    std::uint64_t revision = 0;
    for (auto _ : state) {
        rings.sync(mol, ++revision);
        data.sync(mol, revision, frags, rings);
        benchmark::DoNotOptimize(data.bonds().data());
    }
}
BENCHMARK(BM_SceneFactsRebuild)->Unit(benchmark::kMillisecond);

void BM_ExportSvg(benchmark::State& state) {
    Engine& engine = sheet().engine;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.exportSVG(false, false));
}
BENCHMARK(BM_ExportSvg)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv); // text measurement needs the font database
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
