// Big sheets of 500, 5,000 and 50,000 atoms (big_sheets.h) at 1440 x 900: opening and saving
// the document, the state record, frames from scratch and pan steps, a drag of 1,000 selected
// atoms and its release, the undo snapshot, SVG and PNG export, and what 100 undo steps hold.
#include "big_sheets.h"
#include "engine/model/document_format.h"
#include "engine/model/document_json.h"
#include "engine/facade/headless_host.h"
#include "engine/render/painter_surface.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

using namespace bondscape;

constexpr int kWidth = 1440, kHeight = 900;

// A zoom that shows about 5,000 atoms' worth of the sheet: all of the two small sheets, a
// tenth of the big one.
constexpr double kZoom = 0.28;

struct Sheet {
    HeadlessHost host{kWidth, kHeight};
    Engine engine{host};
    std::string text; // the document as saved
    explicit Sheet(int atoms) {
        engine.loadMolData(molToJson(sheets::bigSheet(atoms)), kZoom);
        Camera cam = engine.camera();
        const Mol& mol = engine.mol();
        // Looking at the middle of the tiles.
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        for (const Atom& a : mol.atoms) {
            minX = std::min(minX, a.x), maxX = std::max(maxX, a.x);
            minY = std::min(minY, a.y), maxY = std::max(maxY, a.y);
        }
        cam.cx = (minX + maxX) / 2;
        cam.cy = (minY + maxY) / 2;
        engine.setCamera(cam);
        text = engine.exportMolvane();
    }
};

Sheet& sheet(int atoms) {
    static std::map<int, std::unique_ptr<Sheet>> sheets;
    auto& s = sheets[atoms];
    if (!s) s = std::make_unique<Sheet>(atoms);
    return *s;
}

PointerEvent at(double x, double y) {
    PointerEvent ev;
    ev.x = x;
    ev.y = y;
    return ev;
}

void paint(Engine& engine, QImage& image) {
    QPainter painter(&image);
    PainterSurface surface(painter, kWidth, kHeight);
    engine.paint(surface);
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
}

// Read, first frame and first state record: the document text parsed, an engine made and
// the sheet imported into it (which emits the state record), and one frame painted.
void BM_Open(benchmark::State& state) {
    const std::string& text = sheet(static_cast<int>(state.range(0))).text;
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        HeadlessHost host{kWidth, kHeight};
        Engine engine{host};
        OpenedText opened = openDocumentText(text);
        engine.importDoc(snapshotToJson(*opened.sheet));
        paint(engine, image);
    }
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_Open)->Apply(sizes);

void BM_Save(benchmark::State& state) {
    Engine& engine = sheet(static_cast<int>(state.range(0))).engine;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.exportMolvane());
}
BENCHMARK(BM_Save)->Apply(sizes);

// The state record after a change of selection: one atom picked, then another.
void BM_StateEmission(benchmark::State& state) {
    Engine& engine = sheet(static_cast<int>(state.range(0))).engine;
    const Mol& mol = engine.mol();
    std::size_t i = 0;
    for (auto _ : state) {
        engine.selectAtomById(mol.atoms[(i++ * 7919) % mol.atoms.size()].id);
    }
    engine.clearSelection();
}
BENCHMARK(BM_StateEmission)->Apply(sizes);

// A frame drawn from scratch: the camera moves by a hair each time.
void BM_FullFrame(benchmark::State& state) {
    Engine& engine = sheet(static_cast<int>(state.range(0))).engine;
    const Camera start = engine.camera();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    int i = 0;
    for (auto _ : state) {
        Camera cam = start;
        cam.cx += (i++ % 2) * 1e-3;
        engine.setCamera(cam);
        paint(engine, image);
    }
    engine.setCamera(start);
    state.counters["atoms"] = static_cast<double>(engine.mol().atoms.size());
}
BENCHMARK(BM_FullFrame)->Apply(sizes);

// One step of a pan by hand: the view moves 6 px and the frame follows.
void BM_PanStep(benchmark::State& state) {
    Engine& engine = sheet(static_cast<int>(state.range(0))).engine;
    const Camera start = engine.camera();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    paint(engine, image);
    const double step = 6 / engine.view().scale();
    int i = 0;
    for (auto _ : state) {
        Camera cam = engine.camera();
        // Back and forth over 40 steps, so the view stays over the sheet.
        cam.cx += ((i++ / 40) % 2 == 0 ? step : -step);
        engine.setCamera(cam);
        paint(engine, image);
    }
    engine.setCamera(start);
}
BENCHMARK(BM_PanStep)->Apply(sizes);

// About 1,000 atoms selected, whole tiles from the start of the atom list.
void selectThousand(Engine& engine) {
    engine.clearSelection();
    Selection& sel = engine.mutableSelection();
    const Mol& mol = engine.mol();
    const std::size_t from = mol.atoms.size() > 20000 ? mol.atoms.size() - 1000 : 0;
    for (std::size_t i = from; i < mol.atoms.size() && sel.atoms.size() < 1000; ++i)
        sel.atoms.insert(mol.atoms[i].id);
}

