/*
 * Runs the sheet, selection, camera and tools behind one engine and turns each change into a
 * redraw request and a state record. Changes pass through changed(), which bumps revision counters
 * and, unless quiet, requests a redraw and emits state. emitState builds a record, diffs it
 * against the last one and delivers it to the main callback, then to each subscriber. paint
 * composes a frame from frameInput plus screen-only underlay and overlay cues. Undo and redo swap
 * serialized snapshots with the history and replace the sheet, dropping the selection and
 * transient state.
 */
#include "engine/facade/engine.h"
#include "engine/facade/engine_operations.h"

#include "engine/model/document_json.h"
#include "engine/facade/edit_transaction.h"
#include "engine/model/json_text.h"
#include "engine/render/frame.h"
#include "engine/render/overlay_draw.h"
#include "engine/render/surface.h"
#include "engine/themes/builtin_themes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace bondscape {

Engine::Engine(SurfaceHost& host, EngineOptions options, StateCallback onChange)
    : host_(host), onChange_(std::move(onChange)) {
    // Only "full" and "subtle" are kept as the CPK mode; any other value, including an empty one,
    // becomes "none".
    display_.cpkMode =
        options.cpk == "full" || options.cpk == "subtle" ? options.cpk : std::string("none");
    // The set*Dbg setters overwrite only keys already present, so these defaults fix which keys
    // can be tuned later.
    renderDbg_ = Json::object();
    renderDbg_["scaleWithZoom"] = true;
    renderDbg_["wedgeFlare"] = 4.5;
    renderDbg_["hashFlare"] = 4.5;
    renderDbg_["hashRungs"] = 6;
    animDbg_ = Json::object();
    animDbg_["enabled"] = false;
    animDbg_["bondAnim"] = true;
    animDbg_["previewMode"] = "slide";
    animDbg_["speed"] = 1.0;
    animDbg_["springK"] = 18;
    animDbg_["springZ"] = 0.52;
    animDbg_["lerpFactor"] = 0.18;
    themeRecord_ = defaultTheme();
    tool_ = tools_.find(edit_.tool);
    syncDrawnFragments();
    resize();
    updateCursor();
    // With no earlier record, this first emit reports change::Everything.
    emitState();
}

Engine::~Engine() {
    // A gesture still held rolls its edit back without telling anyone: the listeners may be
    // going away with the engine.
    onChange_ = nullptr;
    subscribers_.clear();
    notify_ = nullptr;
    quiet_ = true;
    // The gesture is reset last, after quiet_ is set, so a rollback it triggers only bumps
    // revisions and neither redraws nor emits.
    gesture_.reset();
}

// --- Frame -------------------------------------------------------------------------------

void Engine::render() {
    host_.requestRedraw();
}

void Engine::resize() {
    // Negative sizes from the host are clamped to zero.
    width_ = std::max(0.0, host_.surfaceWidth());
    height_ = std::max(0.0, host_.surfaceHeight());
    render();
}

double Engine::devicePixelRatio() const {
    return effectiveDevicePixelRatio(host_.displayPixelRatio());
}

void Engine::paint(Surface& surface) {
    FrameInput in = frameInput(surface.width(), surface.height());
    in.cache = &frameCache_;
    in.images = &images_;
    if (const ScenePartition* part = dragPartition()) {
        in.partition = part;
        in.sceneRevision = partitionRevision_;
    }
    // Screen-only cues: pictures are drawn from frameInput() alone and never carry them.
    in.underlay = [this](Surface& s, const RenderContext& ctx) {
        s.save();
        tool_->paintUnder(s, ctx, toolHost());
        s.restore();
    };
    in.overlay = [this](Surface& s, const RenderContext& ctx) {
        // The selection as it stands, then the active tool's cues and the held gesture's.
        if (!sel_.atoms.empty()) {
            // A set of atoms gets the cached highlight picture. A lone focused atom gets a ring at
            // its screen position, skipped when the pick index no longer holds it (indexOf below
            // zero).
            paintSelectionHighlight(s, ctx);
        } else if (sel_.atom) {
            const SpatialIndex& idx = pickIndex();
            if (const int pos = idx.indexOf(*sel_.atom); pos >= 0)
                drawAtomRing(s, ctx, idx.atomScreen(pos));
        }
        paintCuesOver(s, ctx);
        if (!hoveredMolecule_.empty())
            drawPickOutline(s, ctx, atomsOutline(toolHost(), hoveredMolecule_));
    };
    drawFrame(surface, in);
}

