#pragma once
// The structure clipboard record: what Copy gathers from a sheet, what Paste puts back, and
// the checks a record from outside must pass.
#include "engine/model/document.h"
#include "engine/model/selection.h"

#include <map>
#include <optional>
#include <vector>

namespace bondscape {

struct ClipArrow {
    Arrow arrow;
    std::optional<Point> p0; // resolved tail and head at copy time ("_p0", "_p1")
    std::optional<Point> p1;
};

struct ClipboardRecord {
    std::vector<Atom> atoms;
    std::vector<Bond> bonds;
    std::vector<Component3D> components3d;
    std::vector<Text> texts;
    std::vector<ClipArrow> arrows;
    double cx = 0;
    double cy = 0;
};

// Limits on a record accepted from outside.
inline constexpr std::size_t kClipMaxAtoms = 10000;
inline constexpr std::size_t kClipMaxBonds = 20000;
inline constexpr std::size_t kClipMaxListItems = 10000;

Json clipboardToJson(const ClipboardRecord& rec);
// Refuses (std::nullopt) anything that breaks a rule: wrong types, non-finite numbers,
// too many items, duplicate or non-integer ids, bonds that dangle, join an atom to itself or
// repeat a pair.
std::optional<ClipboardRecord> clipboardFromJson(const Json& v);

// Gathers the copy of the current selection; std::nullopt when nothing would be copied.
std::optional<ClipboardRecord> gatherCopy(const Mol& mol, const Selection& sel);

struct PasteResult {
    std::vector<int> atomIds;
    std::vector<int> textIds;
    std::vector<int> arrowPositions;
};

// Adds the record to the sheet moved by `offset`, with fresh ids.
PasteResult pasteRecord(Mol& mol, const ClipboardRecord& rec, Point offset);

// Renumbers the atom ids inside a 3D component (members, coordinate tables, rings, ring
// styles, bond rotations, constraints); entries naming atoms outside `idMap` are dropped.
void remapComponentAtoms(Component3D& comp, const std::map<int, int>& idMap, Point offset);

// Atoms of the molecule (connected component) holding `atomId`, in sheet order.
std::vector<int> moleculeOf(const Mol& mol, int atomId);

} // namespace bondscape
