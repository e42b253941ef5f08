// The drawing tools on the pointer frame: which gesture a press starts, the hover previews,
// and the screen cues drawn for them.
#include "engine/tools/drawing_tools.h"

#include "engine/edit_transaction.h"
#include "engine/engine.h"
#include "engine/geometry/kekule.h"
#include "engine/render/render_context.h"
#include "engine/render/tool_ghosts.h"
#include "engine/tools/drawing_gestures.h"
#include "engine/tools/gesture.h"

#include <cmath>

namespace bondscape {
namespace {

// Only these tool names are routed here; for any other, pressDrawingTool returns null and does
// nothing.
bool isDrawingTool(const std::string& t) {
    return t == "draw" || t == "atom" || t == "ring" || t == "frag" || t == "abbr" ||
           t == "template" || t == "charge" || t == "lone";
}

// Atom tool: retype or relabel the atom under the pointer, else place a lone atom.
void pressAtomTool(Engine& e, const PointerEvent& ev) {
    const ViewTransform v = e.view();
    const std::string element = e.getElement();
    auto hit = atomUnder(e, ev.x, ev.y);
    EditTransaction tx(e);
    Mol& mol = e.mutableMol();
    int id = 0;
    if (hit) {
        Atom* a = mol.atom(*hit);
        id = a->id;
        // Clicking an atom of the same element toggles explicitLabel: set becomes cleared, and
        // unset or false becomes true.
        if (a->el == element) {
            if (a->explicitLabel.value_or(false))
                a->explicitLabel.reset();
            else
                a->explicitLabel = true;
        } else {
            // Retyping clears any explicit label, then repairKekule runs over the whole molecule.
            a->el = element;
            a->explicitLabel.reset();
            repairKekule(mol);
        }
    } else {
        // On empty canvas a new atom with the next free id is built from the edit settings at the
        // pointer's model point, then given the tool's element.
        const Point m = v.toModel(ev.x, ev.y);
        id = mol.nextAtomId();
        Atom a = newChainAtom(e.editSettings(), id, m.x, m.y);
        a.el = element;
        mol.atoms.push_back(std::move(a));
    }
    // The touched or new atom becomes selected, and the atom ghost is dropped before the commit so
    // it is not drawn over the result.
    e.mutableSelection().atom = id;
    e.drawingTools().atomGhost.reset();
    tx.commit();
}

// Lone-pair tool: cycles the atom's lone pairs 0 -> 1 -> 2 -> 0.
void pressLoneTool(Engine& e, const PointerEvent& ev) {
    auto hit = atomUnder(e, ev.x, ev.y);
    if (!hit) return;
    EditTransaction tx(e);
    Atom* a = e.mutableMol().atom(*hit);
    cycleLonePairs(*a);
    e.mutableSelection().atom = *hit;
    // Only labels and selection are reported, as lone pairs change no atom list or bond.
    tx.commit(change::Labels | change::Selection);
}

// Repaints only when a ghost was shown before or is shown now, so hovering with no ghost either
// way costs no frame.
void setAtomGhost(Engine& e, std::optional<AtomGhost> ghost) {
    auto& st = e.drawingTools();
    const bool had = st.atomGhost.has_value();
    st.atomGhost = std::move(ghost);
    if (had || st.atomGhost) e.render();
}

void hoverLabelTool(Engine& e, const PointerEvent& ev, std::optional<std::string> label) {
    const std::string& tool = e.getTool();
    // Fragment and abbreviation tools with no label string show no ghost at all.
    if ((tool == "frag" || tool == "abbr") && !label) {
        setAtomGhost(e, std::nullopt);
        return;
    }
    AtomGhost g;
    // Over an atom the ghost snaps onto it and records the atom it would replace; otherwise it
    // sits at the pointer's model point.
    if (auto hit = atomUnder(e, ev.x, ev.y)) {
        const Atom* a = e.mol().atom(*hit);
        g.at = Point{a->x, a->y};
        g.replaces = a->id;
    } else {
        g.at = e.view().toModel(ev.x, ev.y);
    }
    g.label = std::move(label);
    setAtomGhost(e, g);
}

} // namespace

std::unique_ptr<Gesture> pressDrawingTool(Engine& engine, const PointerEvent& ev) {
    const std::string tool = engine.getTool();
    if (!isDrawingTool(tool)) return nullptr;
    auto& st = engine.drawingTools();
    // Installed on every press, capturing the engine by reference, so the preview animation can
    // ask for frames.
    st.requestFrame = [&engine] { engine.render(); };
    // The bond, ring and charge tools return a gesture that runs until release; the others act at
    // once and return null.
    if (tool == "draw") return pressBondTool(engine, ev);
    if (tool == "ring") return pressRingTool(engine, ev);
    if (tool == "charge") return pressChargeTool(engine, ev);
    if (tool == "atom") {
        pressAtomTool(engine, ev);
    } else if (tool == "lone") {
        pressLoneTool(engine, ev);
    } else if (tool == "frag" || tool == "abbr") {
        // The fragment ghost is cleared only when placement succeeded.
        if (engine.placeFragmentAt(ev.x, ev.y)) st.atomGhost.reset();
    } else if (tool == "template") {
        if (st.armedTemplate) {
            // A copy of the armed template is stamped, so the call receives a value separate from
            // the tool state.
            const Json data = *st.armedTemplate;
            engine.stampTemplate(data, ev.x, ev.y);
        }
    }
    return nullptr;
}

void hoverDrawingTool(Engine& engine, const PointerEvent& ev) {
    const std::string tool = engine.getTool();
    auto& st = engine.drawingTools();
    // Set again here as hover can come before any press.
    st.requestFrame = [&engine] { engine.render(); };
    if (tool == "draw") {
        hoverBondTool(engine, ev);
        return;
    }
    if (tool == "ring") {
        hoverRingTool(engine, ev);
        return;
    }
    if (tool == "atom") {
        hoverLabelTool(engine, ev, std::nullopt);
        return;
    }
    if (tool == "frag" || tool == "abbr") {
        // A non-string fragment mode becomes no label, which hides the ghost.
        Json label = engine.getFragMode();
        hoverLabelTool(engine, ev,
                       label.is_string() ? std::optional<std::string>(label.get<std::string>())
                                         : std::nullopt);
        return;
    }
    if (tool == "template") {
        // Without an armed template the ghost is dropped, with a repaint only if one was showing.
        if (!st.armedTemplate) {
            if (st.templateGhost) {
                st.templateGhost.reset();
                engine.render();
            }
            return;
        }
        // With an armed template the ghost follows the pointer in model coordinates, repainting on
        // every move.
        st.templateGhost = engine.view().toModel(ev.x, ev.y);
        engine.render();
        return;
    }
    // Any other tool, charge and lone included, clears the previews.
    clearDrawingToolHover(engine);
}

void clearDrawingToolHover(Engine& engine) {
    auto& st = engine.drawingTools();
    // Computed before clearing, so a repaint happens only when something was visible.
    const bool had = st.anyPreview() || !engine.chainGhost().empty();
    st.clearPreviews();
    // The chain ghost survives while a chain anchor exists.
    if (!engine.hasChainAnchor()) engine.chainGhost().clear();
    if (had) engine.render();
}

void drawDrawingToolUnderlay(Surface& surface, const Engine& engine, const RenderContext& ctx) {
    const auto& st = engine.drawingTools();
    if (st.hlBond && engine.getTool() == "draw") drawHlBond(surface, ctx, *st.hlBond);
}

void drawDrawingToolGhosts(Surface& surface, const Engine& engine, const RenderContext& ctx) {
    const auto& st = engine.drawingTools();
    const PreviewAnimParams anim = PreviewAnimParams::from(engine.getAnimDbg());
    // Advances the smoothing only while a bond or ring preview exists; the first frame has no
    // previous time, so dt is empty, and frames at 1000 and 1016 ms give dt = 0.016 s.
    if (anim.enabled && (st.bondPreview || st.ringPreview)) {
        std::optional<double> dt;
        const double now = engine.now();
        if (st.anim.lastFrameMs) dt = (now - *st.anim.lastFrameMs) / 1000.0;
        st.anim.lastFrameMs = now;
        st.anim.advance(anim, dt);
        // Keeps asking for frames until the animation settles.
        if (!st.anim.settled() && st.requestFrame) st.requestFrame();
    }
    if (st.bondPreview) {
        // The animated end is used only when animation, bond animation and an animated bond all
        // exist; otherwise the plan's target.
        const Point end = anim.enabled && anim.bondAnim && st.anim.hasBond() ? st.anim.bondEnd()
                                                                             : st.bondPreview->to;
        drawBondPreview(surface, ctx, *st.bondPreview, end);
    }
    if (st.ringPreview) {
        std::vector<Point> verts;
        // Animated ring vertices when available, else the plan's vertices as they stand.
        if (anim.enabled && st.anim.hasRing()) {
            verts = st.anim.ringVerts();
        } else {
            for (const auto& v : st.ringPreview->verts)
                verts.push_back(Point{v.x, v.y});
        }
        drawRingPreview(surface, ctx, *st.ringPreview, verts);
    }
    if (engine.getTool() == "draw") drawChainGhost(surface, ctx, engine.chainGhost());
    if (st.atomGhost) {
        // The ghost's label wins; without one the current element is drawn.
        const std::string symbol = st.atomGhost->label.value_or(engine.getElement());
        drawAtomGhost(surface, ctx, *st.atomGhost, symbol);
    }
    // Needs a ghost position, an armed template and the template tool all at once.
    if (st.templateGhost && st.armedTemplate && engine.getTool() == "template")
        drawTemplateGhost(surface, ctx, *st.armedTemplate, *st.templateGhost, engine.fragments());
}

} // namespace bondscape
