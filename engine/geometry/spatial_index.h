#pragma once
// A screen-space grid over the atoms and bonds of one document revision seen through one
// camera, so that picking under the pointer looks at a few cells instead of the whole sheet.
// Rebuilt only when the revision, the camera or the view size changes.
#include "engine/model/document.h"
#include "engine/model/view_transform.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace bondscape {

class SpatialIndex {
public:
    // Rebuilds when anything the screen positions depend on has changed.
    void sync(const Mol& mol, std::uint64_t revision, const ViewTransform& view);

    // Id of the nearest atom centre strictly inside the radius (the first in document order on
    // a tie).
    std::optional<int> nearestAtom(Point s, double radius) const;
    // Position in Mol::bonds of the nearest bond segment strictly inside the radius.
    std::optional<int> nearestBond(Point s, double radius) const;
    // Positions of the bonds that may lie within the radius of the point (a superset), each
    // once, in document order.
    std::vector<int> bondsNear(Point s, double radius) const;
    // Positions in Mol::atoms of the atoms that may lie within the radius (a superset).
    std::vector<int> atomsNear(Point s, double radius) const;

    // Screen point of the atom at a position in Mol::atoms.
    Point atomScreen(int pos) const { return pts_[static_cast<std::size_t>(pos)]; }
    // Position in Mol::atoms of an atom id, or -1.
    int indexOf(int id) const;
    // Screen ends of the bond at a position in Mol::bonds; false when an end is missing.
    bool bondScreen(int bond, Point& a, Point& b) const;
    int builds() const { return builds_; }

private:
    using Key = std::int64_t;
    static constexpr double kCell = 32;
    static Key key(std::int64_t cx, std::int64_t cy) { return (cx << 32) ^ (cy & 0xffffffff); }
    static std::int64_t cell(double v);

    bool valid_ = false;
    std::uint64_t revision_ = 0;
    ViewTransform view_;
    const Mol* mol_ = nullptr;
    std::vector<Point> pts_;
    std::vector<std::pair<int, int>> ends_; // atom positions per bond, -1 when missing
    std::unordered_map<int, int> index_;
    std::unordered_map<Key, std::vector<int>> atomCells_;
    std::unordered_map<Key, std::vector<int>> bondCells_;
    std::vector<int> oversizeBonds_; // spanning too many cells to file
    int builds_ = 0;
};

} // namespace bondscape
