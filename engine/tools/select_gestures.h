#pragma once
// The gestures the select tool arms: the lasso or box, dragging one atom, moving and rotating
// the selection, nudging a ring double bond's second line, and orbiting a mark around its atom.
// Each drag is one edit transaction, opened at its first change: the release commits it (one
// undo step, none when nothing moved) and a cancel rolls it back.
#include "engine/chemistry/mol_graph.h"
#include "engine/geometry/arrange.h"
#include "engine/render/overlay_draw.h"
#include "engine/model/selection.h"
#include "engine/tools/gesture.h"
#include "engine/tools/tool_host.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bondscape {

class LassoGesture : public Gesture {
public:
    LassoGesture(const PointerEvent& press, bool box, bool additive);
    void move(ToolHost& e, const PointerEvent& ev) override;
    void release(ToolHost& e, const PointerEvent& ev) override;
    void cancel(ToolHost& e) override;
    std::string cursor() const override { return "default"; }
    void paint(Surface& s, const RenderContext& ctx, const ToolHost& e) const override;

private:
    LassoPath lasso_;
    bool additive_;
};

class MoveAtomGesture : public Gesture {
public:
    MoveAtomGesture(ToolHost& e, const PointerEvent& press, int atomId);
    void move(ToolHost& e, const PointerEvent& ev) override;
    void release(ToolHost& e, const PointerEvent& ev) override;
    void cancel(ToolHost& e) override;
    std::vector<int> translatedAtoms() const override { return {id_}; }

private:
    bool apply(ToolHost& e, const PointerEvent& ev); // true when the sheet changed
    bool onBondedNeighbour(const ToolHost& e) const;
    int id_;
    Point press_;
    Point origin_;
    bool moved_ = false;
    std::unique_ptr<Edit> tx_;
    std::unique_ptr<MolGraph> graph_; // adjacency does not change while the atom moves
};

class SelMoveGesture : public Gesture {
public:
    SelMoveGesture(ToolHost& e, const PointerEvent& press);
    void move(ToolHost& e, const PointerEvent& ev) override;
    void release(ToolHost& e, const PointerEvent& ev) override;
    void cancel(ToolHost& e) override;
    std::vector<int> translatedAtoms() const override;

private:
    bool apply(ToolHost& e, const PointerEvent& ev); // true when the sheet changed
    Point press_;
    Point pressModel_;
    GroupMove move_;
    Point applied_{0, 0};
    std::unique_ptr<Edit> tx_;
    std::unique_ptr<MolGraph> graph_;
};

// Turns the selection about its centroid with the rotate handle. `held` is raised while it
// runs, so that the tool leaves the control to it.
class SelRotateGesture : public Gesture {
public:
    SelRotateGesture(ToolHost& e, const PointerEvent& press, Point handle, bool& held);
    ~SelRotateGesture() override { held_ = false; }
    void move(ToolHost& e, const PointerEvent& ev) override;
    void release(ToolHost& e, const PointerEvent& ev) override;
    void cancel(ToolHost& e) override;
    // The control turned rigidly with the structure, so it stays under the hand.
    void paint(Surface& s, const RenderContext& ctx, const ToolHost& e) const override;

private:
    bool apply(ToolHost& e, const PointerEvent& ev); // true when the sheet changed
    GroupRotation rot_;
    Point pivotScreen_;
    Point press_;
    Point handle_;
    double angle_ = 0;
    std::unique_ptr<Edit> tx_;
    bool& held_;
};

// Drags the second line of a ring double bond to the side of the pointer.
class PiNudgeGesture : public Gesture {
public:
    PiNudgeGesture(const PointerEvent& press, BondRef bond)
        : press_{press.x, press.y}, bond_(bond) {}
    void move(ToolHost& e, const PointerEvent& ev) override;
    void release(ToolHost& e, const PointerEvent& ev) override;
    void cancel(ToolHost& e) override;

private:
    Point press_;
    BondRef bond_;
    std::unique_ptr<Edit> tx_;
};

// Turns a charge badge, radical dot, lone-pair cluster or partial charge around its atom: the
// mark's angle follows the pointer. The tool that arms it hands over its transaction, which may
// already hold a change of its own (a charge just added); the release commits both as one step.
enum class OrbitMark { Charge, Radical, LonePair, Delta };
class OrbitGesture : public Gesture {
public:
    OrbitGesture(OrbitMark mark, int atomId, std::unique_ptr<Edit> tx)
        : mark_(mark), atom_(atomId), tx_(std::move(tx)) {}
    void move(ToolHost& e, const PointerEvent& ev) override;
    void release(ToolHost& e, const PointerEvent& ev) override;
    void cancel(ToolHost& e) override;

private:
    OrbitMark mark_;
    int atom_;
    std::unique_ptr<Edit> tx_;
};

} // namespace bondscape
