#pragma once
// The symbol an atom-placing tool (atom, fragment, abbreviation) would put down, following the
// pointer: on the atom it would replace, else at the pointer.
#include "engine/render/tool_ghosts.h"
#include "engine/tools/drawing_picks.h"
#include "engine/tools/input_events.h"
#include "engine/tools/tool_host.h"

#include <optional>
#include <string>

namespace bondscape {

class AtomGhostCue {
public:
    void follow(ToolHost& e, const PointerEvent& ev, std::optional<std::string> label) {
        AtomGhost g;
        if (auto hit = atomUnder(e, ev.x, ev.y)) {
            const Atom* a = e.mol().atom(*hit);
            g.at = Point{a->x, a->y};
            g.replaces = a->id;
        } else {
            g.at = e.view().toModel(ev.x, ev.y);
        }
        g.label = std::move(label);
        set(e, g);
    }
    void drop(ToolHost& e) { set(e, std::nullopt); }

    void paint(Surface& s, const RenderContext& ctx, const std::string& element) const {
        if (ghost_) drawAtomGhost(s, ctx, *ghost_, ghost_->label.value_or(element));
    }
    // {x, y, replaces, label}: the label is null where the element is drawn.
    Json json() const {
        Json o = Json::object();
        if (!ghost_) return o;
        o["x"] = ghost_->at.x;
        o["y"] = ghost_->at.y;
        o["replaces"] = ghost_->replaces ? Json(*ghost_->replaces) : Json(nullptr);
        o["label"] = ghost_->label ? Json(*ghost_->label) : Json(nullptr);
        return o;
    }
    // The tool's cues: {atomGhost} while the ghost shows, else {}.
    Json cues() const {
        Json o = Json::object();
        if (ghost_) o["atomGhost"] = json();
        return o;
    }

private:
    void set(ToolHost& e, std::optional<AtomGhost> ghost) {
        const bool had = ghost_.has_value();
        ghost_ = std::move(ghost);
        if (had || ghost_) e.render();
    }
    std::optional<AtomGhost> ghost_;
};

} // namespace bondscape