void Engine::paintSelectionHighlight(Surface& s, const RenderContext& ctx) const {
    // Kept as a picture: on a large selection it costs more than the rest of the frame. A drag
    // of exactly the selection carries the picture along.
    const int anchor = dragPartition() && highlightAnchor_ < static_cast<int>(ctx.pts.size())
                           ? highlightAnchor_
                           : -1;
    // anchor is the highlight anchor only while a drag partition exists and the index lies within
    // the current screen points; otherwise it is -1 and the static key is used.
    LayerKey key;
    if (anchor >= 0) {
        // While dragging, the key is only the gesture serial and zoom, so the cached picture is
        // reused and placed at the anchor point instead of being redrawn on each event.
        key.add(true).add(gestureSerial_).add(cam_.zoom);
    } else {
        std::optional<Point> offset;
        if (rotateMemory_ && rotateMemory_->atoms == sel_.atoms) offset = rotateMemory_->offset;
        // The static key covers the document, selection and view revisions, the camera, the view
        // size and any rotate offset; a change in any of them redraws the layer.
        key.add(false).add(revision(change::Document | change::Selection | change::View));
        key.add(cam_.cx).add(cam_.cy).add(cam_.zoom).add(ctx.view.width).add(ctx.view.height);
        key.add(offset.has_value()).add(offset ? offset->x : 0.0).add(offset ? offset->y : 0.0);
    }
    // Both keys include the theme's address and version and the zoom scaling flag, so editing the
    // theme invalidates the picture.
    key.add(static_cast<const void*>(&theme_)).add(theme_.version()).add(ctx.opts.scaleWithZoom);
    const Point at = anchor >= 0 ? ctx.pts[static_cast<std::size_t>(anchor)] : Point{0, 0};
    const auto area = [&] {
        const SelectionView& sv = selectionView();
        // Bounds span the outlines, both ends of each halo segment and the loose points, padded by
        // 16 plus the bond width. Example: a bondW of 2 pads 18 pixels on every side.
        double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        const auto take = [&](Point p) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        };
        for (const auto& outline : sv.outlines)
            for (const Point& p : outline)
                take(p);
        for (const auto& [a, b] : sv.halos) {
            take(a);
            take(b);
        }
        for (const Point& p : sv.loosePoints)
            take(p);
        const double pad = 16 + ctx.style.bondW;
        x0 -= pad, y0 -= pad, x1 += pad, y1 += pad;
        // Off screen it is needed only while a drag may bring it into view.
        if (anchor < 0) {
            x0 = std::max(x0, 0.0), y0 = std::max(y0, 0.0);
            x1 = std::min(x1, s.width()), y1 = std::min(y1, s.height());
        }
        // When nothing was taken, the bounds stay infinite, x1 > x0 fails and an empty LayerArea
        // results.
        return x1 > x0 && y1 > y0 ? LayerArea{x0, y0, x1 - x0, y1 - y0} : LayerArea{};
    };
    const auto draw = [&](Surface& layer) { drawSelectionHighlight(layer, ctx, selectionView()); };
    // When the cache does not paint, the highlight is drawn straight onto the surface.
    if (!highlightCache_.paint(s, key, at, area, draw)) draw(s);
}

// Tool cues come first, then the held gesture's. Each runs inside its own save and restore so
// neither leaks surface state into the other or the rest of the frame.
void Engine::paintCuesOver(Surface& s, const RenderContext& ctx) const {
    s.save();
    tool_->paint(s, ctx, toolHost());
    s.restore();
    if (gesture_) {
        s.save();
        gesture_->paint(s, ctx, toolHost());
        s.restore();
    }
}

// Paints the same cues as paint's underlay and overlay, without the selection highlight or the
// hover outline.
void Engine::paintToolCues(Surface& s, const RenderContext& ctx) const {
    s.save();
    tool_->paintUnder(s, ctx, toolHost());
    s.restore();
    paintCuesOver(s, ctx);
}

Json Engine::getToolCues() const {
    Json o = Json::object();
    o["tool"] = std::string(tool_->id());
    o["cues"] = tool_->cues();
    return o;
}

// Gives tools an EditTransaction behind the Edit interface; begun inside an open one, it joins it.
std::unique_ptr<Edit> Engine::beginEdit() {
    return std::make_unique<EditTransaction>(*this);
}

const SpatialIndex& Engine::pickIndex() const {
    pickIndex_.sync(mol_, revision(), view());
    return pickIndex_;
}

std::optional<RotateMemory>& Engine::rotateMemory() {
    // Valid for exactly the atom set the turn was made on.
    if (rotateMemory_ && rotateMemory_->atoms != sel_.atoms) rotateMemory_.reset();
    return rotateMemory_;
}

