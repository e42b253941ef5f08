#pragma once
// Everything a scene layer reads while it draws one frame: the sheet, its per-revision facts,
// the resolved theme, the view and the marks shown as selected.
#include "engine/model/document.h"
#include "engine/render/render_style.h"
#include "engine/render/scene_data.h"
#include "engine/model/selection.h"
#include "engine/model/view_transform.h"

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace bondscape {

// The selection slots the scene layers decorate themselves (the overlays draw the rest).
struct MarkSelection {
    std::optional<BondRef> bond;
    std::optional<int> charge;  // atom id
    std::optional<int> radical; // atom id
    std::optional<LonePairRef> lonePair;
    // Free objects: the single text (with grips), the text group, the picture and the bracket
    // shown as selected, and the text or bracket label open in an editor (not drawn).
    std::optional<int> text;
    std::set<int> texts;
    std::optional<int> image;
    std::optional<int> bracket;
    std::optional<int> editingText;
    std::optional<int> editingBracket;
};

struct RenderContext {
    RenderContext(const Mol& m, const SceneData& d, const FrameStyle& s, const ViewTransform& v,
                  const RenderOptions& o);

    const Mol& mol;
    const SceneData& data;
    const FrameStyle& style;
    ViewTransform view;
    RenderOptions opts;
    MarkSelection sel;
    // An atom drawn as a skeletal vertex although it has no bond yet: the start of a bond
    // being drawn from empty space.
    std::optional<int> provisionalVertex;
    // Screen position of every atom, by position in mol.atoms.
    std::vector<Point> pts;
    // Label trims of this frame (bondTrim), filled as the bonds ask; -1 until measured.
    mutable std::vector<double> trims;
    // The part of the scene being drawn: atoms whose entry in `parts` (by position) equals
    // `part`, with the bonds, rings and joins of their molecules; every atom when there are no
    // parts. Items wholly outside `cull` (screen pixels; the view by default) are skipped.
    const std::vector<std::uint8_t>* parts = nullptr;
    std::uint8_t part = 0;
    struct Box {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    } cull;

    const Atom& atomAt(int pos) const { return mol.atoms[static_cast<std::size_t>(pos)]; }
    const AtomFacts& factsAt(int pos) const { return data.atoms()[static_cast<std::size_t>(pos)]; }
    // Not carbon, or a carbon marked explicit: bonds stop short of it.
    bool labelled(int pos) const;
    // A carbon with a bond that is not explicit: drawn without a label.
    bool skeletal(int pos) const;
    bool inPart(int pos) const { return !parts || (*parts)[static_cast<std::size_t>(pos)] == part; }
};

// The sketch hash: the fractional part of |sin(weighted seed sum)|. Seeds are atom ids or
// model coordinates, so the wobble is stable under pan, zoom and redraw.
double sketchHash(double weightedSum);
double fract(double v);

} // namespace bondscape
