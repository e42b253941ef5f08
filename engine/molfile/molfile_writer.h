#pragma once
// Writing the sheet as an MDL V2000 molfile that other chemistry programs read as the same
// molecule: stereo bonds keep their codes, fragment labels are spelled out as abbreviation
// groups, and labels that are no element travel as aliases.
#include "engine/chemistry/fragments.h"
#include "engine/model/document.h"
#include "engine/molfile/fragment_expansion.h"

#include <string>

namespace bondscape {

struct MolfileOptions {
    double bondLen = 1.0; // length of the bonds of spelled-out groups
    // What a fragment label spells out to; without it labels are written as aliases.
    ExpansionLookup expand;
};

struct MolfileText {
    std::string text;
    std::string error; // one sentence when the sheet cannot be written
};

MolfileText writeMolfile(const Mol& mol, const FragmentRegistry& frags,
                         const MolfileOptions& options = {});

// A fixed-point field: `decimals` places, right-aligned in `width` columns, halves rounded
// up, never "-0". A value that does not fit comes back wider than `width`.
std::string fixedField(double value, int width, int decimals);

} // namespace bondscape
