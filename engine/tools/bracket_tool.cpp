// The bracket tool: a press on a bracket removes it; a drag spans a new polymer bracket around
// the atoms inside, which then opens its label editor under the select tool.
#include "engine/geometry/selection_geometry.h"
#include "engine/render/bracket_draw.h"
#include "engine/tools/gesture.h"
#include "engine/tools/tool.h"
#include "engine/tools/tool_host.h"

#include <algorithm>
#include <cmath>

namespace bondscape {
namespace {

// The bracket a drag from `a` to `b` (model units) would add: corners as drawn, the atoms
// inside the spanned rectangle (edges inclusive).
Bracket spanned(const Mol& mol, Point a, Point b, const std::string& label) {
    // Corners are kept in drag order so the frame is drawn as dragged, while the inside test below
    // uses the sorted bounds.
    Bracket br;
    br.id = mol.nextBracketId();
    br.x0 = a.x;
    br.y0 = a.y;
    br.x1 = b.x;
    br.y1 = b.y;
    br.label = label;
    // Sorting makes the test independent of drag direction: a drag from (2, 1) to (0, 3) tests x
    // in 0..2 and y in 1..3.
    const double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const double y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    std::vector<int> inside;
    for (const Atom& at : mol.atoms)
        if (at.x >= x0 && at.x <= x1 && at.y >= y0 && at.y <= y1) inside.push_back(at.id);
    // With no atom inside, atomIds is left as the bracket's default instead of being set to an
    // empty list.
    if (!inside.empty()) br.atomIds = std::move(inside);
    return br;
}

// Holds the press point and current pointer in model units, repaints the ghost on each move, and
// commits a bracket on release.
class BracketGesture : public Gesture {
public:
    BracketGesture(Point start, std::string label)
        : start_(start), end_(start), label_(std::move(label)) {}
    std::string cursor() const override { return "default"; }
    void move(ToolHost& e, const PointerEvent& ev) override {
        end_ = e.view().toModel(ev.x, ev.y);
        e.render();
    }
    void release(ToolHost& e, const PointerEvent& ev) override {
        end_ = e.view().toModel(ev.x, ev.y);
        // A span of at most 0.05 model units on both axes counts as a click: nothing is added, and
        // the render clears the ghost.
        if (std::abs(end_.x - start_.x) <= 0.05 && std::abs(end_.y - start_.y) <= 0.05) {
            e.render();
            return;
        }
        auto tx = e.beginEdit();
        Mol& mol = e.mutableMol();
        Bracket br = spanned(mol, start_, end_, label_);
        const int id = br.id;
        mol.brackets.push_back(std::move(br));
        mol.listsPresent |= ListBrackets;
        Selection& sel = e.mutableSelection();
        // The new bracket becomes the only selection, and the edit is committed before the tool
        // switch and label editor act on that id.
        sel.clear();
        sel.bracket = id;
        tx->commit();
        e.switchTool("select");
        e.beginBracketLabelEdit(id);
    }
    // Nothing was built during the drag, so a repaint is all that is needed to drop the ghost.
    void cancel(ToolHost& e) override { e.render(); }
    // The ghost hugs the atoms inside exactly as the committed bracket will.
    void paint(Surface& s, const RenderContext& ctx, const ToolHost& e) const override {
        const Bracket ghost = spanned(e.mol(), start_, end_, label_);
        const BracketFrame f = bracketFrameOf(e.mol(), ghost, ctx.view, e.editSettings().bondLen);
        drawBracket(s, ctx.style, f, label_, true, false);
    }

private:
    Point start_, end_;
    std::string label_;
};

class BracketTool : public Tool {
public:
    std::string_view id() const override { return "bracket"; }

    std::unique_ptr<Gesture> press(ToolHost& e, const PointerEvent& ev) override {
        e.mutableSelection().clear();
        const Mol& mol = e.mol();
        const Point s{ev.x, ev.y};
        const std::string family = bracketLabelFamily(e.frameStyle());
        // The first bracket whose stroke or label lies under the pointer is removed, and the press
        // ends there.
        for (const Bracket& br : mol.brackets) {
            const BracketFrame f = bracketFrameOf(mol, br, e.view(), e.editSettings().bondLen);
            if (!bracketStrokeHit(f, s) &&
                !bracketLabelHit(f, s, bracketLabelWidth(br.label.value_or("n"), family)))
                continue;
            const int id = br.id;
            auto tx = e.beginEdit();
            // Returning right after erasing keeps the loop from going on over the vector that just
            // changed.
            std::erase_if(e.mutableMol().brackets, [id](const Bracket& b) { return b.id == id; });
            tx->commit();
            return nullptr;
        }
        const std::string& label = e.editSettings().bracketLabel;
        // An empty label setting falls back to "n", the same text used above to size an unlabeled
        // bracket's label hit area.
        return std::make_unique<BracketGesture>(e.view().toModel(ev.x, ev.y),
                                                label.empty() ? std::string("n") : label);
    }
};

} // namespace

std::unique_ptr<Tool> makeBracketTool() {
    return std::make_unique<BracketTool>();
}

} // namespace bondscape