const SelectionView& Engine::selectionView() const {
    std::optional<Point> offset;
    if (rotateMemory_ && rotateMemory_->atoms == sel_.atoms) offset = rotateMemory_->offset;
    return selectionView_.get(toolHost(), offset);
}

ViewTransform Engine::view() const {
    return ViewTransform{width_, height_, cam_};
}

// --- State -------------------------------------------------------------------------------

int Engine::subscribe(StateCallback cb) {
    // A subscriber added after the first emit gets the last record at once, flagged Everything.
    // Before the first emit it gets nothing until one happens.
    int id = nextSubscriber_++;
    subscribers_.emplace_back(id, cb);
    if (stateEmitted_) deliver(cb, change::Everything);
    return id;
}

void Engine::deliver(const StateCallback& cb, unsigned changes) const {
    if (!cb) return;
    // One failing listener must not keep the state from the others.
    try {
        cb(state_, changes);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bondscape: state subscriber failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "bondscape: state subscriber failed\n");
    }
}

void Engine::unsubscribe(int id) {
    // Unsubscribing an unknown id does nothing.
    std::erase_if(subscribers_, [id](const auto& s) { return s.first == id; });
}

const Json& Engine::lastState() const {
    // Returns an empty static Json before the first emit. Otherwise the JSON form is built on
    // first request and kept until the next emit resets it.
    static const Json none;
    if (!stateEmitted_) return none;
    if (!stateJson_) stateJson_ = toJson(state_);
    return *stateJson_;
}

void Engine::emitState() {
    ++emitted_;
    // Where a turn left the rotate handle holds for that atom set only, and is forgotten once
    // the set changes, even if the same set comes back.
    if (rotateMemory_ && rotateMemory_->atoms != sel_.atoms) rotateMemory_.reset();
    EngineState next = buildState();
    // The diff covers the record's own fields; the sheet revisions are compared below because an
    // identical record can hide a change to the sheet.
    unsigned changes = stateEmitted_ ? stateChanges(state_, next) : change::Everything;
    // Which of the sheet's own kinds moved since the last record (the canvas redraws for them).
    const std::uint64_t topology = revision(change::Topology);
    const std::uint64_t geometry = revision(change::Geometry);
    const std::uint64_t labels = revision(change::Labels);
    // Example: a drag bumps only the geometry revision, so the record may be equal while changes
    // still carries Geometry and the canvas redraws.
    if (topology != emittedTopology_) changes |= change::Topology;
    if (geometry != emittedGeometry_) changes |= change::Geometry;
    if (labels != emittedLabels_) changes |= change::Labels;
    emittedTopology_ = topology;
    emittedGeometry_ = geometry;
    emittedLabels_ = labels;
    state_ = std::move(next);
    stateEmitted_ = true;
    stateJson_.reset();
    deliver(onChange_, changes);
    auto subscribers = subscribers_; // a subscriber may subscribe or leave while called
    for (const auto& s : subscribers)
        deliver(s.second, changes);
}

void Engine::changed(unsigned what) {
    // Revisions advance even when quiet, so caches keyed on them stay correct once output resumes.
    revisions_.bump(what);
    if (quiet_) return;
    render();
    emitState();
}

void Engine::viewChanged() {
    // Selection changes come this way too, so the selection's summaries follow them.
    changed(change::View | change::Selection);
}

void Engine::raise(std::string_view name, const Json& detail) {
    if (!notify_) return;
    try {
        // Any exception a listener throws is swallowed.
        notify_(name, detail);
    } catch (...) {
        // Listeners are decoration (status bar, bug reporter); their failures are ignored.
    }
}

void Engine::bugEvent(const std::string& type, const Json& data) {
    Json detail = Json::object();
    detail["type"] = type;
    detail["data"] = data;
    raise("bondscape-bug-event", detail);
}

// --- History -----------------------------------------------------------------------------

void Engine::setHistoryLimit(const Json& n) {
    // The raw JSON value goes to clampHistoryLimit, which decides the limit it becomes.
    history_.setLimit(limits::clampHistoryLimit(n));
}

bool Engine::undo() {
    // Cancelling first puts back the sheet a held gesture began on, so the snapshot taken below is
    // the sheet before that gesture.
    cancelGesture();
    if (!history_.canUndo()) return false;
    Json data = Json::object();
    data["histLen"] = history_.undoStack().size();
    bugEvent("undo", data);
    std::string current = molSnapshotText(mol_);
    // The current snapshot goes in and comes back replaced by the text to restore. A text that
    // fails to parse restores an empty sheet.
    history_.undo(current);
    replaceSheet(molFromSnapshotText(current).value_or(Mol{}));
    changed();
    return true;
}

