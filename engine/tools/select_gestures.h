#pragma once
// The gestures the select tool arms: the lasso or box, dragging one atom, moving and rotating
// the selection, nudging a ring double bond's second line, and orbiting a mark around its atom.
// Each drag is one edit transaction, opened at its first change: the release commits it (one
// undo step, none when nothing moved) and a cancel rolls it back.
#include "engine/edit_transaction.h"
#include "engine/geometry/arrange.h"
#include "engine/geometry/mol_graph.h"
#include "engine/selection.h"
#include "engine/tools/gesture.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bondscape {

class LassoGesture : public Gesture {
public:
    LassoGesture(Engine& e, const PointerEvent& press, bool box, bool additive);
    void move(Engine& e, const PointerEvent& ev) override;
    void release(Engine& e, const PointerEvent& ev) override;
    void cancel(Engine& e) override;
    std::string cursor() const override { return "default"; }

private:
    bool additive_;
};

class MoveAtomGesture : public Gesture {
public:
    MoveAtomGesture(Engine& e, const PointerEvent& press, int atomId);
    void move(Engine& e, const PointerEvent& ev) override;
    void release(Engine& e, const PointerEvent& ev) override;
    void cancel(Engine& e) override;

private:
    bool apply(Engine& e, const PointerEvent& ev); // true when the sheet changed
    int id_;
    Point press_;
    Point origin_;
    bool moved_ = false;
    std::unique_ptr<EditTransaction> tx_;
    std::unique_ptr<MolGraph> graph_; // adjacency does not change while the atom moves
};

class SelMoveGesture : public Gesture {
public:
    SelMoveGesture(Engine& e, const PointerEvent& press);
    void move(Engine& e, const PointerEvent& ev) override;
    void release(Engine& e, const PointerEvent& ev) override;
    void cancel(Engine& e) override;

private:
    bool apply(Engine& e, const PointerEvent& ev); // true when the sheet changed
    Point pressModel_;
    GroupMove move_;
    Point applied_{0, 0};
    std::unique_ptr<EditTransaction> tx_;
    std::unique_ptr<MolGraph> graph_;
};

class SelRotateGesture : public Gesture {
public:
    SelRotateGesture(Engine& e, const PointerEvent& press, Point handle);
    void move(Engine& e, const PointerEvent& ev) override;
    void release(Engine& e, const PointerEvent& ev) override;
    void cancel(Engine& e) override;

private:
    bool apply(Engine& e, const PointerEvent& ev); // true when the sheet changed
    GroupRotation rot_;
    Point pivotScreen_;
    Point press_;
    Point handle_;
    double angle_ = 0;
    std::unique_ptr<EditTransaction> tx_;
};

// Drags the second line of a ring double bond to the side of the pointer.
class PiNudgeGesture : public Gesture {
public:
    PiNudgeGesture(const PointerEvent& press, BondRef bond)
        : press_{press.x, press.y}, bond_(bond) {}
    void move(Engine& e, const PointerEvent& ev) override;
    void release(Engine& e, const PointerEvent& ev) override;
    void cancel(Engine& e) override;

private:
    Point press_;
    BondRef bond_;
    std::unique_ptr<EditTransaction> tx_;
};

// Turns a charge badge, radical dot, lone-pair cluster or partial charge around its atom: the
// mark's angle follows the pointer. The tool that arms it hands over its transaction, which may
// already hold a change of its own (a charge just added); the release commits both as one step.
enum class OrbitMark { Charge, Radical, LonePair, Delta };
class OrbitGesture : public Gesture {
public:
    OrbitGesture(OrbitMark mark, int atomId, std::unique_ptr<EditTransaction> tx)
        : mark_(mark), atom_(atomId), tx_(std::move(tx)) {}
    void move(Engine& e, const PointerEvent& ev) override;
    void release(Engine& e, const PointerEvent& ev) override;
    void cancel(Engine& e) override;

private:
    OrbitMark mark_;
    int atom_;
    std::unique_ptr<EditTransaction> tx_;
};

} // namespace bondscape