// Whether a press at `p` and a move of 30 px carry the selection: the measured drag must be
// the one the figure names, not a mark's or a lasso's.
bool movesSelection(Engine& engine, Point p) {
    const Mol& mol = engine.mol();
    const int pos = mol.atomIndex(*engine.selection().atoms.begin());
    const double x0 = mol.atoms[static_cast<std::size_t>(pos)].x;
    engine.pointerDown(at(p.x, p.y));
    engine.pointerMove(at(p.x + 30, p.y));
    const bool moved = mol.atoms[static_cast<std::size_t>(pos)].x != x0;
    engine.pointerCancel();
    return moved;
}

// Where the drag starts: the selected atom nearest the middle of the view whose press moves
// the selection. At this zoom a press near a charged atom takes the charge on its orbit.
std::optional<Point> dragStart(Engine& engine) {
    const Mol& mol = engine.mol();
    const Selection& sel = engine.selection();
    std::vector<std::pair<double, Point>> candidates;
    for (const Atom& a : mol.atoms) {
        if (!sel.atoms.count(a.id)) continue;
        const Point p = engine.view().toScreen(a.x, a.y);
        candidates.push_back({std::hypot(p.x - kWidth / 2.0, p.y - kHeight / 2.0), p});
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const auto& l, const auto& r) { return l.first < r.first; });
    for (std::size_t i = 0; i < candidates.size() && i < 200; ++i)
        if (movesSelection(engine, candidates[i].second)) return candidates[i].second;
    return std::nullopt;
}

void BM_DragStep(benchmark::State& state) {
    Engine& engine = sheet(static_cast<int>(state.range(0))).engine;
    selectThousand(engine);
    const std::optional<Point> start = dragStart(engine);
    if (!start) {
        state.SkipWithError("no press in the view starts a move of the selection");
        return;
    }
    const Point p = *start;
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    engine.pointerDown(at(p.x, p.y));
    int i = 0;
    for (auto _ : state) {
        engine.pointerMove(at(p.x + 20 + (i % 40), p.y + 10 + (i % 30)));
        paint(engine, image);
        ++i;
    }
    engine.pointerCancel();
    engine.clearSelection();
}
BENCHMARK(BM_DragStep)->Apply(sizes);

// The release of that drag: the weld, the chemistry summary and the undo step.
void BM_DragRelease(benchmark::State& state) {
    Engine& engine = sheet(static_cast<int>(state.range(0))).engine;
    selectThousand(engine);
    const std::optional<Point> start = dragStart(engine);
    if (!start) {
        state.SkipWithError("no press in the view starts a move of the selection");
        return;
    }
    const Point p = *start;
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
BENCHMARK(BM_DragRelease)->Apply(sizes);

// What each undo step keeps: the sheet's snapshot text.
void BM_UndoSnapshot(benchmark::State& state) {
    const Mol& mol = sheet(static_cast<int>(state.range(0))).engine.mol();
    for (auto _ : state)
        benchmark::DoNotOptimize(molSnapshotText(mol));
}
BENCHMARK(BM_UndoSnapshot)->Apply(sizes);

void BM_ExportSvg(benchmark::State& state) {
    Engine& engine = sheet(static_cast<int>(state.range(0))).engine;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.exportSVG(false, false));
}
BENCHMARK(BM_ExportSvg)->Apply(sizes);

// The PNG writer works on a second thread while the next band is painted: the CPU time counts
// both threads, the real time is what the user waits for.
void BM_ExportPng(benchmark::State& state) {
    Engine& engine = sheet(static_cast<int>(state.range(0))).engine;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.exportPNG(1, false, false));
}
BENCHMARK(BM_ExportPng)->Apply(sizes)->MeasureProcessCPUTime();

double residentMB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return 0;
}

// 100 undo steps on a fresh 5,000-atom sheet (each edit moves one atom): the resident size
// of the whole program after them. Meaningful run alone:
//   bench_big_sheets --benchmark_filter=HundredUndoSteps
void BM_HundredUndoSteps(benchmark::State& state) {
    for (auto _ : state) {
        HeadlessHost host{kWidth, kHeight};
        Engine engine{host};
        engine.loadMolData(molToJson(sheets::bigSheet(static_cast<int>(state.range(0)))), kZoom);
        const Mol& mol = engine.mol();
        const auto steps = [&] { return engine.getHistoryState()["undoCount"].get<int>(); };
        for (int i = 0; i < 400 && steps() < 100; ++i) {
            const Atom& a = mol.atoms[static_cast<std::size_t>(i * 37) % mol.atoms.size()];
            const Point p = engine.view().toScreen(a.x, a.y);
            engine.clearSelection();
            engine.pointerDown(at(p.x, p.y));
            engine.pointerMove(at(p.x + 15, p.y + 9));
            engine.pointerUp(at(p.x + 15, p.y + 9));
        }
        state.counters["undo"] = engine.getHistoryState()["undoCount"].get<double>();
        state.counters["residentMB"] = residentMB();
    }
}
BENCHMARK(BM_HundredUndoSteps)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv); // text measurement needs the font database
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