bool Engine::redo() {
    cancelGesture();
    if (!history_.canRedo()) return false;
    Json data = Json::object();
    data["futLen"] = history_.redoStack().size();
    bugEvent("redo", data);
    std::string current = molSnapshotText(mol_);
    history_.redo(current);
    replaceSheet(molFromSnapshotText(current).value_or(Mol{}));
    changed();
    return true;
}

Json Engine::getHistoryState() const {
    Json o = Json::object();
    o["canUndo"] = history_.canUndo();
    o["canRedo"] = history_.canRedo();
    o["undoCount"] = history_.undoStack().size();
    o["redoCount"] = history_.redoStack().size();
    return o;
}

// Swaps in a restored sheet: every selection and transient state goes with the old one.
void Engine::replaceSheet(Mol mol) {
    cancelGesture(); // first: a held gesture puts back the sheet it began on
    mol_ = std::move(mol);
    // The whole selection is dropped, since its ids refer to the old sheet.
    sel_.clear();
    clearTransient();
}

void Engine::clearTransient() {
    cancelGesture();
    lastHover_.reset();
    dirMemory_.clear();
    ringAuto_.lockedAtom.reset();
    chainPress_.reset();
    provisionalVertex_.reset();
    placeholderAssignId_.reset();
    editingAtomLabel_.reset();
    textEdit_.reset();
    editingBracket_.reset();
    resetPointerTransient();
    rotateMemory_.reset();
}

// --- Tuning records ----------------------------------------------------------------------

namespace {
bool setTuningKey(Json& record, const std::string& key, const Json& value) {
    // Unknown keys are refused, so a record never grows beyond the keys it started with.
    if (!record.contains(key)) return false;
    record[key] = value;
    return true;
}
} // namespace

void Engine::setRingDbg(const std::string& key, const Json& value) {
    // Ring values must also pass ringDbgValueFits. Weld values go through weldDbgValue first, and
    // a weld change does not request a render.
    if (ringDbgValueFits(key, value) && setTuningKey(ringDbg_, key, value)) render();
}
void Engine::setArrowDbg(const std::string& key, const Json& value) {
    if (setTuningKey(arrowDbg_, key, value)) render();
}
void Engine::setRenderDbg(const std::string& key, const Json& value) {
    if (setTuningKey(renderDbg_, key, value)) render();
}
void Engine::setWeldDbg(const std::string& key, const Json& value) {
    if (auto v = weldDbgValue(key, value)) setTuningKey(weldDbg_, key, *v);
}
void Engine::setAnimDbg(const std::string& key, const Json& value) {
    if (setTuningKey(animDbg_, key, value)) render();
}

// --- Operations --------------------------------------------------------------------------

void registerEngineOperations(OperationRegistry& r) {
    r.add("render", {}, [](Engine& e, const Args&) { e.render(); });
    r.add("resize", {}, [](Engine& e, const Args&) { e.resize(); });
    r.add("setHistoryLimit", {valueArg("n")},
          [](Engine& e, const Args& a) { e.setHistoryLimit(a.value(0)); });
    r.edit("undo", {}, [](Engine& e, const Args&) { return e.undo(); });
    r.edit("redo", {}, [](Engine& e, const Args&) { return e.redo(); });
    r.add("getHistoryState", {}, [](Engine& e, const Args&) { return e.getHistoryState(); });
    // Tuning records: values are checked key by key by the records themselves.
    using Setter = void (Engine::*)(const std::string&, const Json&);
    using Getter = Json (Engine::*)() const;
    // Each entry yields a pair of operations named get<Name>Dbg and set<Name>Dbg. Example: "Ring"
    // gives getRingDbg and setRingDbg.
    const std::pair<const char*, std::pair<Getter, Setter>> records[] = {
        {"Ring", {&Engine::getRingDbg, &Engine::setRingDbg}},
        {"Arrow", {&Engine::getArrowDbg, &Engine::setArrowDbg}},
        {"Render", {&Engine::getRenderDbg, &Engine::setRenderDbg}},
        {"Weld", {&Engine::getWeldDbg, &Engine::setWeldDbg}},
        {"Anim", {&Engine::getAnimDbg, &Engine::setAnimDbg}},
    };
    for (const auto& [name, access] : records) {
        const Getter get = access.first;
        const Setter set = access.second;
        r.add(std::string("get") + name + "Dbg", {},
              [get](Engine& e, const Args&) { return (e.*get)(); });
        r.add(std::string("set") + name + "Dbg", {textArg("key"), valueArg("value")},
              [set](Engine& e, const Args& a) { (e.*set)(a.text(0), a.value(1)); });
    }
}

} // namespace bondscape
