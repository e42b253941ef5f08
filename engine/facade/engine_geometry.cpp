// Engine operations of structure geometry: chains, ring commits, aromatic circle notation,
// resonance forms and the pi side of double bonds.
#include "engine/facade/edit_transaction.h"
#include "engine/facade/engine.h"
#include "engine/facade/engine_operations.h"
#include "engine/geometry/aromaticity.h"
#include "engine/geometry/resonance.h"

#include <algorithm>
#include <set>
#include <unordered_set>

namespace bondscape {

// The cache's sync is given the molecule and its current topology revision on every call before
// the cache is returned, so every context built below reads rings for that revision.
RingCache& Engine::rings() const {
    rings_.sync(mol_, revision(change::Topology));
    return rings_;
}

// Bundles the molecule, the ring graph, the edit settings and the view that the placement helpers
// such as directedAngle and chainGhostPts read.
PlacementContext Engine::placementContext() const {
    return PlacementContext{mol_, rings().graph(), edit_, view()};
}

// Adds the small rings, the cycle bonds and the tuning built from ringDbg_ to what the placement
// context carries, for the ring helpers.
RingContext Engine::ringContext() const {
    RingCache& cache = rings();
    return RingContext{mol_,
                       cache.graph(),
                       cache.smallRings(),
                       cache.cycleBonds(),
                       edit_,
                       ringTuningFrom(ringDbg_),
                       view()};
}

// An id missing from the ring graph gives 0. Otherwise the angle comes from directedAngle with
// dirMemory_, which pointerMove clears once the pointer leaves every atom.
double Engine::getSnapAngle(int atomId, double px, double py) {
    PlacementContext ctx = placementContext();
    if (ctx.graph.indexOf(atomId) < 0) return 0;
    return directedAngle(ctx, dirMemory_, atomId, px, py, false);
}

std::optional<int> Engine::drawChain(double px, double py, std::optional<double> n, double theta,
                                     std::optional<int> startAtomId,
                                     std::optional<int> angleAnchorId) {
    std::vector<Point> pts;
    {
        PlacementContext ctx = placementContext();
        // Ids not in the graph are dropped instead of failing: a missing start atom or angle
        // anchor makes the chain place as if none had been given.
        if (startAtomId && ctx.graph.indexOf(*startAtomId) < 0) startAtomId.reset();
        if (angleAnchorId && ctx.graph.indexOf(*angleAnchorId) < 0) angleAnchorId.reset();
        pts = chainGhostPts(ctx, px, py, n, theta, angleAnchorId);
    }
    EditTransaction tx(*this);
    std::vector<int> ids = layChain(mol_, edit_, pts, startAtomId);
    // Selection is reduced to the chain's last atom as the active atom, and the pending chain
    // press and the tool's cues are cleared before the commit; the caller gets the chain's first
    // atom id.
    sel_.atoms.clear();
    sel_.atom = ids.back();
    chainPress_.reset();
    tool_->dropCues(toolHost());
    tx.commit();
    return ids.front();
}

// A free chain: angle 0, with no start atom and no angle anchor.
std::optional<int> Engine::drawChainAt(double px, double py, std::optional<double> n) {
    return drawChain(px, py, n, 0, std::nullopt, std::nullopt);
}

// Returns false when no chain press is pending; otherwise it clears the press, cancels the
// gesture, drops the cues and renders.
bool Engine::cancelChainAnchor() {
    if (!chainPress_) return false;
    chainPress_.reset();
    cancelGesture(); // the press in progress was the chain's
    tool_->dropCues(toolHost());
    render();
    return true;
}

// An empty plan returns an empty list without opening a transaction.
std::vector<int> Engine::placeRing(const RingPlan& plan) {
    if (plan.verts.empty()) return {};
    EditTransaction tx(*this);
    std::vector<int> ids = materializeRing(mol_, edit_, ringTuningFrom(ringDbg_), plan);
    // The locked atom is cleared before the empty check, so it is cleared even when
    // materializeRing yields nothing and the edit is rolled back.
    ringAuto_.lockedAtom.reset();
    if (ids.empty()) {
        tx.rollback();
        return ids;
    }
    // The first new atom becomes the active atom, and a ring_place event records every new id.
    sel_.atom = ids.front();
    Json data = Json::object();
    data["ids"] = ids;
    bugEvent("ring_place", data);
    tx.commit();
    return ids;
}

namespace {

// The atoms a selection touches: the atom set, the active atom and the selected bond's ends.
std::unordered_set<int> touchedAtoms(const Selection& sel) {
    // A set, so an atom that is both selected and a bond end counts once.
    std::unordered_set<int> ids(sel.atoms.begin(), sel.atoms.end());
    if (sel.atom) ids.insert(*sel.atom);
    if (sel.bond) {
        ids.insert(sel.bond->a);
        ids.insert(sel.bond->b);
    }
    return ids;
}

// A ring's key from ringKey, and whether that key is listed in mol.aromCircleRings.
struct TouchedRing {
    std::string key;
    bool circled;
};

// Aromatic six-rings the selection touches: those of a Kekule pi system and those drawn
// with a circle whatever lies beneath.
std::vector<TouchedRing> touchedAromaticRings(RingCache& cache, const Mol& mol,
                                              const std::unordered_set<int>& atoms) {
    std::vector<TouchedRing> out;
    if (atoms.empty()) return out;
    const std::set<std::string> listed(mol.aromCircleRings.begin(), mol.aromCircleRings.end());
    std::set<std::string> seen;
    // A ring counts when any of its atoms is touched. The seen set keeps one entry per key, so a
    // ring found by both passes is reported once, from the aromatic pass.
    auto consider = [&](const Ring& ring) {
        bool touches = false;
        for (int id : ring)
            touches = touches || atoms.count(id) > 0;
        if (!touches) return;
        std::string key = ringKey(ring);
        if (!seen.insert(key).second) return;
        out.push_back({key, listed.count(key) > 0});
    };
    for (const auto& r : cache.aromaticRings())
        consider(r.ids);
    // The second pass adds six-membered small rings whose key is listed, even when they are not
    // found aromatic. For example, a circled benzene touched at one atom is added by the first
    // pass and skipped by this one.
    if (!listed.empty())
        for (const auto& r : cache.smallRings())
            if (r.size() == 6 && listed.count(ringKey(r))) consider(r);
    return out;
}

} // namespace

// Returns {touched rings, circled among them}. For example, a selection spanning two aromatic
// rings, one of them circled, gives {2, 1}.
std::pair<int, int> Engine::selectedAromaticCounts() const {
    const auto touched = touchedAromaticRings(rings(), mol_, touchedAtoms(sel_));
    int circled = 0;
    for (const auto& r : touched)
        circled += r.circled ? 1 : 0;
    return {static_cast<int>(touched.size()), circled};
}

// The default edit_.aromCircle is set on every call. Ring keys are added or removed in a copy of
// the list, and only a changed list is committed, as a Labels change. With nothing touched, only
// the default and the view change.
void Engine::setAromCircle(bool on) {
    edit_.aromCircle = on;
    std::vector<std::string> list = mol_.aromCircleRings;
    for (const auto& r : touchedAromaticRings(rings(), mol_, touchedAtoms(sel_))) {
        auto it = std::find(list.begin(), list.end(), r.key);
        if (on && it == list.end()) list.push_back(r.key);
        if (!on && it != list.end()) list.erase(it);
    }
    if (list != mol_.aromCircleRings) {
        EditTransaction tx(*this);
        mol_.aromCircleRings = std::move(list);
        mol_.listsPresent |= ListAromCircleRings;
        tx.commit(change::Labels);
    } else {
        viewChanged();
    }
}

// Returns false with no edit when buildResonanceForm finds no form for the chosen part. The form's
// atoms, bonds and arrow are appended, and the selection becomes the new atoms.
bool Engine::displayResonanceForm() {
    auto form = buildResonanceForm(mol_, resonanceChoice(mol_, sel_));
    if (!form) return false;
    EditTransaction tx(*this);
    sel_.clear();
    for (auto& a : form->atoms) {
        sel_.atoms.insert(a.id);
        mol_.atoms.push_back(std::move(a));
    }
    for (auto& b : form->bonds)
        mol_.bonds.push_back(std::move(b));
    mol_.arrows.push_back(std::move(form->arrow));
    mol_.listsPresent |= ListArrows;
    tx.commit();
    // The select tool is set after the commit.
    setTool("select");
    return true;
}

// Requires a selected bond whose ends are joined by an order-2 bond in the ring graph. The graph's
// bond index is used directly as an index into mol_.bonds.
bool Engine::flipSelectedPiSide() {
    if (!sel_.bond) return false;
    const MolGraph& g = rings().graph();
    const int bond = g.bondBetween(g.indexOf(sel_.bond->a), g.indexOf(sel_.bond->b));
    if (bond < 0 || mol_.bonds[static_cast<std::size_t>(bond)].order != 2) return false;
    // The stored side is the negation of ringInnerSign, with 0 counted as 1, whatever piSide held
    // before. A sign of 1 or 0 stores -1; a sign of -1 stores 1.
    int side = ringInnerSign(g, bond);
    if (side == 0) side = 1;
    EditTransaction tx(*this);
    mol_.bonds[static_cast<std::size_t>(bond)].piSide = -side;
    tx.commit();
    return true;
}

// Each handler reads its arguments by position in the spec list: a.number(0) is px,
// a.optInteger(4) is startAtomId. A second argument, as in numberArg("theta", 0), is the default.
void registerGeometryOperations(OperationRegistry& r) {
    r.add("setAromCircle", {boolArg("on")},
          [](Engine& e, const Args& a) { e.setAromCircle(a.boolean(0)); });
    r.add("getAromCircle", {}, [](Engine& e, const Args&) { return e.getAromCircle(); });
    r.edit("displayResonanceForm", {},
           [](Engine& e, const Args&) { return e.displayResonanceForm(); });
    r.edit("flipSelectedPiSide", {}, [](Engine& e, const Args&) { return e.flipSelectedPiSide(); });
    r.add("getSnapAngle", {idArg("atomId"), numberArg("px"), numberArg("py")},
          [](Engine& e, const Args& a) {
              return e.getSnapAngle(a.integer(0), a.number(1), a.number(2));
          });
    r.edit("drawChainAt", {numberArg("px"), numberArg("py"), optNumberArg("n")},
           [](Engine& e, const Args& a) {
               return e.drawChainAt(a.number(0), a.number(1), a.optNumber(2));
           });
    r.edit("drawChain",
           {numberArg("px"), numberArg("py"), optNumberArg("n"), numberArg("theta", 0),
            optIdArg("startAtomId"), optIdArg("angleAnchorId")},
           [](Engine& e, const Args& a) {
               return e.drawChain(a.number(0), a.number(1), a.optNumber(2), a.number(3),
                                  a.optInteger(4), a.optInteger(5));
           });
    r.add("cancelChainAnchor", {}, [](Engine& e, const Args&) { return e.cancelChainAnchor(); });
    r.add("hasChainAnchor", {}, [](Engine& e, const Args&) { return e.hasChainAnchor(); });
}

} // namespace bondscape
