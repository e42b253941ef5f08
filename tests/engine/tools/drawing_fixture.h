/*
 * Drives the engine through the same pointer calls the window makes, with helpers that convert
 * between screen pixels and model units. The tool's previews are read back from the JSON cues and
 * rebuilt as the engine's plan structs, so tests can compare a preview with what a click then
 * builds. Each reader returns nullopt when its cue is absent.
 */
#pragma once
// An engine with a drawing tool under test, driven the way the window drives it: pointer
// presses, moves, releases, and hovers between gestures. The tool's previews are read back
// through its cues.
#include "engine/render/tool_ghosts.h"
#include "support/engine_fixture.h"

#include <cmath>
#include <optional>

namespace bondscape::test {

class DrawingTest : public EngineTest {
protected:
    // Only position and ctrl are set; every other field keeps its default.
    static PointerEvent at(double x, double y, bool ctrl = false) {
        PointerEvent ev;
        ev.x = x;
        ev.y = y;
        ev.ctrl = ctrl;
        return ev;
    }
    void down(double x, double y, bool ctrl = false) { engine.pointerDown(at(x, y, ctrl)); }
    // A move with a gesture held, else a hover.
    void move(double x, double y, bool ctrl = false) { engine.pointerMove(at(x, y, ctrl)); }
    void up(double x, double y, bool ctrl = false) { engine.pointerUp(at(x, y, ctrl)); }
    // Press and release at one point with no move between them, so no drag threshold is ever
    // passed.
    void click(double x, double y, bool ctrl = false) {
        down(x, y, ctrl);
        up(x, y, ctrl);
    }
    Point screen(Point m) const { return engine.view().toScreen(m); }
    Point screen(double x, double y) const { return engine.view().toScreen(x, y); }
    Point model(double px, double py) const { return engine.view().toModel(px, py); }
    // Returns the first atom within tol by Euclidean distance, or nullptr. The pointer points into
    // the engine's atom list.
    const Atom* atomNear(Point m, double tol = 1e-6) const {
        for (const Atom& a : engine.mol().atoms)
            if (std::hypot(a.x - m.x, a.y - m.y) < tol) return &a;
        return nullptr;
    }
    int redoCount() const { return engine.getHistoryState()["redoCount"].get<int>(); }

    // The active tool's cues: {bondPreview, hoveredBond, chainGhost, ringPreview, atomGhost,
    // templateGhost}, each present only while shown.
    Json cues() const { return engine.getToolCues()["cues"]; }
    bool anyCue() const { return !cues().empty(); }
    // A null or missing value maps to nullopt, which is how "no atom" is read.
    static std::optional<int> optInt(const Json& v) {
        return v.is_number() ? std::optional<int>(v.get<int>()) : std::nullopt;
    }
    static Point pointOf(const Json& p) {
        return Point{p["x"].get<double>(), p["y"].get<double>()};
    }
    std::optional<BondPlan> bondPreview() const {
        const Json c = cues();
        if (!c.contains("bondPreview")) return std::nullopt;
        const Json& p = c["bondPreview"];
        // A missing or null toAtom means the bond ends on a new atom.
        return BondPlan{p["from"].get<int>(), pointOf(p["to"]), optInt(p["toAtom"])};
    }
    std::optional<BondRef> hoveredBond() const {
        const Json c = cues();
        if (!c.contains("hoveredBond")) return std::nullopt;
        return BondRef{c["hoveredBond"][0].get<int>(), c["hoveredBond"][1].get<int>()};
    }
    std::optional<RingPlan> ringPreview() const {
        const Json c = cues();
        if (!c.contains("ringPreview")) return std::nullopt;
        const Json& r = c["ringPreview"];
        RingPlan plan;
        // verts and ids are parallel arrays; a non-number id marks a vertex with no existing atom.
        for (std::size_t i = 0; i < r["verts"].size(); ++i) {
            const Point p = pointOf(r["verts"][i]);
            plan.verts.push_back(RingVertex{p.x, p.y, optInt(r["ids"][i])});
        }
        plan.hiAtom = optInt(r["hiAtom"]);
        // hiBond is filled in only when the cue holds an array of two atom ids.
        if (r["hiBond"].is_array())
            plan.hiBond = BondRef{r["hiBond"][0].get<int>(), r["hiBond"][1].get<int>()};
        plan.overlay = r["overlay"].get<bool>();
        return plan;
    }
    std::optional<AtomGhost> atomGhost() const {
        const Json c = cues();
        if (!c.contains("atomGhost")) return std::nullopt;
        const Json& g = c["atomGhost"];
        AtomGhost ghost{pointOf(g), optInt(g["replaces"]), std::nullopt};
        // The label is set only when the cue holds a string.
        if (g["label"].is_string()) ghost.label = g["label"].get<std::string>();
        return ghost;
    }
    std::optional<Point> templateGhost() const {
        const Json c = cues();
        if (!c.contains("templateGhost")) return std::nullopt;
        return pointOf(c["templateGhost"]);
    }
};

} // namespace bondscape::test
