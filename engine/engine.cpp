/*
 * Holds the editor engine's core cycle: redraw requests, state publication, undo history and the
 * reset of transient state. A sheet edit calls recordStep before changing mol_ and changed()
 * afterwards. changed() bumps revision_, asks the host for a redraw and rebuilds the state record.
 * That record goes first to onChange_ and then to every subscriber. Undo and redo exchange
 * snapshot text with history_ and rebuild the sheet through replaceSheet, which also drops the
 * selection and all transient pointer state. Tuning records only accept keys they already hold.
 */
#include "engine/engine.h"

#include "engine/document_json.h"
#include "engine/json_text.h"
#include "engine/render/frame.h"
#include "engine/render/overlay_draw.h"
#include "engine/render/surface.h"
#include "engine/tools/pointer_state.h"

#include <cmath>
#include <cstdio>

namespace bondscape {

Engine::Engine(SurfaceHost& host, EngineOptions options, StateCallback onChange)
    : host_(host), onChange_(std::move(onChange)) {
    // Any cpk option other than "full" or "subtle" falls back to "none".
    display_.cpkMode =
        options.cpk == "full" || options.cpk == "subtle" ? options.cpk : std::string("none");
    // The render and animation tuning records start out with all their keys, because setRenderDbg
    // and setAnimDbg only overwrite keys that already exist.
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
    syncDrawnFragments();
    resize();
    updateCursor();
    // Publishes a first state here so that lastState_ is filled; subscribers added later are
    // handed it at once, provided it is not null.
    emitState();
}

Engine::~Engine() = default;

// --- Frame -------------------------------------------------------------------------------

void Engine::render() {
    // This only asks the host for a redraw; the drawing itself happens later, in paint.
    host_.requestRedraw();
}

void Engine::resize() {
    // Negative sizes reported by the host are clamped to zero.
    width_ = std::max(0.0, host_.surfaceWidth());
    height_ = std::max(0.0, host_.surfaceHeight());
    render();
}

double Engine::devicePixelRatio() const {
    return effectiveDevicePixelRatio(host_.displayPixelRatio());
}

void Engine::paint(Surface& surface) {
    FrameInput in = frameInput(surface.width(), surface.height());
    // Screen-only cues: pictures are drawn from frameInput() alone and never carry them.
    in.underlay = [this](Surface& s, const RenderContext& ctx) {
        drawFrameUnderlay(s, *this, ctx);
    };
    in.overlay = [this](Surface& s, const RenderContext& ctx) { drawFrameOverlay(s, *this, ctx); };
    drawFrame(surface, in);
}

ViewTransform Engine::view() const {
    return ViewTransform{width_, height_, cam_};
}

// --- State -------------------------------------------------------------------------------

int Engine::subscribe(StateCallback cb) {
    // Ids come from an increasing counter, so unsubscribing an old id cannot remove a newer
    // subscriber.
    int id = nextSubscriber_++;
    subscribers_.emplace_back(id, cb);
    // A late subscriber receives the last emitted state straight away instead of waiting for the
    // next change.
    if (!lastState_.is_null()) deliver(cb);
    return id;
}

void Engine::deliver(const StateCallback& cb) const {
    // An empty callback is skipped, so leaving onChange_ unset is allowed.
    if (!cb) return;
    // One failing listener must not keep the state from the others.
    try {
        cb(lastState_);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bondscape: state subscriber failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "bondscape: state subscriber failed\n");
    }
}

void Engine::unsubscribe(int id) {
    // Removes every entry with this id; an unknown id does nothing.
    std::erase_if(subscribers_, [id](const auto& s) { return s.first == id; });
}

void Engine::emitState() {
    // The state is built once per emission; onChange_ is always told first, then the subscribers
    // in the order they subscribed.
    lastState_ = buildState();
    deliver(onChange_);
    auto subscribers = subscribers_; // a subscriber may subscribe or leave while called
    for (const auto& s : subscribers)
        deliver(s.second);
}

void Engine::changed() {
    // changed() is for edits to the sheet: the revision bump is what getChemistry compares to
    // decide whether its cache is stale. viewChanged skips the bump for updates such as zoom.
    ++revision_;
    render();
    emitState();
}

void Engine::viewChanged() {
    render();
    emitState();
}

void Engine::raise(std::string_view name, const Json& detail) {
    // Without a notify_ handler, events are dropped silently.
    if (!notify_) return;
    try {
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

void Engine::recordStep() {
    // Must run before the mutation: it stores the sheet as it is now, so that undo returns to this
    // state. The bug event carries a hash of that same snapshot text.
    std::string snap = molSnapshotText(mol_);
    Json data = Json::object();
    data["documentHash"] = hex8(fnv1aUtf16(snap));
    bugEvent("mutation_begin", data);
    history_.record(std::move(snap));
}

void Engine::dropLastStep() {
    history_.dropLast();
}

void Engine::setHistoryLimit(const Json& n) {
    history_.setLimit(limits::clampHistoryLimit(n));
}

bool Engine::undo() {
    if (!history_.canUndo()) return false;
    Json data = Json::object();
    data["histLen"] = history_.undoStack().size();
    bugEvent("undo", data);
    // current goes in holding the present sheet and is read back afterwards as the sheet to
    // restore.
    std::string current = molSnapshotText(mol_);
    history_.undo(current);
    // An unreadable snapshot restores an empty Mol instead of failing.
    replaceSheet(molFromSnapshotText(current).value_or(Mol{}));
    changed();
    return true;
}

bool Engine::redo() {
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
    mol_ = std::move(mol);
    sel_.clear();
    clearTransient();
}

// Clears every gesture, hover, preview and pending-assignment state, so that none of it outlives
// the sheet it was taken on.
void Engine::clearTransient() {
    gesture_.reset();
    lastHover_.reset();
    dirMemory_.clear();
    ringAuto_.lockedAtom.reset();
    chainPress_.reset();
    chainGhost_.clear();
    drawTools_.clearPreviews();
    provisionalVertex_.reset();
    placeholderAssignId_.reset();
    editingAtomLabel_.reset();
    // pointer_ is only created on demand by pointerState; testing it directly avoids building one
    // here just to reset it.
    if (pointer_) {
        resetPointerTransient();
        pointer_->rotateMemory.reset();
    }
}

// --- Tuning records ----------------------------------------------------------------------

namespace {
bool setTuningKey(Json& record, const std::string& key, const Json& value) {
    // Unknown keys are refused, so a tuning record keeps exactly the keys it was created with.
    if (!record.contains(key)) return false;
    record[key] = value;
    return true;
}
} // namespace

void Engine::setRingDbg(const std::string& key, const Json& value) {
    // Ring values are checked before they are stored; a refused value leaves the record unchanged
    // and requests no redraw.
    if (ringDbgValueFits(key, value) && setTuningKey(ringDbg_, key, value)) render();
}
void Engine::setArrowDbg(const std::string& key, const Json& value) {
    if (setTuningKey(arrowDbg_, key, value)) render();
}
void Engine::setRenderDbg(const std::string& key, const Json& value) {
    if (setTuningKey(renderDbg_, key, value)) render();
}
void Engine::setWeldDbg(const std::string& key, const Json& value) {
    // weldDbgValue may convert or refuse the value; weld tuning requests no redraw here.
    if (auto v = weldDbgValue(key, value)) setTuningKey(weldDbg_, key, *v);
}
void Engine::setAnimDbg(const std::string& key, const Json& value) {
    if (setTuningKey(animDbg_, key, value)) render();
}

} // namespace bondscape
