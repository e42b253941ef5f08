#pragma once
// Reading MDL V2000 connection tables: molfiles and the records of structure-data (SDF)
// files, as PubChem and other chemistry programs write them.
#include "engine/model/document.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bondscape {

struct CtabAtom {
    std::string el;
    double x = 0;
    double y = 0;
    int q = 0;
    bool rad = false;
};

struct CtabBond {
    int a = 0; // 1-based atom numbers; for wedge and hash bonds `a` is the wide end
    int b = 0;
    int order = 1;
    std::optional<std::string> stereo; // "wedge", "hash" or "wavy"
};

struct Ctab {
    std::vector<CtabAtom> atoms;
    std::vector<CtabBond> bonds;
};

struct CtabRead {
    std::optional<Ctab> ctab;
    std::string error; // one sentence when ctab is empty
};

// Reads one connection table. Explicit hydrogens are dropped (except those on a stereo bond);
// bond lines that name missing atoms, join an atom to itself or repeat a pair are skipped.
CtabRead readConnectionTable(std::string_view text);

// The records of an SDF text, each up to (not including) its "$$$$" line. Text after the last
// "$$$$" that holds anything but white space is a record too.
std::vector<std::string> splitSdfRecords(std::string_view text);

// The structure as sheet records: atoms with ids 0, 1, … at the file's coordinates.
Mol molFromCtab(const Ctab& ctab);

// The structure in the form a template is armed with: atoms with ids 0, 1, … scaled so that
// the mean bond is `bondLen` long and centred on their mean position; bonds with 0-based ends.
// {"atoms": [...], "bonds": [...]}
Json templateFromCtab(const Ctab& ctab, double bondLen);

} // namespace bondscape
