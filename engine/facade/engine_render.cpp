// Rendering and export operations of the engine: the frame it paints, the pictures it makes,
// and the mark positions and hit tests the tools and arrows share with the drawing.
#include "engine/model/document_json.h"
#include "engine/facade/engine.h"
#include "engine/facade/engine_operations.h"
#include "engine/render/atom_draw.h"
#include "engine/render/bond_draw.h"
#include "engine/render/picture_export.h"
#include "engine/render/print_formats.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <set>

namespace bondscape {

// Folds the display and edit settings and the tuning keys in renderDbg_ into one RenderOptions. A
// tuning key that is missing, has the wrong JSON type or is not finite leaves the built-in value.
RenderOptions Engine::renderOptions() const {
    RenderOptions o;
    o.cpkMode = display_.cpkMode;
    o.implicitHydrogens = display_.showImplicitHydrogens;
    o.valenceWarnings = display_.showValenceWarnings;
    o.clearanceCircle = display_.elementClearance == "circle";
    o.gridOn = display_.gridOn;
    o.bondLen = edit_.bondLen;
    const auto number = [&](const char* key, double fallback) {
        auto it = renderDbg_.find(key);
        if (it == renderDbg_.end() || !it->is_number()) return fallback;
        const double v = it->get<double>();
        return std::isfinite(v) ? v : fallback;
    };
    // scaleWithZoom is overridden only by a JSON boolean; anything else keeps the RenderOptions
    // default.
    if (auto it = renderDbg_.find("scaleWithZoom"); it != renderDbg_.end() && it->is_boolean())
        o.scaleWithZoom = it->get<bool>();
    o.wedgeFlare = number("wedgeFlare", 4.5);
    o.hashFlare = number("hashFlare", 4.5);
    // hashRungs rounds to nearest and clamps to 1..64: 6.4 gives 6, 6.5 gives 7, 0 gives 1 and 200
    // gives 64.
    o.hashRungs = static_cast<int>(std::clamp(std::floor(number("hashRungs", 6) + 0.5), 1.0, 64.0));
    return o;
}

// Assembles everything one frame paints. scene_ is resynced first from the topology-and-labels and
// geometry revisions, so the derived data handed in as .data matches mol_. The selection is then
// copied field by field into the MarkSelection the renderer reads.
FrameInput Engine::frameInput(double width, double height) const {
    scene_.sync(mol_, revision(change::Topology | change::Labels), revision(change::Geometry),
                frags_, rings());
    MarkSelection marks;
    marks.bond = sel_.bond;
    marks.charge = sel_.charge;
    marks.radical = sel_.radical;
    marks.lonePair = sel_.lonePair;
    marks.text = sel_.text;
    marks.texts = sel_.texts;
    marks.image = sel_.image;
    marks.bracket = sel_.bracket;
    // A text edit whose id is negative sets no editingText mark.
    if (textEdit_ && textEdit_->id >= 0) marks.editingText = textEdit_->id;
    marks.editingBracket = editingBracket_;
    FrameInput in{.mol = mol_,
                  .theme = theme_,
                  .view = ViewTransform{width, height, cam_},
                  .data = scene_,
                  .opts = renderOptions(),
                  .sel = marks,
                  .provisionalVertex = provisionalVertex_,
                  .cache = nullptr,
                  .sceneRevision = revision(),
                  .partition = nullptr,
                  .underlay = {},
                  .overlay = {}};
    // The single selected arrow is added to the set, so both the single and the multiple arrow
    // selection reach the renderer as one collection.
    in.selectedArrows = sel_.arrows;
    if (sel_.arrow) in.selectedArrows.insert(*sel_.arrow);
    in.arrowTuning = arrowTuningFrom(arrowDbg_);
    return in;
}

// Gives the scene partition for the current drag. It is rebuilt only when gestureSerial_ differs
// from the serial stored on it, so later frames of one drag reuse it. Returns nullptr with no
// gesture, or when the partition has neither carried nor bent parts.
const ScenePartition* Engine::dragPartition() const {
    if (!gesture_) return nullptr;
    if (!partition_ || partition_->serial != gestureSerial_) {
        const std::vector<int> moving = gesture_->translatedAtoms();
        const MolGraph& g = rings().graph();
        partition_ = partitionScene(g, moving);
        partition_->serial = gestureSerial_;
        // Records the document revision the partition was built against.
        partitionRevision_ = revision();
        // The highlight is carried along only when the drag moves exactly the selection.
        highlightAnchor_ = -1;
        // Compared as sets, so moving {5,3} matches a selection of {3,5}. The anchor is the graph
        // index of the smallest selected id, since a std::set begins with its lowest element.
        if (!sel_.atoms.empty() && std::set<int>(moving.begin(), moving.end()) == sel_.atoms)
            highlightAnchor_ = g.indexOf(*sel_.atoms.begin());
    }
    return partition_->anyCarried || partition_->anyBent ? &*partition_ : nullptr;
}

void Engine::setProvisionalVertex(std::optional<int> atomId) {
    // Repaints only on an actual change, so repeating the same id costs no render.
    if (provisionalVertex_ == atomId) return;
    provisionalVertex_ = atomId;
    render();
}

// Builds the same frame input and resolved style the painter uses at the current viewport size, so
// hit tests and mark positions agree with what is drawn. The context is local and exists only
// during the call of use.
void Engine::withRenderContext(const std::function<void(const RenderContext&)>& use) const {
    const FrameInput in = frameInput(width_, height_);
    const FrameStyle style = FrameStyle::resolve(theme_, in.opts, cam_.zoom);
    RenderContext ctx(mol_, scene_, style, in.view, in.opts);
    ctx.sel = in.sel;
    ctx.provisionalVertex = provisionalVertex_;
    use(ctx);
}

// Each orbit hit test below builds a fresh render context and returns exactly what the matching
// renderer test gives for the screen point (px, py).
std::optional<int> Engine::chargeOrbitHit(double px, double py) const {
    std::optional<int> hit;
    withRenderContext(
        [&](const RenderContext& ctx) { hit = bondscape::chargeOrbitHit(ctx, px, py); });
    return hit;
}

std::optional<int> Engine::radicalOrbitHit(double px, double py) const {
    std::optional<int> hit;
    withRenderContext(
        [&](const RenderContext& ctx) { hit = bondscape::radicalOrbitHit(ctx, px, py); });
    return hit;
}

std::optional<int> Engine::deltaOrbitHit(double px, double py) const {
    std::optional<int> hit;
    withRenderContext(
        [&](const RenderContext& ctx) { hit = bondscape::deltaOrbitHit(ctx, px, py); });
    return hit;
}

std::optional<LonePairRef> Engine::lpOrbitHit(double px, double py) const {
    std::optional<LonePairRef> hit;
    withRenderContext([&](const RenderContext& ctx) { hit = bondscape::lpOrbitHit(ctx, px, py); });
    return hit;
}

std::optional<Point> Engine::chargePosModel(int atomId) const {
    // An unknown atom id gives nullopt before any context is built. The renderer is given the
    // atom's index in mol_.atoms, not its id.
    const int pos = mol_.atomIndex(atomId);
    if (pos < 0) return std::nullopt;
    Point p;
    withRenderContext([&](const RenderContext& ctx) { p = bondscape::chargePosModel(ctx, pos); });
    return p;
}

std::optional<Point> Engine::lpPosModel(int atomId, int cluster) const {
    const int pos = mol_.atomIndex(atomId);
    if (pos < 0) return std::nullopt;
    Point p;
    withRenderContext(
        [&](const RenderContext& ctx) { p = bondscape::lpPosModel(ctx, pos, cluster); });
    return p;
}

double Engine::bondTrimModel(int atomId) const {
    const int pos = mol_.atomIndex(atomId);
    if (pos < 0) return 0;
    double t = 0;
    // The renderer's trim is in screen units; dividing by the view scale gives model units, for
    // example 12 px at scale 2 is 6. An unknown atom gives 0.
    withRenderContext([&](const RenderContext& ctx) { t = bondTrim(ctx, pos) / ctx.view.scale(); });
    return t;
}

std::optional<double> Engine::chargeOrbitSpacing(int atomId) const {
    const Atom* a = mol_.atom(atomId);
    if (!a) return std::nullopt;
    // Needs only the resolved style and the atom, so no scene sync or render context is built.
    const FrameStyle style = FrameStyle::resolve(theme_, renderOptions(), cam_.zoom);
    return chargeSpacing(*a, style);
}

std::optional<double> Engine::radicalOrbitSpacing(int atomId) const {
    const int pos = mol_.atomIndex(atomId);
    if (pos < 0) return std::nullopt;
    // Resynced first because the spacing uses the atom's degree from scene_, which is indexed by
    // the same position as mol_.atoms.
    scene_.sync(mol_, revision(change::Topology | change::Labels), revision(change::Geometry),
                frags_, rings());
    const FrameStyle style = FrameStyle::resolve(theme_, renderOptions(), cam_.zoom);
    return radicalSpacing(mol_.atoms[static_cast<std::size_t>(pos)],
                          scene_.atoms()[static_cast<std::size_t>(pos)].degree, style);
}

namespace {

// The scene of a picture: exportScene's, or the sheet itself when it is the whole of it (no
// pasted image to leave out), so that a big sheet is not copied for its picture.
const Mol& pictureSceneOf(const Mol& sheet, const Selection& sel, bool selectionOnly,
                          std::optional<Mol>& copy) {
    // Returns the sheet itself when there is nothing to leave out. Otherwise the filtered scene is
    // stored in copy, which the caller must keep alive while it uses the returned reference.
    if (!selectionOnly && sheet.images.empty()) return sheet;
    return copy.emplace(exportScene(sheet, sel, selectionOnly));
}

} // namespace

std::string Engine::exportSVG(bool selectionOnly, bool transparent) const {
    // copy lives in this frame, so the reference from pictureSceneOf stays valid through
    // renderSvg.
    std::optional<Mol> copy;
    const Mol& scene = pictureSceneOf(mol_, sel_, selectionOnly, copy);
    return renderSvg(SvgExportInput{scene, theme_, frags_, renderOptions(), transparent});
}

namespace {

// The picture painted into PNG bytes, on --mol-bg-solid unless transparent.
std::optional<std::string> pngPicture(const Engine& engine, double scale, bool selectionOnly,
                                      bool transparent) {
    std::optional<Rgba> ground;
    // ground stays empty for transparent pictures. Otherwise it is the theme colour, with opaque
    // white given as the fallback.
    if (!transparent) ground = engine.theme().color("--mol-bg-solid", Rgba{255, 255, 255, 1});
    std::optional<Mol> copy;
    const Mol& scene = pictureSceneOf(engine.mol(), engine.selection(), selectionOnly, copy);
    return renderPng(SvgExportInput{scene, engine.theme(), engine.fragments(),
                                    engine.renderOptions(), transparent},
                     scale, ground);
}

} // namespace

std::optional<std::string> Engine::exportPNG(double scale, bool selectionOnly,
                                             bool transparent) const {
    // Wraps the PNG bytes as a data URL; a failed render gives nullopt rather than an empty URL.
    auto png = pngPicture(*this, scale, selectionOnly, transparent);
    if (!png) return std::nullopt;
    return pngDataUrl(*png);
}

std::optional<std::string> Engine::exportSelectionPNG(double scale) const {
    // A NaN, infinite, zero or negative scale becomes 2. A selection picture is always
    // transparent.
    return exportPNG(std::isfinite(scale) && scale > 0 ? scale : 2, true, true);
}

std::optional<std::string> Engine::exportPicture(PictureFormat format,
                                                 const PictureOptions& options) const {
    // A finite positive dpi sets the raster scale as dpi/96 and is also written into PNG and TIFF
    // files; otherwise options.scale is used as it stands.
    const bool dpiSet = std::isfinite(options.dpi) && options.dpi > 0;
    const double scale = dpiSet ? options.dpi / 96 : options.scale;
    const auto png = [&] {
        return pngPicture(*this, scale, options.selectionOnly, options.transparent);
    };
    switch (format) {
    case PictureFormat::Svg: {
        // Without textAsPaths the result is the same as exportSVG; with it, the renderer is asked
        // for SvgText::Paths.
        if (!options.textAsPaths) return exportSVG(options.selectionOnly, options.transparent);
        std::optional<Mol> copy;
        const Mol& scene = pictureSceneOf(mol_, sel_, options.selectionOnly, copy);
        return renderSvg(SvgExportInput{scene, theme_, frags_, renderOptions(), options.transparent,
                                        SvgText::Paths});
    }
    case PictureFormat::Png: {
        auto bytes = png();
        // With no dpi set, the PNG keeps whatever resolution renderPng wrote.
        if (!bytes || !dpiSet) return bytes;
        return withPngResolution(*bytes, options.dpi);
    }
    case PictureFormat::Tiff: {
        const auto bytes = png();
        if (!bytes) return std::nullopt;
        // A TIFF always records a resolution: the given dpi, or 96 times scale, so scale 2 gives
        // 192.
        return pngToTiff(*bytes, dpiSet ? options.dpi : 96 * scale);
    }
    case PictureFormat::Pdf: {
        std::optional<Mol> copy;
        const Mol& scene = pictureSceneOf(mol_, sel_, options.selectionOnly, copy);
        return renderPdf(
            SvgExportInput{scene, theme_, frags_, renderOptions(), options.transparent});
    }
    }
    // Reached only for a format value outside the four handled cases.
    return std::nullopt;
}

// Previews template data. Only atoms, bonds and brackets are copied into a fresh record, so no
// other key reaches molFromJson. Missing or empty atoms, or a record molFromJson rejects, give a
// blank 100 by 70 picture.
std::string Engine::renderTemplateSVG(const Json& data) const {
    if (!data.is_object() || !data.contains("atoms") || !data["atoms"].is_array() ||
        data["atoms"].empty())
        return emptySvg(100, 70);
    Json record = Json::object();
    record["atoms"] = data["atoms"];
    // A template without bonds gets an empty bonds array.
    record["bonds"] = data.contains("bonds") ? data["bonds"] : Json::array();
    if (data.contains("brackets")) record["brackets"] = data["brackets"];
    auto scene = molFromJson(record);
    if (!scene) return emptySvg(100, 70);
    return renderSvg(SvgExportInput{*scene, theme_, frags_, renderOptions(), false});
}

namespace {
Json pointOrNull(const std::optional<Point>& p) {
    // nullopt becomes JSON null; a point becomes an object with x and y.
    if (!p) return nullptr;
    Json o = Json::object();
    o["x"] = p->x;
    o["y"] = p->y;
    return o;
}
} // namespace

// Each entry names an operation and lists its arguments with their defaults. Its lambda reads
// those arguments by position, in the listed order.
void registerRenderOperations(OperationRegistry& r) {
    r.add("exportSVG", {boolArg("selectionOnly", false), boolArg("transparent", false)},
          [](Engine& e, const Args& a) { return e.exportSVG(a.boolean(0), a.boolean(1)); });
    r.add("exportPNG",
          {numberArg("scale", 2), boolArg("selectionOnly", false), boolArg("transparent", false)},
          [](Engine& e, const Args& a) {
              return e.exportPNG(a.number(0), a.boolean(1), a.boolean(2));
          });
    r.add("exportSelectionPNG", {numberArg("scale", 2)},
          [](Engine& e, const Args& a) { return e.exportSelectionPNG(a.number(0)); });
    r.add("exportPDF", {boolArg("selectionOnly", false), boolArg("transparent", false)},
          [](Engine& e, const Args& a) -> Json {
              PictureOptions options;
              options.selectionOnly = a.boolean(0);
              options.transparent = a.boolean(1);
              // PDF goes through exportPicture like any other format and is returned as a base64
              // data URL, or as null when drawing fails.
              const auto pdf = e.exportPicture(PictureFormat::Pdf, options);
              if (!pdf) return nullptr;
              return "data:application/pdf;base64," +
                     QByteArray::fromStdString(*pdf).toBase64().toStdString();
          });
    r.add("renderTemplateSVG", {valueArg("data")},
          [](Engine& e, const Args& a) { return e.renderTemplateSVG(a.value(0)); });
    // Where marks sit, in model units, for arrows and scripts that aim at them.
    r.add("chargePosModel", {idArg("atomId")},
          [](Engine& e, const Args& a) { return pointOrNull(e.chargePosModel(a.integer(0))); });
    r.add("lpPosModel", {idArg("atomId"), wholeArg("cluster")}, [](Engine& e, const Args& a) {
        return pointOrNull(e.lpPosModel(a.integer(0), a.integer(1)));
    });
    r.add("bondTrimModel", {idArg("atomId")},
          [](Engine& e, const Args& a) { return e.bondTrimModel(a.integer(0)); });
    r.add("chargeOrbitSpacing", {idArg("atomId")},
          [](Engine& e, const Args& a) { return e.chargeOrbitSpacing(a.integer(0)); });
    r.add("radicalOrbitSpacing", {idArg("atomId")},
          [](Engine& e, const Args& a) { return e.radicalOrbitSpacing(a.integer(0)); });
}

} // namespace bondscape
