#pragma once
// What a change touched, so that derived data is rebuilt only when something it reads moved:
// a drag moves geometry and leaves the rings alone, a click changes the selection and leaves
// the drawing facts alone, a zoom changes the view and nothing else.
#include <array>
#include <cstdint>

namespace bondscape {

namespace change {
enum : unsigned {
    Topology = 1u << 0,  // atoms or bonds added or removed, bond orders, stereo, ids
    Geometry = 1u << 1,  // positions of atoms and annotations
    Labels = 1u << 2,    // elements, labels, charges, marks, styles, names
    Selection = 1u << 3, // what is selected
    View = 1u << 4,      // camera, surface size, display switches that leave the sheet alone
    Document = Topology | Geometry | Labels,
    All = Document | Selection | View,
    // Kinds of the emitted state record alone (engine_state.h), for the window's widgets.
    Tool = 1u << 5,       // the active tool, what it has armed, the tools' options
    Settings = 1u << 6,   // snapping, welding, bond lengths
    Styles = 1u << 7,     // what new items are drawn with
    Editing = 1u << 8,    // an in-place editor opened, moved or closed
    History = 1u << 9,    // what undo and redo can do
    Chemistry = 1u << 10, // the chemistry summary, whether the sheet is empty
    Everything = (1u << 11) - 1,
};
} // namespace change

// One counter per kind of change of the sheet, selection and view. A cache keeps key(flags) of the
// kinds it reads and is valid while the key stays the same: counters only grow, so their sum
// changes when any one does.
class Revisions {
public:
    void bump(unsigned flags) {
        for (std::size_t i = 0; i < counts_.size(); ++i)
            if (flags & (1u << i)) ++counts_[i];
    }
    std::uint64_t key(unsigned flags) const {
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < counts_.size(); ++i)
            if (flags & (1u << i)) sum += counts_[i];
        return sum;
    }

private:
    std::array<std::uint64_t, 5> counts_{};
};

} // namespace bondscape
