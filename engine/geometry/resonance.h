#pragma once
// "Display resonance form": a copy of a conjugated system beside it, with its double bonds
// (or a radical) moved to another valid position, and a resonance arrow between the two.
#include "engine/model/document.h"
#include "engine/model/selection.h"

#include <optional>
#include <vector>

namespace bondscape {

// The atoms the command works on: the multi-selection, else the molecule of the selected
// atom, else the molecule of the selected bond's first atom.
std::vector<int> resonanceChoice(const Mol& mol, const Selection& sel);

struct ResonanceForm {
    std::vector<Atom> atoms; // the copy, with fresh ids
    std::vector<Bond> bonds;
    Arrow arrow;
};

// The copy for the chosen atoms, or nothing when they hold no second resonance form.
std::optional<ResonanceForm> buildResonanceForm(const Mol& mol, const std::vector<int>& chosen);

} // namespace bondscape
